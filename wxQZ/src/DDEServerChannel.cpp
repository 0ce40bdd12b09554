/*
 * Serves DDE conversations over a Unix stream socket, driven by event loop callbacks. A readable
 * listener leads to Accept, which adds a Peer with its own Watch; a readable peer leads to Read,
 * which cuts the byte stream into messages for Handle, and Handle passes them to the conversation
 * and sends the answer. Ending a connection takes two steps: End closes the socket and marks the
 * peer, and Reap, queued for later, removes it from the list and deletes its conversation. One
 * timer, set by Schedule to the earliest deadline, closes silent peers.
 */
#include "DDEServerChannel.h"

#include "DDESocket.h"
#include "wxQZ/Config.h"
#include "wxQZ/Debug/Trace.h"
#include "wxQZ/Log/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <wx/evtloop.h>
#include <wx/evtloopsrc.h>
#include <wx/intl.h>

namespace wxQZ {

namespace {

std::chrono::milliseconds Timeout()
{
    // A setting of zero or below becomes 1 ms, so a deadline always lies after the moment it is
    // set.
    return std::chrono::milliseconds(std::max(1L, Manager<Config>::Get().getInt("/DDE/timeout", 10000)));
}

void Warn(const wxString& text)
{
    Log::Get().Message(Log::CONTEXT_APPLICATION, Log::WARNING, text);
}

} // namespace

// Calls back when its socket can be read. The loop may still call it once after the
// socket's watch has ended, within the same turn, so it lives as long as its peer.
class DDEServer::Channel::Watch : public wxEventLoopSourceHandler {
public:
    // The callback is stored before the socket is registered, because members are initialised in
    // the order of their declaration. A null source means that the registration failed, which
    // IsWatching reports.
    Watch(int fd, std::function<void()> onReadable)
        : m_onReadable(std::move(onReadable))
        , m_source(wxEventLoopBase::AddSourceForFD(fd, this, wxEVENT_SOURCE_INPUT | wxEVENT_SOURCE_EXCEPTION))
    {
    }
    ~Watch() override { Stop(); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    bool IsWatching() const { return m_source != nullptr; }
    // Clearing the pointer makes a second call harmless: End stops the watch, and the destructor
    // does so again.
    void Stop()
    {
        delete m_source;
        m_source = nullptr;
    }

    void OnReadWaiting() override
    {
        // A null source marks a call that arrives after Stop; it is dropped, so a closed
        // descriptor is not read.
        if (m_source)
            m_onReadable();
    }
    void OnWriteWaiting() override { }
    // Errors and hang-ups take the reading path too, where recv reports them and the peer is
    // ended.
    void OnExceptionWaiting() override { OnReadWaiting(); }

private:
    std::function<void()> m_onReadable;
    wxEventLoopSource* m_source;
};

struct DDEServer::Channel::Peer {
    int fd = -1;
    std::unique_ptr<Watch> watch;
    DDEWire::Reader reader { MAX_COMMAND_BYTES };
    // Null until the client has asked for a topic that the server serves.
    DDEServerConnection* conversation = nullptr;
    wxString topic;
    // The connection is closed when no message has come by then.
    DDEWire::Clock::time_point deadline;
    // Set by End. The entry then stays in the list, without a socket, until Reap removes it.
    bool ended = false;

