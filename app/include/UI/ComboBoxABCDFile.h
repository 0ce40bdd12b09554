#pragma once

#include <list>
#include <map>
#include <unordered_map>
#include <vector>
#include <wx/combo.h>
#include <wx/dc.h>
#include <wx/icon.h>

class ABCDFile;
class TiXmlElement;

namespace ABCD {
class Element;
class ElementConstructor;
} // namespace ABCD

// A read-only list of a document's elements as an indented tree, each element with its
// type's icon and, unless the options say otherwise, under each element the numeric
// parameters its layout declares. The user picks an element or one parameter of an
// element; the choice survives refills as long as that entry is still listed.
//
// The list keeps of each entry only its element, its parameter and its depth; an entry's
// text and icon are made when it is drawn. A long document's list costs a few bytes an
// entry, well below what the element tree pays for the same elements, and entries are
// told apart by their place in the list, so two of the same text never get mixed up.
class ComboBoxABCDFile : public wxComboCtrl {
public:
    // Options, fixed at construction.
    static constexpr unsigned char ELEMENTS_ONLY = 1; // no parameter entries
    static constexpr unsigned char EMPTY_ENTRY = 2; // an empty first entry, and the fallback of Select

    // Where an entry is drawn in a row: icon and label, and the label without its indent.
    struct ItemPlacement {
        wxString label;
        wxPoint icon;
        wxPoint text;
    };

    // The icon column lies after the text's indent, measured in the context's font; the
    // label follows 37 pixels further, both centred in the row.
    static ItemPlacement PlaceItem(wxDC& dc, const wxString& text, const wxRect& row, const wxIcon& icon);

    ComboBoxABCDFile(unsigned char options, wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize);
    ~ComboBoxABCDFile() override;

    // Lists `file` (nothing for null) and selects the previous choice again.
    void SetFile(ABCDFile* file);
    // Keeps only the entries of the given elements (and the empty entry) and selects the
    // previous choice again.
    void RetainElements(const std::list<ABCD::Element*>& elements);
    // The first entry of that element and parameter (the element's own entry for an empty
    // parameter); when none: the empty entry if there is one, else the selection stays.
    void Select(ABCD::Element* element, const wxString& parameter);
    ABCD::Element* GetSelectedElement() const;
    wxString GetSelectedParameter() const;
    // No entries, no document.
    void Clear() override;

    unsigned char GetOptions() const { return m_options; }

    // The entries, in list order.
    unsigned GetCount() const { return static_cast<unsigned>(m_items.size()); }
    // An entry's text: two spaces per level of the tree and of the layout, then the
    // element's name and its type's caption in brackets, or the parameter's name. Empty
    // for the empty entry and for an element no longer in the document.
    wxString GetString(unsigned n) const;
    ABCD::Element* GetElement(unsigned n) const;
    // Empty for an element's own entry.
    wxString GetParameter(unsigned n) const;
    // The type's icon for an element's own entry; none for the others.
    wxIcon GetIcon(unsigned n) const;
    // Whether the element has an entry.
    bool Lists(const ABCD::Element* element) const;
    // The index of the selected entry, wxNOT_FOUND for none.
    int GetSelection() const { return m_selection; }
    // Selects an entry (wxNOT_FOUND: none) without telling anyone, as the toolkit's lists do.
    void SetSelection(int n);
    using wxComboCtrl::GetSelection;
    using wxComboCtrl::SetSelection;
    // The user's choice of entry n: selected, and told as wxEVT_COMBOBOX.
    void Choose(int n);

    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const;
    // -1 for an index out of range.
    wxCoord OnMeasureItem(size_t item) const;
    wxCoord OnMeasureItemWidth(size_t item) const;

protected:
    wxSize DoGetBestSize() const override;

private:
    class Popup;

    // A numeric parameter a layout declares: its name, and its entry's text below the
    // element's indent.
    struct LayoutParameter {
        wxString name;
        wxString text;
    };

    struct Item {
        ABCD::Element* element = nullptr; // null only for the empty entry
        const LayoutParameter* parameter = nullptr; // null for the element's own entry
        unsigned depth = 0;
    };

    void AddElement(ABCD::Element* element, unsigned depth);
    // The entries of the element and of what is listed under it.
    std::size_t Count(ABCD::Element* element);
    const std::vector<LayoutParameter>& ParametersOf(const TiXmlElement* layout);
    // Whether the entry's element is still one of the listed document's.
    bool Present(const Item& item) const;
    // The widest entry's width, icon column included: estimated for every element from its
    // characters' widths, measured for the widest few.
    void MeasureWidest();

    unsigned char m_options;
    ABCDFile* m_file = nullptr;
    std::vector<Item> m_items;
    int m_selection = wxNOT_FOUND;
    int m_widest = 0;
    // Elements of one type share their layout, read once per filling; entries point into it.
    std::unordered_map<const TiXmlElement*, std::vector<LayoutParameter>> m_layouts;
    // Elements of one type share their icon.
    mutable std::map<const ABCD::ElementConstructor*, wxIcon> m_icons;
};
