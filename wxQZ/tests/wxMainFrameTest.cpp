/*
 * Runs a main frame with real windows and a live event loop, and checks its panes, toolbars,
 * menus, actions and stored settings. A test first loads a settings file, then creates a frame
 * whose start-up work is a function it supplies, and often shows the frame and waits until it is
 * ready, since update passes begin only then. Settings, actions and menus live in singletons
 * shared by the frame and the test, so a second run within one test must free them first. The
 * later tests cover perspectives, the named pane layouts stored under numbered nodes in the
 * settings.
 */
#include "wxQZ/UI/wxMainFrame.h"

#include "LogRecorder.h"
#include "MenuTestSupport.h"
#include "wxQZ/Action.h"
#include "wxQZ/ActionManager.h"
#include "wxQZ/Config.h"
#include "wxQZ/Prompt.h"
#include "wxQZ/UI/FileHistoryMenu.h"
#include "wxQZ/UI/PerspectiveMenu.h"
#include "wxQZ/UI/UIManager.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/aui/dockart.h>
#include <wx/checklst.h>
#include <wx/choicdlg.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace {

using wxQZ::ActionManager;
using wxQZ::UIManager;
using wxQZ::wxMainFrame;

// Looked up on each call instead of being kept, because EndRun frees the singletons and Reload
// sets up the settings anew.
wxQZ::Config& Settings()
{
    return wxQZ::Manager<wxQZ::Config>::Get();
}

// Runs the event loop until the condition holds or two seconds have passed.
bool PumpUntil(const std::function<bool()>& condition)
{
    wxStopWatch watch;
    // The condition is tested before the clock, so one that already holds returns at once without
    // running any events.
    while (!condition()) {
        if (watch.Time() > 2000)
            return false;
        rtest::PumpEvents(10);
    }
    return true;
}

// A program's frame: what OnInit does is the test's choice.
class TestFrame : public wxMainFrame {
public:
    using wxMainFrame::m_auiManager;
    using wxMainFrame::m_profilePaths;

    void OnInit() override
    {
        // Calling an empty std::function would throw; a frame without a function simply starts
        // with no menus, toolbars or panels.
        if (init)
            init(*this);
    }
    // Leaves a mark for each update pass, which lets the tests count passes and see their order
    // relative to other handlers.
    void OnUpdateEnabled() override { order.push_back("enabled"); }

    bool IsReady() const { return m_uiReady; }
    bool IsPaneShown(wxWindow* window) { return m_auiManager.GetPane(window).IsShown(); }

    // Must be set before Create, which runs OnInit.
    std::function<void(TestFrame&)> init;
    // Shared by OnUpdateEnabled and by handlers the tests bind, so its sequence shows who ran
    // first. Tests clear it just before the step they measure.
    std::vector<std::string> order;
    // Both windows are children of the frame and are destroyed with it; the pointers do not own
    // them and stay null unless the init function sets them.
    wxTextCtrl* log = nullptr;
    wxPanel* plot = nullptr;
};

// The frame of a program: a File menu, a View menu listing toolbars, panes and
// perspectives, two toolbars and two panels.
void ProgramInit(TestFrame& frame)
{
    UIManager& ui = UIManager::Get();
    // The part before the slash decides where a declaration ends up: "Main/" entries appear in the
    // menu bar, "Toolbars/" entries each become a toolbar.
    ui.DeclareMenu("Main/&File", "Quit", false);
    // The "#" entries are placeholders, resolved by asking the frame through a query event, and
    // each "|" becomes a separator.
    ui.DeclareMenu("Main/&View", "#toolbars | #panes | #perspectives", false);
    ui.DeclareMenu("Toolbars/File", "Quit", false);
    ui.DeclareMenu("Toolbars/My Tools", "Quit", false);
    frame.log = new wxTextCtrl(&frame, wxID_ANY);
    frame.plot = new wxPanel(&frame);
    // The final true gives the panel an action that shows and hides it, here "ShowLog". The
    // returned pane description is then adjusted in place to set the docking position.
    frame.RegisterPanel(frame.log, "Log", "Messages", true).Bottom();
    frame.RegisterPanel(frame.plot, "Plot", "Plot area", true).CenterPane();
}

class MainFrameTest : public MenuSettingsTest {
protected:
    void SetUp() override
    {
        MenuSettingsTest::SetUp();
        // Each test keeps its settings in a directory of its own, so what one frame stores cannot
        // reach another test.
        m_settingsFile = rtest::MakeTempDir("frame") + "/Resonara.config";
    }

