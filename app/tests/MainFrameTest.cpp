/*
 * Drives the program's main frame the way a user does, by calling actions, and reads back menus,
 * toolbars, action states, log pages, pane positions, help pages and settings. The fixture builds
 * a new frame for each test, while the action manager, the settings, the file manager and the log
 * are shared by the whole process, so some tests clear or restore what they touch there. Layout
 * and log text settle only as events run; such checks pump the event loop until a condition holds,
 * and fail if it never does.
 */
#include "MainFrame.h"

#include "PlotTestSupport.h"
#include "TestSettings.h"
#include "UI/ActionStates.h"
#include "UI/ComboBoxABCDFile.h"
#include "UI/plot/PlotWindow.h"
#include "UI/plot/PnlPlot.h"
#include "UI/rLogo.h"
#include "UI/sweep/PnlLoopParam.h"
#include "edit/CMD_InsertElements.h"
#include "file/ABCDFileManager.h"
#include "rtest/WxTest.h"
#include "wxABCDApp.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <wx/aui/framemanager.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpwnd.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wxQZ/Action.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/AppInfo.h>
#include <wxQZ/Config.h>
#include <wxQZ/Debug/Trace.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/Signal.h>
#include <wxQZ/UI/FileHistoryMenu.h>
#include <wxQZ/UI/LogNotebook.h>
#include <wxQZ/UI/UIManager.h>

namespace {

wxQZ::ActionManager& Actions()
{
    return wxQZ::ActionManager::Get();
}

std::vector<std::string> ItemLabels(const wxMenu& menu)
{
    std::vector<std::string> labels;
    // A separator becomes "|", so that one comparison covers the order of the items and their
    // grouping. The label text comes without mnemonics and keys.
    for (const wxMenuItem* item : menu.GetMenuItems())
        labels.push_back(item->IsSeparator() ? "|" : item->GetItemLabelText().utf8_string());
    return labels;
}

// The program's frame on screen, ready for the user: shown and its log let go.
class MainFrameTest : public rtest::WxTest {
protected:
    static void SetUpTestSuite()
    {
        // The test settings must be in place before the first frame is built, since a frame reads
        // its stored layout from them while it is constructed.
        UseTestSettings();
        wxABCDApp::InstallFileHandlers();
    }

    void SetUp() override
    {
        rtest::WxTest::SetUp();
        frame = new wxABCDFrame(nullptr);
        frame->Show();
        // The log starts out locked. Waiting for its release here lets the tests expect a message
        // to take effect as soon as it is logged.
        ASSERT_TRUE(rtest::PumpUntil([] { return !wxQZ::Log::Get().IsLocked(); }));
    }

    // Asks for the pane's own shown flag, which the docking manager keeps, so the answer needs no
    // pumping.
    bool IsLogShown() { return frame->GetDockingManager().GetPane("LogWindow").IsShown(); }

    wxABCDFrame* frame = nullptr;
};

} // namespace

TEST_F(MainFrameTest, TitleIsTheProgramNameAndVersion)
{
    EXPECT_EQ(frame->GetTitle(), wxQZ::Manager<wxQZ::AppInfo>::Get().getNameAndVersion(2, false));
    EXPECT_TRUE(frame->GetTitle().StartsWith("Resonara v"));
}

