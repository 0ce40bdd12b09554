#include "rtest/TestHome.h"

#include <gtest/gtest.h>
#include <wxQZ/AppInfo.h>

// The program carries its credits page, shown in its credits window.
TEST(Identity, CarriesItsCreditsPage)
{
    const std::string page = rtest::ReadFile(RESONARA_CREDITS);
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(wxQZ::Manager<wxQZ::AppInfo>::Get().getCredits(), wxString::FromUTF8(page));
}
