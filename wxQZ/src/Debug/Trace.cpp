#include "wxQZ/Debug/Trace.h"

#include "wxQZ/Log/Log.h"

#include <array>
#include <cstdio>
#include <string>
#include <utility>

namespace wxQZ {

namespace {

// The time's part of a line: "HH:MM:SS.mmm", with its terminating zero.
std::array<char, 32> Stamp(const wxDateTime& when)
{
    // Every element of a document being loaded writes a line: the stamp is put together
    // directly rather than through the general date formatter, which costs more than the
    // rest of the line.
    const wxDateTime::Tm tm = when.GetTm();
    std::array<char, 32> text {};
    std::snprintf(text.data(), text.size(), "%02u:%02u:%02u.%03u", unsigned(tm.hour), unsigned(tm.min),
        unsigned(tm.sec), unsigned(tm.msec));
    return text;
}

} // namespace

wxString TraceTime(const wxDateTime& when)
{
    return wxString::FromAscii(Stamp(when).data());
}

std::string TraceHead(const wxDateTime& when, const char* function)
{
    std::string head = "[";
    head += Stamp(when).data();
    head += "] [";
    head += function;
    head += "]: ";
    return head;
}

namespace {

// Trace lines come by the hundred while the user works: they are there to be read when
// looked for and never take the log window's page from what the user is reading.
constexpr long TraceFlags = Log::NO_RAISE;

} // namespace

void TraceLine(const wxString& text) noexcept
{
    try {
        Log::Get().Message(Log::CONTEXT_DEBUG, Log::LOG, text, TraceFlags, Log::STYLE_BY_SEVERITY);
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
            Log::CONTEXT_DEBUG, Log::LOG, std::move(makeText), TraceFlags, Log::STYLE_BY_SEVERITY);
    } catch (...) {
        // A diagnostic line is never worth failing the code that writes it.
    }
}

} // namespace wxQZ
