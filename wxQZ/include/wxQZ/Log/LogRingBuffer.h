#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Log/Log.h"

#include <cstdint>
#include <string>
#include <vector>
#include <wx/event.h>
#include <wx/string.h>

namespace wxQZ {

// Remembers the last messages of one context (all when negative) and renders them as
// text. It never counts as handling a message, and clearing the log leaves it alone.
class WXQZ_API LogRingBuffer : public wxEvtHandler {
public:
    struct WXQZ_API LogEventCopy {
        LogEventCopy() = default;
        explicit LogEventCopy(const LogEvent& event);

        long context = -1;
        int type = Log::FATAL;
        wxString text;
    };

    // A capacity of 0 is taken as 1.
    LogRingBuffer(long context, unsigned capacity);
    ~LogRingBuffer() override;
    LogRingBuffer(const LogRingBuffer&) = delete;
    LogRingBuffer& operator=(const LogRingBuffer&) = delete;

    void OnLogEvent(LogEvent& event);

    // The remembered messages, oldest first.
    std::vector<LogEventCopy> getEvents() const;

    // One line per message, oldest first: "[context] SEVERITY: text" in UTF-8.
    std::string toString() const;

private:
    long m_context;
    unsigned m_next = 0;
    std::uint32_t m_rounds = 0;
    std::vector<LogEventCopy> m_slots;
};

} // namespace wxQZ
