/*
 * Builds real menus and menu bars from specification texts, through UIManager and through the
 * inserters themselves, and compares the text that Dump makes of them. The fixture registers a few
 * actions, whose names also serve as labels except for FileSave. Entries that begin with "#" are
 * put to a handler as events, and SpecialAnswers replies to them. A MenuInserter made with false
 * records its items with the actions, so those menus are released before they are destroyed.
 */
#include "wxQZ/UI/MenuInserter.h"

#include "LogRecorder.h"
#include "MenuTestSupport.h"
#include "wxQZ/Action.h"
#include "wxQZ/ActionManager.h"
#include "wxQZ/UI/UIManager.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <wx/menu.h>

namespace {

using wxQZ::ActionManager;
using wxQZ::MenuBarInserter;
using wxQZ::MenuInserter;
using wxQZ::UIManager;

// Answers special entries the way a program's handler would.
class SpecialAnswers : public wxEvtHandler {
public:
    SpecialAnswers() { Bind(wxQZ::wxEVT_AM_QUERY_SPECIAL_MENU, &SpecialAnswers::OnQuery, this); }

    // The event carries data both ways. In come the entry's name, the insert position and the
    // menu; out goes either a moved position, after items were inserted here, or a string to apply
    // as a specification.
    void OnQuery(wxCommandEvent& event)
    {
        const wxString name = event.GetString();
        queries.push_back(name.utf8_string() + "@" + std::to_string(event.GetInt()));
        auto* menu = static_cast<wxMenu*>(event.GetClientData());
        if (name == "#two") {
            // Inserts its own items and moves the index past them.
            menu->Insert(static_cast<size_t>(event.GetInt()), wxID_ANY, "t1");
            menu->Insert(static_cast<size_t>(event.GetInt() + 1), wxID_ANY, "t2");
            // For "A #two B" the position comes in as 1 and goes out as 3, so B lands after t2.
            event.SetInt(event.GetInt() + 2);
        } else if (name == "#tools") {
            event.SetString("Tools[ B ]");
        } else if (name == "#hash") {
            event.SetString("#B C");
        } else if (name == "#again") {
            // The answer names the very entry being answered. The inner one is left out, so "A
            // #again" ends as A,B,C instead of recursing.
            event.SetString("B #again C");
        } else {
            event.Skip();
        }
    }

    std::vector<std::string> queries;
};

class MenuInserterTest : public MenuSettingsTest {
protected:
    void SetUp() override
    {
        MenuSettingsTest::SetUp();
        LoadMenuSettings({});
        RegisterActions({ "A", "B", "C", "P", "Q", "R", "X", "FileSave" });
        ActionManager::Get().GetAction("FileSave")->SetLabel("&Save");
        ActionManager::Get().RegisterEventHandler(&m_answers);
    }

    void TearDown() override
    {
        // Must come before the base class shuts the managers down and before m_answers dies with
        // the fixture.
        ActionManager::Get().UnregisterEventHandler(&m_answers);
        MenuSettingsTest::TearDown();
    }

    // A menu holding the actions named in the menu text, not recorded with them.
    static std::unique_ptr<wxMenu> MenuOf(const wxString& spec)
    {
        auto menu = std::make_unique<wxMenu>();
        UIManager::Get().DirectInsertToMenu(menu.get(), spec, "", false);
        return menu;
    }

