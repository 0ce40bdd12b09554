/*
 * Defines the event types and class for selecting or right-clicking a log item; Clone lets
 * wxWidgets queue a copy.
 */
#include "wxQZ/Log/Log.h"

namespace wxQZ {

wxDEFINE_EVENT(wxEVT_LOG_ITEM_SELECTED, LogSelectedEvent);
wxDEFINE_EVENT(wxEVT_LOG_ITEM_RIGHT_CLICK, LogSelectedEvent);

LogSelectedEvent::LogSelectedEvent(wxEventType eventType, int id)
    : wxCommandEvent(eventType, id)
{
}

LogSelectedEvent::~LogSelectedEvent() = default;

wxEvent* LogSelectedEvent::Clone() const
{
    return new LogSelectedEvent(*this);
}

} // namespace wxQZ
