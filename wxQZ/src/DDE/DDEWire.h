#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wxQZ {

// The messages of a remote-control connection, byte for byte as the toolkit's IPC
// classes write them, so that a program built on those classes can still talk to either
// side:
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

// The bytes of a length.
constexpr std::size_t LENGTH_BYTES = 4;
// The length written at `bytes` (LENGTH_BYTES of them).
std::uint32_t ReadLength(const char* bytes);

// A message of its code alone: an answer, or the end of the connection.
std::string Bare(Code code);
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
    // Whether any byte has arrived.
    bool HasHeard() const { return m_heard; }

private:
    std::size_t m_limit;
    std::string m_bytes;
    std::uint64_t m_announced = 0;
    bool m_heard = false;
};

} // namespace DDEWire

} // namespace wxQZ
