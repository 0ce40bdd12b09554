#include "wxQZ/DDEManager.h"

#include "DDESocket.h"
#include "DDEWire.h"
#include "wxQZ/Config.h"
#include "wxQZ/Log/Log.h"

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

using Clock = DDEWire::Clock;
using std::chrono::milliseconds;

constexpr int ATTEMPTS = 10;
constexpr milliseconds PAUSE(100);
// How often a sender asks whether its commands have been carried out yet.
constexpr milliseconds POLL(20);

void Fail(const wxString& text)
{
    Log::Get().Message(Log::CONTEXT_APPLICATION, Log::ERROR, text);
}

long TimeoutMs()
{
    return Manager<Config>::Get().getInt("/DDE/timeout", 10000);
}

// Sleeps for `pause`, but not past the deadline.
void SleepUntil(Clock::time_point deadline, milliseconds pause)
{
    const auto until = std::min(deadline, Clock::now() + pause);
    std::this_thread::sleep_until(until);
}

// One attempt to open a conversation with the service, only through a socket whose
// folder is the user's own.
DDEConnection* OpenConversation(DDEClient& client, const wxString& service, const wxString& topic)
{
    const std::string path = DDESocketPath(service.utf8_string());
    std::string reason;
    if (path.empty() || !MakePrivateSocketFolder(path, reason))
        return nullptr;
    return static_cast<DDEConnection*>(client.MakeConnection("localhost", wxString::FromUTF8(path), topic));
}

// Ends the record's conversation, keeping its client for the next one.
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
    auto stream = std::make_unique<DDEWire::Stream>();
    if (!stream->Open(server.utf8_string(), topic.utf8_string(), m_deadline))
        return nullptr;
    auto* connection = dynamic_cast<DDEConnection*>(OnMakeConnection());
    if (!connection)
        return nullptr;
    connection->Attach(std::move(stream));
    connection->SetDeadline(m_deadline);
    return connection;
}

wxConnectionBase* DDEClient::OnMakeConnection()
{
    return new DDEConnection;
}

DDEConnection::DDEConnection()
    : m_stream(std::make_unique<DDEWire::Stream>())
{
}

DDEConnection::~DDEConnection()
{
    Disconnect();
}

void DDEConnection::Attach(std::unique_ptr<DDEWire::Stream> stream)
{
    m_stream = std::move(stream);
    SetConnected(m_stream->IsOpen());
}

bool DDEConnection::OnDisconnect()
{
    Manager<DDEManager>::Get().DeleteConnection(this);
    return true;
}

bool DDEConnection::Disconnect()
{
    if (GetConnected() && m_stream->IsOpen())
        m_stream->Write(std::string(1, static_cast<char>(DDEWire::DISCONNECT)), Clock::now());
    m_stream->Close();
    SetConnected(false);
    return true;
}

bool DDEConnection::DoExecute(const void* data, size_t size, wxIPCFormat format)
{
    if (!GetConnected() || size > DDEServer::MAX_COMMAND_BYTES)
        return false;
    return m_stream->Write(DDEWire::Execute(static_cast<unsigned char>(format), data, size), m_deadline);
}

