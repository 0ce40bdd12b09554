#pragma once

#include "wxQZ/Debug/Trace.h"
#include "wxQZ/Log/Log.h"

#include <wx/intl.h>
#include <wx/string.h>

namespace wxQZ {

// The trace line of a step, named after the operation it belongs to; `format` has one
// place for `text`.
inline void DDETrace(const char* function, const wxString& format, const wxString& text)
{
    TraceLine(wxString::Format(wxGetTranslation("[%s] [%s]: ") + format, TraceTime(), function, text));
}

inline void DDELog(Log::Severity severity, const wxString& text)
{
    Log::Get().Message(Log::CONTEXT_APPLICATION, severity, text);
}

} // namespace wxQZ
