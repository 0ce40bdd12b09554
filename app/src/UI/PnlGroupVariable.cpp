#include "UI/PnlGroupVariable.h"

#include <ResonaraModel/ABCDNames.h>
#include <tinyxml.h>
#include <wx/choice.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

PnlGroupVariable::PnlGroupVariable(wxWindow* parent, const TiXmlElement* node)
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
    wxArrayString kinds;
    for (const std::string* kind :
        { &ABCD::LAYOUT_DOUBLE, &ABCD::LAYOUT_INT, &ABCD::LAYOUT_STRING, &ABCD::LAYOUT_FILE })
        kinds.push_back(wxString::FromUTF8(*kind));
    const wxString kind = node ? wxString::FromUTF8(node->ValueStr()) : kinds[0];
    if (kinds.Index(kind) == wxNOT_FOUND) {
        kinds.push_back(kind);
        m_kept.reset(node->Clone()->ToElement());
    }
    m_type = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, kinds);
    m_type->SetStringSelection(kind);
    grid->Add(m_type, 0);

    caption(_("Caption: "));
    m_caption = new wxTextCtrl(this, wxID_ANY, wxString());
    grid->Add(m_caption, 0);

    if (node) {
        if (const char* name = node->Attribute("name"))
            m_name->SetLabelText(wxString::FromUTF8(name));
        if (const char* text = node->Attribute("caption"))
            m_caption->SetValue(wxString::FromUTF8(text));
    }
    SetSizer(grid);
}

PnlGroupVariable::~PnlGroupVariable() = default;
