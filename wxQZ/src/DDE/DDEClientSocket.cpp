#include "DDEClientSocket.h"

#include "DDEWire.h"

#include <algorithm>
#include <cerrno>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>

namespace wxQZ {

void DDEClientSocket::Close()
{
    m_socket.Reset();
}

bool DDEClientSocket::Wait(short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            m_state = LATE;
            return false;
        }
        pollfd entry { m_socket.Get(), events, 0 };
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, 1000000)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR) {
            m_state = LOST;
            return false;
        }
    }
}

bool DDEClientSocket::Open(const std::string& socketPath, const std::string& topic, Clock::time_point deadline)
{
    Close();
    m_state = OK;
    sockaddr_un address;
    if (!SocketAddress(socketPath, address))
        return false;
    m_socket.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!m_socket.IsOpen())
        return false;
    // A server whose queue of connections is full takes no more: that attempt fails at
    // once, and the caller tries again while it has time.
    bool connected = ::connect(m_socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    if (!connected && errno == EINPROGRESS && Wait(POLLOUT, deadline)) {
        int error = 0;
        socklen_t size = sizeof(error);
        connected = ::getsockopt(m_socket.Get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    unsigned char answer = 0;
    if (!connected || !DDEOtherEndIsUser(m_socket.Get()) || !Write(DDEWire::Connect(topic), deadline)
        || !ReadExactly(&answer, 1, deadline) || answer != DDEWire::CONNECT) {
        Close();
        return false;
    }
    return true;
}

bool DDEClientSocket::HasEnded() const
{
    if (!m_socket.IsOpen())
        return true;
    pollfd entry { m_socket.Get(), POLLIN, 0 };
    return ::poll(&entry, 1, 0) != 0;
}

bool DDEClientSocket::Write(const std::string& bytes, Clock::time_point deadline)
{
    return Transfer(bytes.size(), POLLOUT, deadline, [&](std::size_t done) {
        return ::send(m_socket.Get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    });
}

bool DDEClientSocket::WaitUntilRead(Clock::time_point deadline)
{
    for (;;) {
        // What a socket has sent stays counted until the receiver has read it, or has
        // closed and thrown it away; so the count is taken before the look for an end,
        // which a closing receiver makes visible before it throws the bytes away.
        int unread = 0;
        if (::ioctl(m_socket.Get(), SIOCOUTQ, &unread) != 0) {
            m_state = LOST;
            return false;
        }
        // The server has ended, or sent what nobody asked for: a server that closes with
        // sent bytes unread resets the connection, one that read them all just ends it.
        if (HasEnded()) {
            char byte = 0;
            m_state = ::recv(m_socket.Get(), &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0 ? ENDED : LOST;
            return false;
        }
        if (unread == 0)
            return true;
        if (Clock::now() >= deadline) {
            m_state = LATE;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool DDEClientSocket::ReadExactly(void* buffer, std::size_t count, Clock::time_point deadline)
{
    auto* bytes = static_cast<char*>(buffer);
    return Transfer(count, POLLIN, deadline,
        [&](std::size_t done) { return ::recv(m_socket.Get(), bytes + done, count - done, 0); });
}

bool DDEClientSocket::Transfer(
    std::size_t count, short events, Clock::time_point deadline, const std::function<ssize_t(std::size_t)>& move)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = move(done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            // A server that closes with sent bytes unread resets the connection instead.
            m_state = ENDED;
            return false;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!Wait(events, deadline))
                return false;
            continue;
        }
        m_state = LOST;
        return false;
    }
    return true;
}

bool DDEClientSocket::ReadReply(std::string& data, bool& refused, Clock::time_point deadline)
{
    unsigned char code = 0;
    if (!ReadExactly(&code, 1, deadline))
        return false;
    refused = code == DDEWire::FAIL;
    data.clear();
    if (refused)
        return true;
    char length[DDEWire::LENGTH_BYTES];
    if (code != DDEWire::REPLY || !ReadExactly(length, sizeof length, deadline)) {
        m_state = m_state == OK ? LOST : m_state;
        return false;
    }
    const std::size_t size = DDEWire::ReadLength(length);
    if (size > MAX_REPLY_BYTES) {
        m_state = LOST;
        return false;
    }
    data.resize(size);
    return ReadExactly(data.data(), size, deadline);
}

} // namespace wxQZ
