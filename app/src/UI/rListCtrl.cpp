#include "UI/rListCtrl.h"

#include "UI/PanelPainting.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wxQZ/UI/UIManager.h>

rListCtrl::rListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
    const wxValidator& validator, const wxString& name)
{
    Create(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE, validator, name);
    BindScrollAndSize();
    // The inner window is painted whole in OnPaint: nothing to erase first.
    Surface().SetBackgroundStyle(wxBG_STYLE_PAINT);
    Surface().Bind(wxEVT_PAINT, &rListCtrl::OnPaint, this);
    Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &rListCtrl::OnItemRightClick, this);
    Bind(wxEVT_LIST_ITEM_SELECTED, &rListCtrl::OnSelectionChanged, this);
    Bind(wxEVT_LIST_ITEM_DESELECTED, &rListCtrl::OnSelectionChanged, this);
}

wxWindow& rListCtrl::Surface() const
{
    return *GetTargetWindow();
}

bool rListCtrl::ItemRect(long item, int code, wxRect& rect) const
{
    if (!GetItemRect(item, rect, code))
        return false;
    // The list reports rectangles in its own coordinates; below a header the inner
    // window starts lower.
    rect.Offset(-Surface().GetPosition());
    return true;
}

bool rListCtrl::ItemParts(long item, const wxSize& icon, wxRect& iconRect, wxRect& labelRect) const
{
    if (HasFlag(wxLC_LIST) || HasFlag(wxLC_SMALL_ICON)) {
        wxRect bounds;
        if (!ItemRect(item, wxLIST_RECT_BOUNDS, bounds))
            return false;
        const ListItemPlacement placement = PlaceListItem(bounds, icon);
        iconRect = placement.icon;
        labelRect = placement.label;
        return true;
    }
    if (icon.x > 0 && !ItemRect(item, wxLIST_RECT_ICON, iconRect))
        return false;
    return ItemRect(item, wxLIST_RECT_LABEL, labelRect);
}

void rListCtrl::SetDropIndex(long index)
{
    if (index == m_dropIndex && index != GetItemCount())
        return;
    m_dropIndex = index;
    Refresh(true);
}

void rListCtrl::PaintBackground(wxDC& dc)
{
    PaintPanelBackground(dc, m_gradient);
    if (m_hint.empty() || GetItemCount() > m_hintMaxCount)
        return;
    const wxSize size = DrawingSize(dc);
    const wxSize text = dc.GetTextExtent(m_hint);
    dc.SetTextForeground(wxColour(200, 200, 200));
    dc.DrawText(m_hint, (size.x - text.x) / 2, (size.y - text.y) / 2);
}

void rListCtrl::DrawDropIndex(wxDC& dc)
{
    const long count = GetItemCount();
    if (count == 0 || m_dropIndex < 0)
        return;
    const bool atEnd = m_dropIndex >= count;
    wxRect rect;
    if (!ItemRect(atEnd ? count - 1 : m_dropIndex, wxLIST_RECT_BOUNDS, rect))
        return;
    const int x = atEnd ? rect.x + rect.width - 2 : rect.x - 1;
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(x, rect.y, 3, rect.height);
}

void rListCtrl::OnPaint(wxPaintEvent&)
{
    wxWindow& surface = Surface();
    wxPaintDC screen(&surface);
    const wxSize size = surface.GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    wxBitmap picture(size.x, size.y);
    wxMemoryDC dc(picture);
    dc.SetFont(GetFont());
    PaintBackground(dc);

    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxPen focusPen(*wxBLACK, 1, wxPENSTYLE_DOT);
    dc.SetBrush(*wxBLUE_BRUSH);
    dc.SetTextForeground(*wxBLACK);
    wxImageList* icons = GetImageList(wxIMAGE_LIST_NORMAL);
    for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_DONTCARE); i != -1;
         i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_DONTCARE)) {
        wxListItem item;
        item.SetId(i);
        item.SetMask(wxLIST_MASK_STATE | wxLIST_MASK_TEXT | wxLIST_MASK_IMAGE);
        item.SetStateMask(wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED | wxLIST_STATE_CUT);
        if (!GetItem(item))
            continue;
        const int image = item.GetImage();
        wxSize iconSize;
        if (icons && image >= 0 && image < icons->GetImageCount())
            icons->GetSize(image, iconSize.x, iconSize.y);
        wxRect iconRect, rect;
        if (!ItemParts(i, iconSize, iconRect, rect))
            continue;
        if (iconSize.x > 0)
            icons->Draw(image, dc, iconRect.x + (iconRect.width - iconSize.x) / 2,
                iconRect.y + (iconRect.height - iconSize.y) / 2, wxIMAGELIST_DRAW_TRANSPARENT);
        const bool selected = (item.GetState() & wxLIST_STATE_SELECTED) != 0;
        if (selected) {
            dc.SetPen((item.GetState() & wxLIST_STATE_FOCUSED) ? focusPen : *wxTRANSPARENT_PEN);
            dc.DrawRectangle(rect);
            dc.SetTextForeground(*wxWHITE);
        }
        DrawItemLabel(dc, item.GetText(), rect);
        if (selected)
            dc.SetTextForeground(*wxBLACK);
    }
    DrawDropIndex(dc);
    screen.Blit(0, 0, size.x, size.y, &dc, 0, 0, wxCOPY);
}

void rListCtrl::OnItemRightClick(wxListEvent& event)
{
    // A right click acts on the entry under the pointer: outside the selection it is
    // selected alone, a selected one keeps the selection. The toolkit's list does so
    // itself, except while no entry has the focus: it then tells the click first as one on
    // no entry, and then as one on the entry, which it adds to the selection. At the first
    // telling the entry is selected and focused here, so that the second finds it as
    // usual, and the menu opens once.
    int where = 0;
    const long entry = event.GetIndex() < 0 ? HitTest(event.GetPoint(), where) : -1;
    if (entry >= 0) {
        if (!GetItemState(entry, wxLIST_STATE_SELECTED))
            for (long row = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
                 row = GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
                SetItemState(row, 0, wxLIST_STATE_SELECTED);
        SetItemState(entry, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
            wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        return;
    }
    // The menu's entries are enabled by what the focused window may do: the click gives
    // the list the focus before the menu takes its state.
    SetFocus();
    if (m_menu.empty() || !wxQZ::UIManager::Get().PopupMenu(this, m_menu))
        event.Skip();
}

void rListCtrl::OnSelectionChanged(wxListEvent& event)
{
    event.Skip();
    Refresh(false);
}