    // Settings whose root holds the given XML, in the file this test keeps.
    void Load(const std::string& inner = "")
    {
        ASSERT_TRUE(rtest::WriteFile(
            m_settingsFile, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>" + inner + "</config>\n"));
        ASSERT_TRUE(wxQZ::Config::Load(wxString::FromUTF8(m_settingsFile), nullptr));
    }

    // Ends the run: frames go, settings are written, singletons are freed; the next
    // Reload starts like a new run of the program on the same settings.
    void EndRun()
    {
        // Windows must go first: a frame writes its state into the settings while it is being
        // destroyed, and ShutDown then frees the settings object. In the reverse order there would
        // be nothing left to write to.
        rtest::WxTest::TearDown();
        wxQZ::MasterManager::ShutDown();
    }
    // Reads the file as the last run left it. Load would overwrite it with fresh content and lose
    // what is to be restored.
    void Reload() { ASSERT_TRUE(wxQZ::Config::Load(wxString::FromUTF8(m_settingsFile), nullptr)); }

    TestFrame* MakeFrame(std::function<void(TestFrame&)> init = ProgramInit)
    {
        auto* frame = new TestFrame;
        // Has to come between construction and Create, because OnInit runs inside Create.
        frame->init = std::move(init);
        EXPECT_TRUE(frame->Create(nullptr, wxID_ANY, "Resonara"));
        return frame;
    }

    // Created, shown and past its first show event.
    TestFrame* ReadyFrame(std::function<void(TestFrame&)> init = ProgramInit)
    {
        TestFrame* frame = MakeFrame(std::move(init));
        frame->Show();
        // The ready flag may not be set yet when Show returns, so the event loop has to run until
        // it is.
        EXPECT_TRUE(PumpUntil([frame] { return frame->IsReady(); }));
        // The pass of the first idle time: the show/hide actions take up the panes' state.
        UpdateUI(*frame);
        return frame;
    }

    static wxString Answer(wxMainFrame& frame, const wxString& special, wxMenu* menu = nullptr)
    {
        // Whoever answers replaces the event's string; if nobody does, the special name comes back
        // unchanged. So "#toolbars" may turn into "tbFile tbMyTools ", while an empty result means
        // answered with nothing to list.
        wxCommandEvent query(wxQZ::wxEVT_AM_QUERY_SPECIAL_MENU, 0);
        query.SetString(special);
        query.SetClientData(menu);
        // As the action registry delivers it: to the frame as a handler object.
        static_cast<wxEvtHandler&>(frame).ProcessEvent(query);
        return query.GetString();
    }

    static void UpdateUI(wxWindow& frame)
    {
        // The event carries the frame's own id and is handled before this returns, so a test can
        // check the result on its next line without pumping events.
        wxUpdateUIEvent update(frame.GetId());
        frame.GetEventHandler()->ProcessEvent(update);
    }

    static wxString Stored(const wxString& key)
    {
        // The fallback text tells a key that was not written from one stored with an empty value.
        return Settings().getString("/MainFrame/" + key, "<absent>");
    }

    std::string m_settingsFile;
};

TEST_F(MainFrameTest, FirstStartOpensAtTheOriginWithOnePerspective)
{
    Load();
    TestFrame* frame = MakeFrame();
    // With an empty settings root the frame takes its built-in size and a single perspective. All
    // of this holds after Create, before the frame is shown.
    EXPECT_EQ(frame->GetSize(), wxSize(600, 400));
    EXPECT_EQ(frame->GetPerspectives(), wxArrayString(1, &wxMainFrame::DEFAULT_PERSPECTIVE));
    EXPECT_EQ(frame->GetPerspective(), "Default");
    EXPECT_EQ(frame->GetTitle(), "Resonara");
    EXPECT_TRUE(ActionManager::Get().GetAction("Quit"));
}

TEST_F(MainFrameTest, BarAndSpecialEntriesListToolbarsPanesAndPerspectives)
{
    Load();
    TestFrame* frame = MakeFrame();
    // A toolbar's action is "tb" plus its label without spaces, so "My Tools" gives "tbMyTools". A
    // pane's action is "Show" plus its registered name.
    EXPECT_EQ(Answer(*frame, "#toolbars"), "tbFile tbMyTools ");
    EXPECT_EQ(Answer(*frame, "#panes"), "ShowLog ShowPlot ");
    // The frame does answer this query, but perspectives have no actions to name, so the text is
    // empty. "#filehistory" is unknown to the frame and comes back as it was sent.
    EXPECT_EQ(Answer(*frame, "#perspectives"), "");
    EXPECT_EQ(Answer(*frame, "#filehistory"), "#filehistory");
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_TRUE(bar);
    // Pane items are labelled by caption, "Messages", not by the name "Log" from which their
    // action is built.
    EXPECT_EQ(Dump(*bar),
        "&File[Quit],&View[File,My Tools,|,Messages,Plot area,|,"
        "Perspectives[New perspective ...,Delete perspective ...,Reset perspective]]");
    // The perspective items arrive with the first update-UI event.
    frame->Show();
    ASSERT_TRUE(PumpUntil([frame] { return frame->IsReady(); }));
    UpdateUI(*frame);
    // Position 6 follows from the dump above: two toolbars, a separator, two panes and another
    // separator take up 0 to 5.
    EXPECT_EQ(Dump(*bar->GetMenu(1)->FindItemByPosition(6)->GetSubMenu()),
        "Default,|,New perspective ...,Delete perspective ...,Reset perspective");
    // A toolbar can be found by its action name or by its label, and case matters.
    EXPECT_EQ(frame->FindToolbar("tbMyTools"), frame->FindToolbar("My Tools"));
    EXPECT_EQ(frame->FindToolbar("tbFile")->GetLabel(), "File");
    EXPECT_EQ(frame->FindToolbar("my tools"), nullptr);
}

TEST_F(MainFrameTest, FrameWithoutToolbarsAnswersEmptyAndPrefixedFramesTheirOwnNames)
{
    Load();
    auto* frame = new TestFrame;
    // Comes before Create, so that the path and the prefix "Alt" apply to everything the frame
    // registers.
    frame->SetConfigPath("/Other", "Alt");
    ASSERT_TRUE(frame->Create(nullptr, wxID_ANY, "other"));
    // A missing trailing slash is added, so keys can be appended directly to the path.
    EXPECT_EQ(frame->GetConfigPath(), "/Other/");
    EXPECT_EQ(Answer(*frame, "#Alttoolbars"), "");
    // The prefix is part of both the query and the action names. A query without it is not this
    // frame's and stays unanswered, which lets several frames share the registries.
    EXPECT_EQ(Answer(*frame, "#toolbars"), "#toolbars");
    EXPECT_TRUE(ActionManager::Get().GetAction("AltQuit"));
    EXPECT_FALSE(frame->GetMenuBar());
}

TEST_F(MainFrameTest, UpdatePassesBeginWithTheFirstShowAndFollowThePanes)
{
    Load();
    TestFrame* frame = MakeFrame([](TestFrame& f) {
        ProgramInit(f);
        // A derived frame's handler sees the event first and lets it go on.
        f.Bind(wxEVT_UPDATE_UI, [&f](wxUpdateUIEvent& event) {
            // Update-UI events are command events and travel up from child windows to the frame.
            // The id test keeps the children's events out of the list.
            if (event.GetId() == f.GetId())
                f.order.push_back("derived");
            // Without Skip the event would end here and the frame's own handler would make no
            // pass.
            event.Skip();
        });
    });
    UpdateUI(*frame);
    // The frame has not been shown, so the event reaches the bound handler but causes no pass.
    EXPECT_EQ(frame->order, std::vector<std::string> { "derived" });
    // Before the first pass the actions already tick the panes shown.
    EXPECT_TRUE(ActionManager::Get().IsChecked("ShowLog"));
    EXPECT_TRUE(ActionManager::Get().IsChecked("ShowPlot"));

    frame->Show();
    ASSERT_TRUE(PumpUntil([frame] { return frame->IsReady(); }));
    // Showing the frame has already run idle turns, whose marks would otherwise mix with those of
    // the one event sent next.
    frame->order.clear();
    UpdateUI(*frame);
    EXPECT_EQ(frame->order, (std::vector<std::string> { "derived", "enabled" }));
    EXPECT_TRUE(ActionManager::Get().IsChecked("ShowLog"));
    EXPECT_TRUE(ActionManager::Get().IsChecked("tbFile"));

    // The user unticks the pane's menu item: the pane goes.
    ActionManager::Get().PostCall("ShowLog");
    // The posted call arrives through the event queue, so the pane is hidden only after events
    // have run.
    ASSERT_TRUE(PumpUntil([frame] { return !frame->IsPaneShown(frame->log); }));
    EXPECT_TRUE(frame->IsPaneShown(frame->plot));
    // A pane hidden otherwise unticks its action at the next pass.
    frame->m_auiManager.GetPane(frame->FindToolbar("File")).Hide();
    // Hiding the pane above touched neither the action nor the layout; this pass carries the
    // pane's state over to the action.
    UpdateUI(*frame);
    EXPECT_FALSE(ActionManager::Get().IsChecked("tbFile"));
    EXPECT_TRUE(ActionManager::Get().IsChecked("tbMyTools"));
}

// Every window of the frame sends an update-UI event on every idle turn and each
// reaches the frame; the frame makes its pass once a turn however many windows it holds.
// A pop-up menu over one of them finds the pass made.
TEST_F(MainFrameTest, AnIdleTurnMakesOnePassWhateverTheWindows)
{
    Load();
    TestFrame* frame = ReadyFrame();
    const auto passesInATurn = [frame] {
        frame->order.clear();
        // One idle turn by hand, without waiting for the event loop to become idle; the count
        // covers just what this turn caused.
        wxTheApp->ProcessIdle();
        return std::count(frame->order.begin(), frame->order.end(), "enabled");
    };
    EXPECT_EQ(passesInATurn(), 1);
    // Fifty more children mean fifty more windows sending update events in a turn. The panel owns
    // them and deletes them.
    for (int k = 0; k < 50; ++k)
        new wxPanel(frame->plot);
    EXPECT_EQ(passesInATurn(), 1);

    frame->order.clear();
    // The list was cleared just before and no events are pumped, so the single mark expected below
    // comes from building the menu. The caller owns the menu returned.
    const std::unique_ptr<wxMenu> menu = UIManager::Get().BuildPopupMenu(frame->plot, "Main/&File");
    ASSERT_TRUE(menu);
    EXPECT_EQ(frame->order, std::vector<std::string> { "enabled" });
}

TEST_F(MainFrameTest, OnlyANewFrameSizeLaysThePanesOutAgain)
{
    Load();
    TestFrame* frame = ReadyFrame();
    frame->SetSize(800, 600);
    ASSERT_TRUE(PumpUntil([frame] { return frame->GetSize() == wxSize(800, 600); }));
    // Clears size events still queued from the resize, which would otherwise be counted as a new
    // layout.
    rtest::PumpQueued();
    int laidOut = 0;
    // Counts size events at the centre pane as evidence of a layout. Skip lets the panel's normal
    // handling go on.
    frame->plot->Bind(wxEVT_SIZE, [&laidOut](wxSizeEvent& event) {
        ++laidOut;
        event.Skip();
    });
    // What the toolkit sends when only a child's best size changed.
    frame->SendSizeEvent();
    rtest::PumpQueued();
    // The frame's size is unchanged, so the event must not reach the panes.
    EXPECT_EQ(laidOut, 0);

    const wxSize before = frame->plot->GetSize();
    frame->SetSize(1000, 700);
    // Waits on the panel and not on the frame, because the frame can report its new size before
    // its panes have been laid out.
    ASSERT_TRUE(PumpUntil([&] { return frame->plot->GetSize() != before; }));
    EXPECT_GT(laidOut, 0);
    EXPECT_GT(frame->plot->GetSize().x, before.x);
}

TEST_F(MainFrameTest, APaneShownBeforeTheFirstPassLeavesTheOtherPanesShown)
{
    Load();
    TestFrame* frame = MakeFrame();
    // As the program does when a warning arrives during its start: the log pane's action
    // is ticked and called before the frame has had an update pass.
    ActionManager::Get().Check("ShowLog", true);
    wxCommandEvent command;
    // Runs the action directly instead of posting it, so no idle turn and no update pass can slip
    // in before the checks.
    ActionManager::Get().GetAction("ShowLog")->Call(command);
    EXPECT_TRUE(frame->IsPaneShown(frame->log));
    // The other panes must keep their state even though no pass has yet compared them with their
    // actions.
    EXPECT_TRUE(frame->IsPaneShown(frame->plot));
    EXPECT_TRUE(frame->m_auiManager.GetPane(frame->FindToolbar("File")).IsShown());
}

TEST_F(MainFrameTest, MessagesOfTheStartWaitForTheFirstShow)
{
    Load();
    LogRecorder log;
    // Registered before the frame exists, so a message let through too early would be recorded and
    // fail the check after creation.
    log.Register();
    TestFrame* frame = MakeFrame([](TestFrame& f) {
        ProgramInit(f);
        // Sent from inside Create, while the log is still held back. The first show releases it,
        // and the message then arrives once.
        wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::LOG, "started");
    });
    EXPECT_TRUE(log.messages.empty());
    frame->Show();
    EXPECT_TRUE(PumpUntil([&log] { return !log.messages.empty(); }));
    EXPECT_EQ(log.Texts(), std::vector<std::string> { "started" });
    EXPECT_FALSE(wxQZ::Log::Get().IsLocked());
}

TEST_F(MainFrameTest, FrameThatNeverGotItsWindowCreatesNoRegistries)
{
    Load();
    // A registry left over from elsewhere would make the checks after the deletion meaningless, so
    // the test stops here if one exists.
    ASSERT_FALSE(ActionManager::M_instance);
    ASSERT_FALSE(UIManager::M_instance);
    // A plain delete is right here because Create was not called and no native window exists. A
    // created frame goes through Destroy.
    delete new TestFrame;
    EXPECT_FALSE(ActionManager::M_instance);
    EXPECT_FALSE(UIManager::M_instance);
    EXPECT_FALSE(Settings().hasParam("/MainFrame/perspective"));
}

TEST_F(MainFrameTest, WithoutSavePerspectiveNothingOfTheLayoutIsWritten)
{
    Load("<MainFrame saveperspective=\"0\"/>");
    TestFrame* frame = ReadyFrame();
    frame->Destroy();
    // Destroy only queues the deletion of a top-level window; the frame is gone, and its settings
    // written, once pending events have run.
    rtest::PumpEvents(0);
    EXPECT_EQ(Stored("perspective"), "<absent>");
    EXPECT_EQ(Stored("width"), "<absent>");
    EXPECT_EQ(Stored("left"), "<absent>");
    // The maximized flag is stored whatever the saveperspective setting says; size, position and
    // pane layout are not.
    EXPECT_EQ(Stored("maximized"), "0");
}

TEST_F(MainFrameTest, NextRunRestoresSizePanesPerspectiveAndRecentFiles)
{
    Load();
    // The program answers "#filehistory" with its recent-files menu.
    auto withHistory = [](TestFrame& f) {
        ProgramInit(f);
        // The true puts the entry ahead of "Quit", which is why the recent files are later looked
        // up at position 0.
        UIManager::Get().InsertToMenu("Main/&File", "#filehistory", true);
        f.Bind(wxQZ::wxEVT_AM_QUERY_SPECIAL_MENU, [&f](wxCommandEvent& event) {
            auto* menu = static_cast<wxMenu*>(event.GetClientData());
            // Other queries, such as "#toolbars", must be passed on for the frame itself to
            // answer. A query without a menu has nothing to insert into.
            if (event.GetString() != "#filehistory" || !menu) {
                event.Skip();
                return;
            }
            // The event's integer is the position at which the answer goes into the menu.
            menu->Insert(static_cast<size_t>(event.GetInt()), wxID_ANY, "Recent files",
                new wxQZ::FileHistoryMenu(&f, "/filehistory/", 9));
            // An empty string marks the query as answered with no actions to add, and the position
            // moves on by one so that later entries follow the inserted item.
            event.SetString(wxString());
            event.SetInt(event.GetInt() + 1);
        });
    };
    TestFrame* frame = ReadyFrame(withHistory);
    frame->SetSize(700, 500);
    ASSERT_TRUE(PumpUntil([frame] { return frame->GetSize() == wxSize(700, 500); }));
    ActionManager::Get().PostCall("ShowLog");
    ASSERT_TRUE(PumpUntil([frame] { return !frame->IsPaneShown(frame->log); }));
    ASSERT_TRUE(frame->NewPerspective("Work"));
    auto* recent = dynamic_cast<wxQZ::FileHistoryMenu*>(
        frame->GetMenuBar()->GetMenu(0)->FindItemByPosition(0)->GetSubMenu());
    ASSERT_TRUE(recent);
    // The newest file goes to the top: "/a.abcd" and then "/b.abcd" are listed as b, a after the
    // restart.
    recent->SetRecentFile("/a.abcd");
    recent->SetRecentFile("/b.abcd");
    EndRun();

    Reload();
    // EndRun destroyed the first frame and its menus, so the pointer is replaced here and the old
    // menu pointer is not used again.
    frame = ReadyFrame(withHistory);
    EXPECT_EQ(frame->GetSize(), wxSize(700, 500));
    EXPECT_FALSE(frame->IsPaneShown(frame->log));
    EXPECT_TRUE(frame->IsPaneShown(frame->plot));
    // The perspective created last was the current one when the first run ended, so the second run
    // starts in it.
    EXPECT_EQ(frame->GetPerspective(), "Work");
    EXPECT_EQ(Stored("perspectives/names"), "Default;Work");
    const wxMenu* file = frame->GetMenuBar()->GetMenu(0);
    EXPECT_EQ(Dump(*file), "Recent files[/b.abcd,/a.abcd],Quit");
}

TEST_F(MainFrameTest, CollidingToolbarNamesAndFormatsFromTheSettings)
{
    // The label formats carry extra percent signs on purpose: just "%s" is replaced, at each place
    // it occurs, and "%n" and "%d" remain as text. With the caption "Messages" the result is "Show
    // Messages %n Messages".
    Load("<MainFrame ShowPanelLabel=\"Show %s %n %s\"><toolbars ShowLabel=\"%d%s\"/>"
         "<aui><colours activeCaption=\"#ff0000\" inactiveCaption=\"no colour\"/></aui></MainFrame>");
    TestFrame* frame = ReadyFrame([](TestFrame& f) {
        ProgramInit(f);
        UIManager::Get().DeclareMenu("Toolbars/MyTools", "Quit", false);
    });
    // "My Tools" and "MyTools" both reduce to "tbMyTools", so the second one gets the suffix 2.
    EXPECT_EQ(Answer(*frame, "#toolbars"), "tbFile tbMyTools tbMyTools2 ");
    EXPECT_EQ(ActionManager::Get().GetLabel("ShowLog"), "Show Messages %n Messages");
    EXPECT_EQ(ActionManager::Get().GetLabel("tbMyTools2"), "%dMyTools");
    EXPECT_TRUE(ActionManager::Get().GetAction("tbMyTools2")->IsCheckable());
    wxToolBar* second = frame->FindToolbar("tbMyTools2");
    ASSERT_TRUE(second);
    // The suffix belongs to the action name; the visible label stays as declared.
    EXPECT_EQ(second->GetLabel(), "MyTools");
    ActionManager::Get().PostCall("tbMyTools2");
    ASSERT_TRUE(PumpUntil([frame, second] { return !frame->IsPaneShown(second); }));
    // Hiding the second toolbar must leave the first alone, which shows that the two actions are
    // tied to different panes.
    EXPECT_TRUE(frame->IsPaneShown(frame->FindToolbar("tbMyTools")));

    wxAuiDockArt* art = frame->m_auiManager.GetArtProvider();
    EXPECT_EQ(art->GetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR), wxColour(255, 0, 0));
    // A colour text that cannot be read gives black, while a colour the settings do not mention
    // comes out white, as the next check shows.
    EXPECT_EQ(art->GetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR), wxColour(0, 0, 0));
    EXPECT_EQ(art->GetColour(wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR), wxColour(255, 255, 255));
}

