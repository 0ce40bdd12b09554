// The plot pane under Xvfb: its four views follow the actions and the tabs, only the
// shown view is brought up to date, and a document that closes is forgotten by every
// view, shown or not.
#include "UI/plot/PnlPlot.h"

#include "FileManagerTestSupport.h"
#include "FilePanelTestSupport.h"
#include "MainFrame.h"
#include "PanelTestSupport.h"
#include "PlotTestSupport.h"
#include "UI/ABCDTreeCtrl.h"
#include "UI/ComboBoxABCDFile.h"
#include "UI/PnlABCDFile.h"
#include "UI/PnlElements.h"
#include "UI/plot/ABCDPlotCurve.h"
#include "UI/plot/ABCDPlotWindow.h"
#include "UI/plot/PlotTipWindow.h"
#include "UI/plot/PlotWindow.h"
#include "UI/plot/PnlRayTrace.h"
#include "UI/rListCtrl.h"
#include "UI/sweep/LoopPlotCurve.h"
#include "UI/sweep/PnlLoopParam.h"
#include "file/ABCDEvents.h"
#include "rtest/ScreenGrab.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <new>
#include <wx/button.h>
#include <wx/cmdproc.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/aui/auibook.h>
#include <wx/textctrl.h>
#include <wxQZ/Action.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/EventManager.h>
#include <wxgChart/wxgAxisLayer.h>
#include <wxgChart/wxgChartWindow.h>
#include <wxgChart/wxgTextLayer.h>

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

TEST_F(PnlPlotTest, TheSweepIsMadeWhenItsPageIsFirstShown)
{
    ABCDFile* file = Load("beamplot.abcd", "beam.abcd");
    wxWindow* page = plot->GetNotebook()->GetPage(PnlPlot::LOOP);
    EXPECT_TRUE(page->GetChildren().empty()) << "nothing of the sweep before it is shown";
    ClickTab(PnlPlot::LOOP);
    ASSERT_EQ(1u, page->GetChildren().size());
    PnlLoopParam* loop = plot->GetLoopPanel();
    EXPECT_EQ(page, loop->GetParent());
    EXPECT_EQ(file, loop->GetFile());
    EXPECT_TRUE(plottest::PumpUntil([loop] { return loop->GetRunButton()->IsShownOnScreen(); }));
    EXPECT_EQ(page->GetClientSize(), loop->GetSize()) << "the sweep fills its page";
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

// The user picked another element's parameter in the loop view, then selected elements
// while another view was shown: the element selected last is offered when the loop view
// comes back, also the one whose parameter the view had proposed before.
TEST_F(PnlPlotTest, ASelectionMadeOnAnotherViewIsOfferedByTheLoopView)
{
    ABCDFile* file = Load("sweep_behind.abcd", "behind.abcd");
    PnlLoopParam* loop = plot->GetLoopPanel();
    ABCD::Element* before = plottest::Find(*file, "Before");
    ABCD::Element* after = plottest::Find(*file, "After");
    Call("ViewLoop");
    Select(file, before);
    ASSERT_EQ(loop->GetParameterList()->GetSelectedElement(), before);
    ComboBoxABCDFile* list = loop->GetParameterList();
    list->Select(after, "L");
    list->Choose(list->GetSelection());
    ASSERT_EQ(list->GetSelectedElement(), after);
    Call("ViewWaist");
    Select(file, after);
    Select(file, before);
    Call("ViewLoop");
    EXPECT_EQ(list->GetSelectedElement(), before);
    EXPECT_EQ(list->GetSelectedParameter(), "L");
}

} // namespace

namespace {

// The red text in the middle of the sweep chart; empty when there is none.
std::string CentreText(PnlLoopParam* loop)
{
    wxgChart::wxgTextLayer* text = loop->GetPlot()->GetCentreTextLayer();
    return text ? text->GetText().m_text.utf8_string() : std::string();
}

// Whether the keyboard focus is on the window or inside it.
bool FocusIn(wxWindow* window)
{
    const wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == window || window->IsDescendant(const_cast<wxWindow*>(focus)));
}

