#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Log/Log.h"

#include <wx/event.h>
#include <wx/string.h>

namespace wxQZ {

// Writes the messages of one context (all when negative) to a text file, one line per
// message with the local date and time in front, and a line of "#" for each clear.
class WXQZ_API LogFile : public wxEvtHandler {
public:
    // The name is taken relative to the program's folder ("~" and dots resolved).
    // startNew empties the file, otherwise lines are appended. With skip the sink
    // writes each message but leaves it unhandled for the log. A file that cannot be
    // opened is reported once on standard error.
    LogFile(long context, const wxString& filename, bool startNew, bool skip);
    ~LogFile() override;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // The absolute path of the file.
    wxString GetFilename() const { return m_filename; }

    void OnLogEvent(LogEvent& event);

private:
    void Write(const wxString& text);

    long m_context;
    bool m_skip;
    wxString m_filename;
    int m_fd = -1;
};

} // namespace wxQZ