    SpecialAnswers m_answers;
};

// One insertion: initial fills the menu, then spec goes in at path, which may end in an "@"
// reference, or at the start; menu is the expected dump.
struct DirectCase {
    const char* name;
    const char* initial;
    const char* spec;
    const char* path;
    bool atStart;
    const char* menu;
};

class DirectInsert : public MenuInserterTest, public testing::WithParamInterface<DirectCase> { };

TEST_P(DirectInsert, GivesMenu)
{
    const DirectCase& c = GetParam();
    std::unique_ptr<wxMenu> menu = MenuOf(c.initial);
    // With "A X", "P Q R" and "@<X", P goes in before X, then Q and R follow P, so the written
    // order is kept.
    UIManager::Get().DirectInsertToMenu(menu.get(), c.spec, c.path, c.atStart);
    EXPECT_EQ(Dump(*menu), c.menu);
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectInsert,
    testing::Values(DirectCase { "Actions", "", "A B Missing C", "", false, "A,B,C" },
        DirectCase { "TwoSeparatorsMakeOne", "", "A | | B", "", false, "A,|,B" },
        DirectCase { "BeforeTheReferenceInWrittenOrder", "A X", "P Q R", "@<X", false, "A,P,Q,R,X" },
        DirectCase { "AfterTheReference", "A X B", "P Q", "@>X", false, "A,X,P,Q,B" },
        DirectCase { "AtStart", "A B", "P Q", "", true, "P,Q,A,B" },
        DirectCase { "SelectedByTheActionsCaption", "A FileSave B", "P", "@>FileSave", false, "A,&Save,P,B" },
        DirectCase { "IntoASubMenuCreatedOnTheWay", "A", "P", "Sub/Deeper", false, "A,Sub[Deeper[P]]" },
        DirectCase { "IntoAnExistingSubMenu", "A S[ B ] C", "P", "S", false, "A,S[B,P],C" },
        DirectCase { "SpecialAnswerInsertsItsItems", "", "A #two B", "", false, "A,t1,t2,B" },
        DirectCase { "SpecialAnswerAsSpecification", "", "A #tools C", "", false, "A,Tools[B],C" },
        DirectCase { "SpecialAnswerStillSpecialIsNotApplied", "", "A #hash C", "", false, "A,C" },
        DirectCase { "SpecialAnswerNamingItselfIsNotRepeated", "", "A #again", "", false, "A,B,C" },
        DirectCase { "UnansweredSpecialInsertsNothing", "", "A #unknown B", "", false, "A,B" }),
    [](const testing::TestParamInfo<DirectCase>& info) { return std::string(info.param.name); });

TEST_F(MenuInserterTest, SpecialQueryCarriesTheEntryAndWhereItsItemsGo)
{
    std::unique_ptr<wxMenu> menu = MenuOf("A B #unknown #two");
    // A and B fill positions 0 and 1, so #unknown is asked at 2. It adds nothing, so #two is asked
    // at 2 as well.
    EXPECT_EQ(m_answers.queries, (std::vector<std::string> { "#unknown@2", "#two@2" }));
    EXPECT_EQ(Dump(*menu), "A,B,t1,t2");
}

TEST_F(MenuInserterTest, ReferenceIsLabelledWithItsFirstSegment)
{
    UIManager::Get().DeclareMenu("Recent/Files", "A B", false);
    UIManager::Get().DeclareMenu("Empty/Menu", "Missing", false);
    std::unique_ptr<wxMenu> menu = MenuOf("C @Recent/Files @Empty/Menu @Undeclared");
    // A declared menu that comes out empty, here because Missing is no registered action, leaves
    // no entry, and neither does an undeclared one.
    EXPECT_EQ(Dump(*menu), "C,Recent[A,B]");
}

TEST_F(MenuInserterTest, MenuThatContainsItselfIsBuiltOnceWithAWarning)
{
    LogRecorder log(wxQZ::Log::CONTEXT_APPLICATION);
    log.Register();
    UIManager& ui = UIManager::Get();
    // Loop refers to itself directly, X by way of Y. Building X enters Y, adds C and drops the
    // reference back to X, which gives Y[C].
    ui.DeclareMenu("Loop", "A @Loop B", false);
    ui.DeclareMenu("X", "@Y", false);
    ui.DeclareMenu("Y", "C @X", false);
    std::unique_ptr<wxMenu> loop(ui.CreateMenu("Loop", "", 0, false));
    EXPECT_EQ(Dump(*loop), "A,B");
    std::unique_ptr<wxMenu> x(ui.CreateMenu("X", "", 0, true));
    EXPECT_EQ(Dump(*x), "Y[C]");
    ui.ReleaseMenu(x.get());
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_EQ(log.messages[0].type, wxQZ::Log::WARNING);
    EXPECT_EQ(log.messages[0].text, "UIManager: the menu 'Loop' contains itself; the reference is left out");
    EXPECT_EQ(log.messages[1].text, "UIManager: the menu 'X' contains itself; the reference is left out");
}

TEST_F(MenuInserterTest, SubRefusesAnEntryWithoutSubMenu)
{
    std::unique_ptr<wxMenu> menu = MenuOf("A B");
    MenuInserter inserter(menu.get(), true);
    EXPECT_FALSE(inserter.Sub("A", 1));
    EXPECT_FALSE(inserter.Sub("Missing", 0));
    // Both refusals leave the inserter at the top level, so C still lands after B.
    inserter.Insert("C", 1);
    EXPECT_EQ(Dump(*menu), "A,B,C");
}

TEST_F(MenuInserterTest, DeleteRemovesTheSelectedEntryOrEverything)
{
    std::unique_ptr<wxMenu> menu = MenuOf("A B C");
    MenuInserter inserter(menu.get(), true);
    inserter.Select("A");
    inserter.Delete();
    EXPECT_EQ(Dump(*menu), "B,C");
    inserter.Select("C");
    inserter.Delete();
    inserter.Insert("P", 1);
    EXPECT_EQ(Dump(*menu), "B,P");
    // A name that is not found leaves nothing selected, and Delete then empties the whole menu.
    inserter.Select("Missing");
    inserter.Delete();
    EXPECT_EQ(Dump(*menu), "");
}

TEST_F(MenuInserterTest, DeletedSubMenuLeavesNoActionPointingIntoIt)
{
    // Recorded with the actions, as in a tracked menu.
    wxMenu menu;
    MenuInserter inserter(&menu, false);
    UIManager::ApplySpec(inserter, "A Sub[ B Deeper[ C ] ] X", 1);
    ASSERT_EQ(Dump(menu), "A,Sub[B,Deeper[C]],X");
    inserter.Select("Sub");
    inserter.Delete();
    EXPECT_EQ(Dump(menu), "A,X");
    // The items of B and C went with Sub, so changing these actions must not reach for them. X is
    // still in the menu and has to follow its action to X2.
    for (const char* name : { "B", "C", "X" }) {
        ActionManager::Get().SetLabel(name, wxString(name) + "2");
        ActionManager::Get().Enable(name, false);
    }
    EXPECT_EQ(Dump(menu), "A,X2");
    // The menu lives on the stack, so the actions must let go of it before it leaves scope.
    ActionManager::Get().ReleaseMenu(&menu);
}

TEST_F(MenuInserterTest, ActionRecordedInTheMenuIsNotInsertedTwice)
{
    wxMenu menu;
    MenuInserter inserter(&menu, false);
    UIManager::ApplySpec(inserter, "A B A C", 1);
    EXPECT_EQ(Dump(menu), "A,B,C");
    ActionManager::Get().ReleaseMenu(&menu);
}

TEST_F(MenuInserterTest, MenuBarLevelTakesOnlySubMenusAndReferences)
{
    UIManager::Get().DeclareMenu("Ref/Menu", "C", false);
    wxMenuBar bar;
    MenuBarInserter inserter(&bar);
    UIManager::ApplySpec(inserter, "A | #two @Ref/Menu File[ A | B ] Edit[ ]", 1);
    // The action, the separator and "#two" have no place on the bar itself, though A and "|" work
    // inside File. The empty Edit[ ] still becomes a menu.
    EXPECT_EQ(Dump(bar), "Ref[C],File[A,|,B],Edit[]");
    EXPECT_TRUE(m_answers.queries.empty());

    inserter.Select("File");
    UIManager::ApplySpec(inserter, "View[ X ]", -1);
    EXPECT_EQ(Dump(bar), "Ref[C],View[X],File[A,|,B],Edit[]");
    inserter.Select("Ref");
    inserter.Delete();
    EXPECT_EQ(Dump(bar), "View[X],File[A,|,B],Edit[]");
    inserter.Select("Nothing");
    inserter.Delete();
    EXPECT_EQ(bar.GetMenuCount(), 0u);
}

} // namespace