TEST_F(PnlPlotTest, ViewActionsAndTabsBothGiveTheKeyboardFocusToThePage)
{
    Load("beamplot.abcd", "beam.abcd");
    auto* elsewhere = new wxTextCtrl(frame, wxID_ANY);
    frame->GetSizer()->Add(elsewhere, 0, wxEXPAND);
    frame->Layout();
    struct Case {
        const char* action; // null: a click on the tab
        size_t page;
    };
    const Case cases[] = { { "ViewLoop", 3 }, { nullptr, 2 }, { "ViewIntensity", 1 }, { nullptr, 0 },
        { "ViewSetup", 2 }, { "ViewSetup", 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action ? c.action : "tab ") + std::to_string(c.page));
        elsewhere->SetFocus();
        ASSERT_TRUE(plottest::PumpUntil([&] { return FocusIn(elsewhere); }));
        if (c.action)
            Call(c.action);
        else
            ClickTab(c.page);
        EXPECT_EQ(plot->GetView(), static_cast<int>(c.page));
        EXPECT_TRUE(plottest::PumpUntil([&] { return FocusIn(plot->GetNotebook()->GetPage(c.page)); }));
    }
    plottest::SaveScreen(*frame, "plot_pane_focus");
}

TEST_F(PnlPlotTest, ClosingTheDocumentEmptiesTheSweepChartAndFields)
{
    ABCDFile* file = Load("sweep_behind.abcd", "behind.abcd");
    Call("ViewLoop");
    PnlLoopParam* loop = plot->GetLoopPanel();
    Select(file, plottest::Find(*file, "Before"));
    ASSERT_TRUE(plottest::PumpUntil([&] { return loop->GetPlot()->GetDataCount() == 2; })) << "swept at once";

    ASSERT_TRUE(manager().Close(manager().GetName(file), 0));
    EXPECT_EQ(loop->GetFile(), nullptr);
    EXPECT_EQ(loop->GetPlot()->GetDataCount(), 0);
    EXPECT_EQ(CentreText(loop), "");
    for (wxTextCtrl* field : { loop->GetStartCtrl(), loop->GetStopCtrl(), loop->GetStepsCtrl() })
        EXPECT_EQ(field->GetValue(), "");
    EXPECT_EQ(loop->GetParameterList()->GetCount(), 0u);
    EXPECT_TRUE(rtest::PumpQueued());
    EXPECT_EQ(loop->GetPlot()->GetDataCount(), 0) << "no run was left to come";
    plottest::SaveScreen(*loop, "sweep_closed");
}

} // namespace

