/*
 * Offers a document's elements, each followed by its numeric layout parameters unless
 * ELEMENTS_ONLY is set, as indented rows of a drop-down list. SetFile flattens the element tree
 * into m_items, and the selection, texts, icons and row heights all go by index into it. The popup
 * keeps no entries of its own: it asks the box for count, heights and drawing, and hands a picked
 * row to Choose, which sends the event. Items hold plain pointers to elements and to parameters
 * cached in m_layouts, so GetString and GetIcon first check that the element is still in the file.
 */
#include "UI/ComboBoxABCDFile.h"

#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "ResonaraModel/ABCDGroup.h"
#include "ResonaraModel/ABCDNames.h"
#include "UI/ShownName.h"
#include "UI/TextWidths.h"

#include <algorithm>
#include <cstddef>
#include <tinyxml.h>
#include <utility>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/odcombo.h>
#include <wx/settings.h>
#include <wx/vlbox.h>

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

wxString Indent(unsigned depth)
{
    return wxString(' ', 2 * static_cast<std::size_t>(depth));
}

// The label of an element's own entry.
wxString ElementLabel(const ABCD::Element& element)
{
    const ABCD::ElementConstructor* type = element.GetConstructor();
    return ShownName(element.GetName()) + " (" + (type ? Utf8(type->GetCaption()) : wxString()) + ")";
}

} // namespace

// The list that drops down: as many rows as the box has entries, each drawn by the box
// when it comes into view.
class ComboBoxABCDFile::Popup : public wxVListBox, public wxComboPopup {
public:
    explicit Popup(ComboBoxABCDFile& owner)
        : m_owner(owner)
    {
    }

    bool Create(wxWindow* parent) override
    {
        if (!wxVListBox::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxWANTS_CHARS))
            return false;
        Bind(wxEVT_MOTION, &Popup::OnMotion, this);
        Bind(wxEVT_LEFT_UP, &Popup::OnLeftUp, this);
        Bind(wxEVT_KEY_DOWN, &Popup::OnKey, this);
        return true;
    }

    wxWindow* GetControl() override { return this; }
    // The selection is an index held by the box, and two entries may read alike, so a text handed
    // in here selects nothing.
    void SetStringValue(const wxString&) override { }
    wxString GetStringValue() const override
    {
        const int selected = m_owner.GetSelection();
        return selected < 0 ? wxString() : m_owner.GetString(static_cast<unsigned>(selected));
    }

    void OnPopup() override
    {
        // The count is taken at each opening, because the box may have been refilled since the
        // last one.
        SetItemCount(m_owner.GetCount());
        const int selected = m_owner.GetSelection();
        wxVListBox::SetSelection(selected);
        if (selected >= 0)
            ScrollToRow(static_cast<size_t>(selected));
    }

    wxSize GetAdjustedSize(int minWidth, int prefHeight, int maxHeight) override
    {
        // The rows down to the most the screen takes: a long document's list is not summed
        // whole.
        const int most = prefHeight > 0 ? std::min(prefHeight, maxHeight) : maxHeight;
        // Starts with two pixels for the border. With a limit of 100 and rows of 32 the sum runs
        // 2, 34, 66, 98, 130 and stops there, and the size returned is cut to 100.
        int height = 2;
        for (size_t i = 0; i < m_owner.GetCount() && height < most; ++i)
            height += m_owner.OnMeasureItem(i);
        const int scrollBar = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
        return wxSize(std::max(minWidth, m_owner.m_widest + scrollBar + 4), std::min(height, most));
    }

    void PaintComboControl(wxDC& dc, const wxRect& rect) override
    {
        int flags = wxODCB_PAINTING_CONTROL;
        if (m_owner.ShouldDrawFocus())
            flags |= wxODCB_PAINTING_SELECTED;
        m_owner.PrepareBackground(dc, rect, flags);
        dc.DrawRectangle(rect);
        // With nothing selected only the background is painted.
        if (m_owner.GetSelection() >= 0)
            m_owner.OnDrawItem(dc, rect, m_owner.GetSelection(), flags);
    }

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override
    {
        // The box's OnDrawItem sets no colour, so the one for a highlighted or a plain row has to
        // be chosen before the call.
        dc.SetTextForeground(wxSystemSettings::GetColour(IsSelected(n) ? wxSYS_COLOUR_HIGHLIGHTTEXT : wxSYS_COLOUR_LISTBOXTEXT));
        m_owner.OnDrawItem(dc, rect, static_cast<int>(n), IsSelected(n) ? wxODCB_PAINTING_SELECTED : 0);
    }
    wxCoord OnMeasureItem(size_t n) const override { return m_owner.OnMeasureItem(n); }

