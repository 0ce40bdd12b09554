/*
 * Checks how toolbars are built from menu declarations and how they stay linked to the actions
 * behind their tools. A specification or a declared menu is turned into tools for the registered
 * actions, with nested entries laid out flat. A tracked toolbar also receives actions inserted
 * into its menu later. The tests release each toolbar they fill from the managers, since its tools
 * are otherwise still reached through their actions.
 */
#include "wxQZ/UI/ToolBarInserter.h"

#include "MenuTestSupport.h"
#include "wxQZ/Action.h"
#include "wxQZ/ActionManager.h"
#include "wxQZ/UI/UIManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/frame.h>
#include <wx/toolbar.h>

namespace {

using wxQZ::ActionManager;
using wxQZ::UIManager;

class ToolBarInserterTest : public MenuSettingsTest {
protected:
    void SetUp() override
    {
        MenuSettingsTest::SetUp();
        LoadMenuSettings({});
        RegisterActions({ "FileNew", "FileOpen", "FileSave", "Copy", "Paste", "Undo" });
        m_frame = new wxFrame(nullptr, wxID_ANY, "toolbars");
    }

    wxFrame* m_frame = nullptr;
};

TEST_F(ToolBarInserterTest, ToolsFollowTheEntriesWhateverTheDirection)
{
    auto* toolBar = new wxToolBar(m_frame, wxID_ANY);
    wxQZ::ToolBarInserter inserter(toolBar);
    // The separator, "#special", "@Ref" and the unregistered "Missing" leave no trace in the dump,
    // and Paste from the nested menu takes its place in the row.
    UIManager::ApplySpec(inserter, "Copy | #special @Ref Missing Sub[ Paste ] FileNew", -1);
    EXPECT_EQ(Dump(*toolBar), "Copy,Paste,FileNew");
    ActionManager::Get().ReleaseToolBar(toolBar);
}

TEST_F(ToolBarInserterTest, OneToolBarPerSubMenuWithTheActionsBelowIt)
{
    UIManager& ui = UIManager::Get();
    ui.DeclareMenu("Toolbars/File", "FileNew FileOpen | FileSave", false);
    ui.DeclareMenu("Toolbars/My &Tools", "Copy More[ Paste ] Missing", false);
    // Undo sits directly under "Toolbars" and not in a submenu, so it gets no toolbar: two
    // submenus, two toolbars.
    ui.InsertToMenu("Toolbars", "Undo", false);
    const std::list<wxToolBar*> toolBars = ui.CreateToolBars("Toolbars", m_frame, wxTB_FLAT, true);
    // Must stop the test on failure, because front and back need a list that is not empty.
    ASSERT_EQ(toolBars.size(), 2u);
    const wxToolBar* file = toolBars.front();
    const wxToolBar* tools = toolBars.back();
    EXPECT_EQ(file->GetParent(), m_frame);
    EXPECT_EQ(file->GetLabel(), "File");
    EXPECT_EQ(Dump(*file), "FileNew,FileOpen,FileSave");
    EXPECT_EQ(tools->GetLabel(), "My &Tools");
    EXPECT_EQ(tools->GetLabelText(), "My Tools");
    EXPECT_EQ(Dump(*tools), "Copy,Paste");
    EXPECT_TRUE(tools->HasFlag(wxTB_FLAT));

    // Never registered: later additions do not reach them.
    ui.InsertToMenu("Toolbars/File", "Copy", false);
    EXPECT_EQ(Dump(*file), "FileNew,FileOpen,FileSave");
    for (wxToolBar* toolBar : toolBars)
        ActionManager::Get().ReleaseToolBar(toolBar);
}

TEST_F(ToolBarInserterTest, MissingDeclarationGivesNoToolBars)
{
    EXPECT_TRUE(UIManager::Get().CreateToolBars("Toolbars", m_frame, 0, true).empty());
    // Asking for toolbars must not create the missing menu as a side effect.
    EXPECT_FALSE(UIManager::Get().HasMenu("Toolbars"));
}

TEST_F(ToolBarInserterTest, TrackedToolBarGetsLaterActionsLaidOut)
{
    UIManager& ui = UIManager::Get();
    ui.DeclareMenu("Edit", "Copy", false);
    // The last argument decides whether later insertions into "Edit" reach the toolbar.
    wxToolBar* tracked
        = ui.CreateToolBar("Edit", m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "tb", true);
    wxToolBar* untracked
        = ui.CreateToolBar("Edit", m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "tb", false);
    // Laid out first so that the width is measured with Copy in place. The larger width later
    // shows that Paste was laid out and not merely added.
    tracked->Realize();
    const int width = tracked->GetBestSize().x;
    ui.InsertToMenu("Edit", "Paste", true);
    EXPECT_EQ(Dump(*tracked), "Copy,Paste");
    EXPECT_EQ(Dump(*untracked), "Copy");
    EXPECT_GT(tracked->GetBestSize().x, width);

    ui.ReleaseToolBar(tracked);
    ui.InsertToMenu("Edit", "Undo", true);
    EXPECT_EQ(Dump(*tracked), "Copy,Paste");
    // Released: the action no longer reaches the tool, so the toolbar may go.
    tracked->Destroy();
    // Changing the label reaches the tools tied to Copy. The destroyed toolbar must no longer be
    // among them, while the untracked one still is and is released afterwards.
    ActionManager::Get().SetLabel("Copy", "Copy2");
    ActionManager::Get().ReleaseToolBar(untracked);
}

} // namespace
