#include "UI/PnlElemPropList.h"

#include "UI/ShownName.h"
#include "UI/TextWidths.h"
#include "file/ABCDFileManager.h"

#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <tinyxml.h>
#include <unordered_set>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/window.h>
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

void ShowStoredText(wxTextCtrl& field, const std::string& stored)
{
    field.SetEditable(FitsEditor(stored));
    field.ChangeValue(EditedText(stored));
    if (!field.HasFocus())
        field.SetInsertionPoint(0);
}

std::vector<ListedParameter> ListedParameters(const TiXmlElement* layout)
{
    std::vector<ListedParameter> listed;
    if (layout)
        WalkListed(layout, listed);
    return listed;
}

ABCDDoubleCtrl::ABCDDoubleCtrl(wxWindow* parent, ABCD::Element* element, int editorWidth)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE)
    , m_element(element)
    , m_editorWidth(editorWidth)
{
    WXQZ_ASSERT(element, "a row shows an element");
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_label = new wxStaticText(this, wxID_ANY, element ? ShownName(element->GetName()) : wxString());
    sizer->Add(m_label, 0, wxALL, 5);
    SetSizer(sizer);
}

void ABCDDoubleCtrl::AddLayout(const TiXmlElement* layout)
{
    AddEditors(ListedParameters(layout));
}

void ABCDDoubleCtrl::AddEditors(const std::vector<ListedParameter>& listed)
{
    for (const ListedParameter& entry : listed) {
        auto* editor
            = new wxQZ::TextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
        if (m_editorWidth > 0)
            editor->SetMinSize(wxSize(m_editorWidth, -1));
        editor->extend(std::make_unique<wxQZ::DoubleTextCtrlExtension>());
        // The signal dies with the editor, which the row outlives.
        editor->textChangedSignal().connect([this] { Apply(); });
        m_editors[entry.name] = editor;
        m_fields.push_back(editor);
        m_listed.push_back(entry);
        GetSizer()->Add(editor, 1, wxEXPAND | wxALL, 5);
        editor->SetToolTip(entry.caption);
    }
}

void ABCDDoubleCtrl::ShowElement(ABCD::Element* element, const std::vector<ListedParameter>& listed)
{
    WXQZ_ASSERT(element, "a row shows an element");
    m_element = element;
    if (listed != m_listed) {
        for (wxQZ::TextCtrl* field : m_fields) {
            GetSizer()->Detach(field);
            field->Destroy();
        }
        m_fields.clear();
        m_editors.clear();
        m_listed.clear();
        AddEditors(listed);
    }
    m_label->SetLabel(ShownName(element->GetName()));
    RefreshValues();
}

void ABCDDoubleCtrl::Release()
{
    m_element = nullptr;
    // A field that loses the focus later must find nothing to commit.
    for (wxQZ::TextCtrl* field : m_fields)
        field->ChangeValue(wxString());
}

std::string ABCDDoubleCtrl::Stored(const wxString& name) const
{
    std::string value;
    m_element->GetParameter(name.utf8_string(), value, false);
    return value;
}

void ABCDDoubleCtrl::ShowEvaluation(wxQZ::TextCtrl& editor, const wxString& name) const
{
    editor.SetErrorTip(wxString::FromUTF8(m_element->GetErrors(name.utf8_string())));
}

void ABCDDoubleCtrl::RefreshValues()
{
    if (!m_element)
        return;
    const wxString name = ShownName(m_element->GetName());
    if (m_label->GetLabel() != name)
        m_label->SetLabel(name);
    for (const auto& [parameter, editor] : m_editors)
        ShowStoredText(*editor, Stored(parameter));
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->SetToolTip(m_fields[i]->IsEditable() ? m_listed[i].caption : TooLongToEdit());
    for (const auto& [parameter, editor] : m_editors)
        ShowEvaluation(*editor, parameter);
}

void ABCDDoubleCtrl::Apply()
{
    if (!m_element)
        return;
    // A field that shows its text cut takes no typing, and what it shows is not the text.
    std::map<wxString, wxString> shown;
    for (const auto& [name, editor] : m_editors)
        if (editor->IsEditable())
            shown[name] = editor->GetValue();
    const std::vector<ParameterChange> changes = CollectParameterChanges(
        shown, [this](const wxString& name) { return wxString::FromUTF8(Stored(name)); });
    if (changes.empty())
        return;
    for (const ParameterChange& change : changes)
        ParameterChangeCommand::Submit(
            new CMD_ParameterChanged(m_element->GetOwner(), m_element->GetId(), { change }));
    ParameterChangeCommand::Write(*m_element, changes, true);
}

void ABCDDoubleCtrl::CommitPending()
{
    for (wxQZ::TextCtrl* field : m_fields)
        field->applyValueAndNotify();
}

