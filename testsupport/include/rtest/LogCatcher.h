#pragma once

// Shared by the tests of every library that logs through the framework's log.
#include "wxQZ/Log/Log.h"

#include <string>
#include <vector>
#include <wx/event.h>

namespace rtest {

// Takes the log's messages while it lives, as a log view would.
class LogCatcher : public wxEvtHandler {
public:
    struct Entry {
        long context;
        int severity;
        std::string text;
    };

    LogCatcher()
    {
        Bind(wxQZ::wxEVT_LOG_MESSAGE, &LogCatcher::OnMessage, this);
        wxQZ::Log::RegisterHandler(this);
        entries.clear(); // what was waiting from before is not ours
    }
    ~LogCatcher() override { wxQZ::Log::UnregisterHandler(this); }

    std::vector<Entry> entries;

private:
    void OnMessage(wxQZ::LogEvent& event)
    {
        entries.push_back({ event.GetContext(), event.GetType(), event.GetString().utf8_string() });
    }
};

} // namespace rtest
