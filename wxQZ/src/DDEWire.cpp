/*
 * Builds and cuts up the messages of the control channel and runs a client's connection over a
 * non-blocking Unix socket. A server appends received bytes to a Reader and calls Next until it no
 * longer returns COMPLETE. A client calls Stream::Open first, which also exchanges the connect
 * message, and then passes built messages to Write. Sending and receiving both run through
 * Transfer, which calls Wait when the socket is not ready. A failure there is kept in m_state,
 * which only Open sets back to OK.
 */
#include "DDEWire.h"

#include "DDESocket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/sockios.h>
#include <poll.h>
#include <thread>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace wxQZ {

namespace DDEWire {

namespace {

// Shifting gives the low byte first whatever the machine's own byte order: 300 (0x12C) becomes 2C
// 01 00 00.
void PutLength(std::string& out, std::size_t length)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((length >> (8 * i)) & 0xff));
}

void PutText(std::string& out, const std::string& text)
{
    PutLength(out, text.size());
    out += text;
}

// The caller makes sure that four bytes are there from `at` on. The cast to unsigned char keeps a
// byte such as 0xFF from being sign-extended over the higher bits.
std::uint32_t GetLength(const std::string& bytes, std::size_t at)
{
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return length;
}

} // namespace

std::string Connect(const std::string& topic)
{
    std::string out(1, static_cast<char>(CONNECT));
    PutText(out, topic);
    return out;
}

std::string Execute(unsigned char format, const void* data, std::size_t size)
{
    std::string out(1, static_cast<char>(EXECUTE));
    out.push_back(static_cast<char>(format));
    PutLength(out, size);
    out.append(static_cast<const char*>(data), size);
    return out;
}

// Here the format byte follows the item, while Execute puts it before the length; Reader::Next
// depends on both orders.
std::string Request(const std::string& item, unsigned char format)
{
    std::string out(1, static_cast<char>(REQUEST));
    PutText(out, item);
    out.push_back(static_cast<char>(format));
    return out;
}

std::string Reply(const void* data, std::size_t size)
{
    std::string out(1, static_cast<char>(REPLY));
    PutLength(out, size);
    out.append(static_cast<const char*>(data), size);
    return out;
}

Reader::Reader(std::size_t limit)
    : m_limit(limit)
{
}

void Reader::Append(const char* bytes, std::size_t count)
{
    m_bytes.append(bytes, count);
}

// Parsing moves only `at`; the bytes stay in m_bytes until a message is whole, so an INCOMPLETE
// one is parsed again from its code on the next call. `message` may then be partly filled and
// counts only after COMPLETE.
Reader::Status Reader::Next(Message& message)
{
    if (m_bytes.empty())
        return INCOMPLETE;
    const auto code = static_cast<unsigned char>(m_bytes[0]);
    std::size_t at = 1;
    // Reads a length at `at`; false while it has not arrived or when it is refused.
    Status refusal = INCOMPLETE;
    auto length = [&](std::uint32_t& value) {
        if (m_bytes.size() < at + 4)
            return false;
        value = GetLength(m_bytes, at);
        at += 4;
        // A length equal to the limit is still accepted. The check comes before the body is
        // awaited, so a refused message is not collected first.
        if (value > m_limit) {
            m_announced = value;
            refusal = TOO_LONG;
            return false;
        }
        return true;
    };
    std::uint32_t size = 0;
    message = Message();
    message.code = code;
    switch (code) {
    case CONNECT:
        // One return serves both cases: `refusal` is TOO_LONG if the length was over the limit,
        // and otherwise still INCOMPLETE because bytes are missing.
        if (!length(size) || m_bytes.size() < at + size)
            return refusal;
        message.text = m_bytes.substr(at, size);
        at += size;
        break;
    case EXECUTE:
        if (m_bytes.size() < at + 1)
            return INCOMPLETE;
        message.format = static_cast<unsigned char>(m_bytes[at++]);
        if (!length(size) || m_bytes.size() < at + size)
            return refusal;
        message.data = m_bytes.substr(at, size);
        at += size;
        break;
    case REQUEST:
        // The extra byte is the format after the item: a request for "ab" is whole at 1 + 4 + 2 +
        // 1 = 8 bytes.
        if (!length(size) || m_bytes.size() < at + size + 1)
            return refusal;
        message.text = m_bytes.substr(at, size);
        at += size;
        message.format = static_cast<unsigned char>(m_bytes[at++]);
        break;
    case DISCONNECT:
        break;
    default:
        return UNKNOWN;
    }
    // Bytes of later messages stay at the front for the next call.
    m_bytes.erase(0, at);
    return COMPLETE;
}

Stream::~Stream()
{
    Close();
}

void Stream::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // The -1 makes a second Close harmless and is what IsOpen and HasEnded go by. m_state is kept,
    // so the reason for a failure can still be asked for.
    m_fd = -1;
}