TEST_F(MainFrameTest, RegistersEveryActionWithItsCaptionAndKey)
{
    struct Expected {
        const char* name;
        const char* label;
        const char* key;
    };
    // An empty key means that the action has no accelerator; a key given to it later fails here
    // just as a lost one does.
    const Expected expected[] = {
        { "About", "About", "" },
        { "Help", "Help ...", "" },
        { "HelpContext", "Context help ...", "F1" },
        { "ShowCredits", "Credits ...", "" },
        { "FileNew", "New", "Ctrl-N" },
        { "FileOpen", "Open ...", "Ctrl-O" },
        { "FileSave", "Save", "Ctrl-S" },
        { "FileSaveAs", "Save as ...", "Ctrl-Shift-S" },
        { "FileClose", "Close", "Ctrl-F4" },
        { "SetupPage", "Setup page ...", "" },
        { "PrintPreview", "Preview ...", "" },
        { "AddElements", "Add elements", "" },
        { "RemoveElements", "Remove elements", "Del" },
        { "SelectAllElements", "Select all", "Ctrl-A" },
        { "EditUndo", "Undo", "Ctrl-Z" },
        { "EditRedo", "Redo", "Ctrl-Y" },
        { "CopyElements", "Copy", "Ctrl-C" },
        { "CutElements", "Cut", "Ctrl-X" },
        { "PasteElements", "Paste", "Ctrl-V" },
        { "RenameElement", "Rename element", "F2" },
        { "GroupElements", "Group elements", "Ctrl-G" },
        { "SetupGroup", "Setup group ...", "" },
        { "GroupElementsToCavity", "Group elements to cavity", "Ctrl-Shift-G" },
        { "FileImport", "Import ...", "" },
        { "LoopParameter", "Sweep parameter ...", "" },
        { "Quit", "Quit", "Alt-F4" },
    };
    for (const Expected& e : expected) {
        const wxQZ::Action* action = Actions().GetAction(e.name);
        // Stops the test at the first unknown name, as the lines below go through the pointer.
        ASSERT_NE(action, nullptr) << e.name;
        EXPECT_EQ(action->GetLabel(), e.label) << e.name;
        EXPECT_EQ(action->GetAccelerator(), e.key) << e.name;
    }
}

TEST_F(MainFrameTest, MenuBarAndToolbarsShowTheDeclaredActions)
{
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> titles;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        titles.push_back(bar->GetMenuLabelText(i).utf8_string());
    // The checks below fetch menus by position, 0 for File, 2 for Edit and 6 for Help, and so rely
    // on this order.
    EXPECT_EQ(
        titles, (std::vector<std::string> { "File", "Elements", "Edit", "Group", "View", "Loop", "Help" }));

    const std::vector<std::string> file = ItemLabels(*bar->GetMenu(0));
    EXPECT_EQ(file,
        (std::vector<std::string> {
            "New", "Open ...", "Recent files", "Save", "Save as ...", "Close", "|", "Quit" }));
    const wxMenuItem* recent = bar->GetMenu(0)->FindItemByPosition(2);
    // Compares the pointers: the submenu must be the very history menu that the frame hands out,
    // not another menu with the same entries.
    EXPECT_EQ(recent->GetSubMenu(), frame->GetFileHistory());
    EXPECT_EQ(ItemLabels(*bar->GetMenu(2)),
        (std::vector<std::string> { "Undo", "Redo", "|", "Copy", "Cut", "Paste", "|", "Select all" }));
    EXPECT_EQ(ItemLabels(*bar->GetMenu(6)),
        (std::vector<std::string> { "Help ...", "Context help ...", "|", "Credits ...", "|", "About" }));

    const auto toolIds = [this](const char* name) {
        std::vector<int> ids;
        wxToolBar* toolBar = frame->FindToolbar(name);
        // A missing toolbar gives an empty list, so the comparison fails with a readable message
        // instead of a crash.
        if (!toolBar)
            return ids;
        for (size_t i = 0; i < toolBar->GetToolsCount(); ++i) {
            const wxToolBarToolBase* tool = toolBar->GetToolByPos(static_cast<int>(i));
            ids.push_back(tool->IsSeparator() ? -1 : tool->GetId());
        }
        return ids;
    };
    const auto idOf = [](const char* name) { return static_cast<int>(Actions().GetAction(name)->GetId()); };
    EXPECT_EQ(toolIds("File"), (std::vector<int> { idOf("FileNew"), idOf("FileOpen"), idOf("FileSave") }));
    // Toolbars show the actions of their declaration; the framework leaves separators out.
    EXPECT_EQ(toolIds("Edit"),
        (std::vector<int> { idOf("EditUndo"), idOf("EditRedo"), idOf("CopyElements"), idOf("CutElements"),
            idOf("PasteElements") }));
}

