/*
 * Declares menus by a path and a short text of entries, and checks the resulting tree and the menu
 * bars, menus, tool bars and pop-ups built from it. One group runs lists of calls and compares the
 * whole tree, written as Name[entry,entry]. The other builds real toolkit menus in which entry
 * names stand for registered actions. A menu built as tracked also receives later insertions, so
 * it has to be released before it is destroyed; an untracked one keeps the items it was built
 * with.
 */
#include "wxQZ/UI/UIManager.h"

#include "LogRecorder.h"
#include "MenuTestSupport.h"
#include "ToolkitAsserts.h"
#include "wxQZ/Action.h"
#include "wxQZ/ActionManager.h"
#include "wxQZ/Log/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

namespace {

using wxQZ::ActionManager;
using wxQZ::UIManager;

// Declare and Replace both lead to DeclareMenu, Insert and InsertAtStart to InsertToMenu; the two
// of each pair differ only in the last argument.
enum class Op { Declare, Replace, Insert, InsertAtStart };

struct Call {
    Op op;
    // Segments are separated by slashes, and a part after "@" names the entry that the call refers
    // to.
    const char* path;
    // Entries are separated by single blanks, and a name followed directly by "[" opens a sub-menu
    // that "]" closes.
    const char* spec;
};

struct TreeCase {
    const char* name;
    std::vector<Call> calls;
    const char* tree;
};

// The flag has two meanings: for DeclareMenu true replaces what is there, for InsertToMenu true
// puts the entries at the start.
void Perform(UIManager& ui, const Call& call)
{
    const wxString path = wxString::FromUTF8(call.path);
    const wxString spec = wxString::FromUTF8(call.spec);
    switch (call.op) {
    case Op::Declare:
        ui.DeclareMenu(path, spec, false);
        break;
    case Op::Replace:
        ui.DeclareMenu(path, spec, true);
        break;
    case Op::Insert:
        ui.InsertToMenu(path, spec, false);
        break;
    case Op::InsertAtStart:
        ui.InsertToMenu(path, spec, true);
        break;
    }
}

class DeclarationTree : public MenuSettingsTest, public testing::WithParamInterface<TreeCase> { };

TEST_P(DeclarationTree, CallsGiveTree)
{
    // Empty settings are put in place before the manager is first asked for, so the tree holds
    // nothing but what the calls add.
    LoadMenuSettings({});
    UIManager& ui = UIManager::Get();
    for (const Call& call : GetParam().calls)
        Perform(ui, call);
    EXPECT_EQ(Dump(ui.GetRoot()), GetParam().tree);
}

const char* const FILE_MENU = "FileNew FileOpen FileSave FileClose";

// "@>X" inserts after X and "@<X" before it. Without a mark the at-start flag picks the side, and
// it also picks the end of the menu to use when X is missing. "]" goes up one level and continues
// right behind the menu just left: "A ] B" inserted at Main/View puts A into View and B into Main,
// between View and Help. At the root there is nothing to leave, so further "]" are skipped. Two
// blanks in a row enclose an empty entry, but a blank at the end adds none.
INSTANTIATE_TEST_SUITE_P(Cases, DeclarationTree,
    testing::Values(
        TreeCase { "Declare",
            { { Op::Declare, "Main/&File", "FileNew FileOpen" }, { Op::Declare, "Main/E&dit", "Copy" } },
            "Main[&File[FileNew,FileOpen],E&dit[Copy]]" },
        TreeCase { "LookupIgnoresCaseMnemonicsAndAccelerators",
            { { Op::Declare, "Main/&View", "A" }, { Op::Insert, "main/VIEW\tCtrl-V", "B" } },
            "Main[&View[A,B]]" },
        TreeCase { "DeclareWithoutReplaceKeepsTheFirst",
            { { Op::Declare, "Main/File", "A B" }, { Op::Declare, "Main/File", "C" } }, "Main[File[A,B]]" },
        TreeCase { "DeclareWithReplaceStartsAfresh",
            { { Op::Declare, "Main/File", "A B" }, { Op::Replace, "Main/File", "C D" } }, "Main[File[C,D]]" },
        TreeCase {
            "ReplaceOfOneEntry", { { Op::Declare, "M", "A X B" }, { Op::Replace, "M@X", "Y" } }, "M[A,B,Y]" },
        TreeCase { "AfterReference",
            { { Op::Declare, "F", FILE_MENU }, { Op::Insert, "F@>FileSave", "P Q" } },
            "F[FileNew,FileOpen,FileSave,P,Q,FileClose]" },
        TreeCase { "BeforeReference",
            { { Op::Declare, "F", FILE_MENU }, { Op::Insert, "F@<FileSave", "P Q" } },
            "F[FileNew,FileOpen,P,Q,FileSave,FileClose]" },
        TreeCase { "ReferenceAtStartGoesBefore",
            { { Op::Declare, "F", FILE_MENU }, { Op::InsertAtStart, "F@FileSave", "P Q" } },
            "F[FileNew,FileOpen,P,Q,FileSave,FileClose]" },
        TreeCase { "ReferenceAtEndGoesAfter",
            { { Op::Declare, "F", FILE_MENU }, { Op::Insert, "F@FileSave", "P Q" } },
            "F[FileNew,FileOpen,FileSave,P,Q,FileClose]" },
        TreeCase { "SideBeatsAtStart",
            { { Op::Declare, "F", FILE_MENU }, { Op::InsertAtStart, "F@>FileSave", "P" } },
            "F[FileNew,FileOpen,FileSave,P,FileClose]" },
        TreeCase { "MissingReferenceAtStartGoesFirst",
            { { Op::Declare, "F", FILE_MENU }, { Op::InsertAtStart, "F@Nowhere", "P Q" } },
            "F[P,Q,FileNew,FileOpen,FileSave,FileClose]" },
        TreeCase { "MissingReferenceAtEndGoesLast",
            { { Op::Declare, "F", FILE_MENU }, { Op::Insert, "F@Nowhere", "P Q" } },
            "F[FileNew,FileOpen,FileSave,FileClose,P,Q]" },
        TreeCase { "BeginningMark", { { Op::Declare, "F", FILE_MENU }, { Op::Insert, "F@<", "P" } },
            "F[P,FileNew,FileOpen,FileSave,FileClose]" },
        TreeCase { "EntryAfterAClosedSubMenuFollowsIt",
            { { Op::Declare, "M", "A Edit[ Cut ] B" }, { Op::Insert, "M", "Edit[ Copy ] Paste" } },
            "M[A,Edit[Cut,Copy],Paste,B]" },
        TreeCase { "UnmatchedCloseLeavesOneSegment",
            { { Op::Declare, "Main/View", "V" }, { Op::Declare, "Main/Help", "H" },
                { Op::Insert, "Main/View", "A ] B" } },
            "Main[View[V,A],B,Help[H]]" },
        TreeCase { "CloseAboveTheRootIsIgnored", { { Op::Insert, "M", "A ] ] ] B" } }, "M[A],B" },
        TreeCase { "TwoBlanksMakeAnEmptyEntry", { { Op::Declare, "M", "A  B" } }, "M[A,,B]" },
        TreeCase { "TrailingBlankIsIgnored", { { Op::Declare, "M", "A " } }, "M[A]" },
        TreeCase { "OpenAloneMakesANamelessSubMenu", { { Op::Declare, "M", "[ x ]" } }, "M[[x]]" },
        TreeCase { "BlankBeforeOpen", { { Op::Declare, "M", "Tools [ x ]" } }, "M[Tools,[x]]" },
        TreeCase { "EmptySpecificationIsAnEntry", { { Op::Declare, "Main/Empty", "" } }, "Main[Empty]" },
        TreeCase { "EmptyPathAddsTopLevelMenus", { { Op::Insert, "", "Tools[ A ]" } }, "Tools[A]" },
        TreeCase { "SameNameTwiceGivesTwoEntries", { { Op::Declare, "M", "A" }, { Op::Insert, "M", "A" } },
            "M[A,A]" },
        TreeCase { "MissingPathIsCreated", { { Op::Insert, "A/B/C", "x" } }, "A[B[C[x]]]" },
        TreeCase { "LeadingSlashMakesAnEmptySegment", { { Op::Insert, "/A", "x" } }, "[A[x]]" }),
    [](const testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.name); });

