#include "DDEServerListener.h"

#include "DDELog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/intl.h>

namespace wxQZ {

namespace {

// The moment a connection silent from now on is closed.
std::chrono::steady_clock::time_point SilenceDeadline()
{
    return DDEDeadlineAfter(DDEManager::TimeoutMs());
}

void Warn(const wxString& text)
{
    DDELog(Log::WARNING, text);
}

} // namespace

// Calls back when its socket can be read. The loop may still call it once after the
// socket's watch has ended, within the same turn, so it lives as long as its connection.
class DDEServer::Listener::Watch : public wxEventLoopSourceHandler {
public:
    Watch(int fd, std::function<void()> onReadable)
        : m_onReadable(std::move(onReadable))
        , m_source(wxEventLoopBase::AddSourceForFD(fd, this, wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION))
    {
    }
    ~Watch() override { Stop(); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    bool IsWatching() const { return m_source != nullptr; }
    void Stop()
    {
        delete m_source;
        m_source = nullptr;
    }

    void OnReadWaiting() override
    {
        if (m_source)
            m_onReadable();
    }
    void OnWriteWaiting() override { }
    void OnExceptionWaiting() override { OnReadWaiting(); }

private:
    std::function<void()> m_onReadable;
    wxEventLoopSource* m_source;
};

// One accepted connection.
struct DDEServer::Listener::Accepted {
    Descriptor socket;
    std::unique_ptr<Watch> watch;
    DDEWire::Reader reader { MAX_COMMAND_BYTES };
    // Null until the client has asked for a topic that the server serves.
    DDEServerConnection* connection = nullptr;
    wxString topic;
    // The connection is closed when no message has come by then.
    Clock::time_point deadline;
    bool ended = false;

