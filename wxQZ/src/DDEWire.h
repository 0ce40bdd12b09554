#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>

namespace wxQZ {

// The messages of the control channel, byte for byte as the toolkit's IPC classes write
// them, so that a program built on those classes can still talk to either side:
//   connect    10, topic            answered by 10 (taken) or 9 (refused)
//   execute     1, format byte, data   not answered
//   request     2, item, format byte   answered by 8, data or by 9
//   disconnect 11
// A text (topic, item) is its 32-bit length and its UTF-8 bytes, data its 32-bit length
// and its bytes; integers are little-endian.
namespace DDEWire {

enum Code : unsigned char {
    EXECUTE = 1,
    REQUEST = 2,
    POKE = 3,
    ADVISE_START = 4,
    ADVISE_REQUEST = 5,
    ADVISE = 6,
    ADVISE_STOP = 7,
    REPLY = 8,
    FAIL = 9,
    CONNECT = 10,
    DISCONNECT = 11,
};

std::string Connect(const std::string& topic);
std::string Execute(unsigned char format, const void* data, std::size_t size);
std::string Request(const std::string& item, unsigned char format);
std::string Reply(const void* data, std::size_t size);

// One message read by a server: its code, its text (topic or item), format and data.
struct Message {
    unsigned char code = 0;
    std::string text;
    unsigned char format = 0;
    std::string data;
};

// Takes the bytes of one connection as they arrive and cuts them into the messages a
// client sends. A message that announces more than `limit` bytes is refused before any
// of them is kept.
class Reader {
public:
    enum Status {
        INCOMPLETE, // more bytes are needed
        COMPLETE, // a message was taken out
        TOO_LONG, // a message announced more than the limit
        UNKNOWN // a code a client never sends
    };

    explicit Reader(std::size_t limit);

    void Append(const char* bytes, std::size_t count);
    // Takes the first whole message out of what arrived. After TOO_LONG or UNKNOWN the
    // connection can no longer be read.
    Status Next(Message& message);
    // The length announced by the message refused as too long.
    std::uint64_t Announced() const { return m_announced; }

private:
    std::size_t m_limit;
    std::string m_bytes;
    std::uint64_t m_announced = 0;
};

using Clock = std::chrono::steady_clock;

// A client's end of a connection whose every wait ends at a deadline.
class Stream {
public:
    // How the last read or write went.
    enum State {
        OK,
        ENDED, // the peer closed the connection after reading all that was sent
        LOST, // the peer went away with sent bytes unread, or the connection failed
        LATE // the deadline passed
    };

    Stream() = default;
    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // Connects to the socket and asks for the topic; false when there is no server, it
    // is not the user's, it refuses the topic or does not answer by the deadline.
    bool Open(const std::string& socketPath, const std::string& topic, Clock::time_point deadline);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // Whether the server has closed its end or sent what nobody asked for.
    bool HasEnded() const;

    bool Write(const std::string& bytes, Clock::time_point deadline);
    // Waits until the server has read everything written. False when the deadline passed
    // (LATE) or the server ended first: ENDED when it had read everything, LOST when not.
    bool WaitUntilRead(Clock::time_point deadline);
    // A request's answer: 8 and its data, or 9. False when none came.
    bool ReadReply(std::string& data, bool& refused, Clock::time_point deadline);

    State GetState() const { return m_state; }

private:
    bool ReadExactly(void* buffer, std::size_t count, Clock::time_point deadline);
    // Moves `count` bytes by `move` (a send or receive after `done` bytes), waiting for
    // the socket's `events` while it is not ready.
    bool Transfer(std::size_t count, short events, Clock::time_point deadline,
        const std::function<ssize_t(std::size_t done)>& move);
    bool Wait(short events, Clock::time_point deadline);

    int m_fd = -1;
    State m_state = OK;
};

} // namespace DDEWire

} // namespace wxQZ
