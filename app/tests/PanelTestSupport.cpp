#include "PanelTestSupport.h"

#include "LayoutTestSupport.h"
#include "PlotTestSupport.h"
#include "file/ABCDEvents.h"

#include <ResonaraModel/ABCDFile.h>
#include <wx/cmdproc.h>
#include <wxQZ/EventManager.h>
#include <wxQZ/UI/TextCtrl.h>

namespace paneltest {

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
    rtest::PumpQueued();
    filetest::FileManagerTest::TearDown();
}

ABCDFile* ElementPanelTest::Load(const std::string& name, const std::string& elements)
{
    WriteSetup(name, elements);
    wxString path = wxString::FromUTF8(Path(name));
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
    layouttest::PressKey(field, WXK_RETURN);
}

std::string ElementPanelTest::Parameter(const ABCD::Element* element, const std::string& name)
{
    std::string value;
    element->GetParameter(name, value, false);
    return value;
}

} // namespace paneltest