TEST_F(MainFrameTest, SecondFileHistoryIsRefusedWithAWarning)
{
    // Declared before the recorder, whose handler writes into it by reference, and therefore
    // destroyed after it.
    std::vector<std::string> warnings;
    struct Recorder : wxEvtHandler {
        explicit Recorder(std::vector<std::string>& seen)
        {
            Bind(wxQZ::wxEVT_LOG_MESSAGE, [&seen](wxQZ::LogEvent& event) {
                if (event.GetType() == wxQZ::Log::WARNING)
                    seen.push_back(event.GetString().utf8_string());
                event.Skip();
            });
            wxQZ::Log::RegisterHandler(this);
        }
        ~Recorder() override { wxQZ::Log::UnregisterHandler(this); }
    } recorder(warnings);

    wxQZ::UIManager& ui = wxQZ::UIManager::Get();
    // The frame's File menu already holds the file history. This second declaration must lose only
    // that entry: the two actions around it still appear, and one warning is logged.
    ui.DeclareMenu("FrameTest/Second", "FileNew #filehistory FileOpen", false);
    // The menu is never attached to a menu bar, which would own it, so the test has to delete it.
    std::unique_ptr<wxMenu> menu(ui.CreateMenu("FrameTest/Second", wxString(), 0, false));
    EXPECT_EQ(warnings, std::vector<std::string> { "file history is declared twice" });
    EXPECT_EQ(ItemLabels(*menu), (std::vector<std::string> { "New", "Open ..." }));
}

TEST_F(MainFrameTest, WithoutDocumentOnlyTheProgramWideActionsAreEnabled)
{
    // Brings the actions up to date directly, without waiting for an idle turn.
    frame->UpdateActions();
    for (const char* name :
        { "FileSave", "FileSaveAs", "FileClose", "FileImport", "PasteElements", "LoopParameter",
            "AddElements", "RenameElement", "RemoveElements", "GroupElements", "GroupElementsToCavity",
            "SetupGroup", "EditUndo", "EditRedo", "CopyElements", "CutElements", "SelectAllElements" })
        EXPECT_FALSE(Actions().GetAction(name)->IsEnabled()) << name;
    for (const char* name : { "About", "Help", "HelpContext", "ShowCredits", "SetupPage", "Quit" })
        EXPECT_TRUE(Actions().GetAction(name)->IsEnabled()) << name;
    // The menu shows what the actions say.
    wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    // Position 3 is Save and position 7 is Quit, with the separator counted as position 6.
    EXPECT_FALSE(file->FindItemByPosition(3)->IsEnabled());
    EXPECT_TRUE(file->FindItemByPosition(7)->IsEnabled());
}

TEST_F(MainFrameTest, EveryActionTheFrameDecidesShowsTheDecidedState)
{
    // Only a plug-in registers these; the frame leaves them alone while none has.
    const std::set<std::string> pluginActions
        = { "FilePlotElements_PosGDD", "FilePlotElements_NegGDD", "FilePlotElements_TotGDD" };
    frame->UpdateActions();
    // Asks the same decision function for the frame's present state and compares the result with
    // the actions themselves. That finds a decided name that no action was registered for, as well
    // as a state that was not carried over.
    const std::vector<ActionState> decided = DecideActionStates(frame->CurrentState());
    ASSERT_FALSE(decided.empty());
    for (const ActionState& state : decided) {
        const wxQZ::Action* action = Actions().GetAction(state.name);
        if (pluginActions.count(state.name)) {
            // Expects the action to be absent, so if one of these names is ever registered without
            // the plug-in, the exception made for it here is noticed.
            EXPECT_EQ(action, nullptr) << state.name;
            continue;
        }
        ASSERT_NE(action, nullptr) << state.name << " is decided but the user cannot reach it";
        EXPECT_EQ(action->IsEnabled(), state.enabled) << state.name;
    }
}

