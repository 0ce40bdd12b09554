/*
 * Drives the plot configuration dialog against a real plot window and compares the two sides. Most
 * tests build the dialog on the fixture's plot, copy the window's axis settings into the fields
 * with FillFrom, edit the controls as a user would and write them back with ApplyTo. The last test
 * goes through ShowConfigDlg instead and answers the modal dialog from a script. A dialog decides
 * at construction which controls exist, so curves have to be in the window before it is built.
 */
#include "wxQZ/Plot/PlotWindowConfigDlg.h"

#include "PlotTestSupport.h"
#include "rtest/WxTest.h"
#include "wxQZ/Plot/PlotWindow.h"
#include "wxQZ/Plot/PlotWindowConfig.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

using plottest::VectorCurve;
using wxQZ::PlotWindowConfigDlg;

namespace {

class ConfigDlgTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "plot");
        plot = new wxQZ::PlotWindowConfig<wxQZ::PlotWindow>(frame, wxID_ANY);
        plot->m_curves.push_back(&left);
    }
    void TearDown() override
    {
        // The curves are members of the fixture and not owned by the window, so the list is
        // emptied before the base class tears down, leaving no window with pointers to them.
        plot->m_curves.clear();
        rtest::WxTest::TearDown();
    }

    VectorCurve left { { 0, 1 }, { 0, 1 } };
    // The empty set means no gaps; the final 1 puts this curve on the second Y axis, where `left`
    // stays on axis 0.
    VectorCurve right { { 0, 1 }, { 0, 1 }, {}, 1 };
    wxFrame* frame = nullptr;
    wxQZ::PlotWindowConfig<wxQZ::PlotWindow>* plot = nullptr;
};

TEST_F(ConfigDlgTest, TheSecondYAxisGetsABoxOnlyWhenACurveUsesIt)
{
    {
        PlotWindowConfigDlg dialog(plot, wxID_ANY, "t");
        EXPECT_NE(dialog.m_yAxis.fromText, nullptr);
        EXPECT_EQ(dialog.m_xAxis.logScaleBox, nullptr);
        EXPECT_NE(dialog.m_yAxis.logScaleBox, nullptr);
        EXPECT_EQ(dialog.m_y2Axis.fromText, nullptr);
    }
    // The first dialog was built without this curve, so a new one is needed to see the effect.
    plot->m_curves.push_back(&right);
    PlotWindowConfigDlg dialog(plot, wxID_ANY, "t");
    EXPECT_NE(dialog.m_y2Axis.fromText, nullptr);
    // Without a plot window as parent the argument decides.
    PlotWindowConfigDlg plain(
        frame, wxID_ANY, "t", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, false);
    EXPECT_EQ(plain.m_y2Axis.fromText, nullptr);
}

TEST_F(ConfigDlgTest, FillingShowsTheRangesAndCheckedBoxesOfAutomaticAxes)
{
    plot->SetXRange(0.5, 1234567.891);
    plot->m_autoY = true;
    // Copied into a string because a later setlocale call may overwrite the buffer the pointer
    // refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // German writes a decimal comma, so the expected "0.5" below shows that the fields do not
    // follow the C locale. If that locale is not installed, setlocale changes nothing and the test
    // still passes.
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    PlotWindowConfigDlg dialog(plot, wxID_ANY, "t");
    dialog.FillFrom(*plot);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(dialog.m_xAxis.fromText->GetValue(), "0.5");
    EXPECT_EQ(dialog.m_xAxis.toText->GetValue(), "1234568");
    EXPECT_FALSE(dialog.m_xAxis.autoScaleBox->GetValue());
    // The y axis scales itself: its box stays checked although filling the fields unchecks it.
    EXPECT_EQ(dialog.m_yAxis.fromText->GetValue(), "0");
    EXPECT_EQ(dialog.m_yAxis.toText->GetValue(), "1");
    EXPECT_TRUE(dialog.m_yAxis.autoScaleBox->GetValue());
}

TEST_F(ConfigDlgTest, TypingABoundUnchecksAutoScale)
{
    PlotWindowConfigDlg dialog(plot, wxID_ANY, "t");
    dialog.FillFrom(*plot);
    ASSERT_TRUE(dialog.m_yAxis.autoScaleBox->GetValue());
    // SetValue sends a text event just as typing does; ChangeValue would not, and the box would
    // stay checked.
    dialog.m_yAxis.fromText->SetValue("-3");
    EXPECT_FALSE(dialog.m_yAxis.autoScaleBox->GetValue());
    EXPECT_TRUE(dialog.m_xAxis.autoScaleBox->GetValue());
}