class UIManagerTest : public MenuSettingsTest { };

TEST_F(UIManagerTest, HasMenuWalksEverySegment)
{
    LoadMenuSettings({});
    UIManager& ui = UIManager::Get();
    ui.DeclareMenu("Main/&File", "FileNew", false);
    // The empty path means the root, which is there even before anything is declared.
    EXPECT_TRUE(ui.HasMenu(""));
    EXPECT_TRUE(ui.HasMenu("Main"));
    // The part after "@" plays no role in the lookup, and case and mnemonics do not matter.
    EXPECT_TRUE(ui.HasMenu("main/file@Whatever"));
    // A plain entry is found like a menu, so true does not mean that the path has entries below
    // it.
    EXPECT_TRUE(ui.HasMenu("Main/File/FileNew"));
    EXPECT_FALSE(ui.HasMenu("Main/Edit"));
    EXPECT_FALSE(ui.HasMenu("Other"));
    // Asking creates nothing.
    EXPECT_EQ(Dump(ui.GetRoot()), "Main[&File[FileNew]]");
}

TEST_F(UIManagerTest, SettingsAdditionsComeBeforeTheProgramsDeclarations)
{
    LoadMenuSettings({ { "Main/View", "Extra | More" }, { "", "ignored" }, { "Tools", "" } });
    UIManager& ui = UIManager::Get();
    ui.DeclareMenu("Main/&View", "ViewZoom ViewFit", false);
    ui.DeclareMenu("Main/&Help", "About", false);
    // The settings create View first. The later declaration does not replace, so it finds the menu
    // there and adds neither its entries nor its mnemonic. The addition with an empty path and the
    // one without actions leave no trace.
    EXPECT_EQ(Dump(ui.GetRoot()), "Main[View[Extra,|,More],&Help[About]]");
}

