/*
 * Lets a test see what the log delivers. Nothing arrives until Register is called; from then on
 * OnMessage stores a copy of each message and sets whether it counts as handled, and OnClear notes
 * the contexts of clears. The log refers to the recorder itself, so the destructor has to
 * unregister it.
 */
#pragma once

#include "wxQZ/Log/Log.h"

#include <functional>
#include <string>
#include <vector>

// A log handler that remembers what reached it. It handles messages of its context
// (all when negative) unless told to skip them, and may run an extra action on each.
class LogRecorder : public wxEvtHandler {
public:
    struct Entry {
        long context;
        int type;
        std::string text;
        int flags;
        int style;
        bool operator==(const Entry& o) const
        {
            return context == o.context && type == o.type && text == o.text && flags == o.flags
                && style == o.style;
        }
    };

    explicit LogRecorder(long context = -1, bool skip = false)
        : m_context(context)
        , m_skip(skip)
    {
        Bind(wxQZ::wxEVT_LOG_MESSAGE, &LogRecorder::OnMessage, this);
        Bind(wxQZ::wxEVT_LOG_CLEAR, &LogRecorder::OnClear, this);
    }
    ~LogRecorder() override { wxQZ::Log::UnregisterHandler(this); }

    // The log offers its pending messages on registration, so an action has to be set before this
    // call to see them.
    void Register() { wxQZ::Log::RegisterHandler(this); }

    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const Entry& e : messages)
            texts.push_back(e.text);
        return texts;
    }

    std::vector<Entry> messages;
    std::vector<long> clears;
    std::function<void(wxQZ::LogEvent&)> action;

private:
    void OnMessage(wxQZ::LogEvent& event)
    {
        messages.push_back({ event.GetContext(), event.GetType(), event.GetString().utf8_string(),
            event.GetFlags(), event.GetStyle() });
        const bool mine = m_context < 0 || event.GetContext() == m_context;
        // A skipped message stays unhandled and so pending. A recorder for context 0 stores a
        // message of context 1 but skips it, and does the same with one sent to -1.
        event.Skip(m_skip || !mine);
        // Runs after Skip, so that the action can still change the outcome.
        if (action)
            action(event);
    }
    void OnClear(wxQZ::LogEvent& event) { clears.push_back(event.GetContext()); }

    long m_context;
    bool m_skip;
};
