// The program's frame as it first opens, on the screen the tests run on: under a window
// manager, which sizes and decorates the frame itself, as on a bare display, where the
// frame gets the size it asks for. The test command runs this suite a second time on a
// small screen under a window manager; RESONARA_WINDOW_MANAGER=1 says that one must run.
#include "MainFrame.h"
#include "TestSettings.h"
#include "UI/ComboBoxABCDFile.h"
#include "UI/plot/PlotWindow.h"
#include "UI/plot/PnlPlot.h"
#include "UI/sweep/PnlLoopParam.h"
#include "rtest/KeyPress.h"
#include "rtest/WxTest.h"
#include "wxABCDApp.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/splitter.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wxQZ/Action.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/Config.h>
#include <wxQZ/Log/Log.h>

namespace {

// Whether a window manager announces itself on the display's root window.
bool WindowManagerRuns()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    bool runs = false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (check != None
        && XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
               &format, &items, &after, &data)
            == Success) {
        runs = type == XA_WINDOW && items == 1;
        XFree(data);
    }
    XCloseDisplay(display);
    return runs;
}

std::string Text(const wxRect& r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x"
        + std::to_string(r.height);
}

// The screen a small notebook has, for which the first size is checked.
const wxRect SmallScreen(0, 0, 1024, 700);

// The frame opened as at the program's first start: nothing of it stored yet.
class FrameLayoutTest : public rtest::WxTest {
protected:
    static void SetUpTestSuite()
    {
        UseTestSettings();
        wxABCDApp::InstallFileHandlers();
    }

    void SetUp() override
    {
        rtest::WxTest::SetUp();
        const bool wanted = std::getenv("RESONARA_WINDOW_MANAGER") != nullptr;
        managed = rtest::PumpUntil(WindowManagerRuns, wanted ? 10000 : 0);
        ASSERT_TRUE(managed || !wanted) << "RESONARA_WINDOW_MANAGER is set, but no window manager runs";
        wxQZ::Manager<wxQZ::Config>::Get().removeNode("/MainFrame");
        frame = new wxABCDFrame(nullptr);
        frame->Show();
        ASSERT_TRUE(rtest::PumpUntil([] { return !wxQZ::Log::Get().IsLocked(); }));
        workArea = wxDisplay(frame).GetClientArea();
        // On a screen larger than the small one, a bare display gives the frame the first
        // size of the small one; under a window manager the frame is only what the
        // screen it runs on gives.
        if (!managed && !SmallScreen.Contains(workArea.GetSize()))
            frame->SetSize(FirstStartFrameRect(SmallScreen));
        ASSERT_TRUE(Settled());
    }

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        rtest::PumpQueued();
        rtest::WxTest::TearDown();
    }

    // Whether every shown pane has been placed inside the frame's client area, and the
    // frame's size has stopped changing (a window manager sizes it after it is shown):
    // the same over some turns of the event loop.
    bool Settled()
    {
        wxSize last;
        int same = 0;
        return rtest::PumpUntil([&] {
            const wxSize size = frame->GetSize();
            same = size == last ? same + 1 : 0;
            last = size;
            if (same < 5 || !frame->IsShownOnScreen())
                return false;
            const wxRect client(frame->GetClientAreaOrigin(), frame->GetClientSize());
            wxAuiPaneInfoArray& panes = frame->GetDockingManager().GetAllPanes();
            for (size_t i = 0; i < panes.GetCount(); ++i)
                if (panes[i].IsShown() && panes[i].window
                    && (panes[i].rect.IsEmpty() || !panes[i].rect.Contains(panes[i].window->GetRect())
                        || !client.Contains(panes[i].rect)))
                    return false;
            return true;
        });
    }

    bool managed = false;
    wxRect workArea;
    wxABCDFrame* frame = nullptr;
};

} // namespace

TEST_F(FrameLayoutTest, TheFirstSizeIsInsideTheWorkAreaWithThePanesApartAtTheirLeastSize)
{
    if (managed) {
        // The window manager's decorations are allowed for: the frame with them stays
        // on the screen.
        EXPECT_TRUE(workArea.Contains(frame->GetScreenRect())) << Text(frame->GetScreenRect());
    }
    wxAuiPaneInfoArray& panes = frame->GetDockingManager().GetAllPanes();
    std::vector<const wxAuiPaneInfo*> shown;
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (panes[i].IsShown() && panes[i].window)
            shown.push_back(&panes[i]);
    ASSERT_GE(shown.size(), 6u);
    for (size_t i = 0; i < shown.size(); ++i) {
        const wxRect rect = shown[i]->window->GetScreenRect();
        for (size_t k = i + 1; k < shown.size(); ++k)
            EXPECT_FALSE(rect.Intersects(shown[k]->window->GetScreenRect()))
                << shown[i]->name << " and " << shown[k]->name;
        EXPECT_GE(rect.width, shown[i]->min_size.x) << shown[i]->name;
        EXPECT_GE(rect.height, shown[i]->min_size.y) << shown[i]->name;
    }
}