bool Stream::Wait(short events, Clock::time_point deadline)
{
    for (;;) {
        // Whole milliseconds are counted, so less than one left is already LATE.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            m_state = LATE;
            return false;
        }
        pollfd entry { m_fd, events, 0 };
        // The cap keeps the value within an int. When a capped wait runs out, poll returns 0 and
        // the loop works out the time left anew, as it does after an interrupting signal.
        const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left, 1000000)));
        // poll also reports errors and hang-ups here; the send or receive that follows finds out
        // which.
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR) {
            m_state = LOST;
            return false;
        }
    }
}

bool Stream::Open(const std::string& socketPath, const std::string& topic, Clock::time_point deadline)
{
    Close();
    m_state = OK;
    sockaddr_un address {};
    if (socketPath.size() >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    // A server whose queue of connections is full takes no more: that attempt fails at
    // once, and the caller tries again while it has time.
    bool connected = ::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    // Being writable only means that the attempt is over; SO_ERROR tells whether it succeeded.
    if (!connected && errno == EINPROGRESS && Wait(POLLOUT, deadline)) {
        int error = 0;
        socklen_t size = sizeof(error);
        connected = ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    unsigned char answer = 0;
    // The order matters: the peer's user is checked before the topic is sent. A refused topic
    // closes the connection but leaves m_state at OK.
    if (!connected || !DDEPeerIsUser(m_fd) || !Write(Connect(topic), deadline) || !ReadExactly(&answer, 1, deadline)
        || answer != CONNECT) {
        Close();
        return false;
    }
    return true;
}

bool Stream::HasEnded() const
{
    if (m_fd < 0)
        return true;
    pollfd entry { m_fd, POLLIN, 0 };
    // With a timeout of 0 this does not block. An answer still to be read counts as an end too, so
    // ask only when no reply is due.
    return ::poll(&entry, 1, 0) != 0;
}

bool Stream::Write(const std::string& bytes, Clock::time_point deadline)
{
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE, which
    // by default ends the process.
    return Transfer(bytes.size(), POLLOUT, deadline,
        [&](std::size_t done) { return ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL); });
}

bool Stream::WaitUntilRead(Clock::time_point deadline)
{
    for (;;) {
        // The server has ended, or sent what nobody asked for: a server that closes with
        // sent bytes unread resets the connection, one that read them all just ends it.
        pollfd entry { m_fd, POLLIN, 0 };
        if (::poll(&entry, 1, 0) != 0) {
            char byte = 0;
            // MSG_PEEK leaves the byte in place. A receive of 0 is an orderly end; a byte or an
            // error gives LOST.
            m_state = ::recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0 ? ENDED : LOST;
            return false;
        }
        // What a socket has sent stays counted until the receiver has read it.
        int unread = 0;
        if (::ioctl(m_fd, SIOCOUTQ, &unread) != 0) {
            m_state = LOST;
            return false;
        }
        if (unread == 0)
            return true;
        if (Clock::now() >= deadline) {
            m_state = LATE;
            return false;
        }
        // poll has no event for the peer having read everything, so the count is looked at again
        // every millisecond.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool Stream::ReadExactly(void* buffer, std::size_t count, Clock::time_point deadline)
{
    auto* bytes = static_cast<char*>(buffer);
    return Transfer(
        count, POLLIN, deadline, [&](std::size_t done) { return ::recv(m_fd, bytes + done, count - done, 0); });
}

bool Stream::Transfer(
    std::size_t count, short events, Clock::time_point deadline, const std::function<ssize_t(std::size_t)>& move)
{
    std::size_t done = 0;
    while (done < count) {
        // The move is tried before waiting, so bytes that are ready get through even after the
        // deadline. A failure can leave part of a message moved, and the next message would then
        // start in the middle of it.
        const ssize_t n = move(done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            // A peer that closes with sent bytes unread resets the connection instead.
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

bool Stream::ReadReply(std::string& data, bool& refused, Clock::time_point deadline)
{
    unsigned char code = 0;
    if (!ReadExactly(&code, 1, deadline))
        return false;
    refused = code == FAIL;
    data.clear();
    if (refused)
        return true;
    unsigned char length[4];
    if (code != REPLY || !ReadExactly(length, 4, deadline)) {
        // A wrong code fails without a failed read, so m_state may still be OK and becomes LOST; a
        // state set by ReadExactly is kept.
        m_state = m_state == OK ? LOST : m_state;
        return false;
    }
    std::size_t size = 0;
    for (int i = 0; i < 4; ++i)
        size |= static_cast<std::size_t>(length[i]) << (8 * i);
    // Answers are short; a huge one is no answer of a server of ours.
    if (size > 65536) {
        m_state = LOST;
        return false;
    }
    data.resize(size);
    // An empty answer succeeds without a receive, as Transfer has nothing to move.
    return ReadExactly(data.data(), size, deadline);
}

} // namespace DDEWire

} // namespace wxQZ
