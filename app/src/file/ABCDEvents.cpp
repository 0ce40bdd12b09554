#include "file/ABCDEvents.h"

// Defined in this order in one place, so the types exist before any panel subscribes.
wxDEFINE_EVENT(wxEVT_ABCDFILE_OPENED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_ABCDFILE_SAVED_AS, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_ABCDFILE_CLOSING, wxNotifyEvent);
wxDEFINE_EVENT(wxEVT_ABCDFILE_CLOSED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_ABCDFILE_ACTIVATED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_ABCDFILE_MODIFIED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_ABCDELEMENT_SELECT, ABCDElementEvent);

ABCDElementEvent::ABCDElementEvent(wxEventType type, int id)
    : wxCommandEvent(type, id)
{
}
