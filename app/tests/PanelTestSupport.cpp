/*
 * Builds the surroundings for panel tests and the user's steps in them. Set-up goes outwards from
 * the file manager fixture through element registration and a plain frame to the program's own
 * frame. Teardown runs the other way and pumps events in between, because wxWidgets deletes a
 * destroyed frame later.
 */
#include "PanelTestSupport.h"

#include "LayoutTestSupport.h"
#include "MainFrame.h"
#include "UI/PnlElemProperties.h"
#include "PlotTestSupport.h"
#include "TestSettings.h"
#include "file/ABCDEvents.h"
#include "wxABCDApp.h"

#include <ResonaraModel/ABCDFile.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <wx/cmdproc.h>
#include <wxQZ/EventManager.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/UI/TextCtrl.h>

namespace paneltest {

std::string SpacesAndMirrors(int count)
{
    std::string elements;
    // Ids are i + 1 and odd i gives a space: a count of 3 yields Space 2, Mirror 3, Space 4.
    for (int i = 1; i <= count; ++i) {
        const std::string id = std::to_string(i + 1);
        elements += i % 2 ? "<elem typeid=\"Elem_Space\" id=\"" + id + "\" name=\"Space " + id + "\" L=\"10\"/>\n"
                          : "<elem typeid=\"Elem_Toroid\" id=\"" + id + "\" name=\"Mirror " + id
                + "\" R_s=\"1000\" R_t=\"1000\" alpha=\"0\"/>\n";
    }
    return elements;
}

void ElementPanelTest::SetUp()
{
    filetest::FileManagerTest::SetUp();
    plottest::RegisterElements();
    frame = new wxFrame(nullptr, wxID_ANY, "panels", wxDefaultPosition, wxSize(800, 600));
    frame->Show();
}

void ElementPanelTest::TearDown()
{
    frame->Destroy();
    // Destroy only queues the frame; pumping lets it go before the base fixture is torn down.
    rtest::PumpQueued();
    filetest::FileManagerTest::TearDown();
}

void MainFramePanelTest::SetUpTestSuite()
{
    UseTestSettings();
    wxABCDApp::InstallFileHandlers();
}

void MainFramePanelTest::SetUp()
{
    ElementPanelTest::SetUp();
    main = new wxABCDFrame(nullptr);
    main->SetSize(1200, 850);
    main->Show();
    ASSERT_TRUE(rtest::PumpUntil([] { return !wxQZ::Log::Get().IsLocked(); }));
}

void MainFramePanelTest::TearDown()
{
    main->Destroy();
    EXPECT_TRUE(rtest::PumpUntil([this] {
        // The pointer is only compared, never followed, as the frame may already be deleted.
        return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), main) == wxTopLevelWindows.end();
    }));
    ElementPanelTest::TearDown();
}

bool MainFramePanelTest::Focus(wxWindow* window)
{
    window->SetFocus();
    return rtest::PumpUntil([window] {
        const wxWindow* focus = wxWindow::FindFocus();
        // A composite control passes the focus on to a child, so a direct child counts too.
        return focus && (focus == window || focus->GetParent() == window);
    });
}

wxQZ::TextCtrl* MainFramePanelTest::Editor(const wxString& name) const
{
    // Null if the control is not a text field.
    return dynamic_cast<wxQZ::TextCtrl*>(main->GetPropertiesPanel()->GetControls().at(name));
}

ABCDFile* ElementPanelTest::Load(const std::string& name, const std::string& elements)
{
    WriteSetup(name, elements);
    wxString path = wxString::FromUTF8(Path(name));
    // EXPECT, as ASSERT cannot stand in a function that returns a value; after a failed load the
    // test goes on.
    EXPECT_TRUE(manager().Load(path, true));
    return manager().GetFile(path);
}

wxCommandProcessor& ElementPanelTest::History(ABCDFile* file)
{
    return *manager().GetCommandProcessor(manager().GetName(file));
}

void ElementPanelTest::Select(ABCDFile* file, ABCD::Element* element)
{
    ABCDElementEvent event(wxEVT_ABCDELEMENT_SELECT, 0);
    event.file = file;
    event.element = element;
    wxQZ::Manager<wxQZ::EventManager>::Get().ProcessEvent(event);
}

void ElementPanelTest::Type(wxQZ::TextCtrl* field, const wxString& text)
{
    // The text as typed, not yet the field's value.
    field->wxTextCtrl::ChangeValue(text);
    // ChangeValue raises no text event, so the Return key has to hand the text over.
    layouttest::PressKey(field, WXK_RETURN);
}

std::string ElementPanelTest::Parameter(const ABCD::Element* element, const std::string& name)
{
    std::string value;
    element->GetParameter(name, value, false);
    return value;
}

} // namespace paneltest