TEST_F(MainFrameTest, IdleTurnsBringTheActionsInStepOnlyWhenTheStateChanged)
{
    // What every window of the frame sends on every idle turn.
    const auto idleTurn = [this] {
        wxUpdateUIEvent update(frame->GetId());
        update.SetEventObject(frame);
        frame->ProcessWindowEvent(update);
    };
    idleTurn();
    EXPECT_FALSE(Actions().GetAction("FileSaveAs")->IsEnabled());
    // With nothing changed a turn does no work: an action switched behind the frame's
    // back stays as it is.
    Actions().Enable("FileSaveAs", true);
    idleTurn();
    EXPECT_TRUE(Actions().GetAction("FileSaveAs")->IsEnabled());
    // Goes back to the state the frame decided last. Otherwise the action would still be enabled
    // from the line above, and the check after "FileNew" would pass without the frame doing
    // anything.
    Actions().Enable("FileSaveAs", false);

    Actions().Call("FileNew");
    ASSERT_TRUE(ABCDFileManager::Get().GetFile(wxString()));
    idleTurn();
    const wxString document = ABCDFileManager::Get().GetActiveName();
    EXPECT_TRUE(frame->GetTitle().Contains(" - " + document)) << frame->GetTitle();
    // Names without a registered action are passed over here; the test before this one checks
    // which names may be missing.
    for (const ActionState& state : DecideActionStates(frame->CurrentState()))
        if (const wxQZ::Action* action = Actions().GetAction(state.name)) {
            EXPECT_EQ(action->IsEnabled(), state.enabled) << state.name;
        }
    EXPECT_TRUE(Actions().GetAction("FileSaveAs")->IsEnabled());
    ABCDFileManager::Get().CloseAll(true);
    // Closing the documents does not have to switch the action by itself; the next turn must
    // notice that the state has changed.
    idleTurn();
    EXPECT_FALSE(Actions().GetAction("FileSaveAs")->IsEnabled());
}

// A message of many "new" commands from another program leaves many documents open,
// each with windows of its own, and every window sends an update-UI event on every idle
// turn. A turn still brings the actions in step once, whatever is open, and they follow
// what happened since the last turn.
TEST_F(MainFrameTest, AnIdleTurnDecidesTheActionsOnceWhateverIsOpen)
{
    ABCDFileManager& files = ABCDFileManager::Get();
    const auto passes = std::make_shared<int>(0);
    // The action manager outlives this test, so the connection is tied to the counter through
    // Track. The slot captures the bare pointer because a captured shared pointer would keep the
    // counter alive from within the slot.
    Actions().updateUiSignal().connect([count = passes.get()] { ++*count; }, wxQZ::Track(passes));
    // One turn of the program's idle time, as its event loop runs it; the passes it made.
    const auto idleTurn = [&passes] {
        *passes = 0;
        // Runs one round of idle processing for the whole application, so the windows of the open
        // documents take part too, and the count covers what they cause together.
        wxTheApp->ProcessIdle();
        return *passes;
    };
    const auto enabled = [](const char* action) { return Actions().GetAction(action)->IsEnabled(); };
    // Works off what is still queued, so that the counted turn is not mixed up with leftovers from
    // building the frame.
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_EQ(idleTurn(), 1);
    EXPECT_FALSE(enabled("FileSave"));
    EXPECT_FALSE(enabled("FileSaveAs"));

    ASSERT_FALSE(files.New(true).empty());
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_EQ(idleTurn(), 1);
    EXPECT_TRUE(enabled("FileSaveAs"));
    // Together with the first one, 41 documents are now open. If passes grew with the number of
    // windows, the count after this loop would be far above 1.
    for (int k = 0; k < 40; ++k)
        ASSERT_FALSE(files.New(true).empty());
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_EQ(idleTurn(), 1);
    EXPECT_TRUE(enabled("FileSaveAs"));
    EXPECT_FALSE(enabled("EditUndo"));

    const wxString document = files.GetActiveName();
    // The element types must be registered before a constructor can be looked up by name.
    plottest::RegisterElements();
    const std::list<ABCD::ElementConstructor*> space { ABCD::ElementManager::Get().FindConstructor(
        "Elem_Space") };
    ASSERT_TRUE(files.PushCommand(new CMD_InsertElements(space, files.GetFile(document), nullptr, true)));
    // Nothing is pumped between the command and this turn: the single pass has to pick up the new
    // undo step, the changed document and the title on its own. The same holds after CloseAll
    // below.
    EXPECT_EQ(idleTurn(), 1);
    EXPECT_TRUE(enabled("EditUndo"));
    EXPECT_TRUE(enabled("FileSave"));
    EXPECT_TRUE(frame->GetTitle().Contains(" - " + document)) << frame->GetTitle();

    ASSERT_TRUE(files.CloseAll(true));
    EXPECT_EQ(idleTurn(), 1);
    EXPECT_FALSE(enabled("FileSave"));
    EXPECT_FALSE(enabled("FileSaveAs"));
    EXPECT_FALSE(enabled("EditUndo"));
}