private:
    void OnMotion(wxMouseEvent& event)
    {
        const int row = VirtualHitTest(event.GetY());
        // Hovering moves the highlight of the list only; the box's own selection changes once a
        // row is picked.
        if (row >= 0 && row != wxVListBox::GetSelection())
            wxVListBox::SetSelection(row);
        event.Skip();
    }
    void OnLeftUp(wxMouseEvent& event)
    {
        const int row = VirtualHitTest(event.GetY());
        if (row >= 0)
            Picked(row);
    }
    void OnKey(wxKeyEvent& event)
    {
        switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            // With no row highlighted this passes -1, which closes the list and chooses nothing.
            Picked(wxVListBox::GetSelection());
            break;
        case WXK_ESCAPE:
            Dismiss();
            break;
        default:
            // Skipped so that the list box still gets its arrow and page keys.
            event.Skip();
        }
    }
    void Picked(int row)
    {
        // The list closes before the choice is announced, so a handler that refills the box does
        // not do it under an open list.
        Dismiss();
        if (row >= 0)
            m_owner.Choose(row);
    }

    ComboBoxABCDFile& m_owner;
};

// Turns a text's leading blanks into a pixel offset that moves icon and label together. With
// blanks 4 pixels wide, four of them in a row at x 0 put the icon at 16 and the label at 16 + 37 =
// 53.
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
    // The icon column is added even without an icon, so labels of the same depth line up.
    placement.text = wxPoint(row.x + indent + IconColumn, row.y + (row.height - labelHeight) / 2);
    return placement;
}

