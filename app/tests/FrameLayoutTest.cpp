// The program's frame as it first opens, on the screen the tests run on: under a window
// manager, which sizes and decorates the frame itself, as on a bare display, where the
// frame gets the size it asks for. The test command runs this suite a second time on a
// small screen under a window manager; RESONARA_WINDOW_MANAGER=1 says that one must run.
#include "MainFrame.h"
#include "TestSettings.h"
#include "UI/BoxPlacement.h"
#include "UI/ComboBoxABCDFile.h"
#include "UI/plot/ABCDPlotWindow.h"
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
#include <gtk/gtk.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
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
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wxQZ/Action.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/Config.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/Prompt.h>

namespace {

// The frame of a window as the user sees it, decorations included, in screen coordinates.
GdkRectangle ShownFrame(GtkWidget* window)
{
    GdkRectangle frame {};
    if (GdkWindow* shown = gtk_widget_get_window(window))
        gdk_window_get_frame_extents(shown, &frame);
    return frame;
}

// The message box on the screen, where there is one.
GtkWidget* ShownBox()
{
    GList* windows = gtk_window_list_toplevels();
    GtkWidget* box = nullptr;
    for (GList* item = windows; item && !box; item = item->next)
        if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_mapped(GTK_WIDGET(item->data)))
            box = GTK_WIDGET(item->data);
    g_list_free(windows);
    return box;
}

// The one 32-bit item of a window's property of type `type`, where it has one.
std::optional<unsigned long> PropertyItem(Display* display, Window window, const char* name, Atom type)
{
    const Atom property = XInternAtom(display, name, True);
    Atom actual = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<unsigned long> item;
    if (property != None
        && XGetWindowProperty(
               display, window, property, 0, 1, False, type, &actual, &format, &items, &after, &data)
            == Success
        && data) {
        if (actual == type && format == 32 && items == 1)
            item = *reinterpret_cast<unsigned long*>(data);
        XFree(data);
    }
    return item;
}

// Whether a window manager announces itself on the display's root window.
bool WindowManagerRuns()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const bool runs = PropertyItem(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW)
                          .has_value();
    XCloseDisplay(display);
    return runs;
}

// Whether `window` is this program's and carries the title `title`.
bool OursTitled(Display* display, Window window, const std::string& title)
{
    char* name = nullptr;
    if (PropertyItem(display, window, "_NET_WM_PID", XA_CARDINAL) != static_cast<unsigned long>(getpid())
        || !XFetchName(display, window, &name) || !name)
        return false;
    const bool same = title == name;
    XFree(name);
    return same;
}

// Another program's window may go while it is looked at: an error then only means that
// it is not there, where the default handler would end the tests.
class XErrorsIgnored {
public:
    XErrorsIgnored()
        : m_previous(XSetErrorHandler([](Display*, XErrorEvent*) { return 0; }))
    {
    }
    ~XErrorsIgnored() { XSetErrorHandler(m_previous); }
    XErrorsIgnored(const XErrorsIgnored&) = delete;
    XErrorsIgnored& operator=(const XErrorsIgnored&) = delete;

private:
    XErrorHandler m_previous;
};

// Where the X server stacks this program's shown window titled `title` among the
// screen's top-level windows, counted from the bottom; -1 where it is not shown. Under a
// window manager the window sits in the frame the manager gives it, and the frame is
// what is stacked. Other programs on the display may show windows of the same title.
int StackingPlace(const wxString& title)
{
    const XErrorsIgnored whileLooking;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return -1;
    const std::function<bool(Window, int)> holds = [&](Window window, int depth) {
        XWindowAttributes attributes {};
        if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
            return false;
        if (OursTitled(display, window, title.utf8_string()))
            return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (depth == 0 || !XQueryTree(display, window, &root, &parent, &children, &count))
            return false;
        bool found = false;
        for (unsigned i = 0; i < count && !found; ++i)
            found = holds(children[i], depth - 1);
        if (children)
            XFree(children);
        return found;
    };
    int place = -1;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i)
            if (holds(children[i], 3))
                place = static_cast<int>(i);
        if (children)
            XFree(children);
    }
    XCloseDisplay(display);
    return place;
}

