/*
 * Edits the kind and caption of one group variable at a time. ShowVariable stores a pointer to the
 * caller's GroupVariableData and fills the fields from it; from then on OnType and OnCaption write
 * each change straight into that data, with no separate step to apply it. The panel does not own
 * the data, so the caller must show another variable, or null, before destroying it.
 */
#include "UI/PnlGroupVariable.h"

#include "UI/PnlElemPropList.h"
#include "UI/ShownName.h"

#include <ResonaraModel/ABCDNames.h>
#include <tinyxml.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The kinds a variable can be given here, in the order they are offered.
wxArrayString EditableKinds()
{
    wxArrayString kinds;
    for (const std::string* kind :
        { &ABCD::LAYOUT_DOUBLE, &ABCD::LAYOUT_INT, &ABCD::LAYOUT_STRING, &ABCD::LAYOUT_FILE })
        kinds.push_back(wxString::FromUTF8(*kind));
    return kinds;
}

} // namespace

// The tag name of the node is the kind. Without a node the variable starts as LAYOUT_DOUBLE, and
// without a caption attribute the caption stays empty.
GroupVariableData::GroupVariableData(const TiXmlElement* node)
    : kind(node ? wxString::FromUTF8(node->ValueStr()) : wxString::FromUTF8(ABCD::LAYOUT_DOUBLE))
    , declared(node)
{
    if (const char* text = node ? node->Attribute("caption") : nullptr)
        caption = wxString::FromUTF8(text);
}

GroupVariableData::~GroupVariableData() = default;

PnlGroupVariable::PnlGroupVariable(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    auto* grid = new wxFlexGridSizer(2, 0, 0);
    const auto caption
        = [&](const wxString& text) { grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALL, 5); };

    caption(_("Name: "));
    m_name = new wxStaticText(this, wxID_ANY, wxString());
    m_name->SetFont(m_name->GetFont().Bold());
    grid->Add(m_name, 0, wxALL, 5);

    caption(_("Type: "));
    m_type = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, EditableKinds());
    grid->Add(m_type, 0);

    caption(_("Caption: "));
    m_caption = new wxTextCtrl(this, wxID_ANY, wxString());
    grid->Add(m_caption, 0);

    SetSizer(grid);
    m_type->Bind(wxEVT_CHOICE, &PnlGroupVariable::OnType, this);
    m_caption->Bind(wxEVT_TEXT, &PnlGroupVariable::OnCaption, this);
}

PnlGroupVariable::~PnlGroupVariable() = default;

void PnlGroupVariable::ShowVariable(GroupVariableData* variable, const wxString& name)
{
    // Set before the fields are filled, so that a text event raised meanwhile cannot write the new
    // caption into the previous variable.
    m_variable = variable;
    m_name->SetLabelText(variable ? name : wxString());
    wxArrayString kinds = EditableKinds();
    // A kind that is not offered, such as LAYOUT_BOOL, is added as a fifth entry for this
    // variable, so that it can be shown and chosen again. The next call starts from the four kinds
    // once more.
    if (variable && kinds.Index(variable->kind) == wxNOT_FOUND)
        kinds.push_back(variable->kind);
    // Set drops the selection, so the kind is selected after it, and equal lists are left alone.
    if (m_type->GetStrings() != kinds)
        m_type->Set(kinds);
    if (!variable || !m_type->SetStringSelection(variable->kind))
        m_type->SetSelection(wxNOT_FOUND);
    // A caption longer than the field holds would come back cut on OK: it is shown cut,
    // takes no typing and is kept whole.
    ShowStoredText(*m_caption, variable ? variable->caption.utf8_string() : std::string());
    m_caption->SetToolTip(m_caption->IsEditable() ? wxString() : TooLongToEdit());
    Layout();
}

void PnlGroupVariable::OnType(wxCommandEvent& event)
{
    if (m_variable)
        m_variable->kind = m_type->GetStringSelection();
    event.Skip();
}

void PnlGroupVariable::OnCaption(wxCommandEvent& event)
{
    if (m_variable && m_caption->IsEditable())
        m_variable->caption = m_caption->GetValue();
    event.Skip();
}
