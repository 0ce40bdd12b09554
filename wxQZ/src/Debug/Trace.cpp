#include "wxQZ/Debug/Trace.h"

#include "wxQZ/Log/Log.h"

#include <utility>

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

bool TraceHeard() noexcept
{
    try {
        return !Log::Get().m_handlers.empty();
    } catch (...) {
        return false;
    }
}

void TraceLater(std::function<wxString()> makeText) noexcept
{
    try {
        Log::Get().DeferredMessage(
            Log::CONTEXT_DEBUG, Log::LOG, std::move(makeText), 0, Log::STYLE_BY_SEVERITY);
    } catch (...) {
        // A diagnostic line is never worth failing the code that writes it.
    }
}

} // namespace wxQZ
