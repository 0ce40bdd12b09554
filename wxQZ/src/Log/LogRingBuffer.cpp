/*
 * Keeps the newest log messages in a fixed number of slots, overwriting the oldest. OnLogEvent
 * fills the slots, getEvents puts them back in order of arrival, and toString turns that list into
 * text.
 */
#include "wxQZ/Log/LogRingBuffer.h"

#include <locale>
#include <sstream>

namespace wxQZ {

LogRingBuffer::LogEventCopy::LogEventCopy(const LogEvent& event)
    : context(event.GetContext())
    , type(event.GetType())
    , text(event.GetString())
{
}

LogRingBuffer::LogRingBuffer(long context, unsigned capacity)
    : m_context(context)
    , m_slots(capacity > 0 ? capacity : 1)
{
    Bind(wxEVT_LOG_MESSAGE, &LogRingBuffer::OnLogEvent, this);
    Log::RegisterHandler(this);
}

LogRingBuffer::~LogRingBuffer()
{
    Log::UnregisterHandler(this);
}

void LogRingBuffer::OnLogEvent(LogEvent& event)
{
    // Recording never counts as handling, so the log can still keep the message for another
    // handler.
    event.Skip();
    if (event.GetContext() >= 0 && m_context >= 0 && event.GetContext() != m_context)
        return;
    m_slots[m_next] = LogEventCopy(event);
    if (++m_next == m_slots.size()) {
        m_next = 0;
        ++m_rounds;
    }
}

std::vector<LogRingBuffer::LogEventCopy> LogRingBuffer::getEvents() const
{
    if (m_rounds == 0)
        return { m_slots.begin(), m_slots.begin() + m_next };
    // After the first wrap m_next points at the oldest entry. With three slots and messages A, B,
    // C, D, D replaces A, m_next is 1, and the result is B, C, D.
    std::vector<LogEventCopy> events(m_slots.begin() + m_next, m_slots.end());
    events.insert(events.end(), m_slots.begin(), m_slots.begin() + m_next);
    return events;
}

std::string LogRingBuffer::toString() const
{
    // Indexed by severity, so the order must follow the values from Log::LOG to Log::FATAL.
    static const char* const words[] = { "LOG", "WARNING", "ERROR", "FATAL" };
    std::ostringstream text;
    // Keeps digit grouping of the global locale out of the numbers.
    text.imbue(std::locale::classic());
    for (const LogEventCopy& event : getEvents()) {
        text << '[' << event.context << "] ";
        if (event.type >= Log::LOG && event.type <= Log::FATAL)
            text << words[event.type];
        else
            text << "SEVERITY(" << event.type << ')';
        text << ": " << event.text.utf8_string() << '\n';
    }
    return text.str();
}

} // namespace wxQZ