TEST_F(FrameLayoutTest, TheLoopPageShowsItsChartEveryFieldAndRunWithoutScrolling)
{
    wxCommandEvent none;
    wxQZ::ActionManager::Get().GetAction("ViewLoop")->Call(none);
    PnlLoopParam* loop = frame->GetPlotPanel()->GetLoopPanel();
    ASSERT_TRUE(rtest::PumpUntil(
        [&] { return loop->IsShownOnScreen() && loop->GetSize() == loop->GetParent()->GetClientSize(); }));
    const wxRect page = loop->GetScreenRect();
    const wxRect fields(loop->GetControls()->GetScreenPosition(), loop->GetControls()->GetClientSize());
    EXPECT_GE(loop->GetPlot()->GetSize().y, 150) << "the chart";
    EXPECT_TRUE(page.Contains(loop->GetPlot()->GetScreenRect()));
    EXPECT_TRUE(frame->GetScreenRect().Contains(page))
        << Text(page) << " in " << Text(frame->GetScreenRect());
    for (wxWindow* field :
        std::initializer_list<wxWindow*> { loop->GetParameterList(), loop->GetFunctionChoice(),
            loop->GetBehindList(), loop->GetStartCtrl(), loop->GetStopCtrl(), loop->GetStepsCtrl() })
        EXPECT_TRUE(fields.Contains(field->GetScreenRect()))
            << field->GetName() << " at " << Text(field->GetScreenRect()) << " in the fields' view "
            << Text(fields);
    EXPECT_TRUE(page.Contains(loop->GetRunButton()->GetScreenRect()))
        << Text(loop->GetRunButton()->GetScreenRect());
    EXPECT_FALSE(loop->GetRunButton()->GetScreenRect().Intersects(fields));
}

TEST_F(FrameLayoutTest, TheHelpLeavesTheMenuBarAndThePlotInSightShowsAPageToReadAndItsKeysCloseIt)
{
    wxHtmlHelpController& help = frame->GetHelp();
    for (const int key : { static_cast<int>(WXK_ESCAPE), static_cast<int>('W') }) {
        SCOPED_TRACE(key == WXK_ESCAPE ? "Escape, opened from the menu" : "Ctrl-W, opened at an example");
        // As Help, Help does, and as a page of the help is opened for the context.
        ASSERT_TRUE(key == WXK_ESCAPE ? help.DisplayContents() : help.Display("example_sweep.html"));
        wxFrame* window = help.GetFrame();
        ASSERT_NE(window, nullptr);
        wxHtmlWindow* page = help.GetHelpWindow()->GetHtmlWindow();
        ASSERT_TRUE(rtest::PumpUntil([&] { return window->IsShownOnScreen() && page->IsShownOnScreen(); }));
        ASSERT_TRUE(Settled());
        const wxRect shown = window->GetScreenRect();
        const wxRect menuBar = frame->GetMenuBar()->GetScreenRect();
        const wxRect plot = frame->GetPlotPanel()->GetScreenRect();
        EXPECT_FALSE(shown.Intersects(menuBar)) << Text(shown) << " over the menu bar " << Text(menuBar);
        EXPECT_FALSE(shown.Intersects(plot)) << Text(shown) << " over the plot " << Text(plot);
        EXPECT_TRUE(workArea.Contains(shown)) << Text(shown);

        // The page a column of some 60 characters, beside the contents or without them
        // where the window is too narrow for both.
        wxSplitterWindow* split = help.GetHelpWindow()->GetSplitterWindow();
        EXPECT_GE(page->GetClientSize().x, 400)
            << "a page in a window of " << Text(shown) << (split->IsSplit() ? " beside the contents" : "");
        EXPECT_TRUE(split->IsSplit() || shown.width < 800)
            << "contents hidden in a window of " << Text(shown);

        // The toolbar's button brings hidden contents, and every title of them reads whole.
        if (!split->IsSplit()) {
            wxToolBar* tools = nullptr;
            for (wxWindow* child : help.GetHelpWindow()->GetChildren())
                if (auto* bar = dynamic_cast<wxToolBar*>(child))
                    tools = bar;
            ASSERT_NE(tools, nullptr);
            wxCommandEvent press(wxEVT_TOOL, wxID_HTML_PANEL);
            press.SetEventObject(tools);
            tools->ProcessWindowEvent(press);
            ASSERT_TRUE(rtest::PumpUntil([&] { return split->IsSplit(); }));
        }
        wxTreeCtrl* contents = help.GetHelpWindow()->GetTreeCtrl();
        contents->ExpandAll();
        ASSERT_TRUE(rtest::PumpUntil([&] { return contents->IsShownOnScreen(); }));
        std::vector<wxTreeItemId> items;
        const std::function<void(const wxTreeItemId&)> collect = [&](const wxTreeItemId& parent) {
            wxTreeItemIdValue cookie;
            for (wxTreeItemId item = contents->GetFirstChild(parent, cookie); item.IsOk();
                 item = contents->GetNextChild(parent, cookie)) {
                items.push_back(item);
                collect(item);
            }
        };
        collect(contents->GetRootItem());
        ASSERT_GT(items.size(), 20u);
        // Contents brought back are laid out over some turns of the event loop.
        const auto whole = [&] {
            for (const wxTreeItemId& item : items) {
                wxRect title;
                if (!contents->GetBoundingRect(item, title, true)
                    || title.GetRight() > contents->GetClientSize().x)
                    return false;
            }
            return true;
        };
        rtest::PumpUntil(whole);
        for (const wxTreeItemId& item : items) {
            wxRect title;
            ASSERT_TRUE(contents->GetBoundingRect(item, title, true));
            EXPECT_LE(title.GetRight(), contents->GetClientSize().x) << contents->GetItemText(item);
        }

        ASSERT_TRUE(rtest::PressKey(page, key, key == WXK_ESCAPE ? 0 : wxMOD_CONTROL));
        EXPECT_TRUE(rtest::PumpUntil([&] { return help.GetFrame() == nullptr; }));
    }
}
