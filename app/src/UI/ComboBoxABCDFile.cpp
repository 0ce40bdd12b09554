#include "UI/ComboBoxABCDFile.h"

#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "ResonaraModel/ABCDGroup.h"
#include "ResonaraModel/ABCDNames.h"

#include <algorithm>
#include <set>
#include <tinyxml.h>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/wupdlock.h>

namespace {

// Two spaces per level of the tree and of the layout.
const wxString Step = "  ";
// The column every entry keeps for an icon, and the least height of an entry with one.
constexpr int IconColumn = 37;
constexpr int IconRowHeight = 32;

wxString Utf8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

class EntryBuilder {
public:
    EntryBuilder(unsigned char options, std::vector<ComboBoxABCDFile::Entry>& entries)
        : m_options(options)
        , m_entries(entries)
    {
    }

    void AddElement(ABCD::Element* element, wxString indent)
    {
        const ABCD::ElementConstructor* type = element->GetConstructor();
        const wxString caption = type ? Utf8(type->GetCaption()) : wxString();
        Add(element, wxString(), indent + Utf8(element->GetName()) + " (" + caption + ")");
        indent += Step;
        if (!(m_options & ComboBoxABCDFile::ELEMENTS_ONLY))
            ParseLayout(element, element->GetLayout(), indent);
        auto* group = dynamic_cast<ABCD::Group*>(element);
        if (group && !group->IsHidden())
            for (ABCD::Element* child : group->elements())
                AddElement(child, indent);
    }

    void Add(ABCD::Element* element, const wxString& parameter, wxString text)
    {
        while (!m_texts.insert(text).second)
            text += ' ';
        m_entries.push_back({ element, parameter, text });
    }

private:
    void ParseLayout(ABCD::Element* element, const TiXmlElement* node, const wxString& indent)
    {
        if (!node)
            return;
        const std::string& kind = node->ValueStr();
        if (kind == ABCD::LAYOUT_ELEMENT || kind == ABCD::LAYOUT_GROUP || kind == ABCD::LAYOUT_VARS) {
            for (const TiXmlElement* child = node->FirstChildElement(); child;
                 child = child->NextSiblingElement())
                ParseLayout(element, child, indent + Step);
            return;
        }
        const char* name = node->Attribute("name");
        if ((kind == ABCD::LAYOUT_DOUBLE || kind == ABCD::LAYOUT_INT) && name)
            Add(element, Utf8(name), indent + Utf8(name));
    }

    unsigned char m_options;
    std::vector<ComboBoxABCDFile::Entry>& m_entries;
    std::set<wxString> m_texts;
};

} // namespace

std::vector<ComboBoxABCDFile::Entry> ComboBoxABCDFile::BuildEntries(
    const ABCDFile& file, unsigned char options)
{
    std::vector<Entry> entries;
    EntryBuilder builder(options, entries);
    if (options & EMPTY_ENTRY)
        builder.Add(nullptr, wxString(), wxString());
    for (ABCD::Element* element : file.elements())
        builder.AddElement(element, wxString());
    return entries;
}

ComboBoxABCDFile::ItemPlacement ComboBoxABCDFile::PlaceItem(
    wxDC& dc, const wxString& text, const wxRect& row, const wxIcon& icon)
{
    ItemPlacement placement;
    size_t leading = 0;
    while (leading < text.length() && wxIsspace(text[leading]))
        ++leading;
    const int indent = leading ? dc.GetTextExtent(wxString(' ', leading)).x : 0;
    placement.label = text;
    placement.label.Trim(true).Trim(false);
    if (icon.IsOk())
        placement.icon = wxPoint(row.x + indent, row.y + (row.height - icon.GetHeight()) / 2);
    const int labelHeight = dc.GetTextExtent(placement.label).y;
    placement.text = wxPoint(row.x + indent + IconColumn, row.y + (row.height - labelHeight) / 2);
    return placement;
}

ComboBoxABCDFile::ComboBoxABCDFile(unsigned char options)
    : m_options(options)
{
}

