#pragma once

#include "wxQZ/Export.h"

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/string.h>

namespace wxQZ {

// A time as trace lines show it: "HH:MM:SS.mmm".
WXQZ_API wxString TraceTime(const wxDateTime& when = wxDateTime::UNow());

// Sends a finished trace line to the log's "Debug" context as a plain message that
// leaves the log window's page as it is. Never fails towards its caller.
WXQZ_API void TraceLine(const wxString& text) noexcept;

// Whether a trace line written now reaches a handler at once.
WXQZ_API bool TraceHeard() noexcept;

// Sends a trace line whose text is made only if it is ever delivered. Never fails
// towards its caller.
WXQZ_API void TraceLater(std::function<wxString()> makeText) noexcept;

// "[HH:MM:SS.mmm] [function]: ", the head of a trace line written at `when`.
WXQZ_API std::string TraceHead(const wxDateTime& when, const char* function);

// Writes the line WXQZ_TRACE would, with its text after the head put together by the
// caller (`makeText` gives it as UTF-8). Lines written for every element of a long
// document are cheaper so: the printf-like formatter and the conversions of the toolkit's
// strings cost more than the work they trace. `function` is a string literal; the text is
// made only if the line is ever delivered.
template<class MakeText>
void TraceDirect(const char* function, MakeText makeText) noexcept
{
    try {
        auto line = [when = wxDateTime::UNow(), function, makeText = std::move(makeText)] {
            return wxString::FromUTF8(TraceHead(when, function) + makeText());
        };
        if (TraceHeard())
            TraceLine(line());
        else
            TraceLater(std::move(line));
    } catch (...) {
        // A diagnostic line is never worth failing the code that writes it.
    }
}

namespace TraceDetail {

// What a trace line keeps of an argument until it is formatted: C strings are copied,
// since the buffer they point into may be gone by then.
template<class T>
const T& Kept(const T& value)
{
    return value;
}
inline wxString Kept(const char* text)
{
    return wxString(text);
}
inline wxString Kept(char* text)
{
    return wxString(text);
}
inline wxString Kept(const wchar_t* text)
{
    return wxString(text);
}

template<class... Args>
void Trace(const wxChar* format, const char* function, const Args&... args) noexcept
{
    // Most lines are written while nothing listens and are never read: those are only
    // formatted if a handler comes to receive them, stamped with the time they were written.
    try {
        if (TraceHeard()) {
            TraceLine(::wxString::Format(::wxGetTranslation(format), TraceTime(), function, args...));
            return;
        }
        TraceLater([format, function, when = wxDateTime::UNow(), kept = std::make_tuple(Kept(args)...)] {
            return std::apply(
                [&](const auto&... values) {
                    return ::wxString::Format(
                        ::wxGetTranslation(format), TraceTime(when), function, values...);
                },
                kept);
        });
    } catch (...) {
        // A diagnostic line is never worth failing the code that writes it.
    }
}

} // namespace TraceDetail

} // namespace wxQZ

// Writes a progress or diagnostic line to the log's "Debug" context, like a printf:
//   WXQZ_TRACE("load plugins from %s", folder);
// gives "[14:05:09.007] [LoadPlugins]: load plugins from ...". The format must be a
// string literal; the line carries the time and the short name of the calling function.
#define WXQZ_TRACE(format, ...) ::wxQZ::TraceDetail::Trace(wxS("[%s] [%s]: ") format, __func__, ##__VA_ARGS__)
