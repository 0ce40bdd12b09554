#include "MainFrame.h"

#include "ResonaraApp.h"
#include "rtest/WxTest.h"

#include <regex>
#include <wxQZ/AppInfo.h>

using MainFrameTest = rtest::WxTest;

namespace {

// A string of the program's version block as the build wrote it.
std::string BlockValue(const std::string& key)
{
    std::string block = rtest::ReadFile(RESONARA_VERSION_BLOCK);
    std::smatch match;
    std::regex pattern("(^|\n)" + key + "=\"([^\"]*)\"");
    return std::regex_search(block, match, pattern) ? match[2].str() : std::string();
}

} // namespace

TEST_F(MainFrameTest, ShowsTheProgramNameAndVersionInItsTitle)
{
    const std::string name = BlockValue("ProductName");
    const std::string version = BlockValue("ProductVersion");
    ASSERT_FALSE(name.empty());
    std::smatch twoParts;
    ASSERT_TRUE(std::regex_search(version, twoParts, std::regex(R"(^\d+\.\d+)")));

    auto* frame = new MainFrame(ResonaraApp::MainTitle());
    frame->Show();
    EXPECT_EQ(frame->GetTitle().utf8_string(), name + " v" + twoParts[0].str());
    EXPECT_TRUE(frame->IsShown());
}