const void* DDEConnection::Request(const wxString& item, size_t* size, wxIPCFormat format)
{
    std::string data;
    bool refused = false;
    if (!GetConnected() || !m_stream->Write(DDEWire::Request(item.utf8_string(), static_cast<unsigned char>(format)), m_deadline)
        || !m_stream->ReadReply(data, refused, m_deadline)) {
        // A conversation whose answer did not come is out of step: it ends.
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

wxConnectionBase* DDEManager::GetConnection(
    const wxString& host, const wxString& service, const wxString& topic, bool launch)
{
    tDDE& record = m_connections[host + ":" + service + ":" + topic];
    if (record.host.empty()) {
        record.host = host;
        record.service = service;
        record.topic = topic;
    }
    return Connect(record, launch, Clock::now() + milliseconds(TimeoutMs()));
}

wxConnectionBase* DDEManager::Connect(tDDE& record, bool launch, Clock::time_point deadline)
{
    // The toolkit's own words about refused conversations are no news to the user.
    wxLogNull quiet;
    if (record.connection && (!record.connection->GetConnected() || record.connection->GetStream().HasEnded())) {
        delete record.connection;
        record.connection = nullptr;
    }
    for (int attempt = 0; !record.connection; ++attempt) {
        if (attempt == ATTEMPTS || (attempt > 0 && Clock::now() >= deadline)) {
            Fail(wxString::Format(_("DDE: unable to make connection to host '%s', service '%s', topic '%s'"),
                record.host, record.service, record.topic));
            return nullptr;
        }
        if (!record.client)
            record.client = new DDEClient;
        record.client->SetDeadline(deadline);
        record.connection = OpenConversation(*record.client, record.service, record.topic);
        if (record.connection)
            break;
        if (!launch) {
            SleepUntil(deadline, PAUSE);
            continue;
        }
        if (!StartHost(record))
            return nullptr;
        // A host just started has the whole wait time to answer.
        deadline = std::max(deadline, Clock::now() + milliseconds(TimeoutMs()));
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
    const auto waitEnd = Clock::now() + milliseconds(TimeoutMs());
    record.client->SetDeadline(waitEnd);
    for (;;) {
        std::this_thread::sleep_for(PAUSE);
        record.connection = OpenConversation(*record.client, record.service, record.topic);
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
    const auto deadline = Clock::now() + milliseconds(std::max(0L, timeoutMs));
    DDEAnswer answer;
    if (command.utf8_string().size() + 1 > DDEServer::MAX_COMMAND_BYTES) {
        answer.status = DDEAnswer::REFUSED;
        answer.why = wxString::Format(_("the command text is longer than %zu bytes"), DDEServer::MAX_COMMAND_BYTES);
        Fail(wxString::Format(_("DDE command '%s' failed"), command.Left(80) + "..."));
        return answer;
    }
    tDDE& record = m_connections[host + ":" + service + ":" + topic];
    if (record.host.empty()) {
        record.host = host;
        record.service = service;
        record.topic = topic;
    }
    wxLogNull quiet;
    bool sent = false;
    // A conversation kept from an earlier call may have been closed by the service in
    // the meantime; then one fresh conversation is tried.
    for (int round = 0; round < 2 && answer.status == DDEAnswer::UNREACHED; ++round) {
        const bool kept = record.connection != nullptr;
        auto* connection = static_cast<DDEConnection*>(Connect(record, launch, deadline));
        if (!connection)
            break;
        if (!sent)
            Log::Get().Message(Log::CONTEXT_APPLICATION, Log::LOG, wxString::Format(_("DDE: %s"), command));
        sent = true;
        DDEWire::Stream& stream = connection->GetStream();
        if (!connection->Execute(command)) {
            const bool late = stream.GetState() == DDEWire::Stream::LATE;
            Drop(record);
            if (kept && !late)
                continue;
            break;
        }
        // A command counts as arrived once the service has read it, whatever follows:
        // the request for its result is sent only then, so that a service that ends with
        // that request unread is not taken for one that never read the command.
        if (!stream.WaitUntilRead(deadline)) {
            const DDEWire::Stream::State state = stream.GetState();
            answer.status = state == DDEWire::Stream::ENDED ? DDEAnswer::DELIVERED
                : state == DDEWire::Stream::LATE            ? DDEAnswer::PENDING
                                                            : DDEAnswer::UNREACHED;
            Drop(record);
            break;
        }
        // The toolkit does not wait for the peer to carry out an execute request: the
        // requests for its result that follow it do.
        for (;;) {
            std::string reply;
            bool refused = false;
            bool answered = false;
            if (stream.Write(DDEWire::Request("result", wxIPC_TEXT), deadline)
                || stream.GetState() != DDEWire::Stream::LATE)
                answered = stream.ReadReply(reply, refused, deadline);
            if (!answered || refused) {
                // The command was read: a service that ends now, or knows no result, has
                // taken it all the same.
                answer.status = answered || stream.GetState() != DDEWire::Stream::LATE ? DDEAnswer::DELIVERED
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
    // Without a conversation the reason has been told already.
    if (sent && !answer.Arrived())
        Fail(wxString::Format(_("DDE command '%s' failed"), command));
    return answer;
}

bool DDEManager::Execute(
    const wxString& host, const wxString& service, const wxString& topic, const wxString& command, bool launch)
{
    return Send(host, service, topic, command, launch, TimeoutMs()).Arrived();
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
