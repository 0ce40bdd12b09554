#include "MainFrame.h"

#include "rtest/WxTest.h"

using MainFrameTest = rtest::WxTest;

TEST_F(MainFrameTest, ShowsTheProgramNameInItsTitle)
{
    auto* frame = new MainFrame("Resonara");
    frame->Show();
    rtest::PumpEvents(20);
    EXPECT_EQ(frame->GetTitle(), "Resonara");
    EXPECT_TRUE(frame->IsShown());
}
