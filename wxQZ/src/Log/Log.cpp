#include "wxQZ/Log/Log.h"

#include "wxQZ/Log/LogRedirector.h"
#include "wxQZ/Prompt.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <unistd.h>
#include <utility>
#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

WXQZ_SINGLETON_INSTANCE(wxQZ::Log)

namespace wxQZ {

// Made while the library loads, in this order, before the severity words.
wxDEFINE_EVENT(wxEVT_LOG_PROCESS_MESSAGE, LogEvent);
wxDEFINE_EVENT(wxEVT_LOG_MESSAGE, LogEvent);
wxDEFINE_EVENT(wxEVT_LOG_CLEAR, LogEvent);

wxString Log::WARNINGSTR = wxGetTranslation("Warning");
wxString Log::ERRORSTR = wxGetTranslation("Error");

LogEvent::LogEvent(wxEventType eventType)
    : wxCommandEvent(eventType, 0)
{
}

LogEvent::~LogEvent() = default;

wxEvent* LogEvent::Clone() const
{
    return new LogEvent(*this);
}

namespace {

int StyleOfSeverity(int type)
{
    switch (type) {
    case Log::WARNING:
        return Log::STYLE_WARNING;
    case Log::ERROR:
    case Log::FATAL:
        return Log::STYLE_ERROR;
    default:
        return Log::STYLE_NORMAL;
    }
}

bool InContext(const LogEvent& event, long context)
{
    return context < 0 || event.GetContext() == context;
}

LogEvent MakeEvent(long context, int type, long flags, int style)
{
    LogEvent event(wxEVT_LOG_MESSAGE);
    event.SetContext(context);
    event.SetType(type);
    event.SetStyle(style < 0 ? StyleOfSeverity(type) : style);
    event.SetFlags(static_cast<int>(flags));
    return event;
}

} // namespace

Log::Log()
    : m_contexts { { "<any>", CONTEXT_ANY }, { "Application", CONTEXT_APPLICATION },
        { "", CONTEXT_APPLICATION }, { "Debug", CONTEXT_DEBUG } }
{
    RedirectWX(true);
}

Log::~Log()
{
    delete m_redirector;
}

long Log::NewContext(const wxString& name)
{
    for (const ContextEntry& entry : m_contexts)
        if (entry.name.IsSameAs(name, false))
            return entry.id;
    m_contexts.push_back({ name, ++m_nextContextId });
    return m_nextContextId;
}

wxString Log::GetContextName(long id) const
{
    if (id < 0)
        return m_contexts.front().name;
    for (const ContextEntry& entry : m_contexts)
        if (entry.id == id)
            return entry.name;
    return "<unknown>";
}

void Log::Message(long context, int type, const wxString& text, long flags, int style)
{
    LogEvent event = MakeEvent(context, type, flags, style);
    event.SetString(text);
    event.SetEventType(wxEVT_LOG_PROCESS_MESSAGE);
    ProcessEvent(event);

    event.SetEventType(wxEVT_LOG_MESSAGE);
    if (IsLocked() || !ProcessEvent(event))
        Keep(event);

    if (type == FATAL) {
        Prompt(text, wxGetTranslation("FATAL ERROR"), wxICON_ERROR);
        // Straight out: no shutdown run, no exit handlers, and no signal that the
        // crash handler would take for a crash.
        ::_exit(EXIT_FAILURE);
    }
}

void Log::DeferredMessage(long context, int type, TextMaker makeText, long flags, int style)
{
    // With no handler, nobody is offered the message now: it goes straight to the
    // pending list, where most such messages are dropped unread.
    if (!m_handlers.empty() || type == FATAL)
        Message(context, type, makeText(), flags, style);
    else
        Keep(MakeEvent(context, type, flags, style), std::move(makeText));
}

void Log::Keep(const LogEvent& event, TextMaker makeText)
{
    // A program that logs with nobody listening must not grow without end: the newest
    // messages are the ones worth showing when a view opens.
    if (m_pending.size() >= MAX_PENDING) {
        Dropped& dropped = m_dropped[m_pending.front().event.GetContext()];
        ++dropped.count;
        dropped.lastSerial = m_pending.front().serial;
        m_pending.pop_front();
    }
    m_pending.push_back({ m_nextSerial++, event, std::move(makeText) });
}

void Log::AnnounceDropped()
{
    for (const auto& [context, dropped] : m_dropped) {
        LogEvent notice = MakeEvent(context, WARNING, 0, STYLE_BY_SEVERITY);
        notice.SetString(wxString::Format(
            wxGetTranslation("%llu earlier messages were dropped while nothing received the log."),
            static_cast<unsigned long long>(dropped.count)));
        const std::uint64_t serial = dropped.lastSerial;
        const auto after = std::find_if(
            m_pending.begin(), m_pending.end(), [serial](const Pending& p) { return p.serial > serial; });
        m_pending.insert(after, { serial, notice, {} });
    }
    m_dropped.clear();
}

bool Log::IsHandler(wxEvtHandler* handler) const
{
    return std::find(m_handlers.begin(), m_handlers.end(), handler) != m_handlers.end();
}

bool Log::ProcessEvent(const LogEvent& event)
{
    // Handlers may register, unregister or die while they are being called: the round
    // goes over the list as it was, and skips a handler that has left it meanwhile.
    const HandlerList round = m_handlers;
    bool handled = false;
    try {
        for (wxEvtHandler* handler : round) {
            if (!IsHandler(handler))
                continue;
            LogEvent copy(event);
            handled = handler->ProcessEvent(copy) || handled;
        }
    } catch (...) {
        // A failing view must not take the logging caller down with it.
    }
    return handled;
}

Log::HandlerList::iterator Log::FindHandler(wxEvtHandler* handler)
{
    return std::find(m_handlers.begin(), m_handlers.end(), handler);
}

void Log::Flush(long context)
{
    if (IsLocked())
        return;
    // Pending messages are found again by their serial number after each delivery,
    // because a handler may log, flush or clear while it is being called.
    std::uint64_t last = 0;
    for (;;) {
        auto next = std::find_if(m_pending.begin(), m_pending.end(),
            [&](const Pending& p) { return p.serial > last && InContext(p.event, context); });
        if (next == m_pending.end())
            return;
        last = next->serial;
        if (next->makeText) {
            next->event.SetString(next->makeText());
            next->makeText = nullptr;
        }
        const LogEvent event = next->event;
        if (!ProcessEvent(event))
            return;
        // Found again: the handler may have changed the list.
        const auto delivered = std::find_if(
            m_pending.begin(), m_pending.end(), [last](const Pending& p) { return p.serial == last; });
        if (delivered != m_pending.end())
            m_pending.erase(delivered);
    }
}

void Log::UnLock()
{
    wxCHECK_RET(m_lock > 0, "m_lock > 0");
    if (--m_lock == 0)
        Flush(CONTEXT_ANY);
}

Log::Hold::Hold()
{
    Get().Lock();
}

Log::Hold::~Hold()
{
    if (M_instance)
        M_instance->UnLock();
}

void Log::Clear(long context)
{
    for (auto it = m_dropped.begin(); it != m_dropped.end();)
        it = context < 0 || it->first == context ? m_dropped.erase(it) : std::next(it);
    m_pending.remove_if([context](const Pending& p) { return InContext(p.event, context); });
    LogEvent event(wxEVT_LOG_CLEAR);
    event.SetContext(context);
    ProcessEvent(event);
}

void Log::RedirectWX(bool on)
{
    if (on == (m_redirector != nullptr))
        return;
    if (on)
        m_redirector = new LogRedirector;
    else
        delete m_redirector; // clears m_redirector
}

void Log::RegisterHandler(wxEvtHandler* handler)
{
    Log& log = Get();
    if (log.FindHandler(handler) == log.m_handlers.end())
        log.m_handlers.push_back(handler);
    log.AnnounceDropped();
    log.Flush(CONTEXT_ANY);
}

void Log::UnregisterHandler(wxEvtHandler* handler)
{
    // Never Get(): a handler outliving the log has nothing to leave.
    if (!M_instance)
        return;
    auto found = M_instance->FindHandler(handler);
    if (found != M_instance->m_handlers.end())
        M_instance->m_handlers.erase(found);
}

} // namespace wxQZ
