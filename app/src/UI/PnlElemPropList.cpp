#include "UI/PnlElemPropList.h"

#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <tinyxml.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wxQZ/Debug/Debug.h>
#include <wxQZ/UI/DoubleTextCtrlExtension.h>
#include <wxQZ/UI/TextCtrl.h>

namespace {

bool Listed(const char* value)
{
    if (!value || !*value)
        return false;
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(value, &end, 10);
    return *end == '\0' && errno == 0 && number != 0;
}

void WalkListed(const TiXmlElement* node, std::vector<ListedParameter>& out)
{
    const std::string& tag = node->ValueStr();
    if (tag == ABCD::LAYOUT_ELEMENT || tag == ABCD::LAYOUT_GROUP || tag == ABCD::LAYOUT_VARS) {
        for (const TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
            WalkListed(child, out);
        return;
    }
    if (tag != ABCD::LAYOUT_DOUBLE && tag != ABCD::LAYOUT_INT)
        return;
    const char* name = node->Attribute("name");
    if (!Listed(node->Attribute("list")) || !name)
        return;
    const char* caption = node->Attribute("caption");
    out.push_back({ wxString::FromUTF8(name), wxString::FromUTF8(caption ? caption : name) });
}

} // namespace

std::vector<ListedParameter> ListedParameters(const TiXmlElement* layout)
{
    std::vector<ListedParameter> listed;
    if (layout)
        WalkListed(layout, listed);
    return listed;
}

ABCDDoubleCtrl::ABCDDoubleCtrl(wxWindow* parent, ABCD::Element* element)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE)
    , m_element(element)
{
    WXQZ_ASSERT(element, "a row shows an element");
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_label = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(element->GetName()));
    sizer->Add(m_label, 0, wxALL, 5);
    SetSizer(sizer);
}

void ABCDDoubleCtrl::AddLayout(const TiXmlElement* layout)
{
    for (const ListedParameter& entry : ListedParameters(layout)) {
        auto* editor
            = new wxQZ::TextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
        editor->extend(std::make_unique<wxQZ::DoubleTextCtrlExtension>());
        // The signal dies with the editor, which the row outlives.
        editor->textChangedSignal().connect([this] { Apply(); });
        m_editors[entry.name] = editor;
        GetSizer()->Add(editor, 1, wxEXPAND | wxALL, 5);
        editor->SetToolTip(entry.caption);
    }
}

wxString ABCDDoubleCtrl::Stored(const wxString& name) const
{
    std::string value;
    m_element->GetParameter(name.utf8_string(), value, false);
    return wxString::FromUTF8(value);
}

void ABCDDoubleCtrl::RefreshValues()
{
    for (const auto& [name, editor] : m_editors) {
        editor->ChangeValue(Stored(name));
        editor->SetErrorTip(wxString::FromUTF8(m_element->GetErrors(name.utf8_string())));
    }
}

void ABCDDoubleCtrl::Apply()
{
    std::map<wxString, wxString> shown;
    for (const auto& [name, editor] : m_editors)
        shown[name] = editor->GetValue();
    const std::vector<ParameterChange> changes
        = CollectParameterChanges(shown, [this](const wxString& name) { return Stored(name); });
    if (changes.empty())
        return;
    for (const ParameterChange& change : changes)
        ParameterChangeCommand::Submit(
            new CMD_ParameterChanged(m_element->GetOwner(), m_element->GetId(), { change }));
    ParameterChangeCommand::Write(*m_element, changes, true);
}

PnlElemPropList::PnlElemPropList(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL)
{
    SetSizer(new wxBoxSizer(wxVERTICAL));
}

void PnlElemPropList::Rebuild(ABCDFile* file)
{
    Freeze();
    DestroyChildren();
    m_rows.clear();
    m_file = file;
    if (file)
        AddElements(file->elements());
    AlignLabels();
    Layout();
    GetSizer()->FitInside(this);
    SetScrollRate(5, 5);
    Thaw();
}

void PnlElemPropList::AddElements(const std::list<ABCD::Element*>& elements)
{
    for (ABCD::Element* element : elements) {
        auto* row = new ABCDDoubleCtrl(this, element);
        row->AddLayout(element->GetLayout());
        row->RefreshValues();
        m_rows.push_back(row);
        GetSizer()->Add(row, 0, 0, 0);
        if (const auto* group = dynamic_cast<const ABCD::Group*>(element))
            AddElements(group->elements());
    }
}

void PnlElemPropList::AlignLabels()
{
    int width = 0;
    for (const ABCDDoubleCtrl* row : m_rows)
        width = std::max(width, row->GetNameLabel()->GetBestSize().x);
    for (ABCDDoubleCtrl* row : m_rows) {
        wxStaticText* label = row->GetNameLabel();
        label->SetMinSize(wxSize(width, label->GetBestSize().y));
        row->Layout();
        row->GetSizer()->SetSizeHints(row);
    }
}

void PnlElemPropList::RefreshValues()
{
    const bool stale = std::any_of(m_rows.begin(), m_rows.end(),
        [this](const ABCDDoubleCtrl* row) { return !m_file || !m_file->IsValidChild(row->GetElement()); });
    if (stale) {
        Rebuild(m_file);
        return;
    }
    for (ABCDDoubleCtrl* row : m_rows)
        row->RefreshValues();
}