TEST_F(MainFrameTest, EmptyCaptionShowsTheNameAndLeavesTheLabelEmpty)
{
    Load();
    TestFrame* frame = MakeFrame([](TestFrame& f) {
        f.plot = new wxPanel(&f);
        // With an empty caption the pane's title falls back to its name, but the action's label
        // does not.
        f.RegisterPanel(f.plot, "Plot", "", true);
        // Registered with false, this panel gets no action and is therefore missing from the
        // "#panes" answer.
        f.RegisterPanel(new wxPanel(&f), "Quiet", "Silent", false);
    });
    EXPECT_EQ(frame->m_auiManager.GetPane(frame->plot).caption, "Plot");
    EXPECT_EQ(ActionManager::Get().GetLabel("ShowPlot"), "");
    EXPECT_FALSE(ActionManager::Get().GetAction("ShowQuiet"));
    EXPECT_EQ(Answer(*frame, "#panes"), "ShowPlot ");
}

TEST_F(MainFrameTest, BuildInfoNamesTheToolkitAndPort)
{
    EXPECT_EQ(wxMainFrame::wxGetBuildInfo(wxQZ::wxBuildInfo_Minimal), wxVERSION_STRING);
    // Expects the GTK port in a Unicode build, so this check depends on the toolkit the tests are
    // built with.
    EXPECT_EQ(wxMainFrame::wxGetBuildInfo(wxQZ::wxBuildInfo_Long),
        wxString(wxVERSION_STRING) + "-wxGTK-Unicode build");
}

