#include "wxQZ/DDEManager.h"

#include "DDESocket.h"
#include "wxQZ/Config.h"
#include "wxQZ/Log/Log.h"

#include <cerrno>
#include <sys/wait.h>
#include <vector>
#include <wx/cmdline.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/socket.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

namespace wxQZ {

namespace {

constexpr int ATTEMPTS = 10;
constexpr int PAUSE_MS = 100;

void Fail(const wxString& text)
{
    Log::Get().Message(Log::CONTEXT_APPLICATION, Log::ERROR, text);
}

long TimeoutMs()
{
    return Manager<Config>::Get().getInt("/DDE/timeout", 10000);
}

// One attempt to open a conversation with the service, only through a socket whose
// folder is the user's own.
DDEConnection* OpenConversation(DDEClient& client, const wxString& service, const wxString& topic)
{
    const std::string path = DDESocketPath(service.utf8_string());
    std::string reason;
    if (path.empty() || !MakePrivateSocketFolder(path, reason))
        return nullptr;
    auto* connection = static_cast<DDEConnection*>(client.MakeConnection("localhost", wxString::FromUTF8(path), topic));
    if (connection)
        connection->SetTimeout((TimeoutMs() + 999) / 1000);
    return connection;
}

// Starts the host program from its command line, split into arguments and never given
// to a shell; its process id, 0 when it did not start.
long Launch(const wxString& host)
{
    const wxArrayString args = wxCmdLineParser::ConvertStringToArgs(host, wxCMD_LINE_SPLIT_UNIX);
    if (args.empty())
        return 0;
    std::vector<const wchar_t*> argv;
    for (const wxString& arg : args)
        argv.push_back(arg.wc_str());
    argv.push_back(nullptr);
    const long pid = wxExecute(argv.data(), wxEXEC_ASYNC);
    return pid > 0 && wxProcess::Exists(static_cast<int>(pid)) ? pid : 0;
}

// Whether the child has ended; it is left for the toolkit to collect.
bool Ended(long pid)
{
    siginfo_t info {};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0;
}

} // namespace

wxConnectionBase* DDEClient::OnMakeConnection()
{
    return new DDEConnection;
}

bool DDEConnection::OnDisconnect()
{
    Manager<DDEManager>::Get().DeleteConnection(this);
    return true;
}

void DDEConnection::SetTimeout(long seconds)
{
    if (m_sock)
        m_sock->SetTimeout(seconds);
}

wxConnectionBase* DDEManager::GetConnection(
    const wxString& host, const wxString& service, const wxString& topic, bool launch)
{
    // The toolkit's own words about refused conversations are no news to the user.
    wxLogNull quiet;
    tDDE& record = m_connections[host + ":" + service + ":" + topic];
    if (record.host.empty()) {
        record.host = host;
        record.service = service;
        record.topic = topic;
    }
    if (record.connection && !record.connection->GetConnected()) {
        delete record.connection;
        record.connection = nullptr;
    }
    for (int attempt = 0; !record.connection; ++attempt) {
        if (attempt == ATTEMPTS) {
            Fail(wxString::Format(_("DDE: unable to make connection to host '%s', service '%s', topic '%s'"), host,
                service, topic));
            return nullptr;
        }
        if (!record.client)
            record.client = new DDEClient;
        record.connection = OpenConversation(*record.client, service, topic);
        if (record.connection)
            break;
        if (!launch) {
            wxMilliSleep(PAUSE_MS);
            continue;
        }
        if (!StartHost(host, record))
            return nullptr;
    }
    return record.connection;
}

// Starts the host and tries the service every 100 ms until it answers, the wait time has
// passed or the host has ended. False when the host cannot be started.
bool DDEManager::StartHost(const wxString& host, tDDE& record)
{
    const long pid = Launch(host);
    if (!pid) {
        Fail(wxString::Format(_("DDE: unable to launch host program '%s'"), host));
        return false;
    }
    const long timeout = TimeoutMs();
    wxStopWatch watch;
    for (;;) {
        wxMilliSleep(PAUSE_MS);
        record.connection = OpenConversation(*record.client, record.service, record.topic);
        if (record.connection)
            return true;
        const int error = Ended(pid) ? ESRCH : watch.Time() >= timeout ? ETIMEDOUT : 0;
        if (error) {
            Fail(wxString::Format(_("DDE: on waiting for start viewer: %s"), wxSysErrorMsgStr(error)));
            return true;
        }
    }
}

bool DDEManager::Execute(
    const wxString& host, const wxString& service, const wxString& topic, const wxString& command, bool launch)
{
    wxConnectionBase* connection = GetConnection(host, service, topic, launch);
    if (!connection)
        return false;
    wxLogNull quiet;
    Log::Get().Message(Log::CONTEXT_APPLICATION, Log::LOG, wxString::Format(_("DDE: %s"), command));
    // The toolkit does not wait for the peer to process an execute request: the request
    // for its result that follows it does.
    bool accepted = connection->Execute(command);
    if (accepted) {
        size_t size = 0;
        const void* reply = connection->Request("result", &size, wxIPC_TEXT);
        accepted = reply && size >= 1 && *static_cast<const char*>(reply) == '1';
    }
    if (!accepted)
        Fail(wxString::Format(_("DDE command '%s' failed"), command));
    return accepted;
}

void DDEManager::DeleteConnection(const wxString& host, const wxString& service, const wxString& topic)
{
    const auto it = m_connections.find(host + ":" + service + ":" + topic);
    if (it == m_connections.end())
        return;
    delete it->second.connection;
    delete it->second.client;
    m_connections.erase(it);
}

void DDEManager::DeleteConnection(wxConnectionBase* connection)
{
    if (!connection)
        return;
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (it->second.connection == connection) {
            delete it->second.connection;
            delete it->second.client;
            m_connections.erase(it);
            return;
        }
    }
}

void DDEManager::Clear()
{
    for (auto& entry : m_connections) {
        delete entry.second.connection;
        delete entry.second.client;
    }
    m_connections.clear();
}

} // namespace wxQZ
