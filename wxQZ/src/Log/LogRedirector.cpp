#include "wxQZ/Log/LogRedirector.h"

#include <wx/intl.h>

namespace wxQZ {

Log::LogRedirector::LogRedirector()
    : m_previous(wxLog::SetActiveTarget(this))
{
}

Log::LogRedirector::~LogRedirector()
{
    if (Manager<Log>::M_instance && Manager<Log>::M_instance->m_redirector == this)
        Manager<Log>::M_instance->m_redirector = nullptr;
    // Only while the toolkit still logs here: a target installed after this one stays.
    // Asking for the active target would make one on demand when the toolkit, ending,
    // has just taken this one away, and nothing would free it.
    wxLog* const current = wxLog::SetActiveTarget(nullptr);
    if (current == this) {
        wxLog::SetActiveTarget(m_previous);
        return;
    }
    wxLog::SetActiveTarget(current);
    // Taken away and deleted without a successor, as the toolkit does at its end: the
    // target this one replaced had only this one to hand it back, and is freed here.
    if (!current)
        delete m_previous;
}

Log::LogRedirector::Mapping Log::LogRedirector::Map(wxLogLevel level, const wxString& text)
{
    Mapping mapping { CONTEXT_APPLICATION, LOG, 0, wxString() };
    switch (level) {
    case wxLOG_FatalError:
        mapping.severity = FATAL;
        break;
    case wxLOG_Error:
        mapping.severity = ERROR;
        break;
    case wxLOG_Warning:
        mapping.severity = WARNING;
        break;
    case wxLOG_Debug:
        mapping.context = CONTEXT_DEBUG;
        mapping.flags = NO_RAISE;
        break;
    default:
        break;
    }
    const wxString format = level == wxLOG_Debug ? wxString("[wxLog] %s") : wxGetTranslation("[wxLog] %s");
    mapping.text = wxString::Format(format, text);
    return mapping;
}

void Log::LogRedirector::DoLogRecord(wxLogLevel level, const wxString& text, const wxLogRecordInfo&)
{
    const Mapping mapping = Map(level, text);
    Manager<Log>::Get().Message(
        mapping.context, mapping.severity, mapping.text, mapping.flags, STYLE_BY_SEVERITY);
}

} // namespace wxQZ