TEST_F(UIManagerTest, SettingsListsOfDifferentLengthAreIgnored)
{
    // Two menus but only one list of actions: the two counts have to agree. If they do not, all
    // additions are dropped, even the first, which has a counterpart.
    WriteMenuSettings(
        "<menus><menu menuCount=\"2\" menu1=\"A\" menu2=\"B\" actionsCount=\"1\" actions1=\"x\"/></menus>");
    // Has to exist before Get(), which reads the settings and raises the toolkit assertion
    // collected here.
    ToolkitAsserts asserts;
    UIManager& ui = UIManager::Get();
    EXPECT_EQ(Dump(ui.GetRoot()), "");
    EXPECT_EQ(ToolkitAsserts::Messages(), std::vector<std::string> { "a_menus.size() == a_actions.size()" });
}

TEST_F(UIManagerTest, CloseAboveTheRootLeavesADebugLine)
{
    LoadMenuSettings({});
    LogRecorder log;
    log.Register();
    UIManager::Get().InsertToMenu("M", "] ] ]", false);
    // The first "]" leaves M for the root. The other two have nothing left to leave, and each of
    // them writes a line.
    ASSERT_EQ(log.messages.size(), 2u);
    for (const LogRecorder::Entry& entry : log.messages) {
        EXPECT_EQ(entry.context, wxQZ::Log::CONTEXT_DEBUG);
        EXPECT_NE(entry.text.find("']' without a menu to leave is ignored"), std::string::npos) << entry.text;
    }
    // M is still created, because the path is resolved before the entries are read.
    EXPECT_EQ(Dump(UIManager::Get().GetRoot()), "M");
}