void ABCDDoubleCtrl::SetLabelWidth(int width)
{
    m_label->SetMinSize(wxSize(width, m_label->GetBestSize().y));
    Layout();
}

namespace {

// The gap around a label or an editor in a row.
constexpr int Border = 5;

// Spare rows out of sight that may wait for rows of their kind: while fewer wait, a row
// of a kind none of them shows is made anew rather than taken from another kind.
constexpr std::size_t SpareRowsKept = 4;

} // namespace

PnlElemPropList::PnlElemPropList(wxWindow* parent)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL)
{
    // Every row is as high as a row with an editor, and every editor as wide as this one.
    auto* probe = new wxQZ::TextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0);
    const wxSize editor = probe->GetBestSize();
    probe->Destroy();
    m_editorWidth = editor.x;
    m_rowHeight = editor.y + 2 * Border;
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        PlaceRows();
    });
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        if (event.IsShown() && m_placePending)
            PlaceRows();
    });
}

void PnlElemPropList::SetFile(ABCDFile* file)
{
    if (file != m_file || (file && m_rows.empty() && !file->elements().empty()))
        Rebuild(file);
}

void PnlElemPropList::Rebuild(ABCDFile* file)
{
    Freeze();
    ++m_generation;
    ReleaseShown();
    m_rows.clear();
    m_listedByLayout.clear();
    // The same document rebuilt after a change of its tree keeps its place.
    if (file != m_file)
        Scroll(0, 0);
    m_file = file;
    if (file)
        Collect(file->elements());
    MeasureRows();
    PlaceRows();
    Thaw();
}

void PnlElemPropList::AddElements(const std::list<ABCD::Element*>& elements)
{
    Freeze();
    Collect(elements);
    MeasureRows();
    PlaceRows();
    Thaw();
}

void PnlElemPropList::Collect(const std::list<ABCD::Element*>& elements)
{
    for (ABCD::Element* element : elements) {
        m_rows.push_back({ element, &Listed(*element) });
        if (const auto* group = dynamic_cast<const ABCD::Group*>(element))
            Collect(group->elements());
    }
}

const std::vector<ListedParameter>& PnlElemPropList::Listed(const ABCD::Element& element)
{
    const TiXmlElement* layout = element.GetLayout();
    const auto found = m_listedByLayout.find(layout);
    if (found != m_listedByLayout.end())
        return found->second;
    return m_listedByLayout.emplace(layout, ListedParameters(layout)).first->second;
}

void PnlElemPropList::MeasureRows()
{
    TextWidths widths(*this);
    std::vector<std::pair<int, const ABCD::Element*>> estimates;
    estimates.reserve(m_rows.size());
    for (const Row& row : m_rows)
        estimates.emplace_back(widths.Estimate(ShownName(row.element->GetName())), row.element);
    const std::size_t measured = std::min(TextWidths::MeasuredWhole, estimates.size());
    std::partial_sort(estimates.begin(), estimates.begin() + measured, estimates.end(),
        [](const auto& a, const auto& b) { return a.first > b.first; });
    m_labelWidth = 0;
    for (std::size_t i = 0; i < measured; ++i)
        m_labelWidth = std::max({ m_labelWidth, estimates[i].first,
            widths.Exact(ShownName(estimates[i].second->GetName())) });

    std::size_t editors = 0;
    for (const auto& [layout, listed] : m_listedByLayout)
        editors = std::max(editors, listed.size());
    const int width = m_labelWidth + 2 * Border + static_cast<int>(editors) * (m_editorWidth + 2 * Border);
    SetScrollRate(Border, m_rowHeight);
    SetVirtualSize(width, static_cast<int>(m_rows.size()) * m_rowHeight);
}

void PnlElemPropList::ReleaseShown()
{
    for (const auto& [index, row] : m_shown) {
        row->Release();
        row->Hide();
        m_spare.push_back(row);
    }
    m_shown.clear();
}

void PnlElemPropList::ScrollWindow(int, int, const wxRect*)
{
    PlaceRows();
}