ComboBoxABCDFile::ComboBoxABCDFile(unsigned char options, wxWindow* parent, wxWindowID id,
    const wxString& value, const wxPoint& pos, const wxSize& size, long style)
    : m_options(options)
{
    Create(parent, id, value, pos, size, 0, nullptr, style);
}

void ComboBoxABCDFile::Clear()
{
    m_elems.clear();
    wxOwnerDrawnComboBox::Clear();
}

void ComboBoxABCDFile::SetFile(ABCDFile* file)
{
    wxWindowUpdateLocker frozen(this);
    ABCD::Element* element = GetSelectedElement();
    const wxString parameter = GetSelectedParameter();
    SetSelection(wxNOT_FOUND);
    Clear();
    if (!file)
        return;
    wxArrayString texts;
    for (const Entry& entry : BuildEntries(*file, m_options)) {
        Item item { entry.element, entry.parameter, wxIcon() };
        if (entry.element && entry.parameter.empty() && entry.element->GetConstructor())
            item.icon.CopyFromBitmap(
                wxBitmap(ABCD::ElementManager::Get().GetImage(entry.element->GetConstructor())));
        m_elems.push_back(item);
        texts.push_back(entry.text);
    }
    if (!texts.empty())
        Append(texts);
    Select(element, parameter);
}

void ComboBoxABCDFile::RetainElements(const std::list<ABCD::Element*>& elements)
{
    wxWindowUpdateLocker frozen(this);
    ABCD::Element* element = GetSelectedElement();
    const wxString parameter = GetSelectedParameter();
    SetSelection(wxNOT_FOUND);
    for (size_t i = m_elems.size(); i-- > 0;) {
        ABCD::Element* e = m_elems[i].element;
        if (e && std::find(elements.begin(), elements.end(), e) == elements.end()) {
            m_elems.erase(m_elems.begin() + i);
            Delete(static_cast<unsigned>(i));
        }
    }
    Select(element, parameter);
}

void ComboBoxABCDFile::Select(ABCD::Element* element, const wxString& parameter)
{
    for (size_t i = 0; i < m_elems.size(); ++i) {
        if (m_elems[i].element == element && m_elems[i].parameter == parameter) {
            SetSelection(static_cast<int>(i));
            return;
        }
    }
    if ((m_options & EMPTY_ENTRY) && !m_elems.empty())
        SetSelection(0);
}

const ComboBoxABCDFile::Item* ComboBoxABCDFile::SelectedItem() const
{
    const int selected = GetSelection();
    if (selected < 0 || static_cast<size_t>(selected) >= m_elems.size())
        return nullptr;
    return &m_elems[static_cast<size_t>(selected)];
}

ABCD::Element* ComboBoxABCDFile::GetSelectedElement() const
{
    const Item* item = SelectedItem();
    return item ? item->element : nullptr;
}

wxString ComboBoxABCDFile::GetSelectedParameter() const
{
    const Item* item = SelectedItem();
    return item ? item->parameter : wxString();
}

void ComboBoxABCDFile::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int) const
{
    if (item < 0 || static_cast<size_t>(item) >= m_elems.size() || static_cast<unsigned>(item) >= GetCount())
        return;
    const wxIcon& icon = m_elems[static_cast<size_t>(item)].icon;
    const ItemPlacement placement = PlaceItem(dc, GetString(static_cast<unsigned>(item)), rect, icon);
    if (icon.IsOk())
        dc.DrawIcon(icon, placement.icon);
    dc.DrawText(placement.label, placement.text);
}

wxCoord ComboBoxABCDFile::OnMeasureItem(size_t item) const
{
    const wxCoord height = wxOwnerDrawnComboBox::OnMeasureItem(item);
    if (item >= m_elems.size() || !m_elems[item].icon.IsOk())
        return height;
    return std::max(height, static_cast<wxCoord>(IconRowHeight));
}

wxCoord ComboBoxABCDFile::OnMeasureItemWidth(size_t item) const
{
    if (item >= GetCount())
        return wxOwnerDrawnComboBox::OnMeasureItemWidth(item);
    wxString text = GetString(static_cast<unsigned>(item));
    text.Trim(true);
    return GetTextExtent(text).x + IconColumn;
}
