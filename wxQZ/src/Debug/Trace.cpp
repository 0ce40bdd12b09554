#include "wxQZ/Debug/Trace.h"

#include "wxQZ/Log/Log.h"

namespace wxQZ {

wxString TraceTime(const wxDateTime& when)
{
    return when.Format("%H:%M:%S.%l");
}

void TraceLine(const wxString& text) noexcept
{
    try {
        Log::Get().Message(Log::CONTEXT_DEBUG, Log::LOG, text, 0, Log::STYLE_BY_SEVERITY);
    } catch (...) {
        // A diagnostic line is never worth failing the code that writes it.
    }
}

} // namespace wxQZ
