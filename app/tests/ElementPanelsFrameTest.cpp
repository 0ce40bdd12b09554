// The element panels inside the program's frame: where they dock and the frame's actions
// that use them.
#include "LayoutTestSupport.h"
#include "MainFrame.h"
#include "PanelTestSupport.h"
#include "ResonaraApp.h"
#include "TestSettings.h"
#include "UI/PnlElemProperties.h"
#include "UI/PnlElements.h"
#include "UI/rListCtrl.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDFile.h>
#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/cmdproc.h>
#include <wxQZ/Action.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/UI/TextCtrl.h>

using paneltest::ElementPanelTest;

namespace {

wxQZ::ActionManager& Actions()
{
    return wxQZ::ActionManager::Get();
}

const char* const Spaces = "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\" L=\"1000\" index=\"1\"/>\n"
                           "<elem typeid=\"Elem_Space\" id=\"3\" name=\"S2\" L=\"500\" index=\"1\"/>\n";

} // namespace

class ElementPanelsFrameTest : public ElementPanelTest {
protected:
    static void SetUpTestSuite()
    {
        UseTestSettings();
        ResonaraApp::InstallFileHandlers();
    }

    void SetUp() override
    {
        ElementPanelTest::SetUp();
        main = new wxABCDFrame(nullptr);
        main->SetSize(1200, 850);
        main->Show();
        ASSERT_TRUE(rtest::PumpUntil([] { return !wxQZ::Log::Get().IsLocked(); }));
    }

    wxQZ::TextCtrl* Editor(const wxString& name) const
    {
        return dynamic_cast<wxQZ::TextCtrl*>(main->GetPropertiesPanel()->GetControls().at(name));
    }

    bool Focus(wxWindow* window)
    {
        window->SetFocus();
        return rtest::PumpUntil([window] {
            const wxWindow* focus = wxWindow::FindFocus();
            return focus && (focus == window || focus->GetParent() == window);
        });
    }

    wxABCDFrame* main = nullptr;
};

TEST_F(ElementPanelsFrameTest, ThePaletteDocksLeftAndThePropertiesOnTop)
{
    wxAuiManager& docking = main->GetDockingManager();
    const wxAuiPaneInfo& palette = docking.GetPane("Elements");
    ASSERT_TRUE(palette.IsOk());
    EXPECT_EQ(palette.window, main->GetElementsPanel());
    EXPECT_EQ(palette.dock_direction, wxAUI_DOCK_LEFT);
    EXPECT_EQ(palette.dock_row, 1);
    EXPECT_EQ(palette.caption, "Elements");
    const wxAuiPaneInfo& properties = docking.GetPane("ElemProperties");
    ASSERT_TRUE(properties.IsOk());
    EXPECT_EQ(properties.window, main->GetPropertiesPanel());
    EXPECT_EQ(properties.dock_direction, wxAUI_DOCK_TOP);
    EXPECT_EQ(properties.caption, "Element properties");
    EXPECT_TRUE(Actions().GetAction("ShowElements"));
    EXPECT_TRUE(Actions().GetAction("ShowElemProperties"));
}

TEST_F(ElementPanelsFrameTest, AddElementsNeedsTheFocusedPaletteWithASelection)
{
    ABCDFile* file = Load("a.abcd", Spaces);
    PnlElements* palette = main->GetElementsPanel();
    wxAuiNotebook* pages = palette->GetNotebook();
    for (size_t page = 0; page < pages->GetPageCount(); ++page)
        if (pages->GetPageText(page) == "Basic")
            pages->SetSelection(page);
    rListCtrl* list = palette->GetActiveList();
    ASSERT_TRUE(Focus(list));
    main->UpdateActions();
    EXPECT_FALSE(Actions().GetAction("AddElements")->IsEnabled());
    EXPECT_TRUE(Actions().GetAction("SelectAllElements")->IsEnabled());
    Actions().Call("SelectAllElements");
    const int count = list->GetItemCount();
    EXPECT_EQ(palette->GetSelectedCount(), count);
    main->UpdateActions();
    ASSERT_TRUE(Actions().GetAction("AddElements")->IsEnabled());
    Actions().Call("AddElements");
    ASSERT_EQ(file->elements().size(), 2u + count);
    EXPECT_EQ((*std::next(file->elements().begin(), 2))->GetConstructor()->GetId(), "Elem_ThinLens");
    EXPECT_EQ(History(file).GetCommands().size(), 1u);
}

TEST_F(ElementPanelsFrameTest, TheFrameFollowsTheSelectionAndUndoCommitsTheFieldFirst)
{
    ABCDFile* file = Load("a.abcd", Spaces);
    Select(file, file->FindElementById(3));
    EXPECT_EQ(main->GetPropertiesPanel()->GetElement(), file->FindElementById(3));
    ASSERT_TRUE(Focus(Editor("L")));
    Editor("L")->wxTextCtrl::ChangeValue("250");
    Actions().Call("EditUndo");
    // What was typed became a step of its own, and that step is what was undone.
    EXPECT_EQ(Parameter(file->FindElementById(3), "L"), "500");
    EXPECT_EQ(main->GetPropertiesPanel()->GetElement(), file->FindElementById(3));
    EXPECT_EQ(Editor("L")->GetValue(), "500");
    Actions().Call("EditRedo");
    EXPECT_EQ(Parameter(file->FindElementById(3), "L"), "250");
    EXPECT_EQ(Editor("L")->GetValue(), "250");
}

TEST_F(ElementPanelsFrameTest, TheGroupSetUpTakesTheShownGroupAndIsAStepOfItsDocument)
{
    ABCDFile* a = Load("a.abcd",
        "<elem typeid=\"Group\" id=\"2\" name=\"G\"><vars><double name=\"d\" default=\"3\"/></vars></elem>\n");
    ABCDFile* b = Load("b.abcd", Spaces); // active
    wxCommandEvent event;
    main->OnSetupGroup(event);
    EXPECT_TRUE(rtest::DialogScript::Get().SeenDialogs().empty());

    Select(a, a->FindElementById(2));
    rtest::DialogScript::Get().Push(wxID_OK);
    main->OnSetupGroup(event);
    EXPECT_EQ(rtest::DialogScript::Get().SeenDialogs().size(), 1u);
    ASSERT_EQ(History(a).GetCommands().size(), 1u);
    EXPECT_EQ(History(a).GetCurrentCommand()->GetName(), "setup group");
    EXPECT_TRUE(History(b).GetCommands().empty());
    EXPECT_EQ(main->GetPropertiesPanel()->GetElement(), a->FindElementById(2));
}
