#include "UI/ComboBoxABCDFile.h"

#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "ResonaraModel/ABCDGroup.h"
#include "ResonaraModel/ABCDNames.h"
#include "UI/ShownName.h"
#include "UI/TextWidths.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <tinyxml.h>
#include <unordered_map>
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
        Add(element, wxString(), indent + ShownName(element->GetName()) + " (" + caption + ")");
        if (!(m_options & ComboBoxABCDFile::ELEMENTS_ONLY))
            for (const LayoutParameter& parameter : ParametersOf(element->GetLayout()))
                Add(element, parameter.name, indent + parameter.text);
        auto* group = dynamic_cast<ABCD::Group*>(element);
        if (group && !group->IsHidden()) {
            indent += Step;
            for (ABCD::Element* child : group->elements())
                AddElement(child, indent);
        }
    }

    // The entries of the element and what is listed under it.
    std::size_t Count(ABCD::Element* element)
    {
        std::size_t count = 1;
        if (!(m_options & ComboBoxABCDFile::ELEMENTS_ONLY))
            count += ParametersOf(element->GetLayout()).size();
        auto* group = dynamic_cast<ABCD::Group*>(element);
        if (group && !group->IsHidden())
            for (ABCD::Element* child : group->elements())
                count += Count(child);
        return count;
    }

    void Reserve(std::size_t count) { m_taken.reserve(count); }

    void Add(ABCD::Element* element, const wxString& parameter, const wxString& text)
    {
        // A text asked for again goes on from the suffix it got last: every shorter one is
        // taken already. Each parameter of a long chain of elements of one type is asked
        // for once per element, and trying every suffix from none made the list's filling
        // grow with the cube of the chain's length.
        const auto [asked, first] = m_taken.try_emplace(text, 1);
        if (first) {
            m_entries.push_back({ element, parameter, text });
            return;
        }
        std::size_t& next = asked->second;
        wxString unique = text + Suffix(next);
        while (!m_taken.try_emplace(unique, 1).second)
            unique = text + Suffix(++next);
        ++next;
        m_entries.push_back({ element, parameter, unique });
    }

private:
    // A numeric parameter a layout declares: its name, and its entry's text below the
    // element's indent.
    struct LayoutParameter {
        wxString name;
        wxString text;
    };

    // Elements of one type share their layout, read once.
    const std::vector<LayoutParameter>& ParametersOf(const TiXmlElement* layout)
    {
        const auto [found, added] = m_layouts.try_emplace(layout);
        if (added)
            ParseLayout(layout, Step, found->second);
        return found->second;
    }

    static void ParseLayout(
        const TiXmlElement* node, const wxString& indent, std::vector<LayoutParameter>& parameters)
    {
        if (!node)
            return;
        const std::string& kind = node->ValueStr();
        if (kind == ABCD::LAYOUT_ELEMENT || kind == ABCD::LAYOUT_GROUP || kind == ABCD::LAYOUT_VARS) {
            for (const TiXmlElement* child = node->FirstChildElement(); child;
                 child = child->NextSiblingElement())
                ParseLayout(child, indent + Step, parameters);
            return;
        }
        const char* name = node->Attribute("name");
        if ((kind == ABCD::LAYOUT_DOUBLE || kind == ABCD::LAYOUT_INT) && name)
            parameters.push_back({ Utf8(name), indent + Utf8(name) });
    }

    // What makes the n-th text of the same letters unique: n spaces, drawn as nothing. A
    // text repeated more often than a real set-up repeats one gets a short code of tabs and
    // spaces instead, also drawn as nothing: n spaces for each of a long chain's elements
    // would take memory that grows with the square of the chain's length.
    static wxString Suffix(std::size_t n)
    {
        if (n <= MaxSpaces)
            return wxString(' ', n);
        wxChar code[1 + 8 * sizeof n];
        std::size_t length = 0;
        code[length++] = '\t';
        for (; n; n >>= 1)
            code[length++] = (n & 1) ? '\t' : ' ';
        return wxString(code, length);
    }
    static constexpr std::size_t MaxSpaces = 16;

    unsigned char m_options;
    std::vector<ComboBoxABCDFile::Entry>& m_entries;
    // The toolkit's hash of a string hashes a copy of it.
    struct TextHash {
        std::size_t operator()(const wxString& text) const
        {
            return std::hash<std::wstring_view>()(std::wstring_view(text.wx_str(), text.length()));
        }
    };

    // Every text listed, with the suffix to try first when it is asked for again.
    std::unordered_map<wxString, std::size_t, TextHash> m_taken;
    std::unordered_map<const TiXmlElement*, std::vector<LayoutParameter>> m_layouts;
};

} // namespace

std::vector<ComboBoxABCDFile::Entry> ComboBoxABCDFile::BuildEntries(
    const ABCDFile& file, unsigned char options)
{
    std::vector<Entry> entries;
    EntryBuilder builder(options, entries);
    // The toolkit's strings are copied, not moved, as a vector grows.
    std::size_t count = 1;
    for (ABCD::Element* element : file.elements())
        count += builder.Count(element);
    entries.reserve(count);
    builder.Reserve(count);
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
    m_labelWidths.clear();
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
    const std::vector<Entry> entries = BuildEntries(*file, m_options);
    wxArrayString texts;
    texts.reserve(entries.size());
    m_elems.reserve(entries.size());
    // Elements of one type share their icon: an icon of its own for each of a long
    // chain's elements held a picture per element.
    std::map<const ABCD::ElementConstructor*, wxIcon> icons;
    for (const Entry& entry : entries) {
        Item item { entry.element, entry.parameter, wxIcon() };
        const ABCD::ElementConstructor* type = entry.element ? entry.element->GetConstructor() : nullptr;
        if (type && entry.parameter.empty()) {
            const auto [shared, added] = icons.emplace(type, wxIcon());
            if (added)
                shared->second.CopyFromBitmap(wxBitmap(ABCD::ElementManager::Get().GetImage(type)));
            item.icon = shared->second;
        }
        m_elems.push_back(item);
        texts.push_back(entry.text);
    }
    MeasureLabels(texts);
    if (!texts.empty())
        Append(texts);
    Select(element, parameter);
}

void ComboBoxABCDFile::MeasureLabels(const wxArrayString& texts)
{
    // The list measures every entry as it opens or is laid out, for its widest: a long
    // chain's hundred thousand labels, each measured as a whole, took seconds. Estimates
    // from the widths of the characters do for all but the widest few.
    TextWidths widths(*this);
    std::vector<std::pair<int, wxString>> estimates;
    for (wxString text : texts) {
        text.Trim(true);
        const auto [label, added] = m_labelWidths.try_emplace(text, 0);
        if (added) {
            label->second = widths.Estimate(text) + IconColumn;
            estimates.emplace_back(label->second, text);
        }
    }
    const std::size_t whole = std::min(TextWidths::MeasuredWhole, estimates.size());
    std::partial_sort(estimates.begin(), estimates.begin() + whole, estimates.end(),
        [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < whole; ++i)
        m_labelWidths[estimates[i].second] = widths.Exact(estimates[i].second) + IconColumn;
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
    const auto [measured, added] = m_labelWidths.try_emplace(text, 0);
    if (added)
        measured->second = GetTextExtent(text).x + IconColumn;
    return measured->second;
}