TEST_F(MainFrameTest, WarningsAndErrorsBringTheHiddenLogForward)
{
    wxQZ::ActionManager& actions = Actions();
    ASSERT_TRUE(IsLogShown());
    // Check sets the tick and Call then runs the action, which hides the pane to match the tick.
    // Both are needed to do what a click on the menu item does.
    actions.Check("ShowLogWindow", false);
    actions.Call("ShowLogWindow");
    ASSERT_FALSE(IsLogShown());

    wxQZ::Log& log = wxQZ::Log::Get();
    log.Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::LOG, "just a note");
    log.Message(wxQZ::Log::CONTEXT_DEBUG, wxQZ::Log::LOG, "a trace");
    // Neither message is more than a plain LOG entry, so the pane stays hidden and its tick stays
    // off, whichever context the message belongs to.
    EXPECT_FALSE(IsLogShown());
    EXPECT_FALSE(actions.IsChecked("ShowLogWindow"));

    log.Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, "look here");
    // The pane must be back as soon as Message returns, and the menu's tick must follow it. The
    // text on the page may come later, which is why that check pumps events.
    EXPECT_TRUE(IsLogShown());
    EXPECT_TRUE(actions.IsChecked("ShowLogWindow"));
    // and the Application page shows it.
    auto* page
        = dynamic_cast<wxTextCtrl*>(frame->GetLogNotebook()->GetContextPage(wxQZ::Log::CONTEXT_APPLICATION));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(rtest::PumpUntil([page] { return page->GetValue().Contains("look here"); }));
    EXPECT_EQ(frame->GetLogNotebook()->GetPageText(0), "Application");
    EXPECT_EQ(frame->GetLogNotebook()->GetPageText(1), "Debug");

    actions.Check("ShowLogWindow", false);
    actions.Call("ShowLogWindow");
    log.Message(wxQZ::Log::CONTEXT_DEBUG, wxQZ::Log::ERROR, "broken");
    // Hidden once more before this message, so the error alone brings the pane back, even though
    // it belongs to the Debug context.
    EXPECT_TRUE(IsLogShown());
}

TEST_F(MainFrameTest, TheLogShowsItsApplicationPageWhileTracesAreWritten)
{
    wxQZ::LogNotebook* pages = frame->GetLogNotebook();
    // Building the frame wrote trace lines; the user meets the Application page.
    EXPECT_EQ(pages->GetPageText(pages->GetSelection()), "Application");
    WXQZ_TRACE("selected element '%s'", "Lens");
    // Gives the log pages time to take in the trace; a page change caused by it would otherwise
    // come only after the check.
    rtest::PumpEvents(20);
    EXPECT_EQ(pages->GetPageText(pages->GetSelection()), "Application");

    // The user looks at the traces and goes back; working on writes more of them.
    pages->SetSelection(1);
    // Opening the Debug page and leaving it again must not let later traces pull that page
    // forward.
    pages->SetSelection(0);
    WXQZ_TRACE("inserted element %d", 7);
    rtest::PumpEvents(20);
    EXPECT_EQ(pages->GetPageText(pages->GetSelection()), "Application");

    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_DEBUG, wxQZ::Log::WARNING, "a trace went wrong");
    // A warning does change the page, to that of its own context, here from Application to Debug.
    EXPECT_EQ(pages->GetPageText(pages->GetSelection()), "Debug");
}

TEST_F(MainFrameTest, LogoIsAFixedStripAboveThePanes)
{
    const wxAuiPaneInfo& pane = frame->GetDockingManager().GetPane("Logo");
    ASSERT_TRUE(pane.IsOk());
    EXPECT_EQ(pane.window, frame->GetLogo());
    EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_TOP);
    EXPECT_FALSE(pane.HasCaption());
    EXPECT_FALSE(pane.HasCloseButton());
    // Without such an action, and with no close button on the pane, the menus and the pane itself
    // offer no way to hide the strip.
    EXPECT_EQ(Actions().GetAction("ShowLogo"), nullptr);
    // The height is reached only once the docking manager has laid out the panes, so it is waited
    // for.
    EXPECT_TRUE(rtest::PumpUntil([this] { return frame->GetLogo()->GetSize().y == 50; }));
    EXPECT_GT(frame->GetLogo()->GetSize().x, 100);
}

