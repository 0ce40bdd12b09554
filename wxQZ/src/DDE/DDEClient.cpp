#include "wxQZ/DDEManager.h"

#include "DDEClientSocket.h"
#include "DDELog.h"
#include "DDESocket.h"
#include "DDEWire.h"

#include <algorithm>
#include <cerrno>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <wx/cmdline.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/process.h>
#include <wx/utils.h>

namespace wxQZ {

namespace {

using Clock = DDEClientSocket::Clock;
using std::chrono::milliseconds;

constexpr int ATTEMPTS = 10;
constexpr milliseconds PAUSE(100);
// How often a sender asks whether its commands have been carried out yet.
constexpr milliseconds POLL(20);

void Fail(const wxString& text)
{
    DDELog(Log::ERROR, text);
}

Clock::time_point After(long ms)
{
    return DDEDeadlineAfter(ms);
}

// Sleeps for `pause`, but not past the deadline.
void SleepUntil(Clock::time_point deadline, milliseconds pause)
{
    const auto until = std::min(deadline, Clock::now() + pause);
    std::this_thread::sleep_until(until);
}

// One attempt to open a connection to the service, only through a socket whose folder is
// the user's own.
DDEConnection* OpenConnection(DDEClient& client, const wxString& service, const wxString& topic)
{
    std::string reason;
    const std::string path = DDEPrivateSocketPath(service.utf8_string(), reason);
    if (path.empty())
        return nullptr;
    return static_cast<DDEConnection*>(client.MakeConnection("localhost", wxString::FromUTF8(path), topic));
}

// Ends the record's connection, keeping its client for the next one.
void Drop(DDEManager::tDDE& record)
{
    delete record.connection;
    record.connection = nullptr;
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

wxConnectionBase* DDEClient::MakeConnection(const wxString&, const wxString& server, const wxString& topic)
{
    auto socket = std::make_unique<DDEClientSocket>();
    if (!socket->Open(server.utf8_string(), topic.utf8_string(), m_deadline))
        return nullptr;
    auto* connection = dynamic_cast<DDEConnection*>(OnMakeConnection());
    if (!connection)
        return nullptr;
    connection->Attach(std::move(socket));
    connection->SetDeadline(m_deadline);
    return connection;
}

wxConnectionBase* DDEClient::OnMakeConnection()
{
    return new DDEConnection;
}

DDEConnection::DDEConnection()
    : m_socket(std::make_unique<DDEClientSocket>())
{
}

DDEConnection::~DDEConnection()
{
    Disconnect();
}

void DDEConnection::Attach(std::unique_ptr<DDEClientSocket> socket)
{
    m_socket = std::move(socket);
    SetConnected(m_socket->IsOpen());
}

bool DDEConnection::OnDisconnect()
{
    Manager<DDEManager>::Get().DeleteConnection(this);
    return true;
}

bool DDEConnection::Disconnect()
{
    if (GetConnected() && m_socket->IsOpen())
        m_socket->Write(DDEWire::Bare(DDEWire::DISCONNECT), Clock::now());
    m_socket->Close();
    SetConnected(false);
    return true;
}

bool DDEConnection::DoExecute(const void* data, size_t size, wxIPCFormat format)
{
    if (!GetConnected() || size > DDEServer::MAX_COMMAND_BYTES)
        return false;
    return m_socket->Write(DDEWire::Execute(static_cast<unsigned char>(format), data, size), m_deadline);
}

const void* DDEConnection::Request(const wxString& item, size_t* size, wxIPCFormat format)
{
    std::string data;
    bool refused = false;
    if (!GetConnected()
        || !m_socket->Write(DDEWire::Request(item.utf8_string(), static_cast<unsigned char>(format)), m_deadline)
        || !m_socket->ReadReply(data, refused, m_deadline)) {
        // A connection whose answer did not come is out of step: it ends.
        Disconnect();
        return nullptr;
    }
    if (refused)
        return nullptr;
    void* buffer = GetBufferAtLeast(data.size() + 1);
    std::copy(data.begin(), data.end(), static_cast<char*>(buffer));
    static_cast<char*>(buffer)[data.size()] = 0;
    if (size)
        *size = data.size();
    return buffer;
}

bool DDEConnection::StartAdvise(const wxString&)
{
    return false;
}

bool DDEConnection::StopAdvise(const wxString&)
{
    return false;
}

bool DDEConnection::DoPoke(const wxString&, const void*, size_t, wxIPCFormat)
{
    return false;
}

bool DDEConnection::DoAdvise(const wxString&, const void*, size_t, wxIPCFormat)
{
    return false;
}

DDEManager::tDDE& DDEManager::Record(const wxString& host, const wxString& service, const wxString& topic)
{
    tDDE& record = m_connections[host + ":" + service + ":" + topic];
    if (record.host.empty()) {
        record.host = host;
        record.service = service;
        record.topic = topic;
    }
    return record;
}

wxConnectionBase* DDEManager::GetConnection(
    const wxString& host, const wxString& service, const wxString& topic, bool launch)
{
    return Connect(Record(host, service, topic), launch, After(TimeoutMs()));
}

wxConnectionBase* DDEManager::Connect(tDDE& record, bool launch, Clock::time_point deadline)
{
    // The toolkit's own words about refused connections are no news to the user.
    wxLogNull quiet;
    if (record.connection && (!record.connection->GetConnected() || record.connection->GetSocket().HasEnded()))
        Drop(record);
    for (int attempt = 0; !record.connection; ++attempt) {
        if (attempt == ATTEMPTS || (attempt > 0 && Clock::now() >= deadline)) {
            Fail(wxString::Format(_("DDE: unable to make connection to host '%s', service '%s', topic '%s'"),
                record.host, record.service, record.topic));
            return nullptr;
        }
        if (!record.client)
            record.client = new DDEClient;
        record.client->SetDeadline(deadline);
        record.connection = OpenConnection(*record.client, record.service, record.topic);
        if (record.connection)
            break;
        if (!launch) {
            SleepUntil(deadline, PAUSE);
            continue;
        }
        if (!StartHost(record))
            return nullptr;
        // A host just started has the whole wait time to answer.
        deadline = std::max(deadline, After(TimeoutMs()));
        if (record.connection)
            record.client->SetDeadline(deadline);
    }
    record.connection->SetDeadline(deadline);
    return record.connection;
}

// Starts the host and tries the service every 100 ms until it answers, the wait time has
// passed or the host has ended. False when the host cannot be started.
bool DDEManager::StartHost(tDDE& record)
{
    const long pid = Launch(record.host);
    if (!pid) {
        Fail(wxString::Format(_("DDE: unable to launch host program '%s'"), record.host));
        return false;
    }
    const auto waitEnd = After(TimeoutMs());
    record.client->SetDeadline(waitEnd);
    for (;;) {
        std::this_thread::sleep_for(PAUSE);
        record.connection = OpenConnection(*record.client, record.service, record.topic);
        if (record.connection)
            return true;
        const int error = Ended(pid) ? ESRCH : Clock::now() >= waitEnd ? ETIMEDOUT : 0;
        if (error) {
            Fail(wxString::Format(_("DDE: on waiting for start viewer: %s"), wxSysErrorMsgStr(error)));
            return true;
        }
    }
}

DDEAnswer DDEManager::Send(const wxString& host, const wxString& service, const wxString& topic,
    const wxString& command, bool launch, long timeoutMs)
{
    const auto deadline = After(timeoutMs);
    DDEAnswer answer;
    if (command.utf8_string().size() + 1 > DDEServer::MAX_COMMAND_BYTES) {
        answer.status = DDEAnswer::REFUSED;
        answer.why = wxString::Format(_("the command text is longer than %zu bytes"), DDEServer::MAX_COMMAND_BYTES);
        Fail(wxString::Format(_("DDE command '%s' failed"), command.Left(80) + "..."));
        return answer;
    }
    tDDE& record = Record(host, service, topic);
    wxLogNull quiet;
    bool sent = false;
    // A connection kept from an earlier call may have been closed by the service in the
    // meantime; then one fresh connection is tried.
    for (int round = 0; round < 2 && answer.status == DDEAnswer::UNREACHED; ++round) {
        const bool kept = record.connection != nullptr;
        auto* connection = static_cast<DDEConnection*>(Connect(record, launch, deadline));
        if (!connection)
            break;
        if (!sent)
            Log::Get().Message(Log::CONTEXT_APPLICATION, Log::LOG, wxString::Format(_("DDE: %s"), command));
        sent = true;
        DDEClientSocket& socket = connection->GetSocket();
        if (!connection->Execute(command)) {
            const bool late = socket.GetState() == DDEClientSocket::LATE;
            Drop(record);
            if (kept && !late)
                continue;
            break;
        }
        // A command counts as arrived once the service has read it, whatever follows:
        // the request for its result is sent only then, so that a service that ends with
        // that request unread is not taken for one that never read the command. One that
        // has not read it by the deadline has not got it.
        if (!socket.WaitUntilRead(deadline)) {
            answer.status
                = socket.GetState() == DDEClientSocket::ENDED ? DDEAnswer::DELIVERED : DDEAnswer::UNREACHED;
            Drop(record);
            break;
        }
        // The toolkit does not wait for the service to carry out an execute request: the
        // requests for its result that follow it do. The service queues every command it
        // reads, so one that stays silent has it queued.
        for (;;) {
            std::string reply;
            bool refused = false;
            bool answered = false;
            if (socket.Write(DDEWire::Request("result", wxIPC_TEXT), deadline)
                || socket.GetState() != DDEClientSocket::LATE)
                answered = socket.ReadReply(reply, refused, deadline);
            if (!answered || refused) {
                // The command was read: a service that ends now, or knows no result, has
                // taken it all the same.
                answer.status = answered || socket.GetState() != DDEClientSocket::LATE ? DDEAnswer::DELIVERED
                                                                                       : DDEAnswer::PENDING;
                if (!answered)
                    Drop(record);
                break;
            }
            reply = reply.substr(0, reply.find('\0'));
            if (reply == "pending") {
                if (Clock::now() + POLL >= deadline) {
                    answer.status = DDEAnswer::PENDING;
                    break;
                }
                std::this_thread::sleep_for(POLL);
                continue;
            }
            answer.status = !reply.empty() && reply[0] == '1' ? DDEAnswer::DONE : DDEAnswer::REFUSED;
            const size_t lines = reply.find('\n');
            if (answer.status == DDEAnswer::REFUSED && lines != std::string::npos)
                answer.why = wxString::FromUTF8(reply.substr(lines + 1));
            break;
        }
    }
    // Without a connection the reason has been told already.
    if (sent && !answer.Arrived())
        Fail(wxString::Format(_("DDE command '%s' failed"), command));
    return answer;
}

bool DDEManager::Execute(
    const wxString& host, const wxString& service, const wxString& topic, const wxString& command, bool launch)
{
    return Send(host, service, topic, command, launch, TimeoutMs()).Arrived();
}

namespace {

// Ends the record's connection and its client.
void End(DDEManager::tDDE& record)
{
    delete record.connection;
    delete record.client;
    record.connection = nullptr;
    record.client = nullptr;
}

} // namespace

void DDEManager::DeleteConnection(const wxString& host, const wxString& service, const wxString& topic)
{
    const auto it = m_connections.find(host + ":" + service + ":" + topic);
    if (it == m_connections.end())
        return;
    End(it->second);
    m_connections.erase(it);
}

void DDEManager::DeleteConnection(wxConnectionBase* connection)
{
    if (!connection)
        return;
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        if (it->second.connection == connection) {
            End(it->second);
            m_connections.erase(it);
            return;
        }
    }
}

void DDEManager::Clear()
{
    for (auto& entry : m_connections)
        End(entry.second);
    m_connections.clear();
}

} // namespace wxQZ