namespace {

// A half-built resonator: a flat end mirror and its arm, the second mirror still missing.
const char* const HalfBuiltCavity
    = "<elem typeid=\"Cavity\" id=\"2\" name=\"Resonator\" type=\"standing wave (folded)\">\n"
      "  <elem typeid=\"CavityBeam\" id=\"3\" name=\"Mode\" wavelength=\"1064\" power=\"1\"/>\n"
      "  <elem typeid=\"Elem_Toroid\" id=\"4\" name=\"Flat end\" R_s=\"INF\" R_t=\"INF\" alpha=\"0\"/>\n"
      "  <elem typeid=\"Elem_Space\" id=\"5\" name=\"Arm\" L=\"250\" index=\"1\"/>\n"
      "</elem>\n";

// The program's own frame: its palette adds elements, its tree selects them and its plot
// pane shows the sweep.
class PnlPlotInFrameTest : public paneltest::MainFramePanelTest {
protected:
    // A double click on an entry of the palette.
    void AddFromPalette(const wxString& page, const wxString& caption)
    {
        PnlElements* palette = main->GetElementsPanel();
        wxAuiNotebook* notebook = palette->GetNotebook();
        for (size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (notebook->GetPageText(i) == page)
                notebook->SetSelection(i);
        rListCtrl* list = palette->GetActiveList();
        const long item = list->FindItem(-1, caption);
        ASSERT_GE(item, 0) << caption;
        wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
        activated.SetEventObject(list);
        activated.m_itemIndex = item;
        activated.m_item.SetData(list->GetItemData(item));
        list->GetEventHandler()->ProcessEvent(activated);
    }
};

TEST_F(PnlPlotInFrameTest, ElementsAddedWhileTheSweepIsShownRunItOnceEachAndAskNothing)
{
    ABCDFile* file = Load("halfbuilt.abcd", HalfBuiltCavity);
    wxQZ::ActionManager::Get().Call("ViewLoop");
    PnlLoopParam* loop = main->GetPlotPanel()->GetLoopPanel();
    ASSERT_TRUE(loop->GetAutoRunBox()->GetValue());
    ASSERT_TRUE(loop->GetAutoSelectBox()->GetValue());
    filetest::ApplicationLog log;
    const auto noBeam = [&log] {
        size_t count = 0;
        for (const std::string& line : log.lines)
            count += line.find("no beam!") != std::string::npos;
        return count;
    };

    struct Case {
        const char* page;
        const char* caption;
        const char* parameter; // the new element's default sweep parameter
        const char* told;
    };
    const Case cases[] = {
        { "Basic", "Thin Lens", "R1",
            "WARNING Sweep of 'R1' of 'Thin Lens': no beam!; 100 of 100 steps had no eigenmode, the first at "
            "500, the last at 1500" },
        { "Space", "Space", "L",
            "WARNING Sweep of 'L' of 'Space': no beam!; 100 of 100 steps had no eigenmode, the first at 500, "
            "the last at 1500" },
    };
    size_t added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        AddFromPalette(c.page, c.caption);
        ++added;
        ASSERT_EQ(file->elements().size(), 1 + added);
        EXPECT_TRUE(plottest::PumpUntil([&] { return noBeam() == added; }));
        ASSERT_TRUE(rtest::PumpQueued());
        EXPECT_EQ(noBeam(), added) << "one run for one change";
        EXPECT_EQ(log.lines.back(), c.told);
        EXPECT_EQ(loop->GetParameterList()->GetSelectedParameter(), c.parameter);
        EXPECT_TRUE(answers->shown.empty()) << "an automatic run asks nothing";
        EXPECT_TRUE(rtest::DialogScript::Get().SeenDialogs().empty());
        EXPECT_EQ(loop->GetPlot()->GetDataCount(), 0);
        EXPECT_EQ(CentreText(loop), "no beam!");
    }

    // The user sees it: red text in the middle of the chart.
    wxgChart::PlotWindow* chart = loop->GetPlot();
    ASSERT_TRUE(plottest::PumpUntil([&] {
        const wxImage image = rtest::GrabClientArea(*chart);
        for (int y = image.GetHeight() / 3; y < image.GetHeight() * 2 / 3; ++y)
            for (int x = image.GetWidth() / 3; x < image.GetWidth() * 2 / 3; ++x)
                if (rtest::PixelOf(image, x, y) == 0xff0000)
                    return true;
        return false;
    }));
    plottest::SaveScreen(*main->GetPlotPanel(), "sweep_no_beam");
}

} // namespace

namespace {

// A source, a long space and a short one, and a mirror at normal incidence: its angle is 0.
const char* const SweepSetup
    = "<elem typeid=\"Beam_Basic\" id=\"2\" name=\"Source\" wavelength=\"633\" power=\"1\" waist_s=\"0.5\" "
      "R_s=\"INF\" M2_s=\"1\" waist_t=\"0.5\" R_t=\"INF\" M2_t=\"1\"/>\n"
      "<elem typeid=\"Elem_Space\" id=\"3\" name=\"Long\" L=\"1000\" index=\"1\"/>\n"
      "<elem typeid=\"Elem_Toroid\" id=\"4\" name=\"Mirror\" R_s=\"500\" R_t=\"500\" alpha=\"0\"/>\n"
      "<elem typeid=\"Elem_Space\" id=\"5\" name=\"Short\" L=\"20\" index=\"1\"/>\n";

// The sweep page of the program's frame, reached and changed as the user does.
class SweepPageInFrameTest : public paneltest::MainFramePanelTest {
protected:
    void ClickTab(int view) { main->GetPlotPanel()->GetNotebook()->SetSelection(static_cast<size_t>(view)); }

    PnlLoopParam* Loop() { return main->GetPlotPanel()->GetLoopPanel(); }

    // Types into a range field and presses Return.
    static void Enter(wxTextCtrl* field, const wxString& text)
    {
        field->SelectAll();
        field->WriteText(text);
        wxCommandEvent enter(wxEVT_TEXT_ENTER, field->GetId());
        enter.SetEventObject(field);
        enter.SetString(field->GetValue());
        field->GetEventHandler()->ProcessEvent(enter);
    }