ComboBoxABCDFile::ComboBoxABCDFile(
    unsigned char options, wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : m_options(options)
{
    Create(parent, id, wxString(), pos, size, wxCB_READONLY);
    // The combo control owns the popup from here on; the popup in turn refers back to this box.
    SetPopupControl(new Popup(*this));
}

ComboBoxABCDFile::~ComboBoxABCDFile() = default;

void ComboBoxABCDFile::Clear()
{
    m_file = nullptr;
    m_items.clear();
    m_items.shrink_to_fit();
    // Items point at parameters stored here, so the two are emptied together. The icons in m_icons
    // belong to element types, not to the file, and stay.
    m_layouts.clear();
    m_selection = wxNOT_FOUND;
    m_widest = 0;
    Refresh();
}

void ComboBoxABCDFile::SetFile(ABCDFile* file)
{
    // The selection is noted before Clear loses it. The old pointer is only compared with the new
    // entries in Select, not followed, so its element may be gone by now.
    ABCD::Element* element = GetSelectedElement();
    const wxString parameter = GetSelectedParameter();
    if (IsPopupShown())
        Dismiss();
    Clear();
    if (!file)
        return;
    // Has to be set before MeasureWidest: GetString gives empty texts while there is no file.
    m_file = file;
    // Counted first: a long chain's list is not moved as it grows.
    std::size_t count = (m_options & EMPTY_ENTRY) ? 1 : 0;
    for (ABCD::Element* child : file->elements())
        count += Count(child);
    m_items.reserve(count);
    if (m_options & EMPTY_ENTRY)
        m_items.push_back(Item());
    for (ABCD::Element* child : file->elements())
        AddElement(child, 0);
    MeasureWidest();
    Select(element, parameter);
}

// Appends the element, then its parameters, then its children one level deeper. The address of a
// parameter stays good while m_layouts grows, since map entries do not move and a parsed list is
// not changed again.
void ComboBoxABCDFile::AddElement(ABCD::Element* element, unsigned depth)
{
    m_items.push_back({ element, nullptr, depth });
    if (!(m_options & ELEMENTS_ONLY))
        for (const LayoutParameter& parameter : ParametersOf(element->GetLayout()))
            m_items.push_back({ element, &parameter, depth });
    auto* group = dynamic_cast<ABCD::Group*>(element);
    // A hidden group is listed itself, but what it holds is not.
    if (group && !group->IsHidden())
        for (ABCD::Element* child : group->elements())
            AddElement(child, depth + 1);
}

// Has to follow the same rules as AddElement, or the reserved size is off. An element with three
// parameters counts 4, and a group without parameters holding two such elements counts 1 + 4 + 4 =
// 9; with ELEMENTS_ONLY that group counts 3.
std::size_t ComboBoxABCDFile::Count(ABCD::Element* element)
{
    std::size_t count = 1;
    if (!(m_options & ELEMENTS_ONLY))
        count += ParametersOf(element->GetLayout()).size();
    auto* group = dynamic_cast<ABCD::Group*>(element);
    if (group && !group->IsHidden())
        for (ABCD::Element* child : group->elements())
            count += Count(child);
    return count;
}

// Parses a layout on first sight and keeps the result under its pointer, so elements with the same
// layout share one list. A null layout gets an empty list.
const std::vector<ComboBoxABCDFile::LayoutParameter>& ComboBoxABCDFile::ParametersOf(const TiXmlElement* layout)
{
    const auto [found, added] = m_layouts.try_emplace(layout);
    if (!added)
        return found->second;
    std::vector<LayoutParameter>& parameters = found->second;
    // The lambda gets itself as an argument in order to recurse. Containers only deepen the
    // indent, named doubles and ints become parameters, and other nodes are passed over.
    const auto parse = [&parameters](const auto& self, const TiXmlElement* node, const wxString& indent) -> void {
        if (!node)
            return;
        const std::string& kind = node->ValueStr();
        if (kind == ABCD::LAYOUT_ELEMENT || kind == ABCD::LAYOUT_GROUP || kind == ABCD::LAYOUT_VARS) {
            for (const TiXmlElement* child = node->FirstChildElement(); child; child = child->NextSiblingElement())
                self(self, child, indent + Step);
            return;
        }
        const char* name = node->Attribute("name");
        if ((kind == ABCD::LAYOUT_DOUBLE || kind == ABCD::LAYOUT_INT) && name)
            parameters.push_back({ Utf8(name), indent + Utf8(name) });
    };
    // Starting at one step, a parameter directly inside a container at the root is indented by
    // four blanks, and one in a group below that by six.
    parse(parse, layout, Step);
    return parameters;
}

// Reads names without asking Present, so the listed elements must exist when this runs. SetFile
// has just filled the list by then, and RetainElements has dropped what its caller did not name.
void ComboBoxABCDFile::MeasureWidest()
{
    // A long chain's hundred thousand labels, each measured as a whole, took seconds:
    // estimates from the widths of the characters do for all but the widest few, which
    // are kept as they come. The parameters' texts are few, shared by every element of a
    // type, and the type's caption is measured once for all its elements.
    TextWidths widths(*this);
    const int space = widths.Estimate(" ");
    // Keyed by the address of a parameter or a type; elements without a type share the null key
    // and its empty brackets.
    std::unordered_map<const void*, int> shared;
    const auto sharedWidth = [&](const void* key, const wxString& text) {
        const auto [known, added] = shared.try_emplace(key, 0);
        if (added)
            known->second = widths.Estimate(text);
        return known->second;
    };
    // The widest estimates so far, narrowest first.
    std::vector<std::pair<int, unsigned>> widest;
    // Reversed on purpose: the standard heap keeps its largest in front, and this order puts the
    // narrowest there, the one to give up next.
    const auto narrower = [](const auto& a, const auto& b) { return a.first > b.first; };
    for (unsigned i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (!item.element)
            continue;
        int width = space * 2 * static_cast<int>(item.depth);
        if (item.parameter) {
            width += sharedWidth(item.parameter, item.parameter->text);
        } else {
            const ABCD::ElementConstructor* type = item.element->GetConstructor();
            width += widths.Estimate(ShownName(item.element->GetName()))
                + sharedWidth(type, " (" + (type ? Utf8(type->GetCaption()) : wxString()) + ")");
        }
        // Once the heap is full, an entry no wider than its narrowest cannot get in.
        if (widest.size() == TextWidths::MeasuredWhole && width <= widest.front().first)
            continue;
        widest.emplace_back(width, i);
        std::push_heap(widest.begin(), widest.end(), narrower);
        // The newcomer goes in first and the narrowest then leaves. If three were kept, 40, 50 and
        // 60 joined by 55 would become 50, 55 and 60.
        if (widest.size() > TextWidths::MeasuredWhole) {
            std::pop_heap(widest.begin(), widest.end(), narrower);
            widest.pop_back();
        }
    }
    m_widest = 0;
    // The estimates only pick the candidates; the width kept is measured on the whole text.
    for (const auto& [estimate, item] : widest)
        m_widest = std::max(m_widest, OnMeasureItemWidth(item));
}

void ComboBoxABCDFile::RetainElements(const std::list<ABCD::Element*>& elements)
{
    ABCD::Element* element = GetSelectedElement();
    const wxString parameter = GetSelectedParameter();
    if (IsPopupShown())
        Dismiss();
    // Erasing shifts the indexes, so the old one is dropped here and looked up again by element
    // and parameter below.
    m_selection = wxNOT_FOUND;
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                      [&elements](const Item& item) {
                          // The empty entry has no element and stays, which keeps it at index 0
                          // for Select to fall back on.
                          return item.element
                              && std::find(elements.begin(), elements.end(), item.element) == elements.end();
                      }),
        m_items.end());
    MeasureWidest();
    Select(element, parameter);
}