    ~Peer()
    {
        // The watch goes before the descriptor is closed, since the system may give the same
        // number to a new socket at once.
        watch.reset();
        if (fd >= 0)
            ::close(fd);
    }
};

DDEServer::Channel::Channel(DDEServer& server)
    : m_server(server)
{
    m_timer.SetOwner(this);
    Bind(wxEVT_TIMER, &Channel::OnTimer, this);
}

DDEServer::Channel::~Channel()
{
    m_timer.Stop();
    for (auto& peer : m_peers)
        peer->conversation = nullptr;
    m_peers.clear();
    // As with the peers, the watch ends before its descriptor is closed.
    m_listenerWatch.reset();
    if (m_listener < 0)
        return;
    ::close(m_listener);
    // The socket goes with the server, unless another server has taken its place.
    struct stat info { };
    if (::lstat(m_path.c_str(), &info) == 0 && info.st_ino == m_inode)
        ::unlink(m_path.c_str());
}

bool DDEServer::Channel::Listen(const std::string& socketPath)
{
    sockaddr_un address {};
    // The path needs room for its terminating zero: with the 108 bytes of Linux, 107 characters
    // are the most. A channel that already has a listener refuses a second call.
    if (m_listener >= 0 || socketPath.size() >= sizeof(address.sun_path))
        return false;
    // A socket left behind by a server that ended without removing it is nobody's.
    struct stat info { };
    // bind fails when the path exists, so an old socket is removed first. Anything other than a
    // socket is left alone, and bind then fails.
    if (::lstat(socketPath.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
        ::unlink(socketPath.c_str());
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The mode is set between bind and listen, so it is in place before the first client can
    // connect.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0
        || ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(fd, static_cast<int>(MAX_WAITING_CONNECTIONS)) != 0
        || ::lstat(socketPath.c_str(), &info) != 0) {
        ::close(fd);
        return false;
    }
    m_listener = fd;
    m_path = socketPath;
    // Remembered so that the destructor can tell this socket from one that was later created at
    // the same path.
    m_inode = info.st_ino;
    m_listenerWatch = std::make_unique<Watch>(fd, [this] { Accept(); });
    return m_listenerWatch->IsWatching();
}

std::size_t DDEServer::Channel::Waiting() const
{
    return static_cast<std::size_t>(std::count_if(m_peers.begin(), m_peers.end(),
        [](const std::unique_ptr<Peer>& peer) { return !peer->ended && !peer->conversation; }));
}

void DDEServer::Channel::Accept()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0 && errno == EINTR)
            continue;
        // Normally the queue is empty here; any other error also ends this round.
        if (fd < 0)
            break;
        // The socket's folder keeps other users out; the peer's identity is checked all
        // the same.
        if (!DDEPeerIsUser(fd)) {
            ::close(fd);
            continue;
        }
        if (Waiting() >= MAX_WAITING_CONNECTIONS) {
            ::close(fd);
            // One warning for a run of refusals, not one line per connection.
            if (!m_refusing)
                Warn(wxString::Format(
                    _("DDEServer: %zu connections wait for their first message; further ones are refused"),
                    MAX_WAITING_CONNECTIONS));
            m_refusing = true;
            continue;
        }
        m_refusing = false;
        auto peer = std::make_unique<Peer>();
        peer->fd = fd;
        peer->deadline = DDEWire::Clock::now() + Timeout();
        Peer& added = *peer;
        // The callback may keep a reference to the peer because the list holds pointers: the Peer
        // itself does not move when entries come and go.
        peer->watch = std::make_unique<Watch>(fd, [this, &added] { Read(added); });
        m_peers.push_back(std::move(peer));
    }
    Schedule();
}