    static void Click(wxButton* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

    std::string Range()
    {
        return (Loop()->GetStartCtrl()->GetValue() + " .. " + Loop()->GetStopCtrl()->GetValue())
            .utf8_string();
    }

    // The x of the last point of the sweep's first curve, NaN without one.
    double LastX()
    {
        wxgChart::PlotWindow* chart = Loop()->GetPlot();
        auto* curve = chart->GetDataCount() > 0 ? dynamic_cast<LoopPlotCurve*>(chart->GetData(0)) : nullptr;
        if (!curve || curve->GetPointCount() == 0)
            return std::nan("");
        return curve->GetX(curve->GetPointCount() - 1);
    }
};

TEST_F(SweepPageInFrameTest, ATypedRangeStaysThroughViewChangesUntilAnotherElementIsSelected)
{
    ABCDFile* file = Load("sweep.abcd", SweepSetup);
    ABCD::Element* longSpace = plottest::Find(*file, "Long");
    ClickTab(PnlPlot::LOOP);
    ASSERT_TRUE(Loop()->GetAutoSelectBox()->GetValue());
    Select(file, longSpace);
    EXPECT_EQ(Range(), "500 .. 1500");
    Enter(Loop()->GetStartCtrl(), "1000");
    Enter(Loop()->GetStopCtrl(), "1000.01");
    ASSERT_TRUE(plottest::PumpUntil([&] { return std::fabs(LastX() - 1000.01) < 1e-9; }));

    for (const int view : { PnlPlot::WAIST, PnlPlot::SETUP, PnlPlot::INTENSITY }) {
        SCOPED_TRACE(view);
        ClickTab(view);
        ClickTab(PnlPlot::LOOP);
        EXPECT_EQ(Range(), "1000 .. 1000.01");
        EXPECT_EQ(Loop()->GetParameterList()->GetSelectedParameter(), "L");
        ASSERT_TRUE(rtest::PumpQueued());
        EXPECT_DOUBLE_EQ(LastX(), 1000.01) << "run again over the typed range";
    }
    // A change elsewhere in the document runs the sweep again over the same range.
    ABCD::Element* shortSpace = plottest::Find(*file, "Short");
    shortSpace->SetParameter("L", "30");
    shortSpace->UpdateParameter();
    shortSpace->Modify(ABCD::Element::ParameterChanged);
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_EQ(Range(), "1000 .. 1000.01");

    // Another element is another choice: its range is proposed, and so again on return.
    Select(file, shortSpace);
    EXPECT_EQ(Range(), "15 .. 45");
    Select(file, longSpace);
    EXPECT_EQ(Range(), "500 .. 1500");
}

// The user picked another element's parameter in the sweep page and then clicks, in the
// tree, the element selected there already: the sweep offers that element again.
TEST_F(SweepPageInFrameTest, AClickOnTheSelectedElementOffersItAgain)
{
    ABCDFile* file = Load("sweep.abcd", SweepSetup);
    ABCD::Element* longSpace = plottest::Find(*file, "Long");
    ABCD::Element* shortSpace = plottest::Find(*file, "Short");
    ClickTab(PnlPlot::LOOP);
    ABCDTreeCtrl* tree = main->GetFilePanel()->GetTree(manager().GetName(file));
    ASSERT_NE(tree, nullptr);
    const auto click = [&](ABCD::Element* element) {
        wxRect row;
        ASSERT_TRUE(tree->GetBoundingRect(filetest::ItemOf(*tree, element), row, true));
        for (const auto type : { wxEVT_LEFT_DOWN, wxEVT_LEFT_UP }) {
            wxMouseEvent mouse(type);
            mouse.SetPosition(row.GetPosition() + wxPoint(2, row.height / 2));
            mouse.SetEventObject(tree);
            tree->GetEventHandler()->ProcessEvent(mouse);
        }
    };
    ComboBoxABCDFile* list = Loop()->GetParameterList();
    click(longSpace);
    ASSERT_TRUE(plottest::PumpUntil([&] { return list->GetSelectedElement() == longSpace; }));
    EXPECT_EQ(Range(), "500 .. 1500");

    list->Select(shortSpace, "L");
    list->Choose(list->GetSelection());
    ASSERT_EQ(list->GetSelectedElement(), shortSpace);
    ASSERT_TRUE(tree->IsSelected(filetest::ItemOf(*tree, longSpace)));
    click(longSpace);
    EXPECT_TRUE(plottest::PumpUntil([&] { return list->GetSelectedElement() == longSpace; }));
    EXPECT_EQ(list->GetSelectedParameter(), "L");
    EXPECT_EQ(Range(), "500 .. 1500");
}

TEST_F(SweepPageInFrameTest, AZeroValueGetsARangeAroundZeroAndARunNeedsStepsAndADocument)
{
    ClickTab(PnlPlot::LOOP);
    EXPECT_FALSE(Loop()->GetRunButton()->IsEnabled()) << "no document";
    ABCDFile* file = Load("sweep.abcd", SweepSetup);
    Select(file, plottest::Find(*file, "Mirror"));
    EXPECT_EQ(Loop()->GetParameterList()->GetSelectedParameter(), "alpha") << "the mirror's sweep default";
    EXPECT_EQ(Range(), "-1 .. 1");
    EXPECT_TRUE(Loop()->GetRunButton()->IsEnabled());
    ASSERT_TRUE(plottest::PumpUntil([&] { return std::fabs(LastX() - 1) < 1e-12; }));

    struct Case {
        const char* steps;
        bool runs;
    };
    for (const Case c :
        { Case { "0", false }, Case { "-5", false }, Case { "abc", false }, Case { "3", true } }) {
        SCOPED_TRACE(c.steps);
        Enter(Loop()->GetStepsCtrl(), c.steps);
        Click(Loop()->GetRunButton());
        EXPECT_EQ(Loop()->GetStepsCtrl()->GetBackgroundColour(), c.runs ? *wxWHITE : *wxRED);
        EXPECT_EQ(Loop()->GetPlot()->GetDataCount() > 0, c.runs);
    }
    EXPECT_EQ(Parameter(plottest::Find(*file, "Mirror"), "alpha"), "0");

    ASSERT_TRUE(manager().Close(manager().GetName(file), 0));
    EXPECT_FALSE(Loop()->GetRunButton()->IsEnabled()) << "the document closed";
}

} // namespace

namespace {

// A source at its waist and two spaces, S1 and S2.
const char* const TwoSpaces
    = "<elem typeid=\"Beam_Basic\" id=\"2\" name=\"Source\" wavelength=\"633\" power=\"1\" waist_s=\"0.5\" "
      "R_s=\"INF\" M2_s=\"1\" waist_t=\"0.5\" R_t=\"INF\" M2_t=\"1\"/>\n"
      "<elem typeid=\"Elem_Space\" id=\"3\" name=\"S1\" L=\"100\" index=\"1\" steps=\"10\"/>\n"
      "<elem typeid=\"Elem_Space\" id=\"4\" name=\"S2\" L=\"100\" index=\"1\" steps=\"10\"/>\n";

// A layer that runs out of memory while it is painted, when told to.
class ExhaustedLayer : public wxgChart::wxgLayer {
public:
    void Paint(cairo_t*, wxgChart::wxgChartImage*) override
    {
        if (exhausted)
            throw std::bad_alloc();
    }
    bool exhausted = false;
};

// The beam plot of the program's frame, with the pointer resting on it.
class BeamPlotInFrameTest : public paneltest::MainFramePanelTest {
protected:
    wxgChart::wxgChartWindow* Chart() const
    {
        return dynamic_cast<wxgChart::wxgChartWindow*>(
            main->GetPlotPanel()->GetPlotWindow()->FindWindow("wxgChartWindow"));
    }
    ABCDPlotCurve* Curve(long i) const { return dynamic_cast<ABCDPlotCurve*>(Chart()->GetData(i)); }
    PlotTipWindow* Tip() const { return main->GetPlotPanel()->GetPlotWindow()->GetTip(); }
    // The curves drawn: the plot area of their last paint is where they lie.
    bool Drawn() const
    {
        return plottest::PumpUntil([this] {
            double x = 0, y = 0, w = 0, h = 0;
            if (Chart()->GetDataCount() < 2)
                return false;
            Chart()->GetData(1)->GetRect(x, y, w, h);
            return w > 0 && h > 0;
        });
    }
    // The pointer comes to rest over the first space, above the zero line.
    void Rest()
    {
        wxgChart::wxgChartWindow* chart = Chart();
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetEventObject(chart);
        motion.SetPosition(wxPoint(int(chart->GetXAxis(0)->ToCoord(50)), int(chart->GetYAxis(0)->ToCoord(250))));
        chart->GetEventHandler()->ProcessEvent(motion);
    }
    // How many curves mark a point at the pointer.
    long Marked() const
    {
        long marked = 0;
        for (long i = 0; i < Chart()->GetDataCount(); ++i)
            marked += Curve(i) && !std::isnan(Curve(i)->GetHighlight().z);
        return marked;
    }
};

} // namespace

// The user rests the pointer on the plot, then changes the set-up without moving it: a
// length typed and Return pressed, the change undone, another document opened by a second
// start. The plot is drawn anew each time, and no tip stays with the beam it showed before.
TEST_F(BeamPlotInFrameTest, NoTipOutlivesThePlotItRead)
{
    ABCDFile* file = Load("rest.abcd", TwoSpaces);
    ABCD::Element* space = plottest::Find(*file, "S1");
    WriteSetup("other.abcd", TwoSpaces);
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        { "Return in S1's length",
            [&] {
                Select(file, space);
                Type(Editor("L"), "300");
            } },
        { "the change undone", [&] { ASSERT_TRUE(History(file).Undo()); } },
        { "another document opened",
            [&] {
                wxString other = wxString::FromUTF8(Path("other.abcd"));
                ASSERT_TRUE(manager().Load(other, true));
            } },
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Drawn());
        Rest();
        ASSERT_NE(Tip(), nullptr);
        ASSERT_TRUE(Tip()->GetText().Contains("1 sag.: w:"));
        ASSERT_EQ(Marked(), 1);
        c.change();
        EXPECT_TRUE(plottest::PumpUntil([this] { return Tip() == nullptr; }));
        EXPECT_EQ(Marked(), 0);
    }
    EXPECT_EQ(Parameter(space, "L"), "100") << "the length as it was before the change undone";
}