TEST_F(MainFrameTest, PlotIsTheCentrePaneWithItsViewsInTheViewMenu)
{
    const wxAuiPaneInfo& pane = frame->GetDockingManager().GetPane("Plot");
    ASSERT_TRUE(pane.IsOk());
    EXPECT_EQ(pane.window, static_cast<wxWindow*>(frame->GetPlotPanel()));
    EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_CENTER);
    EXPECT_FALSE(pane.HasCloseButton());
    EXPECT_EQ(Actions().GetAction("ShowPlot"), nullptr);
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    const int view = bar->FindMenu("View");
    ASSERT_NE(view, wxNOT_FOUND);
    std::vector<std::string> labels;
    for (const wxMenuItem* item : bar->GetMenu(static_cast<size_t>(view))->GetMenuItems())
        labels.push_back(item->GetItemLabelText().utf8_string());
    // Looks for the captions anywhere in the menu, so other entries may stand between them in any
    // order.
    for (const char* caption : { "View waist", "View intensity", "View setup", "View loop" })
        EXPECT_NE(std::find(labels.begin(), labels.end(), caption), labels.end()) << caption;
    EXPECT_TRUE(Actions().IsChecked("ViewWaist"));
}

namespace {

// The panes and bars of the frame that are shown, by name.
std::vector<wxAuiPaneInfo*> ShownPanes(wxAuiManager& docking)
{
    // The pointers lead into the docking manager's own array. Use them before panes are added or
    // removed, and fetch them anew after that.
    std::vector<wxAuiPaneInfo*> shown;
    wxAuiPaneInfoArray& panes = docking.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i)
        if (panes[i].IsShown() && panes[i].window)
            shown.push_back(&panes[i]);
    return shown;
}

// Gives the frame that size and waits until every pane has been placed for it.
bool Resize(wxABCDFrame& frame, const wxSize& size)
{
    frame.SetSize(size);
    return rtest::PumpUntil([&] {
        // The window system may apply a new size late. Until it has, the panes still fit the old
        // size and would pass the checks below too early.
        if (frame.GetSize() != size)
            return false;
        const wxRect client(frame.GetClientAreaOrigin(), frame.GetClientSize());
        // A pane squeezed to nothing has no place that could be wrong.
        for (const wxAuiPaneInfo* pane : ShownPanes(frame.GetDockingManager()))
            if (!pane->rect.IsEmpty()
                && (!pane->rect.Contains(pane->window->GetRect()) || !client.Contains(pane->rect)))
                return false;
        return true;
    });
}

std::string SizeText(const wxSize& size)
{
    return std::to_string(size.x) + "x" + std::to_string(size.y);
}

} // namespace

TEST_F(MainFrameTest, PanesNeverOverlapAndKeepTheirLeastSizeDownTo1024x700)
{
    // The size a first start would choose on a screen area of 1600 x 1000. The two smallest sizes
    // in the list below are tested for overlap only.
    const wxSize firstStart = FirstStartFrameRect(wxRect(0, 0, 1600, 1000)).GetSize();
    for (const wxSize size :
        { firstStart, wxSize(1280, 800), wxSize(1024, 700), wxSize(900, 560), wxSize(640, 400) }) {
        SCOPED_TRACE(SizeText(size));
        ASSERT_TRUE(Resize(*frame, size));
        const std::vector<wxAuiPaneInfo*> panes = ShownPanes(frame->GetDockingManager());
        // Guards against a loop over too few panes, which would pass without having compared much.
        ASSERT_GE(panes.size(), 6u);
        for (size_t i = 0; i < panes.size(); ++i) {
            // Screen coordinates put all windows into one system whatever their parents are.
            // Starting k at i + 1 compares each pair once and no pane with itself.
            const wxRect rect = panes[i]->window->GetScreenRect();
            for (size_t k = i + 1; k < panes.size(); ++k)
                EXPECT_FALSE(rect.Intersects(panes[k]->window->GetScreenRect()))
                    << panes[i]->name << " and " << panes[k]->name;
            if (size.x >= 1024 && size.y >= 700) {
                // A pane without a set minimum has -1 for both sides, which any real size meets.
                const wxSize least = panes[i]->min_size;
                EXPECT_GE(rect.width, least.x) << panes[i]->name;
                EXPECT_GE(rect.height, least.y) << panes[i]->name;
            }
        }
    }
}