// Selects the first entry that matches both element and parameter; an empty parameter means the
// element's own entry. Without a match the empty entry is taken if the box has one, otherwise the
// selection stays as it was, which both callers have already reset.
void ComboBoxABCDFile::Select(ABCD::Element* element, const wxString& parameter)
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (item.element == element
            && (item.parameter ? item.parameter->name == parameter : parameter.empty())) {
            SetSelection(static_cast<int>(i));
            return;
        }
    }
    if ((m_options & EMPTY_ENTRY) && !m_items.empty())
        SetSelection(0);
}

void ComboBoxABCDFile::SetSelection(int n)
{
    // An index outside the list clears the selection. No event is sent from here, so code may set
    // the selection without setting off handlers.
    m_selection = n >= 0 && static_cast<size_t>(n) < m_items.size() ? n : wxNOT_FOUND;
    Refresh();
}

// The user's way to select: unlike SetSelection it sends wxEVT_COMBOBOX, even when the same entry
// is picked again.
void ComboBoxABCDFile::Choose(int n)
{
    SetSelection(n);
    if (m_selection == wxNOT_FOUND)
        return;
    wxCommandEvent event(wxEVT_COMBOBOX, GetId());
    event.SetEventObject(this);
    event.SetInt(m_selection);
    event.SetString(GetString(static_cast<unsigned>(m_selection)));
    HandleWindowEvent(event);
}

ABCD::Element* ComboBoxABCDFile::GetSelectedElement() const
{
    return m_selection >= 0 ? GetElement(static_cast<unsigned>(m_selection)) : nullptr;
}

