// The plot pane under Xvfb: its four views follow the actions and the tabs, only the
// shown view is brought up to date, and a document that closes is forgotten by every
// view, shown or not.
#include "UI/plot/PnlPlot.h"

#include "FileManagerTestSupport.h"
#include "PlotTestSupport.h"
#include "UI/ComboBoxABCDFile.h"
#include "UI/plot/ABCDPlotWindow.h"
#include "UI/plot/PnlRayTrace.h"
#include "UI/sweep/PnlLoopParam.h"
#include "file/ABCDEvents.h"

#include <fstream>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wxQZ/Action.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/EventManager.h>

namespace {

class PnlPlotTest : public filetest::FileManagerTest {
protected:
    void SetUp() override
    {
        filetest::FileManagerTest::SetUp();
        plottest::RegisterElements();
        frame = new wxFrame(nullptr, wxID_ANY, "plot", wxPoint(30, 30), wxSize(900, 700));
        plot = new PnlPlot(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(plot, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        frame->Layout();
    }
    void TearDown() override
    {
        frame->Destroy();
        rtest::PumpEvents(20);
        filetest::FileManagerTest::TearDown();
    }

    ABCDFile* Load(const std::string& fixture, const std::string& as)
    {
        std::ifstream in(std::string(RESONARA_TEST_DATA) + "/" + fixture);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(rtest::WriteFile(Path(as), text));
        wxString name = wxString::FromUTF8(Path(as));
        EXPECT_TRUE(manager().Load(name, true));
        return manager().GetFile(name);
    }

    void Call(const char* action)
    {
        wxCommandEvent event;
        wxQZ::ActionManager::Get().GetAction(action)->Call(event);
    }

    // The checks of ViewWaist, ViewIntensity, ViewSetup, ViewLoop as "1000" and so on.
    std::string Checks()
    {
        std::string checks;
        for (const char* name : { "ViewWaist", "ViewIntensity", "ViewSetup", "ViewLoop" })
            checks += wxQZ::ActionManager::Get().IsChecked(name) ? '1' : '0';
        return checks;
    }

    // A click on a tab: the notebook announces the change.
    void ClickTab(size_t page) { plot->GetNotebook()->SetSelection(page); }

    wxFrame* frame = nullptr;
    PnlPlot* plot = nullptr;
};

TEST_F(PnlPlotTest, ActionsAndTabsSwitchTheViewsAndTheirChecks)
{
    EXPECT_EQ(plot->GetView(), PnlPlot::WAIST);
    EXPECT_EQ(Checks(), "1000");
    EXPECT_EQ(plot->GetPlotWindow()->GetFile(), nullptr);
    EXPECT_EQ(plot->GetNotebook()->GetPageCount(), 4u);
    EXPECT_EQ(plot->GetNotebook()->GetPageText(3), "loop");

    ABCDFile* file = Load("beamplot.abcd", "beam.abcd");
    EXPECT_EQ(plot->GetPlotWindow()->GetFile(), file);
    Call("ViewIntensity");
    EXPECT_EQ(plot->GetView(), PnlPlot::INTENSITY);
    EXPECT_EQ(plot->GetNotebook()->GetSelection(), 1);
    EXPECT_EQ(Checks(), "0100");
    EXPECT_EQ(plot->GetPlotWindow()->GetParent(), plot->GetNotebook()->GetPage(1))
        << "the one beam plot moved to the page shown";
    EXPECT_TRUE(plottest::PumpUntil([this] { return plot->GetPlotWindow()->IsShownOnScreen(); }));

    ClickTab(2);
    EXPECT_EQ(plot->GetView(), PnlPlot::SETUP);
    EXPECT_EQ(Checks(), "0010");
    EXPECT_FALSE(plot->GetRayTrace()->GetRays().empty());
    ClickTab(0);
    EXPECT_EQ(Checks(), "1000");
    EXPECT_EQ(plot->GetPlotWindow()->GetParent(), plot->GetNotebook()->GetPage(0));
    Call("ViewLoop");
    EXPECT_EQ(Checks(), "0001");
    EXPECT_EQ(plot->GetLoopPanel()->GetFile(), file);
}

TEST_F(PnlPlotTest, OnlyTheShownViewFollowsTheActiveDocument)
{
    ABCDFile* first = Load("beamplot.abcd", "first.abcd");
    ClickTab(2);
    ABCDFile* second = Load("folded.abcd", "second.abcd");
    EXPECT_EQ(plot->GetDocument(), second);
    EXPECT_EQ(plot->GetPlotWindow()->GetFile(), first) << "not touched while the set-up is shown";
    ClickTab(0);
    EXPECT_EQ(plot->GetPlotWindow()->GetFile(), second);
}

TEST_F(PnlPlotTest, ClosingTheActiveDocumentWhileAnotherViewIsShownForgetsItEverywhere)
{
    ABCDFile* first = Load("beamplot.abcd", "first.abcd");
    Call("ViewLoop");
    ABCDFile* second = Load("folded.abcd", "second.abcd");
    EXPECT_EQ(plot->GetLoopPanel()->GetFile(), second);
    ClickTab(0);
    ASSERT_EQ(plot->GetPlotWindow()->GetFile(), second);
    ClickTab(2);
    ASSERT_TRUE(manager().Close(manager().GetName(second), 0));
    EXPECT_EQ(plot->GetPlotWindow()->GetFile(), nullptr);
    EXPECT_EQ(plot->GetLoopPanel()->GetFile(), nullptr);
    EXPECT_EQ(plot->GetDocument(), first);
    ClickTab(0);
    EXPECT_EQ(plot->GetPlotWindow()->GetFile(), first);
    Call("ViewLoop");
    EXPECT_EQ(plot->GetLoopPanel()->GetFile(), first);
}

} // namespace

namespace {

void Select(ABCDFile* file, ABCD::Element* element)
{
    ABCDElementEvent event(wxEVT_ABCDELEMENT_SELECT, 0);
    event.file = file;
    event.element = element;
    wxQZ::EventManager::Get().ProcessEvent(event);
}

TEST_F(PnlPlotTest, SelectedElementsReachTheSweepWhenTheLoopIsShown)
{
    ABCDFile* file = Load("sweep_behind.abcd", "behind.abcd");
    PnlLoopParam* loop = plot->GetLoopPanel();
    // Selected while another view is shown: handed on when the loop view comes.
    Select(file, plottest::Find(*file, "Before"));
    EXPECT_EQ(loop->GetFile(), nullptr);
    Call("ViewLoop");
    EXPECT_EQ(loop->GetParameterList()->GetSelectedParameter(), "L") << "the space's sweep default";
    EXPECT_EQ(loop->GetParameterList()->GetSelectedElement(), plottest::Find(*file, "Before"));
    // Selected while it is shown: at once.
    Select(file, plottest::Find(*file, "After"));
    EXPECT_EQ(loop->GetParameterList()->GetSelectedElement(), plottest::Find(*file, "After"));
    EXPECT_EQ(loop->GetStartCtrl()->GetValue(), "150");
    EXPECT_FALSE(file->IsModified()) << "the automatic sweeps leave the document alone";
}

} // namespace