// Memory runs out while the beam plot is painted: the plot shows nothing and says why in
// one line, the program goes on with the edited document as it was, and the plot shows the
// beam again once a paint comes through.
TEST_F(BeamPlotInFrameTest, APaintThatRunsOutOfMemoryLeavesThePlotEmptyAndTheDocumentAsItWas)
{
    ABCDFile* file = Load("painted.abcd", TwoSpaces);
    Select(file, plottest::Find(*file, "S1"));
    Type(Editor("L"), "150");
    ASSERT_TRUE(file->IsModified());
    ASSERT_TRUE(Drawn());
    Rest();
    ASSERT_NE(Tip(), nullptr);
    auto* exhausted = new ExhaustedLayer;
    Chart()->DoAddLayer(exhausted, 0);

    filetest::ApplicationLog log;
    exhausted->exhausted = true;
    Chart()->Refresh();
    const std::string told = "WARNING The beam plot of 'painted.abcd' shows nothing: there was not enough memory";
    EXPECT_TRUE(plottest::PumpUntil([&] { return !log.lines.empty(); }));
    EXPECT_TRUE(plottest::PumpUntil([this] { return Tip() == nullptr; }));
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_EQ(log.lines, std::vector<std::string>({ told })) << "told once, and not painted over and over";
    EXPECT_EQ(Chart()->GetDataCount(), 0);
    EXPECT_TRUE(main->IsShown());
    EXPECT_TRUE(file->IsModified());
    EXPECT_EQ(Parameter(plottest::Find(*file, "S1"), "L"), "150");
    EXPECT_TRUE(History(file).CanUndo());
    EXPECT_EQ(manager().GetFile(""), file);

    exhausted->exhausted = false;
    Type(Editor("L"), "200");
    EXPECT_TRUE(Drawn()) << "the beam again";
    EXPECT_EQ(Parameter(plottest::Find(*file, "S1"), "L"), "200");
    EXPECT_EQ(log.lines.size(), 1u);
}
