/*
 * Builds outgoing messages as byte strings and cuts an incoming stream back into messages. The
 * builders start from Bare and add lengths through PutLength, whose inverse is ReadLength. Reader
 * keeps the bytes not yet used: Append adds to them and Next takes one message off the front, so
 * after an Append, Next is to be called until it returns something other than COMPLETE.
 */
#include "DDEWire.h"

namespace wxQZ {

namespace DDEWire {

namespace {

// Lowest byte first: 300 is 0x12C and becomes 2C 01 00 00. A length must stay below 2^32, as four
// bytes are written.
void PutLength(std::string& out, std::size_t length)
{
    for (std::size_t i = 0; i < LENGTH_BYTES; ++i)
        out.push_back(static_cast<char>((length >> (8 * i)) & 0xff));
}

void PutText(std::string& out, const std::string& text)
{
    PutLength(out, text.size());
    out += text;
}

} // namespace

std::uint32_t ReadLength(const char* bytes)
{
    std::uint32_t length = 0;
    // Going through unsigned char keeps a byte such as 0x80 from being widened as a negative
    // number, which would set the higher bits.
    for (std::size_t i = 0; i < LENGTH_BYTES; ++i)
        length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return length;
}

std::string Bare(Code code)
{
    return std::string(1, static_cast<char>(code));
}

std::string Connect(const std::string& topic)
{
    std::string out = Bare(CONNECT);
    PutText(out, topic);
    return out;
}

std::string Execute(unsigned char format, const void* data, std::size_t size)
{
    std::string out = Bare(EXECUTE);
    out.push_back(static_cast<char>(format));
    PutLength(out, size);
    out.append(static_cast<const char*>(data), size);
    return out;
}

std::string Request(const std::string& item, unsigned char format)
{
    std::string out = Bare(REQUEST);
    PutText(out, item);
    out.push_back(static_cast<char>(format));
    return out;
}

std::string Reply(const void* data, std::size_t size)
{
    std::string out = Bare(REPLY);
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
    m_heard = m_heard || count > 0;
}

// Parses from the first byte and erases only a whole message, so after INCOMPLETE the same bytes
// are parsed again; `message` may then be partly filled. An execute message with 5 data bytes
// moves `at` through 1, 2, 6 and 11.
Reader::Status Reader::Next(Message& message)
{
    if (m_bytes.empty())
        return INCOMPLETE;
    const auto code = static_cast<unsigned char>(m_bytes[0]);
    std::size_t at = 1;
    // Reads a length at `at`; false while it has not arrived or when it is refused.
    Status refusal = INCOMPLETE;
    auto length = [&](std::uint32_t& value) {
        if (m_bytes.size() < at + LENGTH_BYTES)
            return false;
        value = ReadLength(m_bytes.data() + at);
        at += LENGTH_BYTES;
        // Tested once the length is in, without waiting for the data. `refusal` stays INCOMPLETE
        // when bytes are merely late.
        if (value > m_limit) {
            m_announced = value;
            refusal = TOO_LONG;
            return false;
        }
        return true;
    };
    // Reads a length and the bytes it announces into `into`.
    auto block = [&](std::string& into) {
        std::uint32_t size = 0;
        if (!length(size) || m_bytes.size() < at + size)
            return false;
        into = m_bytes.substr(at, size);
        at += size;
        return true;
    };
    message = Message();
    message.code = code;
    switch (code) {
    case CONNECT:
        if (!block(message.text))
            return refusal;
        break;
    case EXECUTE:
        if (m_bytes.size() < at + 1)
            return INCOMPLETE;
        message.format = static_cast<unsigned char>(m_bytes[at++]);
        if (!block(message.data))
            return refusal;
        break;
    case REQUEST:
        if (!block(message.text) || m_bytes.size() < at + 1)
            return refusal;
        message.format = static_cast<unsigned char>(m_bytes[at++]);
        break;
    case DISCONNECT:
        break;
    default:
        return UNKNOWN;
    }
    m_bytes.erase(0, at);
    return COMPLETE;
}

} // namespace DDEWire

} // namespace wxQZ
