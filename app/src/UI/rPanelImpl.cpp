/*
 * Draws the background of a tree or list control when it is erased, and refreshes the whole
 * control on scrolling and resizing.
 */
#include "UI/rPanelImpl.h"

#include "UI/PanelPainting.h"

#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>

template<class T>
void rPanelImpl<T>::PaintBackground(wxDC& dc)
{
    PaintPanelBackground(dc, m_gradient);
}

template<class T>
void rPanelImpl<T>::OnEraseBackground(wxEraseEvent& event)
{
    if (wxDC* dc = event.GetDC()) {
        PaintBackground(*dc);
        return;
    }
    wxClientDC dc(this);
    PaintBackground(dc);
}

template<class T>
void rPanelImpl<T>::OnScrollOrSize(wxEvent& event)
{
    this->Refresh(true);
    // Lets the control's own handlers still see the event; without this it would not scroll or lay
    // itself out.
    event.Skip();
}

template<class T>
void rPanelImpl<T>::BindScrollAndSize()
{
    for (const auto& type : { wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
             wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
             wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE })
        this->Bind(type, &rPanelImpl::OnScrollOrSize, this);
    this->Bind(wxEVT_SIZE, &rPanelImpl::OnScrollOrSize, this);
}

// The template's bodies are in this source file, so each base class used needs its instantiation
// here to link.
template class rPanelImpl<wxTreeCtrl>;
template class rPanelImpl<wxListCtrl>;
