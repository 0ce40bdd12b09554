#pragma once

#include "UI/rPanelImpl.h"

#include <memory>
#include <vector>
#include <wx/arrstr.h>
#include <wx/treectrl.h>

extern template class rPanelImpl<wxTreeCtrl>;

// The program's styled tree: the panel background behind the items, a grey hint while
// the tree is empty, a declared pop-up menu on a right click on an item (which gives the
// tree the keyboard focus, as a left click does), and an insertion marker that shows
// where dropped elements would go.
//
//   auto* tree = new rTreeCtrl(parent, wxID_ANY);
//   tree->SetHint("drag elements\ninto this window");
//   tree->SetContextMenu("FileContext");
//   tree->SetDropMarker(item, true);   // while a drag hovers before item
class rTreeCtrl : public rPanelImpl<wxTreeCtrl> {
public:
    rTreeCtrl();
    rTreeCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxTR_DEFAULT_STYLE,
        const wxValidator& validator = wxDefaultValidator, const wxString& name = wxTreeCtrlNameStr);

    ~rTreeCtrl() override;

    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxTR_DEFAULT_STYLE,
        const wxValidator& validator = wxDefaultValidator, const wxString& name = wxTreeCtrlNameStr);

    // Neither repaints.
    void SetHint(const wxString& text) { m_hint = text; }
    void SetContextMenu(const wxString& name) { m_menu = name; }

    // Marks the place before or after item, or, for an invalid item, after the last
    // visible item; repaints only when the place changed.
    void SetDropMarker(const wxTreeItemId& item, bool before);
    // Removes the marker and repaints.
    void ClearDropMarker();

    // Appends the path of every collapsed item that has children (see ItemPaths.h);
    // nothing without a root.
    void GetCollapsedPaths(wxArrayString& paths) const;
    // Collapses the items whose paths are listed and expands all others.
    void RestoreCollapsedPaths(const wxArrayString& paths);

    // Measures the labels of the items now. The toolkit measures every label it has not
    // measured yet in one go when a frozen tree thaws; a long fill measures in steps
    // instead, so that it can be stopped between them.
    void MeasureLabels(const std::vector<wxTreeItemId>& items);

    // Whether any item is selected, hidden ones too. Update passes ask on every turn: the
    // answer of a walk over the items is kept until the selection may have changed.
    bool HasSelection() const;
    void SelectItem(const wxTreeItemId& item, bool select = true) override;
    void SelectChildren(const wxTreeItemId& parent) override;
    void Unselect() override;
    void UnselectAll() override;
    void SetFocusedItem(const wxTreeItemId& item) override;
    void ClearFocusedItem() override;
    void Delete(const wxTreeItemId& item) override;
    void DeleteChildren(const wxTreeItemId& item) override;
    void DeleteAllItems() override;
    void Collapse(const wxTreeItemId& item) override;
    void CollapseAndReset(const wxTreeItemId& item) override;

    // The background and, while the tree has no items, the hint.
    void PaintBackground(wxDC& dc) override;
    // The insertion marker over the items, in client coordinates.
    void DrawDropMarker(wxDC& dc) const;
    // The last child of the root, descending into expanded items; invalid without one.
    wxTreeItemId GetLastVisibleItem() const;
    // Scrolls the focused item, if any, into view.
    void ShowFocusedItem();
    // Gives the item the focus and leaves the selection as it is: the toolkit's
    // SetFocusedItem selects an item, and does nothing to one already selected.
    void FocusKeepingSelection(const wxTreeItemId& item);

    void OnItemRightClick(wxTreeEvent& event);
    // The toolkit paints the items, then the marker is drawn over them.
    void OnPaint(wxPaintEvent& event);

    int m_markerPos = 0; // 0 none, 1 before m_markerItem, -1 after it
    wxTreeItemId m_markerItem; // invalid with a marker: after the last visible item
    wxString m_hint;
    wxString m_menu;

private:
    // Paints the items the update touches, as the toolkit does; false where the toolkit
    // must paint them itself.
    bool PaintRowsInSight();
    // What long fills learnt of the fonts' digits, kept from one step to the next.
    struct LabelFonts;
    std::unique_ptr<LabelFonts> m_labelFonts;
    // Whether an item below item, or item itself, is selected; stops at the first.
    bool AnySelected(const wxTreeItemId& item) const;
    void ForgetSelection(wxEvent& event);

    enum class Known { No, Selection, None };
    mutable Known m_selection = Known::No;
};