// The menus of a program's frame, built on a real frame.
class MenuBuildTest : public MenuSettingsTest {
protected:
    void SetUp() override
    {
        MenuSettingsTest::SetUp();
        LoadMenuSettings({});
        // "Missing" is used in the declarations but not registered here, so that the tests can
        // show that built menus leave out names without an action.
        RegisterActions({ "FileNew", "FileOpen", "FileSave", "Quit", "Copy", "Paste", "ViewZoom" });
        // Done before any menu is built, since the kind of a menu item is chosen when the item is
        // made.
        ActionManager::Get().GetAction("ViewZoom")->Checkable(true);
        m_frame = new wxFrame(nullptr, wxID_ANY, "menus");
        UIManager& ui = UIManager::Get();
        ui.DeclareMenu("Main/&File", "FileNew FileOpen Missing | Quit", false);
        ui.DeclareMenu("Main/E&dit", "Copy Paste", false);
        ui.DeclareMenu("Main/&View", "ViewZoom", false);
    }

    static std::string BarOf(const wxFrame& frame) { return Dump(*frame.GetMenuBar()); }

    wxFrame* m_frame = nullptr;
};

TEST_F(MenuBuildTest, MenuBarHasOneMenuPerDeclaredSubMenu)
{
    // A bar can hold only menus, so the single action and the separator do not appear in it. The
    // reference "@Main/Edit" adds the entries of that menu once more as a menu of their own.
    UIManager::Get().InsertToMenu("Main", "Loose | @Main/Edit", false);
    m_frame->SetMenuBar(UIManager::Get().CreateMenuBar("Main", 0, true));
    EXPECT_EQ(
        BarOf(*m_frame), "&File[FileNew,FileOpen,|,Quit],E&dit[Copy,Paste],&View[ViewZoom],Main[Copy,Paste]");
    // The frame destroys its bar later, so the manager has to give up its pointer now.
    UIManager::Get().ReleaseMenuBar(m_frame->GetMenuBar());
}

TEST_F(MenuBuildTest, TrackedMenuBarReceivesLaterAdditionsWhereAsked)
{
    UIManager& ui = UIManager::Get();
    m_frame->SetMenuBar(ui.CreateMenuBar("Main", 0, true));
    wxMenuBar* untracked = ui.CreateMenuBar("Main", 0, false);
    // The position after FileOpen holds for the built bar as well, where the new item lands before
    // the separator.
    ui.InsertToMenu("Main/File@>FileOpen", "FileSave", false);
    ui.InsertToMenu("Main/Edit", "| Recent[ FileNew ]", true);
    // There is no Help menu yet. The call declares it, and the tracked bar gets a whole new menu
    // at its end.
    ui.InsertToMenu("Main/&Help@<", "Copy", false);
    EXPECT_EQ(BarOf(*m_frame),
        "&File[FileNew,FileOpen,FileSave,|,Quit],E&dit[|,Recent[FileNew],Copy,Paste],&View[ViewZoom],&Help["
        "Copy]");
    EXPECT_EQ(Dump(*untracked), "&File[FileNew,FileOpen,|,Quit],E&dit[Copy,Paste],&View[ViewZoom]");
    // The new items are the actions' own: they carry the actions' state.
    ActionManager::Get().SetLabel("FileSave", "Save all");
    // The first 40 characters are exactly the File menu with its closing bracket and the comma
    // behind it.
    EXPECT_EQ(BarOf(*m_frame).substr(0, 40), "&File[FileNew,FileOpen,Save all,|,Quit],");
    ui.ReleaseMenuBar(m_frame->GetMenuBar());
    // An untracked bar keeps its items with the actions until the actions let go.
    for (size_t i = 0; i < untracked->GetMenuCount(); ++i)
        ActionManager::Get().ReleaseMenu(untracked->GetMenu(i));
    // This bar was never given to a frame, so nobody else deletes it.
    delete untracked;
}

