#pragma once

#include "wxQZ/Log/Log.h"

#include <cstddef>
#include <wx/colour.h>
#include <wx/event.h>
#include <wx/string.h>

namespace wxQZ {

// The text colour of a log style: 1 blue, 2 red, 3 orange, anything else black.
wxColour LogStyleColour(int style);

// A message ends its line unless its flag 4 leaves the line open.
inline bool EndsLine(int flags)
{
    return !(flags & Log::NO_LINE_STAMP);
}

// A message as a text view shows it: the severity word unless flag 1 is set, the
// text, and a line end where the message ends its line.
wxString LogLine(int type, const wxString& text, int flags);

// The line ends in a message's LogLine, counted without making the line: of a long burst
// most lines are trimmed unseen.
std::size_t LineEndsIn(const wxString& text, int flags);

// Whether a view of viewContext (negative: all) shows a message of messageContext
// (negative: meant for every view).
inline bool ShowsContext(long viewContext, long messageContext)
{
    return viewContext < 0 || messageContext < 0 || viewContext == messageContext;
}

// The log offers every message to each view itself; a view that does not take one
// must not also hand it up to its parent windows.
inline void PassOn(wxEvent& event)
{
    event.StopPropagation();
    event.Skip();
}

} // namespace wxQZ