TEST_F(ConfigDlgTest, LogarithmicBoundsAreStoredAsLogarithms)
{
    PlotWindowConfigDlg dialog(plot, wxID_ANY, "t");
    dialog.m_yAxis.logScaleBox->SetValue(true);
    // Zero has no logarithm, so the lower bound is expected as the exponent -5; the upper bound
    // 100 becomes log10(100) = 2.
    dialog.m_yAxis.fromText->SetValue("0");
    dialog.m_yAxis.toText->SetValue("100");
    dialog.ApplyTo(*plot);
    EXPECT_TRUE(plot->m_logY);
    EXPECT_FALSE(plot->m_autoY);
    double min = 0, max = 0;
    plot->GetYRange(min, max);
    EXPECT_DOUBLE_EQ(min, -5);
    EXPECT_DOUBLE_EQ(max, 2);

    // The way back: the stored exponents -1 and 3 have to appear as 0.1 and 1000. m_logY is still
    // set from ApplyTo above.
    plot->SetYRange(-1, 3);
    PlotWindowConfigDlg shown(plot, wxID_ANY, "t");
    shown.FillFrom(*plot);
    EXPECT_EQ(shown.m_yAxis.fromText->GetValue(), "0.1");
    EXPECT_EQ(shown.m_yAxis.toText->GetValue(), "1000");
    EXPECT_TRUE(shown.m_yAxis.logScaleBox->GetValue());
}

TEST_F(ConfigDlgTest, ABoundThatIsNoNumberSwitchesItsAxisToAutomatic)
{
    plot->SetXRange(2, 3);
    // A curve index set here must be back at -1 after ApplyTo, so that automatic scaling is not
    // tied to curve 0.
    plot->m_xAutoCurve = 0;
    PlotWindowConfigDlg dialog(plot, wxID_ANY, "t");
    dialog.FillFrom(*plot);
    dialog.m_xAxis.toText->SetValue("");
    dialog.m_yAxis.fromText->SetValue("1,5");
    dialog.m_yAxis.toText->SetValue("9");
    dialog.ApplyTo(*plot);
    EXPECT_TRUE(plot->m_autoX);
    EXPECT_EQ(plot->m_xAutoCurve, -1);
    // Switching to automatic leaves the stored range at 2 to 3; it is not overwritten with a
    // half-read pair.
    double min = 0, max = 0;
    plot->GetXRange(min, max);
    EXPECT_EQ(min, 2);
    EXPECT_EQ(max, 3);
    EXPECT_TRUE(plot->m_autoY) << "a decimal comma is not a number here";
}

TEST_F(ConfigDlgTest, ReturnInAFieldAcceptsTheDialog)
{
    PlotWindowConfigDlg dialog(plot, wxID_ANY, "t");
    // The event carries the id and object of the field, as a real Return key press would, and
    // ProcessEvent runs the handler before it returns. The return code can thus be read without
    // showing the dialog.
    wxCommandEvent enter(wxEVT_TEXT_ENTER, dialog.m_yAxis.fromText->GetId());
    enter.SetEventObject(dialog.m_yAxis.fromText);
    dialog.m_yAxis.fromText->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
}

TEST_F(ConfigDlgTest, OkWritesEveryAxisAndCancelLeavesTheWindowAlone)
{
    plot->m_title = "Beam";
    plot->m_curves.push_back(&right);
    const wxString before = plot->SaveConfigString();
    // The answer is queued first because ShowConfigDlg blocks until its dialog is closed. The
    // value returned by the function is the button the user would have pressed.
    rtest::DialogScript::Get().Push([](wxDialog& d) {
        auto& dialog = dynamic_cast<PlotWindowConfigDlg&>(d);
        dialog.m_xAxis.fromText->SetValue("7");
        dialog.m_y2Axis.logScaleBox->SetValue(true);
        return wxID_CANCEL;
    });
    plot->ShowConfigDlg();
    EXPECT_EQ(plot->SaveConfigString(), before);
    ASSERT_EQ(rtest::DialogScript::Get().SeenDialogs().size(), 1u);
    EXPECT_EQ(rtest::DialogScript::Get().SeenDialogs()[0].title, "Configure plot 'Beam'...");

    rtest::DialogScript::Get().Push([](wxDialog& d) {
        auto& dialog = dynamic_cast<PlotWindowConfigDlg&>(d);
        dialog.m_xAxis.fromText->SetValue("7");
        dialog.m_xAxis.toText->SetValue("8.5");
        dialog.m_y2Axis.logScaleBox->SetValue(true);
        return wxID_OK;
    });
    plot->m_title.clear();
    plot->ShowConfigDlg();
    // X takes the typed bounds, the Y axes left on automatic are written as nan, and LOG2 comes
    // from the box of the second Y axis.
    EXPECT_EQ(plot->SaveConfigString(), "X:7:8.5;Y:nan:nan;Y2:nan:nan;LOG2");
    EXPECT_EQ(rtest::DialogScript::Get().SeenDialogs().at(1).title, "Configure plot ...");
}

} // namespace