// Whether the X server shows `upper` in front of `lower`, both shown.
bool InFront(const wxTopLevelWindow& upper, const wxTopLevelWindow& lower)
{
    const int below = StackingPlace(lower.GetTitle());
    return below >= 0 && StackingPlace(upper.GetTitle()) > below;
}

// Brings the help's contents back beside its page as the toolbar's button does.
void PressContentsButton(wxHtmlHelpController& help)
{
    wxToolBar* tools = nullptr;
    for (wxWindow* child : help.GetHelpWindow()->GetChildren())
        if (auto* bar = dynamic_cast<wxToolBar*>(child))
            tools = bar;
    ASSERT_NE(tools, nullptr);
    wxCommandEvent press(wxEVT_TOOL, wxID_HTML_PANEL);
    press.SetEventObject(tools);
    tools->ProcessWindowEvent(press);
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
        ASSERT_TRUE(key == WXK_ESCAPE ? help.DisplayContents() : help.DisplaySection("example_sweep.html"));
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
            ASSERT_NO_FATAL_FAILURE(PressContentsButton(help));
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

TEST_F(FrameLayoutTest, HelpAndF1BringTheHelpToTheFrontWithAPageToReadWhateverStateItWasLeftIn)
{
    wxHtmlHelpController& help = frame->GetHelp();
    struct Way {
        const char* action;
        const char* page;
    };
    enum class Left { SqueezedBehind, Minimised };
    for (const Way way : { Way { "Help", "index.html" }, Way { "HelpContext", "plot.html" } })
        for (const Left left : { Left::SqueezedBehind, Left::Minimised }) {
            // Only a window manager minimises a window.
            if (left == Left::Minimised && !managed)
                continue;
            SCOPED_TRACE(way.action);
            wxFrame* window = nullptr;
            // The window may be told after this case has ended.
            const auto activated = std::make_shared<bool>(false);
            // As a click into the plot leaves the keyboard there before F1.
            const auto ask = [&] {
                wxWindow* plot = frame->GetPlotPanel()->GetPlotWindow();
                plot->SetFocus();
                ASSERT_TRUE(rtest::PumpUntil([&] { return wxWindow::FindFocus() == plot; }));
                wxCommandEvent none;
                wxQZ::ActionManager::Get().GetAction(way.action)->Call(none);
                window = help.GetFrame();
                ASSERT_NE(window, nullptr);
                *activated = false;
                window->Bind(wxEVT_ACTIVATE, [activated](wxActivateEvent& event) {
                    *activated = *activated || event.GetActive();
                    event.Skip();
                });
            };
            // In front, with the keyboard, at the page asked for and with a column to read.
            const auto shownToRead = [&](const char* state) {
                SCOPED_TRACE(state);
                wxHtmlWindow* page = help.GetHelpWindow()->GetHtmlWindow();
                EXPECT_TRUE(rtest::PumpUntil([&] {
                    return page->IsShownOnScreen() && !window->IsIconized() && InFront(*window, *frame);
                })) << "behind the main window";
                EXPECT_TRUE(rtest::PumpUntil([&] { return *activated || window->IsActive(); }))
                    << "the keyboard is not in the help";
                EXPECT_TRUE(page->GetOpenedPage().EndsWith(way.page)) << page->GetOpenedPage();
                EXPECT_TRUE(rtest::PumpUntil([&] { return page->GetClientSize().x >= 400; }))
                    << "a page " << page->GetClientSize().x << " wide in a window of "
                    << Text(window->GetScreenRect());
            };
            ASSERT_NO_FATAL_FAILURE(ask());
            shownToRead("opened");

            if (left == Left::SqueezedBehind) {
                // The contents brought back beside the page, which is left some 100 pixels
                // wide (on a small screen the contents alone leave that), and then the main
                // window raised over the help, as a click into it does under a window
                // manager and as opening a set-up from a link of the help does.
                wxSplitterWindow* split = help.GetHelpWindow()->GetSplitterWindow();
                if (!split->IsSplit()) {
                    ASSERT_NO_FATAL_FAILURE(PressContentsButton(help));
                }
                ASSERT_TRUE(rtest::PumpUntil([&] { return split->IsSplit(); }));
                split->SetSashPosition(split->GetClientSize().x - 100);
                frame->Raise();
                ASSERT_TRUE(rtest::PumpUntil([&] { return InFront(*frame, *window); }));
            } else {
                window->Iconize();
                ASSERT_TRUE(rtest::PumpUntil([&] { return window->IsIconized(); }));
            }
            ASSERT_NO_FATAL_FAILURE(ask());
            shownToRead(left == Left::SqueezedBehind ? "squeezed behind the main window" : "minimised");

            // Escape closes it without a click into it first.
            ASSERT_TRUE(rtest::PressKey(help.GetHelpWindow()->GetHtmlWindow(), WXK_ESCAPE));
            EXPECT_TRUE(rtest::PumpUntil([&] { return help.GetFrame() == nullptr; })) << "Escape";
            if (help.GetFrame())
                help.GetFrame()->Close();
            ASSERT_TRUE(rtest::PumpUntil([&] { return help.GetFrame() == nullptr; }));
        }
}

// A window manager that places new windows by its own rule put the program's message
// boxes (the next start's word on the copies it kept among them) in the screen's top-left
// corner, far from the window they belong to. They come up over its middle.
TEST_F(FrameLayoutTest, AMessageBoxComesUpCentredOnTheMainWindow)
{
    CentreMessageBoxesOnTheirWindow();
    // Shown for real, as the program shows it; the timer below closes it once placed.
    rtest::DialogScript::Get().Push([](wxDialog&) { return static_cast<int>(wxID_NONE); });
    // As at a start: the main window where the settings put it, and the box as soon as
    // the window is on the screen.
    frame->Destroy();
    frame = new wxABCDFrame(nullptr);
    wxTheApp->SetTopWindow(frame);
    frame->SetSize(wxRect(workArea.GetPosition() + wxPoint(60, 40), workArea.GetSize() * 3 / 4));
    frame->Show();
    GtkWidget* main = static_cast<GtkWidget*>(frame->GetHandle());
    ASSERT_TRUE(rtest::PumpUntil([&] { return gtk_widget_get_mapped(main); }));
    GdkRectangle box {};
    wxTimer look;
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        GtkWidget* shown = ShownBox();
        if (!shown)
            return;
        look.Stop();
        // Where the window manager leaves it, once it has placed and decorated it.
        rtest::PumpUntil([] { return false; }, 300);
        box = ShownFrame(shown);
        gtk_dialog_response(GTK_DIALOG(shown), GTK_RESPONSE_DELETE_EVENT);
    });
    look.Start(50);
    const wxQZ::PromptFunction scripted = wxQZ::SetPromptFunction({});
    wxQZ::Prompt("The last run ended before it could ask to save its documents.", "Resonara", wxOK | wxICON_WARNING);
    look.Stop();
    wxQZ::SetPromptFunction(scripted);

    ASSERT_GT(box.width, 0) << "no box was shown";
    ASSERT_TRUE(Settled());
    const GdkRectangle owner = ShownFrame(main);
    const auto where = [&] {
        return testing::Message() << "box " << box.x << "," << box.y << " " << box.width << "x" << box.height
                                  << ", main window " << owner.x << "," << owner.y << " " << owner.width << "x"
                                  << owner.height;
    };
    EXPECT_NEAR(box.x + box.width / 2, owner.x + owner.width / 2, 40) << where();
    EXPECT_NEAR(box.y + box.height / 2, owner.y + owner.height / 2, 60) << where();
}
