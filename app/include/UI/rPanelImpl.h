#pragma once

#include <wx/event.h>

class wxDC;
class wxEraseEvent;

// What the program's styled tree and list share: a background of their own behind the
// items (see PaintPanelBackground), painted again whenever the control scrolls or
// changes size, because it stays fixed to the visible area. T is the toolkit's tree or
// list control; the derived control binds the handlers on the window that shows its
// items.
template<class T>
class rPanelImpl : public T {
public:
    // Paints the background into dc; the controls add their hints.
    virtual void PaintBackground(wxDC& dc);

    // Paints the background into the event's drawing context (or onto the control when
    // it carries none) instead of letting the toolkit erase it.
    void OnEraseBackground(wxEraseEvent& event);
    void OnScrollOrSize(wxEvent& event);

    bool m_gradient = true; // false: a plain fill in the start colour

protected:
    // Binds OnScrollOrSize to every scroll event and the size event of the control.
    void BindScrollAndSize();
};
