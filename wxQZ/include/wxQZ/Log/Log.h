#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Manager.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>
#include <wx/event.h>
#include <wx/string.h>

namespace wxQZ {

// One message on its way through the log. The text is the command string.
class WXQZ_API LogEvent : public wxCommandEvent {
public:
    explicit LogEvent(wxEventType eventType = wxEVT_NULL);
    LogEvent(const LogEvent&) = default;
    ~LogEvent() override;

    void SetContext(long context) { m_context = context; }
    long GetContext() const { return m_context; }
    void SetType(int type) { m_type = type; }
    int GetType() const { return m_type; }
    void SetStyle(int style) { m_style = style; }
    int GetStyle() const { return m_style; }
    void SetFlags(int flags) { m_flags = flags; }
    int GetFlags() const { return m_flags; }

    wxEvent* Clone() const override;

private:
    long m_context = -1;
    int m_type = 0; // the severity
    int m_flags = 0;
    int m_style = -1;
};

// A row of the log summary list was chosen: its texts, a second text and its context.
class WXQZ_API LogSelectedEvent : public wxCommandEvent {
public:
    explicit LogSelectedEvent(wxEventType eventType = wxEVT_NULL, int id = 0);
    LogSelectedEvent(const LogSelectedEvent&) = default;
    ~LogSelectedEvent() override;

    void SetString2(const wxString& text) { m_string2 = text; }
    wxString GetString2() const { return m_string2; }
    void SetContext(long context) { m_context = context; }
    long GetContext() const { return m_context; }

    wxEvent* Clone() const override;

private:
    wxString m_string2;
    long m_context = -1;
};

// Sent first for every message; whether anybody handles it does not matter.
wxDECLARE_EXPORTED_EVENT(WXQZ_API, wxEVT_LOG_PROCESS_MESSAGE, LogEvent);
// The message proper: a message nobody handles stays pending.
wxDECLARE_EXPORTED_EVENT(WXQZ_API, wxEVT_LOG_MESSAGE, LogEvent);
// A context was cleared (negative: all of them).
wxDECLARE_EXPORTED_EVENT(WXQZ_API, wxEVT_LOG_CLEAR, LogEvent);
wxDECLARE_EXPORTED_EVENT(WXQZ_API, wxEVT_LOG_ITEM_SELECTED, LogSelectedEvent);
wxDECLARE_EXPORTED_EVENT(WXQZ_API, wxEVT_LOG_ITEM_RIGHT_CLICK, LogSelectedEvent);

// The channel through which every module reports to the user and to diagnostics.
//
// Handlers (log views, sinks) register themselves once they are ready: they append
// themselves to m_handlers unless FindHandler finds them, then call Flush(-1). In their
// destructor they remove themselves, but only while Manager<Log>::M_instance is set.
// RegisterHandler and UnregisterHandler do exactly that.
//
// Severities: 0 LOG, 1 WARNING, 2 ERROR, 3 FATAL. Contexts: -1 "<any>" (all),
// 0 "Application", 1 "Debug"; new ones from 2 upward.
class WXQZ_API Log : public Manager<Log>, public wxEvtHandler {
public:
    class LogRedirector;

    enum Severity { LOG = 0, WARNING = 1, ERROR = 2, FATAL = 3 };

    enum Flags {
        NO_SEVERITY_WORD = 1, // no "Warning: " / "Error: " before the text
        NO_LINE_STAMP = 4, // no time stamp in front, no line end after
        NO_RAISE = 8 // the log notebook leaves the context's page where it is
    };

    enum Context { CONTEXT_ANY = -1, CONTEXT_APPLICATION = 0, CONTEXT_DEBUG = 1 };

    enum Style {
        STYLE_BY_SEVERITY = -1,
        STYLE_NORMAL = 0,
        STYLE_WARNING = 1,
        STYLE_ERROR = 2,
        STYLE_ORANGE = 3
    };

    Log();
    ~Log() override;
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // The id of the context of that name (letter case ignored); a new name gets the
    // next free id.
    long NewContext(const wxString& name);

    // "<any>" for negative ids, "<unknown>" for ids nobody has.
    wxString GetContextName(long id) const;

    // Offers the message to every handler; a message nobody handles stays pending.
    // A negative style is derived from the severity. A FATAL message is shown in a box
    // and then ends the process at once, without the ordered shutdown.
    void Message(long context, int type, const wxString& text, long flags = 0, int style = STYLE_BY_SEVERITY);

    // Makes the text of a message.
    using TextMaker = std::function<wxString()>;

    // Like Message, but the text is made only when a handler can receive it: with none
    // registered, the maker waits with the pending message and runs only if the message
    // is ever delivered.
    void DeferredMessage(
        long context, int type, TextMaker makeText, long flags = 0, int style = STYLE_BY_SEVERITY);

    // How many unhandled messages wait for handlers at most. Beyond that the oldest are
    // dropped and counted; the next handler to register is told how many were lost.
    static constexpr std::size_t MAX_PENDING = 10000;

    // Offers a copy of event to every registered handler; true when one of them handled
    // it. A handler that throws ends the round.
    bool ProcessEvent(const LogEvent& event);
    // Other events reach the log as any event handler's do.
    using wxEvtHandler::ProcessEvent;

    using HandlerList = std::vector<wxEvtHandler*>;
    HandlerList::iterator FindHandler(wxEvtHandler* handler);

    // Offers the pending messages of context (all when negative) again, oldest first,
    // until one stays unhandled.
    void Flush(long context);

    // Drops the pending messages of context (all when negative) and tells the handlers.
    void Clear(long context);

    // Installs or removes the redirection of the toolkit's own log records.
    void RedirectWX(bool on);

    // While the log is held, messages are kept instead of shown (log files still get
    // them), and Flush waits; the last UnLock shows what was kept.
    void Lock() { ++m_lock; }
    void UnLock();
    bool IsLocked() const { return m_lock > 0; }

    // Holds the log for its lifetime, as long as the log lives.
    class WXQZ_API Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
    };

    // Registration steps of a handler (see above).
    static void RegisterHandler(wxEvtHandler* handler);
    static void UnregisterHandler(wxEvtHandler* handler);

    // The translated words put before warnings and errors.
    static wxString WARNINGSTR;
    static wxString ERRORSTR;

    HandlerList m_handlers;

private:
    friend class LogRedirector;

    struct ContextEntry {
        wxString name;
        long id;
    };

    struct Pending {
        std::uint64_t serial;
        LogEvent event;
        TextMaker makeText; // set while the text is still to be made
    };

    // Messages dropped from the pending list of one context, and the serial of the last
    // of them: the notice about them takes its place.
    struct Dropped {
        std::uint64_t count = 0;
        std::uint64_t lastSerial = 0;
    };

    bool IsHandler(wxEvtHandler* handler) const;
    void Keep(const LogEvent& event, TextMaker makeText = {});
    // Puts a notice of the dropped messages of each context where they were dropped.
    void AnnounceDropped();

    int m_lock = 0;
    long m_nextContextId = 1;
    std::vector<ContextEntry> m_contexts;
    std::list<Pending> m_pending;
    std::map<long, Dropped> m_dropped;
    std::uint64_t m_nextSerial = 1;
    LogRedirector* m_redirector = nullptr;
};

} // namespace wxQZ

WXQZ_DECLARE_SINGLETON(WXQZ_API, wxQZ::Log)