    bool IsWaiting() const { return !ended && !connection; }
    // Waiting, and not a byte has come, nor is one there to be read.
    bool IsSilent() const
    {
        if (!IsWaiting() || reader.HasHeard())
            return false;
        char byte = 0;
        return ::recv(socket.Get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
    }
};

DDEServer::Listener::Listener(DDEServer& server)
    : m_server(server)
{
    m_timer.SetOwner(this);
    Bind(wxEVT_TIMER, &Listener::OnTimer, this);
}

DDEServer::Listener::~Listener()
{
    m_timer.Stop();
    for (auto& accepted : m_accepted)
        accepted->connection = nullptr;
    m_accepted.clear();
    m_watch.reset();
    if (!m_socket.IsOpen())
        return;
    m_socket.Reset();
    // The socket goes with the server, unless another server has taken its place.
    struct stat info { };
    if (::lstat(m_path.c_str(), &info) == 0 && info.st_ino == m_inode)
        ::unlink(m_path.c_str());
}

bool DDEServer::Listener::Listen(const std::string& socketPath)
{
    sockaddr_un address;
    if (m_socket.IsOpen() || !SocketAddress(socketPath, address))
        return false;
    // A socket left behind by a server that ended without removing it is nobody's.
    struct stat info { };
    if (::lstat(socketPath.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
        ::unlink(socketPath.c_str());
    Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket.IsOpen()
        || ::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::chmod(socketPath.c_str(), 0600) != 0
        || ::listen(socket.Get(), static_cast<int>(MAX_WAITING_CONNECTIONS)) != 0
        || ::lstat(socketPath.c_str(), &info) != 0)
        return false;
    m_socket = std::move(socket);
    m_path = socketPath;
    m_inode = info.st_ino;
    m_watch = std::make_unique<Watch>(m_socket.Get(), [this] { Accept(); });
    return m_watch->IsWatching();
}

bool DDEServer::Listener::MakeRoom()
{
    const auto waiting = std::count_if(m_accepted.begin(), m_accepted.end(),
        [](const std::unique_ptr<Accepted>& accepted) { return accepted->IsWaiting(); });
    if (static_cast<std::size_t>(waiting) < MAX_WAITING_CONNECTIONS)
        return true;
    const auto oldest = std::find_if(m_accepted.begin(), m_accepted.end(),
        [](const std::unique_ptr<Accepted>& accepted) { return accepted->IsSilent(); });
    if (oldest == m_accepted.end())
        return false;
    DDETrace("Accept", "%s", "the oldest connection that has sent nothing is closed to make room");
    End(**oldest);
    return true;
}

void DDEServer::Listener::Accept()
{
    for (;;) {
        Descriptor socket(::accept4(m_socket.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!socket.IsOpen() && errno == EINTR)
            continue;
        if (!socket.IsOpen())
            break;
        // The socket's folder keeps other users out; the client's identity is checked
        // all the same.
        if (!DDEOtherEndIsUser(socket.Get()))
            continue;
        if (!MakeRoom()) {
            // One warning for a run of refusals, not one line per connection.
            if (!m_crowded)
                Warn(wxString::Format(
                    _("DDEServer: %zu connections wait for their first message; further ones are refused"),
                    MAX_WAITING_CONNECTIONS));
            m_crowded = true;
            continue;
        }
        m_crowded = false;
        auto accepted = std::make_unique<Accepted>();
        accepted->socket = std::move(socket);
        accepted->deadline = SilenceDeadline();
        Accepted& added = *accepted;
        accepted->watch = std::make_unique<Watch>(added.socket.Get(), [this, &added] { Read(added); });
        m_accepted.push_back(std::move(accepted));
    }
    Schedule();
}

void DDEServer::Listener::Read(Accepted& accepted)
{
    char buffer[16384];
    // A client that never stops sending is read in portions, so that the rest of the
    // program gets its turns.
    for (int portion = 0; portion < 16 && !accepted.ended; ++portion) {
        const ssize_t n = ::recv(accepted.socket.Get(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (n <= 0) {
            End(accepted);
            return;
        }
        accepted.reader.Append(buffer, static_cast<std::size_t>(n));
        DDEWire::Message message;
        for (;;) {
            const DDEWire::Reader::Status status = accepted.reader.Next(message);
            if (status == DDEWire::Reader::INCOMPLETE)
                break;
            if (status == DDEWire::Reader::TOO_LONG)
                Warn(wxString::Format(_("DDEServer: a message of %llu bytes is refused; commands are at most %zu bytes"),
                    static_cast<unsigned long long>(accepted.reader.Announced()), MAX_COMMAND_BYTES));
            if (status != DDEWire::Reader::COMPLETE || !Handle(accepted, message)) {
                End(accepted);
                return;
            }
        }
    }
}

bool DDEServer::Listener::Handle(Accepted& accepted, const DDEWire::Message& message)
{
    accepted.deadline = SilenceDeadline();
    Schedule();
    if (!accepted.connection) {
        if (message.code != DDEWire::CONNECT)
            return false;
        const wxString topic = wxString::FromUTF8(message.text.data(), message.text.size());
        auto* connection = dynamic_cast<DDEServerConnection*>(m_server.OnAcceptConnection(topic));
        if (!connection) {
            Send(accepted, DDEWire::Bare(DDEWire::FAIL));
            return false;
        }
        accepted.connection = connection;
        accepted.topic = topic;
        connection->SetConnected(true);
        return Send(accepted, DDEWire::Bare(DDEWire::CONNECT));
    }
    switch (message.code) {
    case DDEWire::EXECUTE:
        accepted.connection->OnExecute(
            accepted.topic, message.data.data(), message.data.size(), static_cast<wxIPCFormat>(message.format));
        return true;
    case DDEWire::REQUEST: {
        size_t size = wxNO_LEN;
        const void* answer = accepted.connection->OnRequest(accepted.topic,
            wxString::FromUTF8(message.text.data(), message.text.size()), &size,
            static_cast<wxIPCFormat>(message.format));
        if (!answer)
            return Send(accepted, DDEWire::Bare(DDEWire::FAIL));
        if (size == wxNO_LEN)
            size = std::strlen(static_cast<const char*>(answer)) + 1;
        return Send(accepted, DDEWire::Reply(answer, size));
    }
    default:
        return false;
    }
}

bool DDEServer::Listener::Send(Accepted& accepted, const std::string& bytes)
{
    // Answers are a few bytes: a client that does not read them is not waited for.
    const ssize_t n = ::send(accepted.socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return n == static_cast<ssize_t>(bytes.size());
}

void DDEServer::Listener::End(Accepted& accepted)
{
    if (accepted.ended)
        return;
    accepted.ended = true;
    // The loop may be calling the watch right now: its socket stops being watched at
    // once, the watch itself and the server side of the connection go on a later turn.
    accepted.watch->Stop();
    accepted.socket.Reset();
    if (accepted.connection)
        accepted.connection->SetConnected(false);
    if (!m_reapPending) {
        m_reapPending = true;
        CallAfter(&Listener::Reap);
    }
}

void DDEServer::Listener::Reap()
{
    m_reapPending = false;
    for (auto it = m_accepted.begin(); it != m_accepted.end();) {
        if (!(*it)->ended) {
            ++it;
            continue;
        }
        std::unique_ptr<Accepted> accepted = std::move(*it);
        it = m_accepted.erase(it);
        // The client has ended the connection: its server side goes, as the toolkit's
        // own connections do.
        DDEServerConnection* connection = accepted->connection;
        accepted->connection = nullptr;
        delete connection;
    }
    Schedule();
}

void DDEServer::Listener::Close(DDEServerConnection* connection)
{
    for (auto& accepted : m_accepted) {
        if (accepted->connection != connection || accepted->ended)
            continue;
        Send(*accepted, DDEWire::Bare(DDEWire::DISCONNECT));
        End(*accepted);
    }
}

void DDEServer::Listener::Forget(DDEServerConnection* connection)
{
    for (auto& accepted : m_accepted) {
        if (accepted->connection != connection)
            continue;
        accepted->connection = nullptr;
        End(*accepted);
    }
}

void DDEServer::Listener::OnTimer(wxTimerEvent&)
{
    const auto now = Clock::now();
    for (auto& accepted : m_accepted) {
        if (accepted->ended || accepted->deadline > now)
            continue;
        DDETrace("OnTimer", "%s", "a connection is closed after the time-out");
        End(*accepted);
    }
    Schedule();
}

void DDEServer::Listener::Schedule()
{
    Clock::time_point next = Clock::time_point::max();
    for (const auto& accepted : m_accepted)
        if (!accepted->ended)
            next = std::min(next, accepted->deadline);
    if (next == Clock::time_point::max()) {
        m_timer.Stop();
        return;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
    m_timer.StartOnce(static_cast<int>(std::clamp<long long>(wait + 1, 1, 1000000)));
}

} // namespace wxQZ
