/*
 * Drives the axis setup dialog of a chart window with two x axes and one y axis, without a user. A
 * test queues its answers in the shared DialogScript, runs the dialog and then reads ranges and
 * log flags back from the axes. Answers are used in the order of the showings, so they have to be
 * queued before the dialog runs. A NaN bound means that side of the axis is automatic.
 */
#include "wxgChart/wxgChartSetupDlg.h"

#include "ChartTestSupport.h"
#include "rtest/WxTest.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartWindow.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <wx/frame.h>

using namespace wxgChart;

namespace {

const double NaN = wxgLayer::NaN;

// Panels follow the axes: index 0 is x1, 1 is x2 and 2 is y. The tests address them by these
// numbers, so adding an axis here can shift them.
class SetupDialogTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "chart");
        window = new wxgChartWindow(frame, wxID_ANY);
        x1 = new wxgXAxisLayer("z");
        x2 = new wxgXAxisLayer("", true);
        y = new wxgYAxisLayer("w");
        window->DoAddLayer(x1);
        window->DoAddLayer(x2);
        window->DoAddLayer(y);
    }
    // Runs the dialog as the window does, each showing answered by one step.
    void Run(std::vector<std::function<int(wxgChartSetupDlg&)>> steps)
    {
        // Each queued answer keeps its own copy of the step. The reference cast throws if some
        // other dialog shows up in its place.
        for (auto& step : steps)
            rtest::DialogScript::Get().Push(
                [step](wxDialog& d) { return step(dynamic_cast<wxgChartSetupDlg&>(d)); });
        wxgChartSetupDlg dialog(window, wxString(), nullptr);
        dialog.Run();
    }
    wxFrame* frame = nullptr;
    wxgChartWindow* window = nullptr;
    wxgXAxisLayer* x1 = nullptr;
    wxgXAxisLayer* x2 = nullptr;
    wxgYAxisLayer* y = nullptr;
};

} // namespace

TEST_F(SetupDialogTest, OnePanelPerAxisWithCaptions)
{
    window->SetTitle("radius");
    wxgChartSetupDlg dialog(window, wxString(), nullptr);
    EXPECT_EQ(dialog.GetTitle(), "Setup plot 'radius' ...");
    EXPECT_EQ(dialog.GetParent(), frame);
    ASSERT_EQ(dialog.GetPanels().size(), 3u);
    EXPECT_EQ(dialog.GetPanels()[0]->GetCaption(), "1. x-axis: z");
    // x2 has an empty label, so its caption ends after the axis kind, without a colon.
    EXPECT_EQ(dialog.GetPanels()[1]->GetCaption(), "2. x-axis");
    EXPECT_EQ(dialog.GetPanels()[2]->GetCaption(), "1. y-axis: w");
}

TEST_F(SetupDialogTest, TypedBoundsAreAppliedOnOk)
{
    Run({ [](wxgChartSetupDlg& d) {
        auto* p = d.GetPanels()[0];
        // SetValue sends a text event, as typing does; the checks below rely on it.
        p->m_c_min->SetValue("-2.5");
        p->m_c_max->SetValue("7");
        // Typing fixed both bounds.
        EXPECT_TRUE(p->m_c_scale_min->GetValue());
        EXPECT_TRUE(p->m_c_scale_max->GetValue());
        d.GetPanels()[2]->m_c_log->SetValue(true);
        return wxID_OK;
    } });
    double min = NaN, max = NaN;
    x1->GetRange(min, max);
    EXPECT_EQ(min, -2.5);
    EXPECT_EQ(max, 7);
    EXPECT_TRUE(y->IsLogScale());
    x2->GetRange(min, max);
    EXPECT_TRUE(std::isnan(min) && std::isnan(max));
}

TEST_F(SetupDialogTest, BadOrNonFiniteBoundIsRefusedUntilCorrected)
{
    struct Case {
        const char* text;
        bool accepted;
    };
    // The comma is refused as a decimal sign, and 1e999 overflows a double.
    const Case cases[] = { { "", false }, { "1,5", false }, { "abc", false }, { "inf", false },
        { "nan", false }, { "1e999", false }, { "1.5e3", true } };
    for (const Case& c : cases) {
        // Each case starts from an automatic axis, so a NaN minimum afterwards shows that nothing
        // was applied.
        x1->SetRange(NaN, NaN);
        rtest::DialogScript::Get().Clear();
        // Showings in order: the dialog, then for a refused bound the error box and the dialog
        // again, which is cancelled.
        rtest::DialogScript::Get().Push([&](wxDialog& d) {
            auto* p = dynamic_cast<wxgChartSetupDlg&>(d).GetPanels()[0];
            p->m_c_min->SetValue(c.text);
            EXPECT_TRUE(p->m_c_scale_min->GetValue()) << c.text;
            return wxID_OK;
        });
        if (!c.accepted) {
            rtest::DialogScript::Get().Push(wxID_OK);
            rtest::DialogScript::Get().Push(wxID_CANCEL);
        }
        wxgChartSetupDlg dialog(window, wxString(), nullptr);
        EXPECT_EQ(dialog.Run(), c.accepted) << c.text;
        double min = NaN, max = NaN;
        x1->GetRange(min, max);
        // For "abc" the minimum stays NaN; for "1.5e3" it becomes 1500.
        EXPECT_EQ(std::isnan(min), !c.accepted) << c.text;
        const auto& seen = rtest::DialogScript::Get().SeenDialogs();
        if (!c.accepted) {
            ASSERT_EQ(seen.size(), 3u) << c.text;
            EXPECT_EQ(seen[1].message, "invalid min.-value for axis '1. x-axis: z'") << c.text;
        }
        // A leftover answer would mean that fewer dialogs appeared than expected.
        EXPECT_EQ(rtest::DialogScript::Get().Pending(), 0u) << c.text;
    }
}

TEST_F(SetupDialogTest, UncheckedBoundsMakeTheAxisAutomatic)
{
    x1->SetRange(1, 2);
    Run({ [](wxgChartSetupDlg& d) {
        auto* p = d.GetPanels()[0];
        EXPECT_TRUE(p->m_c_scale_min->GetValue());
        p->m_c_scale_min->SetValue(false);
        p->m_c_scale_max->SetValue(false);
        // ChangeValue sends no text event, so the box stays unchecked. The junk text must not
        // block OK, as no answer is queued for an error box.
        p->m_c_min->ChangeValue("junk");
        return wxID_OK;
    } });
    double min = 0, max = 0;
    x1->GetRange(min, max);
    EXPECT_TRUE(std::isnan(min) && std::isnan(max));
}

// Edits on two panels are dropped together: the minimum stays 1, not 5, and x2 stays linear.
TEST_F(SetupDialogTest, CancelLeavesEveryAxis)
{
    x1->SetRange(1, 2);
    Run({ [](wxgChartSetupDlg& d) {
        d.GetPanels()[0]->m_c_min->SetValue("5");
        d.GetPanels()[1]->m_c_log->SetValue(true);
        return wxID_CANCEL;
    } });
    double min = 0, max = 0;
    x1->GetRange(min, max);
    EXPECT_EQ(min, 1);
    EXPECT_FALSE(x2->IsLogScale());
}
