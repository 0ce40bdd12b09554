/*
 * Modal dialog that edits the global Config through a panel built from a layout file. Create()
 * prepares the panel, builds it and only then lays out the dialog; EndModal() applies the panel's
 * values before an OK may close it. The panel connects itself to the event manager in CP_Init()
 * and disconnects when destroyed.
 */
#include "wxQZ/UI/ConfigDlg.h"

#include "wxQZ/Config.h"
#include "wxQZ/EventManager.h"
#include "wxQZ/ParamPanel/ParamPanelEvents.h"
#include "wxQZ/Prompt.h"

#include <wx/intl.h>
#include <wx/sizer.h>

namespace wxQZ {

ConfigPanel::ConfigPanel()
    : ParamPanel(&Manager<Config>::Get())
{
}

ConfigPanel::~ConfigPanel()
{
    // The handler holds a plain pointer to this panel, so it must go first; without a manager
    // instance there is nothing to disconnect.
    if (Manager<EventManager>::M_instance)
        EventManager::Get().Disconnect(this);
}

void ConfigPanel::CP_Init()
{
    EventManager::Get().Connect(ppEVT_CHOICE_STRING,
        new EventManager::Handler<ConfigPanel, wxCommandEvent>(this, &ConfigPanel::OnParamPanelChoiceString));
}

void ConfigPanel::OnParamPanelChoiceString(wxCommandEvent& event)
{
    event.Skip();
}

ConfigDlg::ConfigDlg(const wxString& filter)
    : m_filter(filter)
{
}

ConfigDlg::~ConfigDlg() = default;

bool ConfigDlg::Create(wxWindow* parent, int id, const wxString& title, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
{
    if (!wxDialog::Create(parent, id, title, pos, size, style | wxRESIZE_BORDER, name))
        return false;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_panel = new ConfigPanel();
    m_panel->CP_Init();
    if (!m_filter.empty())
        m_panel->AllowFilter(m_filter);
    const wxString layout = Manager<Config>::Get().getFilename("/layout", wxString("config_layout.xml"));
    // Creation can fail outright, or give a window whose content was not built; both count as
    // failure.
    if (!m_panel->Create(
            this, layout, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ConfigDlg")
        || !m_panel->IsBuilt()) {
        // Not yet set on the dialog, so nobody else would delete it.
        delete sizer;
        if (!m_panel->GetParent())
            delete m_panel; // never made a window: nobody else owns it
        m_panel = nullptr;
        return false;
    }
    sizer->Add(m_panel, 1, wxEXPAND, 0);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxALIGN_RIGHT, 5);
    SetSizerAndFit(sizer);
    Centre(wxBOTH);
    return true;
}

bool ConfigDlg::ApplyOnOK()
{
    if (!m_panel || m_panel->Apply())
        return true;
    Prompt(_("Unable to apply configuration due to invalid value"), _("Config-Error"), wxOK | wxICON_ERROR);
    return false;
}

void ConfigDlg::EndModal(int retCode)
{
    // Other return codes close without applying. When applying fails, the base call is left out
    // and the dialog stays open for a correction.
    if (retCode != wxID_OK || ApplyOnOK())
        wxDialog::EndModal(retCode);
}

} // namespace wxQZ