// Perspectives

class PerspectiveTest : public MainFrameTest {
protected:
    // A frame whose settings hold the perspectives with marked nodes: node n carries
    // "marker" n.
    TestFrame* FrameWith(const std::string& names, const std::string& active, int nodes)
    {
        // Names go into XML attributes, so characters such as the ampersand in "R&D" must be
        // escaped or the settings would not parse.
        std::string xml = "<MainFrame><perspectives names=\"" + XmlEscape(names) + "\" active=\""
            + XmlEscape(active) + "\">";
        // There may be fewer nodes than names; a perspective without a node is known but has no
        // stored layout yet.
        for (int n = 0; n < nodes; ++n)
            xml += "<perspective" + std::to_string(n) + " marker=\"" + std::to_string(n) + "\"/>";
        Load(xml + "</perspectives></MainFrame>");
        TestFrame* frame = ReadyFrame();
        // Bound after the frame is ready, so events from its start are not recorded and each test
        // begins with an empty list.
        frame->Bind(wxQZ::wxEVT_PERSPECTIVE_CHANGING, [this](wxNotifyEvent& e) {
            events.push_back("changing " + e.GetString().utf8_string());
            if (veto)
                e.Veto();
        });
        frame->Bind(wxQZ::wxEVT_PERSPECTIVE_CHANGED,
            [this](wxCommandEvent& e) { events.push_back("changed " + e.GetString().utf8_string()); });
        return frame;
    }