TEST_F(MenuBuildTest, TrackedMenuReceivesAdditionsUntilReleased)
{
    UIManager& ui = UIManager::Get();
    std::unique_ptr<wxMenu> tracked(ui.CreateMenu("Main/Edit", "", 0, true));
    std::unique_ptr<wxMenu> untracked(ui.CreateMenu("Main/Edit", "", 0, false));
    // With the at-start flag and no mark, FileNew goes before Paste.
    ui.InsertToMenu("Main/Edit@Paste", "FileNew", true);
    EXPECT_EQ(Dump(*tracked), "Copy,FileNew,Paste");
    EXPECT_EQ(Dump(*untracked), "Copy,Paste");
    // Needed before the unique_ptr deletes the menu. The insertion that follows changes the
    // declarations but no longer this menu.
    ui.ReleaseMenu(tracked.get());
    ui.InsertToMenu("Main/Edit", "FileOpen", false);
    EXPECT_EQ(Dump(*tracked), "Copy,FileNew,Paste");
}

TEST_F(MenuBuildTest, TrackedBuildDeclaresAMissingPath)
{
    UIManager& ui = UIManager::Get();
    // Building an untracked menu from an undeclared path gives an empty menu and leaves the
    // declarations alone.
    std::unique_ptr<wxMenu> untracked(ui.CreateMenu("Context/Menu", "", 0, false));
    EXPECT_FALSE(ui.HasMenu("Context"));
    // A tracked menu needs a place in the declarations where later insertions can find it, so the
    // missing path is created.
    std::unique_ptr<wxMenu> tracked(ui.CreateMenu("Context/Menu", "", 0, true));
    EXPECT_TRUE(ui.HasMenu("Context/Menu"));
    ui.InsertToMenu("Context/Menu", "Copy", false);
    EXPECT_EQ(Dump(*tracked), "Copy");
    EXPECT_EQ(Dump(*untracked), "");
    ui.ReleaseMenu(tracked.get());
}

TEST_F(MenuBuildTest, ReleasedAndDestroyedBarIsNoLongerTouched)
{
    UIManager& ui = UIManager::Get();
    ui.DeclareMenu("Recent", "FileNew", false);
    // A reference inside a menu is shown as a sub-menu, so the bar now contains items that belong
    // to the path Recent as well.
    ui.InsertToMenu("Main/File", "@Recent", false);
    wxMenuBar* bar = ui.CreateMenuBar("Main", 0, true);
    ASSERT_EQ(Dump(*bar).substr(0, 46), "&File[FileNew,FileOpen,|,Quit,Recent[FileNew]]");
    // Must come before the delete: the manager and the actions point to the bar's items, and the
    // calls below would otherwise write to freed memory.
    ui.ReleaseMenuBar(bar);
    delete bar;
    for (const char* name : { "FileNew", "FileOpen", "Quit", "Copy", "ViewZoom" })
        ActionManager::Get().SetLabel(name, "changed");
    // From the delete on nothing is compared. The test is that these calls run without touching
    // the destroyed items.
    ActionManager::Get().Check("ViewZoom", true);
    // Neither the bar nor the referenced menu inside it is reached any more.
    ui.InsertToMenu("Main/File", "Copy", false);
    ui.InsertToMenu("Recent", "Paste", false);
}

