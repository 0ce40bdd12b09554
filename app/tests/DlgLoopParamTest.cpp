// The sweep dialog opened by the frame's "LoopParameter" action, shown modally for real
// and driven by the events of its buttons.
#include "UI/sweep/DlgLoopParam.h"

#include "MainFrame.h"
#include "PanelTestSupport.h"
#include "TestSettings.h"
#include "UI/ComboBoxABCDFile.h"
#include "UI/PnlElemProperties.h"
#include "UI/PnlElements.h"
#include "UI/plot/PlotWindow.h"
#include "UI/plot/PnlPlot.h"
#include "UI/rListCtrl.h"
#include "UI/sweep/PnlLoopParam.h"
#include "wxABCDApp.h"

#include <ResonaraModel/ABCDFile.h>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/cmdproc.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/UI/TextCtrl.h>

namespace {

// A beam through two spaces.
const char* const BeamThroughSpaces
    = "<elem typeid=\"Beam_Basic\" id=\"4\" name=\"Source\" wavelength=\"633\" "
      "waist_s=\"0.5\" waist_t=\"0.5\" R_s=\"INF\" R_t=\"INF\"/>\n"
      "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\" L=\"1000\" index=\"1\"/>\n"
      "<elem typeid=\"Elem_Space\" id=\"3\" name=\"S2\" L=\"500\" index=\"1\"/>\n";

// The settings the plot panel's loop view keeps in a document.
const char* const LoopVariables[] = { "Loop:elem", "Loop:param", "Loop:start", "Loop:stop", "Loop:steps",
    "Loop:autoRun", "Loop:autoSelect", "Loop:useSelection", "Loop:behind" };

std::vector<std::string> Variables(const ABCDFile& file, const std::string& prefix)
{
    std::vector<std::string> values;
    for (const char* name : LoopVariables)
        values.push_back(file.GetTempVar(prefix + name));
    return values;
}

class DlgLoopParamTest : public paneltest::MainFramePanelTest {
protected:
    // A click on the button as the toolkit reports it. Input through the display would
    // land in whichever window of the test programs running beside this one is in front.
    static void Click(wxWindow* window)
    {
        auto* button = dynamic_cast<wxButton*>(window);
        ASSERT_TRUE(button && button->IsEnabled());
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    // Calls the frame's action; once its dialog is on the screen, `inside` works on it
    // and must end it. Returns whether "Done" ended it.
    bool OpenDialog(const std::function<void(DlgLoopParam&)>& inside)
    {
        DlgLoopParam* shown = nullptr;
        rtest::DialogScript::Get().Push([&shown](wxDialog& dialog) {
            shown = dynamic_cast<DlgLoopParam*>(&dialog);
            return static_cast<int>(wxID_NONE); // shown for real
        });
        bool ran = false;
        bool done = false;
        wxTimer check;
        check.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (ran || !shown || !shown->IsShownOnScreen())
                return;
            ran = true;
            check.Stop();
            shown->Bind(wxEVT_BUTTON, [&done](wxCommandEvent& event) {
                done = done || event.GetId() == wxID_OK;
                event.Skip();
            });
            inside(*shown);
        });
        // A dialog the test did not end is ended here, so a failure does not hang.
        wxTimer watchdog;
        watchdog.Bind(wxEVT_TIMER, [&shown](wxTimerEvent&) {
            if (shown && shown->IsModal()) {
                ADD_FAILURE() << "the dialog stayed open";
                shown->EndModal(wxID_CANCEL);
            }
        });
        check.Start(20);
        watchdog.StartOnce(20000);
        wxQZ::ActionManager::Get().Call("LoopParameter");
        EXPECT_TRUE(ran) << "the dialog was shown";
        return done;
    }

};

} // namespace

TEST_F(DlgLoopParamTest, FromANumberFieldItProposesHalfToOneAndAHalfTimesAndSweepsIt)
{
    ABCDFile* file = Load("a.abcd", BeamThroughSpaces);
    ABCD::Element* s2 = file->FindElementById(3);
    Select(file, s2); // the tree selects it too
    file->SetTempVar("PnlLoop:start", "7");
    const std::vector<std::string> plotSettings = Variables(*file, "Pnl");
    wxTextCtrl* plotStart = main->GetPlotPanel()->GetLoopPanel()->GetStartCtrl();
    const wxString plotStartText = plotStart->GetValue();
    ASSERT_TRUE(Focus(Editor("L")));

    const bool done = OpenDialog([&](DlgLoopParam& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "Loop parameter ...");
        PnlLoopParam* panel = dialog.GetPanel();
        EXPECT_EQ(panel->GetParameterList()->GetSelectedElement(), s2);
        EXPECT_EQ(panel->GetParameterList()->GetSelectedParameter(), "L");
        EXPECT_EQ(panel->GetStartCtrl()->GetValue(), "250");
        EXPECT_EQ(panel->GetStopCtrl()->GetValue(), "750");
        EXPECT_EQ(panel->GetStepsCtrl()->GetValue(), "100");
        EXPECT_TRUE(panel->GetUseSelectionBox()->IsEnabled()) << "an element is selected in the tree";
        EXPECT_FALSE(panel->GetUseSelectionBox()->GetValue());
        EXPECT_EQ(panel->GetAutoRunBox(), nullptr);
        EXPECT_EQ(panel->GetBehindList(), nullptr);
        ASSERT_TRUE(panel->GetRunButton()->IsEnabled());

        Click(panel->GetRunButton());
        EXPECT_TRUE(rtest::PumpUntil([panel] { return panel->GetPlot()->GetDataCount() > 0; }))
            << "the sweep drew its curves";
        EXPECT_EQ(Parameter(s2, "L"), "500") << "the run gave the value back";
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_TRUE(done) << "\"Done\" ended the dialog";
    EXPECT_FALSE(file->IsModified());
    EXPECT_TRUE(History(file).GetCommands().empty());
    EXPECT_EQ(Variables(*file, "Pnl"), plotSettings) << "the plot panel's settings are its own";
    EXPECT_EQ(plotStart->GetValue(), plotStartText);
}

TEST_F(DlgLoopParamTest, WithTheFocusElsewhereNothingIsProposedAndRunStaysDisabled)
{
    ABCDFile* file = Load("a.abcd", BeamThroughSpaces);
    ABCD::Element* s1 = file->FindElementById(2);
    // Shown, but selected in no tree.
    main->GetPropertiesPanel()->SetElement(file, s1, false);
    ASSERT_TRUE(Focus(main->GetElementsPanel()->GetActiveList()));

    const bool done = OpenDialog([&](DlgLoopParam& dialog) {
        PnlLoopParam* panel = dialog.GetPanel();
        EXPECT_EQ(panel->GetFile(), file);
        EXPECT_EQ(panel->GetParameterList()->GetSelectedElement(), s1) << "the element's own entry";
        EXPECT_EQ(panel->GetParameterList()->GetSelectedParameter(), "");
        EXPECT_EQ(panel->GetStartCtrl()->GetValue(), "");
        EXPECT_EQ(panel->GetStopCtrl()->GetValue(), "");
        EXPECT_FALSE(panel->GetRunButton()->IsEnabled());
        EXPECT_FALSE(panel->GetUseSelectionBox()->IsEnabled()) << "nothing is selected in the tree";
        Click(dialog.FindWindow(wxID_OK));
    });
    EXPECT_TRUE(done);
    EXPECT_EQ(Parameter(s1, "L"), "1000");
}
