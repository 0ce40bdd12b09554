#include "UI/sweep/DlgLoopParam.h"

#include "UI/PnlElemProperties.h"
#include "UI/sweep/PnlLoopParam.h"

#include <wx/intl.h>
#include <wx/sizer.h>

DlgLoopParam::DlgLoopParam(wxWindow* parent, PnlElemProperties* properties, const wxString& parameter)
    : wxDialog(parent, wxID_ANY, _("Loop parameter ..."), wxDefaultPosition, wxDefaultSize,
        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_panel = new PnlLoopParam(this, PnlLoopParam::WITH_USE_SELECTION | PnlLoopParam::WITH_DONE, "Dlg");
    sizer->Add(m_panel, 1, wxEXPAND);
    // The panel's getters answer only while the shown element is still part of its
    // document; one that left it gives the document alone.
    m_panel->SetFile(properties ? properties->GetFile() : nullptr);
    m_panel->SetTarget(properties ? properties->GetElement() : nullptr, parameter);
    SetSizerAndFit(sizer);
    Centre(wxBOTH);
}
