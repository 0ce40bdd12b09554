/*
 * Shows labels without a background of their own: the label windows paint nothing, and
 * PaintTransparentStaticTextChilds draws their texts over the background of the window that holds
 * them.
 */
#include "wxQZ/UI/TransparentStaticText.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

namespace wxQZ {

TransparentStaticText::TransparentStaticText(wxWindow* parent, int id, const wxString& label,
    const wxPoint& pos, const wxSize& size, long style, const wxString& name)
{
    Create(parent, id, label, pos, size, style, name);
}

bool TransparentStaticText::Create(wxWindow* parent, int id, const wxString& label, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
{
    const bool created = wxGenericStaticText::Create(
        parent, id, label, pos, size, style | wxTRANSPARENT_WINDOW | wxFULL_REPAINT_ON_RESIZE, name);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_ERASE_BACKGROUND, &TransparentStaticText::OnErase, this);
    // Bound handlers come before the generic label's own, which is never reached.
    Bind(wxEVT_PAINT, &TransparentStaticText::OnPaint, this);
    return created;
}

void TransparentStaticText::OnErase(wxEraseEvent&)
{
}

void TransparentStaticText::OnPaint(wxPaintEvent&)
{
    // Creating the paint DC marks the area as painted; without it Windows would keep sending paint
    // events.
    wxPaintDC dc(this);
}

void PaintTransparentStaticTextChilds(wxWindow& window, wxDC& dc)
{
    const wxSize size = window.GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return;
    wxBitmap picture(size.x, size.y);
    wxMemoryDC memory(picture);

    // The window's own erase handlers draw into the bitmap through the event's DC, so the texts
    // lie on that background and the target gets one finished picture.
    wxEraseEvent erase(window.GetId(), &memory);
    erase.SetEventObject(&window);
    window.GetEventHandler()->ProcessEvent(erase);

    for (wxWindow* child : window.GetChildren()) {
        auto* label = dynamic_cast<TransparentStaticText*>(child);
        if (!label)
            continue;
        memory.SetFont(label->GetFont());
        // Child positions are in the parent's client coordinates, which are the bitmap's as well.
        memory.DrawText(label->GetLabel(), label->GetPosition());
    }
    dc.Blit(0, 0, size.x, size.y, &memory, 0, 0, wxCOPY);
}

} // namespace wxQZ
