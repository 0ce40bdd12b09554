// A failed check of the program's own inside a view's work: the program shows nothing of
// that work and says why, as for memory exhausted, and goes on; but the check is a fault
// of the code under test, so the test that set it off fails, naming the check, where the
// view alone would only have written a line into the log.
#include "MainFrame.h"
#include "PanelTestSupport.h"
#include "PlotTestSupport.h"
#include "UI/Abandon.h"
#include "UI/plot/ABCDPlotWindow.h"
#include "UI/plot/PnlPlot.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wxQZ/Debug/Debug.h>
#include <wxgChart/wxgChartWindow.h>

namespace {

// Every test of the program hears of a failed check that a view gave up on.
const FailedCheckWatcher noneBefore = WatchFailedChecks(
    [](const wxString& why) { ADD_FAILURE() << "a view gave up its work: " << why.utf8_string(); });

// An element whose own check fails as the beam reaches it.
class FailsItsCheck : public ABCD::Element {
public:
    explicit FailsItsCheck(const ABCD::ElementConstructor& constructor)
        : Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam&) override
    {
        WXQZ_FAIL("the beam reached an element that cannot take it");
        return true;
    }
};

class FailedCheckTest : public paneltest::MainFramePanelTest {
protected:
    void SetUp() override
    {
        paneltest::MainFramePanelTest::SetUp();
        ABCD::ElementManager::Get().Register(
            std::make_unique<ABCD::EzElementConstructor<FailsItsCheck>>("TestFailsItsCheck", "", "", "", ""));
        // The box a failed check shows the user would wait for an answer.
        wxQZ::Debug::M_showAssertionMessage = false;
    }
    void TearDown() override
    {
        wxQZ::Debug::M_showAssertionMessage = true;
        paneltest::MainFramePanelTest::TearDown();
        ABCD::ElementManager::Get().UnRegister("TestFailsItsCheck");
    }

    long Curves() const
    {
        return dynamic_cast<wxgChart::wxgChartWindow*>(
            main->GetPlotPanel()->GetPlotWindow()->FindWindow("wxgChartWindow"))
            ->GetDataCount();
    }
};

} // namespace

TEST_F(FailedCheckTest, AViewThatGivesUpOnAFailedCheckFailsTheTestAndStillSaysWhy)
{
    const std::string elements
        = "<elem typeid=\"Beam_Basic\" id=\"2\" wavelength=\"1064\" waist_s=\"0.5\" R_s=\"INF\" "
          "waist_t=\"0.5\" R_t=\"INF\"/>\n"
          "<elem typeid=\"Elem_Space\" id=\"3\" L=\"100\" steps=\"10\"/>\n"
          "<elem typeid=\"TestFailsItsCheck\" id=\"4\"/>\n";
    filetest::ApplicationLog log;
    ABCDFile* file = nullptr;
    EXPECT_NONFATAL_FAILURE(file = Load("checked.abcd", elements),
        "a check failed (the beam reached an element that cannot take it)");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Curves(), 0) << "nothing of the work given up";
    EXPECT_EQ(log.lines,
        std::vector<std::string>({ "WARNING The beam plot of 'checked.abcd' shows nothing: a check failed "
                                   "(the beam reached an element that cannot take it)" }));
    EXPECT_EQ(manager().GetFile(""), file) << "the program goes on with the document";
}