TEST_F(MenuBuildTest, SubMenuDeletedThroughTheDeclarationsLeavesNoActionPointingIntoIt)
{
    UIManager& ui = UIManager::Get();
    // ViewZoom is now in the View menu twice, directly and inside Zoom, so its action has an item
    // in each.
    ui.InsertToMenu("Main/View", "Zoom[ ViewZoom Paste ]", false);
    m_frame->SetMenuBar(ui.CreateMenuBar("Main", 0, true));
    ASSERT_EQ(Dump(*m_frame->GetMenuBar()->GetMenu(2)), "ViewZoom,Zoom[ViewZoom,Paste]");
    // Replacing one entry with an empty text removes it, both from the declarations and from the
    // bar already built.
    ui.DeclareMenu("Main/View@Zoom", "", true);
    EXPECT_EQ(Dump(*m_frame->GetMenuBar()->GetMenu(2)), "ViewZoom");
    EXPECT_EQ(Dump(ui.GetRoot()).find("Zoom["), std::string::npos);
    // The action's item inside Zoom is gone while the one directly in View remains. The action
    // must have forgotten only the first, and the check mark must still reach the second.
    ActionManager::Get().Check("ViewZoom", true);
    // Paste was in the deleted sub-menu too, and its remaining item is in the Edit menu.
    ActionManager::Get().SetLabel("Paste", "Paste here");
    EXPECT_TRUE(m_frame->GetMenuBar()->IsChecked(
        static_cast<int>(ActionManager::Get().GetAction("ViewZoom")->GetId())));
    ui.ReleaseMenuBar(m_frame->GetMenuBar());
}

TEST_F(MenuBuildTest, ReleasingAnUnregisteredBarLeavesItsActionsBound)
{
    UIManager& ui = UIManager::Get();
    wxMenuBar* bar = ui.CreateMenuBar("Main", 0, true);
    wxMenuBar other;
    // This bar was not built by the manager. Releasing it must not detach the items of the bar
    // that was.
    ui.ReleaseMenuBar(&other);
    ActionManager::Get().SetLabel("Copy", "Copy it");
    EXPECT_EQ(Dump(*bar->GetMenu(1)), "Copy it,Paste");
    ui.ReleaseMenuBar(bar);
    delete bar;
}

TEST_F(MenuBuildTest, PopupMenuIsBuiltOnlyWhenItHasItems)
{
    UIManager& ui = UIManager::Get();
    ui.DeclareMenu("Nothing", "Missing Absent", false);
    ui.DeclareMenu("FileContext", "Copy | Missing Paste", false);
    EXPECT_FALSE(ui.PopupMenu(m_frame, "Undeclared"));
    // The menu is declared, but neither of its names has an action. Without items no pop-up is
    // opened, and the result is false.
    EXPECT_FALSE(ui.PopupMenu(m_frame, "Nothing"));
    // Asking for a pop-up does not declare its path, in contrast to a tracked build.
    EXPECT_FALSE(ui.HasMenu("Undeclared"));
    // Builds the menu without showing it, so its entries can be compared without entering the
    // pop-up's own loop.
    const std::unique_ptr<wxMenu> menu = ui.BuildPopupMenu(m_frame, "FileContext");
    ASSERT_TRUE(menu);
    EXPECT_EQ(Dump(*menu), "Copy,|,Paste");
    // Untracked: a later addition does not reach it.
    ui.InsertToMenu("FileContext", "FileNew", false);
    EXPECT_EQ(Dump(*menu), "Copy,|,Paste");
}

TEST_F(MenuBuildTest, PopupMenuIsShownAndDismissed)
{
    UIManager::Get().DeclareMenu("FileContext", "Copy Paste", false);
    m_frame->SetSize(300, 200);
    m_frame->Show();
    ASSERT_TRUE(rtest::PumpUntil([this] { return m_frame->IsShownOnScreen(); }));
    // The pop-up runs its own loop until it closes; Escape closes it from inside.
    wxTimer escape;
    int presses = 0;
    escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The timer repeats, because an Escape sent before the pop-up is open would not close it;
        // the next one comes 200 ms later.
        ++presses;
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    escape.Start(200);
    m_frame->WarpPointer(50, 50);
    EXPECT_TRUE(UIManager::Get().PopupMenu(m_frame, "FileContext"));
    escape.Stop();
    EXPECT_GE(presses, 1);
    // A dismissed pop-up must not run any command.
    EXPECT_EQ(m_commands.calls, 0);
}

