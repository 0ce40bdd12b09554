#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Log/Log.h"

#include <wx/log.h>

namespace wxQZ {

// The toolkit's log target while it lives: every toolkit log record becomes a message of
// the framework's log. Restores the target it replaced when destroyed.
class WXQZ_API Log::LogRedirector : public wxLog {
public:
    LogRedirector();
    ~LogRedirector() override;
    LogRedirector(const LogRedirector&) = delete;
    LogRedirector& operator=(const LogRedirector&) = delete;

    // How one toolkit record is logged.
    struct Mapping {
        long context;
        int severity;
        long flags;
        wxString text;
    };
    static Mapping Map(wxLogLevel level, const wxString& text);

protected:
    void DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo& info) override;

private:
    wxLog* m_previous;
};

} // namespace wxQZ