    // The marker keeps a node's original number, so after a deletion it tells which old node now
    // stands at position n.
    static wxString Marker(int n) { return Stored(wxString::Format("perspectives/perspective%d/marker", n)); }

    static std::vector<std::string> Names(const wxMainFrame& frame)
    {
        std::vector<std::string> names;
        for (const wxString& name : frame.GetPerspectives())
            names.push_back(name.utf8_string());
        return names;
    }

    std::vector<std::string> events;
    // May be switched on after the frame is built; the handler reads it at each change.
    bool veto = false;
};

TEST_F(PerspectiveTest, SwitchingStoresTheOneLeftAndLoadsTheOneEntered)
{
    TestFrame* frame = FrameWith("Default;Wide", "Default", 0);
    frame->m_auiManager.GetPane(frame->log).Hide();
    frame->m_auiManager.Update();
    // Switching to the perspective already active still stores the present layout first, which is
    // how the hidden log pane gets into node 0, and it raises both events.
    EXPECT_TRUE(frame->SetPerspective("Default", false));
    EXPECT_EQ(events, (std::vector<std::string> { "changing Default", "changed Default" }));
    const wxString hidden = Stored("perspectives/perspective0/perspective");
    EXPECT_NE(hidden.Find("name=Log;"), wxNOT_FOUND);
    EXPECT_EQ(Stored("perspectives/active"), "Default");

    // "Wide" has no node yet: the layout stays as it is.
    EXPECT_TRUE(frame->SetPerspective("Wide", false));
    EXPECT_FALSE(frame->IsPaneShown(frame->log));
    frame->m_auiManager.GetPane(frame->log).Show();
    frame->m_auiManager.Update();
    // Leaving "Wide" stores its layout with the log pane shown; entering "Default" brings back the
    // hidden state saved above.
    EXPECT_TRUE(frame->SetPerspective("Default", false));
    EXPECT_FALSE(frame->IsPaneShown(frame->log));
    EXPECT_EQ(Stored("perspectives/active"), "Default");

    // Reset puts back what was stored, without asking anybody.
    events.clear();
    frame->m_auiManager.GetPane(frame->log).Show();
    wxCommandEvent reset(wxEVT_MENU, wxQZ::PerspectiveMenu::ID_RESET_PERSPECTIVE);
    frame->OnResetPerspective(reset);
    EXPECT_FALSE(frame->IsPaneShown(frame->log));
    // The absent "changing" entry shows that a reset cannot be vetoed.
    EXPECT_EQ(events, std::vector<std::string> { "changed Default" });

    // An unknown name is refused and the current perspective stays.
    EXPECT_FALSE(frame->SetPerspective("Unknown", false));
    EXPECT_EQ(frame->GetPerspective(), "Default");
}