// While a pop-up is open the toolkit tells the window that showed it as the one with the
// keyboard focus. The command of the entry chosen runs once the menu is closed, so that a
// window it opens or focuses is told as focused: a tree in a dialog opened from the menu
// starts editing a name on a second click, as from any other menu. A checkable entry
// brings its new state.
TEST_F(MenuBuildTest, AChosenCommandRunsOnceThePopUpIsClosedWhereTheFocusIsTold)
{
    UIManager::Get().DeclareMenu("ZoomContext", "ViewZoom", false);
    m_frame->SetSize(300, 200);
    auto* field = new wxTextCtrl(m_frame, wxID_ANY);
    m_frame->Show();
    ASSERT_TRUE(rtest::PumpUntil([this] { return m_frame->IsShownOnScreen(); }));
    int runs = 0;
    bool focusTold = false;
    bool checked = false;
    m_frame->Bind(
        wxEVT_MENU,
        [&](wxCommandEvent& event) {
            ++runs;
            checked = event.IsChecked();
            // Focus is set and asked for inside the handler itself. If the pop-up were still open,
            // the answer would be the frame and not the field.
            field->SetFocus();
            focusTold = wxWindow::FindFocus() == field;
        },
        static_cast<int>(ActionManager::Get().GetAction("ViewZoom")->GetId()));
    // The pop-up runs its own loop until it closes: once it is open, its one entry is
    // chosen with the keys from inside that loop.
    bool open = false;
    m_frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        // Lets the other handlers of this event run as well, since this one only watches.
        event.Skip();
        open = true;
    });
    bool chosen = false;
    wxTimer choose;
    choose.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // Keys sent before the menu is open would miss it, and a second round would go to whatever
        // has the focus by then.
        if (!open || chosen)
            return;
        chosen = true;
        wxUIActionSimulator keys;
        // Down selects the only entry and Return chooses it.
        keys.Char(WXK_DOWN);
        keys.Char(WXK_RETURN);
    });
    choose.Start(100);
    m_frame->WarpPointer(50, 50);
    EXPECT_TRUE(UIManager::Get().PopupMenu(m_frame, "ZoomContext"));
    choose.Stop();
    ASSERT_TRUE(chosen);
    // The command may still be waiting when PopupMenu() returns, so events are processed until it
    // has run.
    ASSERT_TRUE(rtest::PumpUntil([&] { return runs > 0; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(focusTold);
    // The action starts unchecked, so choosing it once brings the checked state.
    EXPECT_TRUE(checked);
}

TEST_F(MenuBuildTest, FrameGetsItsMenuBarAndToolBarFromTheDeclarations)
{
    UIManager& ui = UIManager::Get();
    // Each sub-menu below the path given to CreateToolBars() becomes a tool bar of its own; here
    // there is one.
    ui.DeclareMenu("Toolbars/File", "FileNew FileOpen", false);
    m_frame->SetMenuBar(ui.CreateMenuBar("Main", 0, true));
    const std::list<wxToolBar*> toolBars
        = ui.CreateToolBars("Toolbars", m_frame, wxTB_FLAT | wxTB_TEXT, true);
    ASSERT_EQ(toolBars.size(), 1u);
    m_frame->SetToolBar(toolBars.front());
    toolBars.front()->Realize();
    m_frame->SetSize(400, 300);
    m_frame->Show();
    // "@<Quit" puts the item directly before Quit and so behind the separator.
    ui.InsertToMenu("Main/File@<Quit", "FileSave", false);
    EXPECT_EQ(Dump(*m_frame->GetMenuBar()->GetMenu(0)), "FileNew,FileOpen,|,FileSave,Quit");
    // Main/File and Toolbars/File share only their last segment, so the insertion into the menu
    // does not reach the tool bar.
    EXPECT_EQ(Dump(*toolBars.front()), "FileNew,FileOpen");
    rtest::PumpEvents(100);
    // Both are released while the frame still owns them, so that neither the manager nor the
    // actions keep pointers once the frame is gone.
    ui.ReleaseMenuBar(m_frame->GetMenuBar());
    ActionManager::Get().ReleaseToolBar(toolBars.front());
}

} // namespace