TEST_F(MainFrameTest, AtTheFirstStartSizeThePlotIsTheTallestPane)
{
    ASSERT_TRUE(Resize(*frame, FirstStartFrameRect(wxRect(0, 0, 1600, 1000)).GetSize()));
    wxAuiManager& docking = frame->GetDockingManager();
    const int plot = docking.GetPane("Plot").window->GetSize().y;
    for (const wxAuiPaneInfo* pane : ShownPanes(docking))
        if (pane->name != "Plot") {
            EXPECT_GT(plot, pane->window->GetSize().y) << pane->name;
        }
    // Being the tallest is not enough: in a client area 800 pixels high the plot must have more
    // than 400.
    EXPECT_GT(plot, frame->GetClientSize().y / 2);
}

TEST_F(MainFrameTest, AtFrameSizesFrom1024x700TheSweepShowsItsChartEveryFieldAndRun)
{
    wxCommandEvent none;
    // The sweep panel has to be the visible view, or it would never count as shown on screen and
    // the wait below would run out.
    Actions().GetAction("ViewLoop")->Call(none);
    PnlLoopParam* loop = frame->GetPlotPanel()->GetLoopPanel();
    for (const wxSize size :
        { wxSize(1024, 700), wxSize(1280, 800), FirstStartFrameRect(wxRect(0, 0, 1600, 1000)).GetSize() }) {
        SCOPED_TRACE(SizeText(size));
        ASSERT_TRUE(Resize(*frame, size));
        // Resize looks at the panes only. The panel sits deeper, inside a page of the plot pane,
        // and is measured once it fills its parent.
        ASSERT_TRUE(rtest::PumpUntil([&] {
            return loop->IsShownOnScreen() && loop->GetSize() == loop->GetParent()->GetClientSize();
        }));
        const wxRect page = loop->GetScreenRect();
        // Takes the client size, which excludes scrollbars, so a field that is scrolled out of
        // view or lies beneath a scrollbar does not count as visible.
        const wxRect fields(loop->GetControls()->GetScreenPosition(), loop->GetControls()->GetClientSize());
        EXPECT_GE(loop->GetPlot()->GetSize().y, 150) << "the chart";
        EXPECT_TRUE(page.Contains(loop->GetPlot()->GetScreenRect()));
        for (wxWindow* field :
            std::initializer_list<wxWindow*> { loop->GetParameterList(), loop->GetFunctionChoice(),
                loop->GetBehindList(), loop->GetStartCtrl(), loop->GetStopCtrl(), loop->GetStepsCtrl() })
            EXPECT_TRUE(fields.Contains(field->GetScreenRect()))
                << field->GetName() << " at " << field->GetScreenRect().x << "," << field->GetScreenRect().y
                << " in the fields' view " << fields.x << "," << fields.y << " "
                << SizeText(fields.GetSize());
        EXPECT_TRUE(page.Contains(loop->GetRunButton()->GetScreenRect()));
        // The button has to lie outside the area of the fields, so that it is in reach however
        // small that area gets.
        EXPECT_FALSE(loop->GetRunButton()->GetScreenRect().Intersects(fields));
    }
}