TEST_F(PerspectiveTest, NewPerspectiveRefusesSemicolonsAndKnownNames)
{
    TestFrame* frame = FrameWith("Default", "Default", 0);
    LogRecorder log(wxQZ::Log::CONTEXT_APPLICATION);
    log.Register();
    // The names are stored as one list joined by semicolons, so "a;b" would be read back as two
    // perspectives.
    EXPECT_FALSE(frame->NewPerspective("a;b"));
    EXPECT_FALSE(frame->NewPerspective("Default"));
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_EQ(log.messages[0].text, "New perspective failed: name 'a;b' contained invalid character ';'");
    EXPECT_EQ(log.messages[0].type, wxQZ::Log::ERROR);
    EXPECT_EQ(log.messages[1].text, "Perspective with name 'Default' already exists");
    EXPECT_EQ(log.messages[1].type, wxQZ::Log::WARNING);
    EXPECT_EQ(Names(*frame), std::vector<std::string> { "Default" });

    events.clear();
    EXPECT_TRUE(frame->NewPerspective("X"));
    EXPECT_EQ(Names(*frame), (std::vector<std::string> { "Default", "X" }));
    EXPECT_EQ(frame->GetPerspective(), "X");
    EXPECT_EQ(Stored("perspectives/names"), "Default;X");
    EXPECT_EQ(events, (std::vector<std::string> { "changing X", "changed X" }));
    // Creating a perspective adds its name to the list but no node; its layout has not been stored
    // yet.
    EXPECT_FALSE(Settings().queryNode("/MainFrame/perspectives/perspective1"));

    // The name question: a name typed by the user, or nothing when cancelled.
    const wxQZ::AskTextFunction previous
        = wxQZ::SetAskTextFunction([](const wxString& message, const wxString& caption, wxString& value) {
              EXPECT_EQ(message, "Name:");
              EXPECT_EQ(caption, "New perspective");
              value = "Typed";
              return true;
          });
    wxCommandEvent command(wxEVT_MENU, wxQZ::PerspectiveMenu::ID_NEW_PERSPECTIVE);
    frame->OnNewPerspective(command);
    wxQZ::SetAskTextFunction(previous);
    EXPECT_EQ(frame->GetPerspective(), "Typed");
    EXPECT_EQ(log.messages.back().text, "created perspective 'Typed'");
}