wxString ComboBoxABCDFile::GetSelectedParameter() const
{
    return m_selection >= 0 ? GetParameter(static_cast<unsigned>(m_selection)) : wxString();
}

// Has to be asked before an entry's element is followed, since the list can outlast an element
// removed from the file.
bool ComboBoxABCDFile::Present(const Item& item) const
{
    return item.element && m_file && m_file->IsValidChild(item.element);
}

wxString ComboBoxABCDFile::GetString(unsigned n) const
{
    if (n >= m_items.size() || !Present(m_items[n]))
        return wxString();
    const Item& item = m_items[n];
    // A parameter's text already carries its layout indent, and the element's depth comes on top:
    // at depth 1, a text with four blanks is shown with six.
    return Indent(item.depth) + (item.parameter ? item.parameter->text : ElementLabel(*item.element));
}

ABCD::Element* ComboBoxABCDFile::GetElement(unsigned n) const
{
    // Present is not asked here, so the pointer alone does not tell that the element is still in
    // the file.
    return n < m_items.size() ? m_items[n].element : nullptr;
}

wxString ComboBoxABCDFile::GetParameter(unsigned n) const
{
    return n < m_items.size() && m_items[n].parameter ? m_items[n].parameter->name : wxString();
}

wxIcon ComboBoxABCDFile::GetIcon(unsigned n) const
{
    if (n >= m_items.size() || m_items[n].parameter || !Present(m_items[n]))
        return wxIcon();
    const ABCD::ElementConstructor* type = m_items[n].element->GetConstructor();
    if (!type)
        return wxIcon();
    // The image is converted once for each type and shared by all entries of that type.
    const auto [shared, added] = m_icons.try_emplace(type);
    if (added)
        shared->second.CopyFromBitmap(wxBitmap(ABCD::ElementManager::Get().GetImage(type)));
    return shared->second;
}

// Compares addresses without following them; null finds the empty entry.
bool ComboBoxABCDFile::Lists(const ABCD::Element* element) const
{
    return std::any_of(
        m_items.begin(), m_items.end(), [element](const Item& item) { return item.element == element; });
}

// Serves both the rows of the list and the closed control, so a selected entry keeps its indent
// there too.
void ComboBoxABCDFile::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int) const
{
    if (item < 0 || static_cast<size_t>(item) >= m_items.size())
        return;
    const unsigned n = static_cast<unsigned>(item);
    const wxIcon icon = GetIcon(n);
    const ItemPlacement placement = PlaceItem(dc, GetString(n), rect, icon);
    if (icon.IsOk())
        dc.DrawIcon(icon, placement.icon);
    dc.DrawText(placement.label, placement.text);
}

wxCoord ComboBoxABCDFile::OnMeasureItem(size_t item) const
{
    if (item >= m_items.size())
        return -1;
    const wxCoord height = GetCharHeight() + 4;
    if (m_items[item].parameter || !m_items[item].element)
        return height;
    // Element rows leave room for an icon: with a character height of 17 a parameter's row takes
    // 21 and an element's 32.
    return std::max(height, static_cast<wxCoord>(IconRowHeight));
}

wxCoord ComboBoxABCDFile::OnMeasureItemWidth(size_t item) const
{
    if (item >= m_items.size())
        return -1;
    wxString text = GetString(static_cast<unsigned>(item));
    // Only the right end is trimmed, because the leading blanks are the indent PlaceItem will use.
    // A text 120 pixels wide needs 120 + 37 = 157.
    text.Trim(true);
    return GetTextExtent(text).x + IconColumn;
}

wxSize ComboBoxABCDFile::DoGetBestSize() const
{
    // The whole of the widest entry beside the button. The toolkit finds the button's size
    // through the best size: asking it for that here would never end.
    return m_items.empty() ? wxComboCtrl::DoGetBestSize() : GetSizeFromTextSize(m_widest);
}