void PnlElemPropList::PlaceRows()
{
    // A page behind another one gets its editors when it is shown: made for every opened
    // document, they would cost a short document's open more than all the rest of it.
    if (!IsShown()) {
        m_placePending = true;
        return;
    }
    m_placePending = false;
    int viewX = 0;
    int viewY = 0;
    GetViewStart(&viewX, &viewY);
    const std::size_t first = std::min(static_cast<std::size_t>(std::max(viewY, 0)), m_rows.size());
    const int height = std::max(GetClientSize().y, 0);
    const std::size_t last = std::min(m_rows.size(), first + static_cast<std::size_t>(height / m_rowHeight) + 2);

    // Edits in rows that go out of sight are committed while the rows still show their
    // elements. Committing refreshes the list, and a rebuild meanwhile places the rows
    // itself.
    const unsigned generation = m_generation;
    std::vector<ABCDDoubleCtrl*> leaving;
    for (const auto& [index, row] : m_shown)
        if (index < first || index >= last)
            leaving.push_back(row);
    for (ABCDDoubleCtrl* row : leaving)
        row->CommitPending();
    if (generation != m_generation)
        return;

    const wxWindow* focus = FindFocus();
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (it->first >= first && it->first < last) {
            ++it;
            continue;
        }
        if (focus && (focus == it->second || it->second->IsDescendant(const_cast<wxWindow*>(focus))))
            SetFocusIgnoringChildren();
        m_spare.push_back(it->second);
        it = m_shown.erase(it);
    }

    Freeze();
    for (std::size_t index = first; index < last; ++index) {
        ABCDDoubleCtrl*& row = m_shown[index];
        if (row)
            continue;
        const Row& shown = m_rows[index];
        // A row of the same kind keeps its editors: made anew for each line scrolled, they
        // would have the toolkit look up their fonts every time. A few rows more than are
        // in sight keep a spare of each kind that comes and goes.
        auto spare = std::find_if(m_spare.rbegin(), m_spare.rend(),
            [&shown](const ABCDDoubleCtrl* candidate) { return candidate->GetListed() == *shown.listed; });
        if (spare == m_spare.rend() && m_spare.size() >= SpareRowsKept)
            spare = m_spare.rbegin();
        if (spare == m_spare.rend()) {
            row = new ABCDDoubleCtrl(this, shown.element, m_editorWidth);
        } else {
            row = *spare;
            m_spare.erase(std::next(spare).base());
        }
        row->ShowElement(shown.element, *shown.listed);
        // A name renamed since the column was sized widens it.
        const int name = row->GetNameLabel()->GetBestSize().x;
        if (name > m_labelWidth) {
            m_labelWidth = name;
            for (const auto& [other, window] : m_shown)
                if (window)
                    window->SetLabelWidth(m_labelWidth);
        }
        row->SetLabelWidth(m_labelWidth);
    }
    for (ABCDDoubleCtrl* row : m_spare) {
        row->Release();
        row->Hide();
    }
    int widest = 0;
    for (const auto& [index, row] : m_shown) {
        const int y = static_cast<int>(index - first) * m_rowHeight;
        const int width = row->GetSizer()->GetMinSize().x;
        row->SetSize(-viewX * Border, y, width, m_rowHeight);
        // A row of the same size gets no size event, yet its editors may have changed.
        row->Layout();
        row->Show();
        widest = std::max(widest, width);
    }
    Thaw();
    // Editors made on a shown page may come out wider than the one measured before.
    if (widest > GetVirtualSize().x)
        SetVirtualSize(widest, GetVirtualSize().y);
}

std::vector<ABCDDoubleCtrl*> PnlElemPropList::GetShownRows() const
{
    std::vector<ABCDDoubleCtrl*> rows;
    for (const auto& [index, row] : m_shown)
        rows.push_back(row);
    return rows;
}

ABCDDoubleCtrl* PnlElemPropList::ShowRow(std::size_t row)
{
    if (row >= m_rows.size())
        return nullptr;
    int viewX = 0;
    GetViewStart(&viewX, nullptr);
    Scroll(viewX, static_cast<int>(row));
    PlaceRows();
    const auto found = m_shown.find(row);
    return found == m_shown.end() ? nullptr : found->second;
}

bool PnlElemPropList::ShownRowsStale() const
{
    if (m_shown.empty())
        return false;
    if (!m_file || !ABCDFileManager::Get().Contains(m_file))
        return true;
    std::unordered_set<const ABCD::Element*> missing;
    for (const auto& [index, row] : m_shown)
        missing.insert(row->GetElement());
    // One walk of the tree that ends as soon as every row in sight was met.
    std::vector<const ABCD::Group*> groups { m_file };
    while (!groups.empty() && !missing.empty()) {
        const ABCD::Group* group = groups.back();
        groups.pop_back();
        for (const ABCD::Element* element : group->elements()) {
            missing.erase(element);
            if (const auto* inner = dynamic_cast<const ABCD::Group*>(element))
                groups.push_back(inner);
        }
    }
    return !missing.empty();
}

void PnlElemPropList::RefreshValues()
{
    if (ShownRowsStale()) {
        Rebuild(ABCDFileManager::Get().Contains(m_file) ? m_file : nullptr);
        return;
    }
    for (const auto& [index, row] : m_shown)
        row->RefreshValues();
}