TEST_F(MainFrameTest, ALayoutStoredByTheEarlierPaneArrangementStillLoads)
{
    std::ifstream in(std::string(RESONARA_TEST_DATA) + "/earlier_layout.perspective");
    std::string stored;
    // The stored layout is a single line; a missing or empty file stops the test here, before a
    // second frame is built.
    ASSERT_TRUE(std::getline(in, stored));
    wxQZ::Config& settings = wxQZ::Manager<wxQZ::Config>::Get();
    settings.setString("/MainFrame/perspective", wxString::FromUTF8(stored));
    auto* restored = new wxABCDFrame(nullptr);
    // The frame has read the layout while it was constructed, so the setting can be emptied at
    // once. If it stayed, the frames of later tests would start with this old arrangement.
    settings.setString("/MainFrame/perspective", wxString());
    restored->Show();
    wxAuiManager& docking = restored->GetDockingManager();
    const wxAuiPaneInfo& palette = docking.GetPane("Elements");
    EXPECT_EQ(palette.dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_EQ(palette.dock_row, 1);
    EXPECT_EQ(docking.GetPane("ABCDFile").dock_direction, wxAUI_DOCK_TOP);
    EXPECT_EQ(docking.GetPane("ElemProperties").dock_direction, wxAUI_DOCK_TOP);
    for (const char* name : { "Elements", "ABCDFile", "ElemProperties", "Plot", "LogWindow" }) {
        wxWindow* pane = docking.GetPane(name).window;
        EXPECT_TRUE(rtest::PumpUntil([pane] { return pane->IsShownOnScreen() && pane->GetSize().y > 40; }))
            << name;
    }
    restored->Destroy();
    // Destroy only marks the frame for deletion. The test waits until it has left the list of
    // top-level windows; the pointer is merely compared there, never followed.
    ASSERT_TRUE(rtest::PumpUntil([restored] { return !wxTopLevelWindows.Find(restored); }));
}

TEST_F(MainFrameTest, HelpLooksKeywordsUpWithoutOpeningAWindowForUnknownOnes)
{
    wxHtmlHelpController& help = frame->GetHelp();
    // Must come first: the null frame below proves something only while no successful lookup has
    // opened the help window.
    EXPECT_FALSE(frame->ShowHelpKeyword("no such topic"));
    EXPECT_EQ(help.GetFrame(), nullptr);

    ASSERT_TRUE(frame->ShowHelpKeyword("Thin Lens"));
    ASSERT_NE(help.GetHelpWindow(), nullptr);
    EXPECT_TRUE(help.GetHelpWindow()->GetHtmlWindow()->GetOpenedPage().EndsWith("thinlens.html"));
    // Not in front of the frame: the help window belongs to the hidden owner.
    ASSERT_NE(frame->GetHelpOwner(), nullptr);
    EXPECT_FALSE(frame->GetHelpOwner()->IsShown());
    // With the hidden owner as its parent, the help window is not a child of the main frame and so
    // is not kept above it.
    EXPECT_EQ(wxGetTopLevelParent(help.GetHelpWindow())->GetParent(), frame->GetHelpOwner());

    // Context help with the focus in no panel shows the contents.
    Actions().Call("HelpContext");
    // The page was thinlens.html a moment ago, so this also shows that the open help window is
    // reused and changes its page.
    EXPECT_TRUE(help.GetHelpWindow()->GetHtmlWindow()->GetOpenedPage().EndsWith("index.html"));
}

TEST_F(MainFrameTest, PageSetupWithOkStoresAllFourMargins)
{
    wxQZ::Config& settings = wxQZ::Manager<wxQZ::Config>::Get();
    for (const char* key : { "/printer/mLeft", "/printer/mTop", "/printer/mRight", "/printer/mBottom" })
        settings.removeParam(key);
    // The answer has to be queued before the action is called, because the call does not return
    // until the dialog has been closed.
    rtest::DialogScript::Get().Push(wxID_CANCEL);
    Actions().Call("SetupPage");
    // The keys were removed above, so a value found now could only have been written in spite of
    // Cancel.
    EXPECT_FALSE(settings.hasParam("/printer/mLeft"));

    rtest::DialogScript::Get().Push(wxID_OK);
    Actions().Call("SetupPage");
    // Counts dialogs that no answer was queued for; none may have appeared in either run.
    EXPECT_EQ(rtest::DialogScript::Get().Unexpected(), 0);
    // The fallback of -1 tells a key that was never stored from one that holds the expected margin
    // of 20.
    for (const char* key : { "/printer/mLeft", "/printer/mTop", "/printer/mRight", "/printer/mBottom" })
        EXPECT_EQ(settings.getInt(key, -1), 20) << key;
}