TEST_F(PerspectiveTest, DeletingTheCurrentFirstOfThreeRenumbersTheNodes)
{
    TestFrame* frame = FrameWith("A;B;C", "A", 3);
    EXPECT_TRUE(frame->DeletePerspective("A"));
    // The current perspective cannot just vanish, so the frame moves to "B", the next in the list,
    // before "A" goes.
    EXPECT_EQ(frame->GetPerspective(), "B");
    EXPECT_EQ(Names(*frame), (std::vector<std::string> { "B", "C" }));
    EXPECT_EQ(Stored("perspectives/names"), "B;C");
    // The nodes close up: B's node 1 becomes 0 and C's node 2 becomes 1. Names and nodes are
    // matched by index, so a gap would give a perspective another one's layout.
    EXPECT_EQ(Marker(0), "1");
    EXPECT_EQ(Marker(1), "2");
    EXPECT_FALSE(Settings().queryNode("/MainFrame/perspectives/perspective2"));
}

TEST_F(PerspectiveTest, DeletingAnotherNeedsNoSwitch)
{
    TestFrame* frame = FrameWith("X;Y;Z", "X", 3);
    EXPECT_TRUE(frame->DeletePerspective("Y"));
    // "X" stays current, so no switch takes place and no handler is asked.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(Stored("perspectives/names"), "X;Z");
    EXPECT_EQ(Marker(0), "0");
    // Z's node moved from 2 to 1 and overwrote Y's, while X's node kept its place.
    EXPECT_EQ(Marker(1), "2");
    EXPECT_FALSE(frame->DeletePerspective("Y"));
}

TEST_F(PerspectiveTest, TheOnlyPerspectiveIsRenamedNotDeleted)
{
    TestFrame* frame = FrameWith("Solo", "Solo", 1);
    EXPECT_TRUE(frame->DeletePerspective("Solo"));
    // The list must not become empty, so the entry is renamed to "Default" and the call counts as
    // a success. The current name and the stored list still read "Solo" at this point.
    EXPECT_EQ(Names(*frame), std::vector<std::string> { "Default" });
    EXPECT_EQ(frame->GetPerspective(), "Solo");
    EXPECT_EQ(Stored("perspectives/names"), "Solo");
    EXPECT_EQ(Marker(0), "0");
}

TEST_F(PerspectiveTest, EmptyStoredListGainsDefaultWhenDeletingFromIt)
{
    TestFrame* frame = FrameWith(";;", "Default", 0);
    // Empty pieces between semicolons are dropped, so ";;" gives no names at all.
    EXPECT_TRUE(frame->GetPerspectives().empty());
    // Even a deletion that finds nothing first fills the empty list with "Default".
    EXPECT_FALSE(frame->DeletePerspective("nope"));
    EXPECT_EQ(Names(*frame), std::vector<std::string> { "Default" });
}

TEST_F(PerspectiveTest, VetoStopsSwitchesButNotNewPerspectives)
{
    TestFrame* frame = FrameWith("A;B", "A", 2);
    veto = true;
    EXPECT_FALSE(frame->SetPerspective("B", false));
    // Deleting the current perspective needs a switch to another, so the veto stops the deletion
    // too, and names and nodes stay untouched.
    EXPECT_FALSE(frame->DeletePerspective("A"));
    EXPECT_EQ(frame->GetPerspective(), "A");
    EXPECT_EQ(Names(*frame), (std::vector<std::string> { "A", "B" }));
    EXPECT_EQ(Marker(0), "0");
    // Creating one goes ahead despite the veto.
    EXPECT_TRUE(frame->NewPerspective("N"));
    EXPECT_EQ(frame->GetPerspective(), "N");
}

