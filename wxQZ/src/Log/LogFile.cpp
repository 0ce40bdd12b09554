/*
 * Appends log events to a file through a plain file descriptor. The constructor resolves the name,
 * opens the file, writes a start line and registers with the log, which then delivers messages to
 * OnLogEvent. That handler filters by context, builds one line of text and passes it to Write. If
 * the file could not be opened, the object still receives events but writes nothing.
 */
#include "wxQZ/Log/LogFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <wx/datetime.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace wxQZ {

namespace {

wxString NormalizedPath(const wxString& name, const wxString& base)
{
    // A relative name is resolved against base: "logs/a.log" with base "/opt/app" gives
    // "/opt/app/logs/a.log". An absolute name ignores base.
    wxFileName path(name);
    path.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, base);
    return path.GetFullPath();
}

wxString ProgramFolder()
{
    return wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
}

// Anybody may plant a link in the temporary folder; a log file there must not be
// turned into a way of overwriting another file.
bool InTemporaryFolder(const wxString& path)
{
    wxString temp = NormalizedPath(wxFileName::GetTempDir(), "/");
    // The closing slash makes the prefix test stop at a folder boundary, so "/tmp" does not match
    // "/tmpfiles/a.log".
    if (!temp.EndsWith("/"))
        temp += "/";
    return path.StartsWith(temp);
}

int OpenLogFile(const wxString& path, bool startNew)
{
    int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (startNew ? O_TRUNC : O_APPEND);
    if (InTemporaryFolder(path))
        flags |= O_NOFOLLOW;
    return ::open(path.utf8_str().data(), flags, 0644);
}

wxString Stamp()
{
    return wxDateTime::Now().Format("%Y-%m-%d %H:%M:%S");
}

} // namespace

LogFile::LogFile(long context, const wxString& filename, bool startNew, bool skip)
    : m_context(context)
    , m_skip(skip)
    , m_filename(NormalizedPath(filename, ProgramFolder()))
{
    m_fd = OpenLogFile(m_filename, startNew);
    if (m_fd < 0)
        std::fprintf(
            stderr, "Cannot open the log file %s: %s\n", m_filename.utf8_str().data(), std::strerror(errno));
    Write(Stamp() + ": LOG STARTED\n");
    // Both bindings must precede RegisterHandler, which flushes pending messages to the handlers
    // before it returns.
    Bind(wxEVT_LOG_MESSAGE, &LogFile::OnLogEvent, this);
    Bind(wxEVT_LOG_CLEAR, &LogFile::OnLogEvent, this);
    Log::RegisterHandler(this);
}

LogFile::~LogFile()
{
    // Leaving the log comes before closing, so no event arrives for a closed descriptor.
    Log::UnregisterHandler(this);
    if (m_fd >= 0)
        ::close(m_fd);
}

void LogFile::Write(const wxString& text)
{
    if (m_fd < 0)
        return;
    const std::string bytes = text.utf8_string();
    std::size_t done = 0;
    // A write may take only part of the data: if 60 of 100 bytes go out, the next call starts at
    // byte 60. An interrupted call is repeated; another failure drops the rest.
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

void LogFile::OnLogEvent(LogEvent& event)
{
    // A negative context on either side matches everything.
    if (event.GetContext() >= 0 && m_context >= 0 && event.GetContext() != m_context) {
        event.Skip();
        return;
    }
    if (event.GetEventType() == wxEVT_LOG_CLEAR) {
        Write(wxString('#', 80) + "\n");
        return;
    }
    if (event.GetEventType() != wxEVT_LOG_MESSAGE) {
        event.Skip();
        return;
    }

    wxString line;
    if (m_context < 0)
        line << Log::Get().GetContextName(event.GetContext()) << ": ";
    if (!(event.GetFlags() & Log::NO_SEVERITY_WORD)) {
        if (event.GetType() == Log::WARNING)
            line << Log::WARNINGSTR << ": ";
        else if (event.GetType() == Log::ERROR || event.GetType() == Log::FATAL)
            line << Log::ERRORSTR << ": ";
    }
    line << event.GetString();
    // The flag leaves out the line end as well as the time, so such a message can be continued by
    // the next one.
    if (!(event.GetFlags() & Log::NO_LINE_STAMP))
        line = Stamp() + ": " + line + "\n";
    Write(line);
    // A skipped event counts as unhandled by this file, so with m_skip set the log may keep the
    // message pending.
    event.Skip(m_skip);
}

} // namespace wxQZ
