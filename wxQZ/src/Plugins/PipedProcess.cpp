#include "wxQZ/Plugins/PipedProcess.h"

#include <wx/cmdline.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <string>
#include <vector>

namespace wxQZ {

wxDEFINE_EVENT(ppEVT_PIPEDPROCESS_STDERR, wxCommandEvent);
wxDEFINE_EVENT(ppEVT_PIPEDPROCESS_STDOUT, wxCommandEvent);
wxDEFINE_EVENT(ppEVT_PIPEDPROCESS_TERMINATED, wxCommandEvent);

namespace {

// The program a command names, found the way the system would find it; empty when
// there is none, so a command that cannot start is known before anything runs.
wxString FindProgram(const wxString& name)
{
    if (name.empty())
        return wxString();
    if (name.Find('/') != wxNOT_FOUND)
        return wxFileName::IsFileExecutable(name) ? name : wxString();
    wxPathList path;
    path.AddEnvList("PATH");
    const wxString found = path.FindAbsoluteValidPath(name);
    return !found.empty() && wxFileName::IsFileExecutable(found) ? found : wxString();
}

// Moves every byte the pipe holds right now into the splitter.
void Drain(wxInputStream* stream, LineSplitter& splitter)
{
    char buffer[4096];
    while (stream && stream->CanRead()) {
        stream->Read(buffer, sizeof buffer);
        const std::size_t got = stream->LastRead();
        if (got == 0)
            break;
        splitter.Append(buffer, got);
    }
}

} // namespace

PipedProcess::PipedProcess(wxEvtHandler* parent, int id, void** owner)
    : wxProcess(parent, id)
    , m_receiver(parent)
    , m_id(id)
    , m_owner(owner)
    , m_timer(this, wxID_ANY)
{
    Redirect();
    Bind(wxEVT_TIMER, &PipedProcess::OnPoll, this);
}

PipedProcess::~PipedProcess()
{
    m_timer.Stop();
}

long PipedProcess::Launch(const wxString& command, const wxString& workingDir, int flags, unsigned int pollInterval)
{
    if (flags & DELIVER_INCOMPLETE_LINES)
        m_state |= INCOMPLETE;
    flags &= ~(DELIVER_INCOMPLETE_LINES | wxEXEC_SYNC);

    wxArrayString args = wxCmdLineParser::ConvertStringToArgs(command, wxCMD_LINE_SPLIT_UNIX);
    if (args.empty())
        return 0;
    args[0] = FindProgram(args[0]);
    if (args[0].empty())
        return 0;
    std::vector<wxCharBuffer> utf8;
    for (const wxString& a : args)
        utf8.push_back(a.utf8_str());
    std::vector<const char*> argv;
    for (const wxCharBuffer& a : utf8)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The folder goes to the child only; changing ours would move every other part of
    // the program for the duration of the call.
    wxExecuteEnv env;
    env.cwd = workingDir;
    // The toolkit reports a child that is already gone from within wxExecute, so the
    // end may have been handled before it returns; the deletion then waits for us.
    m_state |= LAUNCHING;
    const long pid = wxExecute(argv.data(), flags, this, workingDir.empty() ? nullptr : &env);
    m_state &= ~LAUNCHING;
    if (m_state & ENDED_WHILE_BUSY)
        delete this;
    else if (pid > 0)
        m_timer.Start(static_cast<int>(pollInterval), wxTIMER_CONTINUOUS);
    return pid > 0 ? pid : 0;
}

void PipedProcess::Output(const wxString& text)
{
    wxOutputStream* stream = GetOutputStream();
    if (text.empty() || !stream)
        return;
    std::string bytes(text.utf8_str());
    if (bytes.back() != '\n')
        bytes += '\n';
    stream->Write(bytes.data(), bytes.size());
}

bool PipedProcess::ReadLine(wxString& line, LineSplitter& splitter, wxInputStream* stream)
{
    Drain(stream, splitter);
    std::string bytes;
    if (!splitter.NextLine(bytes, (m_state & INCOMPLETE) != 0))
        return false;
    line = DecodeChildLine(bytes);
    return true;
}

void PipedProcess::Post(wxEventType type, const wxString& line)
{
    if (!m_receiver)
        return;
    wxCommandEvent event(type, m_id);
    event.SetString(line);
    wxPostEvent(m_receiver, event);
}

bool PipedProcess::UpdateStreams()
{
    bool posted = false;
    wxString line;
    if (ReadLine(line, m_errors, GetErrorStream())) {
        Post(ppEVT_PIPEDPROCESS_STDERR, line);
        posted = true;
    }
    if (ReadLine(line, m_output, GetInputStream())) {
        Post(ppEVT_PIPEDPROCESS_STDOUT, line);
        posted = true;
    }
    return posted;
}

void PipedProcess::OnPoll(wxTimerEvent&)
{
    if (m_state & POLLING)
        return;
    m_state |= POLLING;
    const wxStopWatch watch;
    while (UpdateStreams() && watch.Time() < 50)
        wxMilliSleep(5);
    m_state &= ~POLLING;
    if (m_state & ENDED_WHILE_BUSY)
        delete this;
}

void PipedProcess::OnTerminate(int, int status)
{
    m_timer.Stop();
    while (UpdateStreams()) {
    }
    std::string rest;
    if (m_errors.NextLine(rest, true))
        Post(ppEVT_PIPEDPROCESS_STDERR, DecodeChildLine(rest));
    if (m_output.NextLine(rest, true))
        Post(ppEVT_PIPEDPROCESS_STDOUT, DecodeChildLine(rest));
    wxCommandEvent ended(ppEVT_PIPEDPROCESS_TERMINATED, m_id);
    ended.SetInt(status);
    if (m_receiver)
        wxPostEvent(m_receiver, ended);
    if (m_owner)
        *m_owner = nullptr;
    if (m_state & (POLLING | LAUNCHING))
        m_state |= ENDED_WHILE_BUSY;
    else
        delete this;
}

} // namespace wxQZ