TEST_F(PerspectiveTest, ProfileTravelsWithThePerspective)
{
    TestFrame* frame = FrameWith("A;B", "A", 0);
    // The first path names a single value; the trailing slash of the second takes in everything
    // below that node.
    frame->m_profilePaths.Add("/view/zoom");
    frame->m_profilePaths.Add("/plot/");
    Settings().setString("/view/zoom", "2");
    Settings().setString("/plot/title", "A's plot");
    // Leaving "A" saves zoom 2 and the title with it. "B" has nothing saved yet.
    ASSERT_TRUE(frame->SetPerspective("B", false));
    Settings().setString("/view/zoom", "5");
    Settings().removeNode("/plot");
    // Leaving "B" saves zoom 5 and the fact that "/plot" is absent; "A" then gets both of its own
    // values back.
    ASSERT_TRUE(frame->SetPerspective("A", false));
    EXPECT_EQ(Settings().getString("/view/zoom", ""), "2");
    EXPECT_EQ(Settings().getString("/plot/title", ""), "A's plot");
    ASSERT_TRUE(frame->SetPerspective("B", false));
    EXPECT_EQ(Settings().getString("/view/zoom", ""), "5");
    // Entering "B" removes "/plot" again, because a profile restores missing entries as well as
    // present ones.
    EXPECT_FALSE(Settings().queryNode("/plot"));
}

TEST_F(PerspectiveTest, MenuListsSortedNamesAndChoosesByPosition)
{
    TestFrame* frame = FrameWith("alpha;Beta;R&D", "Beta", 0);
    wxMenu* perspectives = frame->GetMenuBar()->GetMenu(1)->FindItemByPosition(6)->GetSubMenu();
    ASSERT_TRUE(dynamic_cast<wxQZ::PerspectiveMenu*>(perspectives));
    // The menu takes its names from the frame during an update pass, so one is needed before the
    // items can be checked.
    UpdateUI(*frame);
    // Sorting puts capitals before small letters, hence "alpha" last. The ampersand is doubled
    // because a single one in a menu label marks a keyboard shortcut.
    EXPECT_EQ(Dump(*perspectives),
        "Beta,R&&D,alpha,|,New perspective ...,Delete perspective ...,Reset perspective");
    EXPECT_TRUE(perspectives->FindItemByPosition(0)->IsChecked());
    EXPECT_FALSE(perspectives->FindItemByPosition(2)->IsChecked());

    LogRecorder log(wxQZ::Log::CONTEXT_APPLICATION);
    log.Register();
    // Position 1 in the sorted menu is "R&D", although it is the third name in the stored list;
    // the choice must go by the menu's order.
    wxCommandEvent choose(wxEVT_MENU, perspectives->FindItemByPosition(1)->GetId());
    perspectives->ProcessEvent(choose);
    EXPECT_EQ(frame->GetPerspective(), "R&D");
    EXPECT_EQ(log.Texts(), std::vector<std::string> { "set perspective 'R&D'" });
    // The tick moves to the new current perspective with the next pass.
    UpdateUI(*frame);
    EXPECT_TRUE(perspectives->FindItemByPosition(1)->IsChecked());
    EXPECT_FALSE(perspectives->FindItemByPosition(0)->IsChecked());

    // The delete question offers every name with the current one chosen; the answer
    // takes alpha as well.
    rtest::DialogScript::Get().Push([](wxDialog& dialog) {
        // The dialog is modal and would block, so this answer is queued before the command that
        // opens it.
        EXPECT_TRUE(dynamic_cast<wxMultiChoiceDialog*>(&dialog));
        wxCheckListBox* list = nullptr;
        for (wxWindow* child : dialog.GetChildren())
            if (auto* box = dynamic_cast<wxCheckListBox*>(child))
                list = box;
        EXPECT_TRUE(list);
        if (!list)
            return wxID_CANCEL;
        // The dialog keeps the stored order, alpha, Beta, R&D, so the indices differ from those of
        // the sorted menu.
        EXPECT_EQ(list->GetString(2), "R&D");
        EXPECT_TRUE(list->IsChecked(2));
        EXPECT_FALSE(list->IsChecked(0));
        // The user ticks alpha as well and presses OK.
        list->Check(0);
        // Returning a code here presses no button, so the ticks must be copied into the dialog's
        // selections by hand; otherwise the added tick for alpha would be missed.
        dialog.TransferDataFromWindow();
        return wxID_OK;
    });
    wxCommandEvent remove(wxEVT_MENU, wxQZ::PerspectiveMenu::ID_DEL_PERSPECTIVE);
    perspectives->ProcessEvent(remove);
    EXPECT_EQ(rtest::DialogScript::Get().SeenDialogs().size(), 1u);
    // The current "R&D" was deleted as well, so the frame had to move to the one name left, which
    // the next pass ticks.
    EXPECT_EQ(Names(*frame), std::vector<std::string> { "Beta" });
    UpdateUI(*frame);
    EXPECT_EQ(Dump(*perspectives), "Beta,|,New perspective ...,Delete perspective ...,Reset perspective");
    EXPECT_TRUE(perspectives->FindItemByPosition(0)->IsChecked());

    // Cancelled: nothing goes.
    rtest::DialogScript::Get().Push(wxID_CANCEL);
    // The same command event is sent again; this time the queued answer cancels the dialog and the
    // list stays as it is.
    perspectives->ProcessEvent(remove);
    EXPECT_EQ(Names(*frame), std::vector<std::string> { "Beta" });
}

} // namespace
