#pragma once

#include "UI/rPanelImpl.h"

#include <wx/listctrl.h>

extern template class rPanelImpl<wxListCtrl>;

// The program's styled list: it paints itself completely, the panel background, the
// items' icons and word-wrapped labels and a drop bar, through one off-screen picture so
// nothing flickers; a grey hint while it holds few items, and a declared pop-up menu on
// a right click on an item. The items are painted in the list's inner window.
//
//   auto* list = new rListCtrl(parent, wxID_ANY);
//   list->m_gradient = false;
//   list->SetContextMenu("ElementsContext");
class rListCtrl : public rPanelImpl<wxListCtrl> {
public:
    rListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxLC_ICON,
        const wxValidator& validator = wxDefaultValidator, const wxString& name = wxListCtrlNameStr);

    // Neither repaints.
    void SetContextMenu(const wxString& name) { m_menu = name; }
    // The hint shows while the list holds at most maxCount items.
    void SetHint(const wxString& text, int maxCount)
    {
        m_hint = text;
        m_hintMaxCount = maxCount;
    }

    // A bar at the left edge of the item index, or, for the item count, at the right edge
    // of the last item; repaints when the index changed (and always at the end).
    void SetDropIndex(long index);
    void ClearDropIndex() { SetDropIndex(-1); }

    // The background and, while the list holds few items, the hint.
    void PaintBackground(wxDC& dc) override;
    void DrawDropIndex(wxDC& dc);
    // Where the item's icon (of that size; none for an empty size) and its label are
    // drawn, in the coordinates of the window that shows the items.
    bool ItemParts(long item, const wxSize& icon, wxRect& iconRect, wxRect& labelRect) const;

    void OnPaint(wxPaintEvent& event);
    void OnItemRightClick(wxListEvent& event);
    void OnSelectionChanged(wxListEvent& event);

    wxString m_hint;
    int m_hintMaxCount = 0;
    wxString m_menu;
    long m_dropIndex = -1; // -1: no bar

private:
    // The window that shows the items.
    wxWindow& Surface() const;
    // An item's rectangle of that part, in the coordinates of Surface().
    bool ItemRect(long item, int code, wxRect& rect) const;
};
