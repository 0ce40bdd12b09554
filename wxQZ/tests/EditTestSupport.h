#pragma once

#include <wx/event.h>
#include <wx/window.h>

// Input as the toolkit delivers it to the control's own handlers. True when a handler
// kept the event, false when it was passed on.
inline bool PressKey(wxWindow* window, int keyCode)
{
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = keyCode;
    event.SetId(window->GetId());
    event.SetEventObject(window);
    return window->GetEventHandler()->ProcessEvent(event);
}

inline bool TurnWheel(wxWindow* window, int rotation)
{
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.m_wheelRotation = rotation;
    event.m_wheelDelta = 120;
    event.m_linesPerAction = 3;
    event.SetId(window->GetId());
    event.SetEventObject(window);
    return window->GetEventHandler()->ProcessEvent(event);
}

inline void Focus(wxWindow* window, bool gained)
{
    wxFocusEvent event(gained ? wxEVT_SET_FOCUS : wxEVT_KILL_FOCUS, window->GetId());
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

inline void SendCommand(wxWindow* window, wxEventType type)
{
    wxCommandEvent event(type, window->GetId());
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}
