#pragma once

#include "wxQZ/Export.h"

#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/string.h>

namespace wxQZ {

// A time as trace lines show it: "HH:MM:SS.mmm".
WXQZ_API wxString TraceTime(const wxDateTime& when = wxDateTime::UNow());

// Sends a finished trace line to the log's "Debug" context as a plain message. Never
// fails towards its caller.
WXQZ_API void TraceLine(const wxString& text) noexcept;

} // namespace wxQZ

// Writes a progress or diagnostic line to the log's "Debug" context, like a printf:
//   WXQZ_TRACE("load plugins from %s", folder);
// gives "[14:05:09.007] [LoadPlugins]: load plugins from ...". The format must be a
// string literal; the line carries the time and the short name of the calling function.
#define WXQZ_TRACE(format, ...)                                                                              \
    ::wxQZ::TraceLine(::wxString::Format(                                                                    \
        ::wxGetTranslation(wxS("[%s] [%s]: ") format), ::wxQZ::TraceTime(), __func__, ##__VA_ARGS__))
