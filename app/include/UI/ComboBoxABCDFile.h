#pragma once

#include <list>
#include <unordered_map>
#include <vector>
#include <wx/icon.h>
#include <wx/odcombo.h>

class ABCDFile;

namespace ABCD {
class Element;
}

// A read-only list of a document's elements as an indented tree, each element with its
// type's icon and, unless the options say otherwise, under each element the numeric
// parameters its layout declares. The user picks an element or one parameter of an
// element; the choice survives refills as long as that entry is still listed.
class ComboBoxABCDFile : public wxOwnerDrawnComboBox {
public:
    // Options, fixed at construction.
    static constexpr unsigned char ELEMENTS_ONLY = 1; // no parameter entries
    static constexpr unsigned char EMPTY_ENTRY = 2; // an empty first entry, and the fallback of Select

    // One entry: an element (empty parameter) or one of its parameters; the empty entry
    // has no element. Its text is indented by two spaces per level and unique in the list.
    struct Entry {
        ABCD::Element* element = nullptr;
        wxString parameter;
        wxString text;
    };

    struct Item {
        ABCD::Element* element = nullptr;
        wxString parameter;
        wxIcon icon;
    };

    // Where an entry is drawn in a row: icon and label, and the label without its indent.
    struct ItemPlacement {
        wxString label;
        wxPoint icon;
        wxPoint text;
    };

    // The entries of a document in list order.
    static std::vector<Entry> BuildEntries(const ABCDFile& file, unsigned char options);
    // The icon column lies after the text's indent, measured in the context's font; the
    // label follows 37 pixels further, both centred in the row.
    static ItemPlacement PlaceItem(wxDC& dc, const wxString& text, const wxRect& row, const wxIcon& icon);

    explicit ComboBoxABCDFile(unsigned char options);
    ComboBoxABCDFile(unsigned char options, wxWindow* parent, wxWindowID id,
        const wxString& value = wxString(), const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxCB_READONLY);

    // Lists `file` (nothing for null) and selects the previous choice again.
    void SetFile(ABCDFile* file);
    // Keeps only the entries of the given elements (and the empty entry) and selects the
    // previous choice again.
    void RetainElements(const std::list<ABCD::Element*>& elements);
    // The first entry of that element and parameter (the element's own entry for an empty
    // parameter); when none: the empty entry if there is one, else the selection stays.
    void Select(ABCD::Element* element, const wxString& parameter);
    using wxOwnerDrawnComboBox::Select;
    ABCD::Element* GetSelectedElement() const;
    wxString GetSelectedParameter() const;
    void Clear() override;

    unsigned char GetOptions() const { return m_options; }
    const std::vector<Item>& GetItems() const { return m_elems; }

    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    wxCoord OnMeasureItem(size_t item) const override;
    wxCoord OnMeasureItemWidth(size_t item) const override;

private:
    const Item* SelectedItem() const;
    // Keeps the widths of the labels of these entries for the list's measuring.
    void MeasureLabels(const wxArrayString& texts);

    unsigned char m_options;
    std::vector<Item> m_elems;
    // The widths of the labels listed, by label: a long chain's elements list the same
    // parameter labels over and over.
    mutable std::unordered_map<wxString, wxCoord> m_labelWidths;
};