void DDEServer::Channel::Read(Peer& peer)
{
    char buffer[16384];
    // A client that never stops sending is read in portions, so that the rest of the
    // program gets its turns.
    for (int portion = 0; portion < 16 && !peer.ended; ++portion) {
        const ssize_t n = ::recv(peer.fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // Zero means that the client has closed its end; a negative value here is a real error.
        if (n <= 0) {
            End(peer);
            return;
        }
        peer.reader.Append(buffer, static_cast<std::size_t>(n));
        DDEWire::Message message;
        // One portion may hold several messages or part of one. With two and a half messages, two
        // are handled and the half waits in the reader for more bytes.
        for (;;) {
            const DDEWire::Reader::Status status = peer.reader.Next(message);
            if (status == DDEWire::Reader::INCOMPLETE)
                break;
            if (status == DDEWire::Reader::TOO_LONG)
                Warn(wxString::Format(_("DDEServer: a message of %llu bytes is refused; commands are at most %zu bytes"),
                    static_cast<unsigned long long>(peer.reader.Announced()), MAX_COMMAND_BYTES));
            if (status != DDEWire::Reader::COMPLETE || !Handle(peer, message)) {
                End(peer);
                return;
            }
        }
    }
}

bool DDEServer::Channel::Handle(Peer& peer, const DDEWire::Message& message)
{
    // Only a complete message renews the deadline; the bytes of an unfinished one do not.
    peer.deadline = DDEWire::Clock::now() + Timeout();
    Schedule();
    if (!peer.conversation) {
        // The first message must be CONNECT. Anything else returns false, on which Read ends the
        // connection.
        if (message.code != DDEWire::CONNECT)
            return false;
        const wxString topic = wxString::FromUTF8(message.text.data(), message.text.size());
        auto* conversation = dynamic_cast<DDEServerConnection*>(m_server.OnAcceptConnection(topic));
        if (!conversation) {
            Send(peer, std::string(1, static_cast<char>(DDEWire::FAIL)));
            return false;
        }
        peer.conversation = conversation;
        peer.topic = topic;
        conversation->SetConnected(true);
        return Send(peer, std::string(1, static_cast<char>(DDEWire::CONNECT)));
    }
    switch (message.code) {
    case DDEWire::EXECUTE:
        // The outcome is not sent back here; the client asks for it with a later REQUEST.
        peer.conversation->OnExecute(
            peer.topic, message.data.data(), message.data.size(), static_cast<wxIPCFormat>(message.format));
        return true;
    case DDEWire::REQUEST: {
        // If OnRequest leaves the size untouched, the answer is taken as a zero-terminated text
        // and sent with its zero: "pending" makes 8 bytes.
        size_t size = wxNO_LEN;
        const void* answer = peer.conversation->OnRequest(peer.topic,
            wxString::FromUTF8(message.text.data(), message.text.size()), &size,
            static_cast<wxIPCFormat>(message.format));
        // A refused request does not end the conversation, provided that FAIL could be sent.
        if (!answer)
            return Send(peer, std::string(1, static_cast<char>(DDEWire::FAIL)));
        if (size == wxNO_LEN)
            size = std::strlen(static_cast<const char*>(answer)) + 1;
        return Send(peer, DDEWire::Reply(answer, size));
    }
    // A DISCONNECT from the client ends up here, as does a second CONNECT.
    default:
        return false;
    }
}

bool DDEServer::Channel::Send(Peer& peer, const std::string& bytes)
{
    // Answers are a few bytes: a client that does not read them is not waited for.
    const ssize_t n = ::send(peer.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // A partial write counts as failure, because the client would be left with a broken message.
    // MSG_NOSIGNAL turns a vanished client into an error instead of a SIGPIPE.
    return n == static_cast<ssize_t>(bytes.size());
}

void DDEServer::Channel::End(Peer& peer)
{
    if (peer.ended)
        return;
    peer.ended = true;
    // The loop may be calling the watch right now: its socket stops being watched at
    // once, the watch itself and the conversation go on a later turn.
    peer.watch->Stop();
    ::close(peer.fd);
    // Keeps the destructor of Peer from closing the number again.
    peer.fd = -1;
    if (peer.conversation)
        peer.conversation->SetConnected(false);
    // Peers that end before Reap has run share one call: three that time out together queue it
    // once.
    if (!m_reapPending) {
        m_reapPending = true;
        CallAfter(&Channel::Reap);
    }
}

void DDEServer::Channel::Reap()
{
    // Cleared first, so that an End during the deletions below queues a new Reap.
    m_reapPending = false;
    for (auto it = m_peers.begin(); it != m_peers.end();) {
        if (!(*it)->ended) {
            ++it;
            continue;
        }
        // The entry leaves the list before its conversation is deleted, so a Forget made during
        // that deletion no longer finds it.
        std::unique_ptr<Peer> peer = std::move(*it);
        it = m_peers.erase(it);
        // The client has ended the conversation: it goes, as the toolkit's own
        // connections do.
        DDEServerConnection* conversation = peer->conversation;
        peer->conversation = nullptr;
        delete conversation;
    }
    Schedule();
}

void DDEServer::Channel::Close(DDEServerConnection* conversation)
{
    for (auto& peer : m_peers) {
        if (peer->conversation != conversation || peer->ended)
            continue;
        // The result is ignored, as the connection ends either way. The peer keeps its pointer, so
        // Reap deletes the conversation.
        Send(*peer, std::string(1, static_cast<char>(DDEWire::DISCONNECT)));
        End(*peer);
    }
}

void DDEServer::Channel::Forget(DDEServerConnection* conversation)
{
    // Ended peers are included, unlike in Close: one that waits for Reap still holds the pointer,
    // and Reap would delete the conversation a second time.
    for (auto& peer : m_peers) {
        if (peer->conversation != conversation)
            continue;
        peer->conversation = nullptr;
        End(*peer);
    }
}

void DDEServer::Channel::OnTimer(wxTimerEvent&)
{
    const auto now = DDEWire::Clock::now();
    for (auto& peer : m_peers) {
        if (peer->ended || peer->deadline > now)
            continue;
        TraceLine(wxString::Format("[%s] [Channel::OnTimer]: DDE connection closed after the time-out", TraceTime()));
        // End only marks the entry, so the list does not change under this loop.
        End(*peer);
    }
    Schedule();
}

void DDEServer::Channel::Schedule()
{
    DDEWire::Clock::time_point next = DDEWire::Clock::time_point::max();
    for (const auto& peer : m_peers)
        if (!peer->ended)
            next = std::min(next, peer->deadline);
    // The maximum is left over when no live peer remains, and the timer rests until the next
    // Schedule.
    if (next == DDEWire::Clock::time_point::max()) {
        m_timer.Stop();
        return;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - DDEWire::Clock::now()).count();
    // The cast drops fractions, so 1 ms is added: 99.6 ms left becomes 99, then 100, and the timer
    // does not fire early. An overdue deadline gives 1 ms. A wait above 1000000 ms is cut short;
    // OnTimer then finds nothing due and schedules again.
    m_timer.StartOnce(static_cast<int>(std::clamp<long long>(wait + 1, 1, 1000000)));
}

} // namespace wxQZ
