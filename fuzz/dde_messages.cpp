// The messages of a remote-control connection come from any process of the user, in portions of
// any size. Whatever the bytes, the server's reader must cut them into the same messages
// however they arrive, keep no text or data beyond its limit, and stop at the first
// message it refuses.
#include "DDEWire.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using wxQZ::DDEWire::Message;
using wxQZ::DDEWire::Reader;

// Small, so that inputs meet the refusal of overlong messages often.
constexpr std::size_t Limit = 64;

// What the reader makes of the bytes handed over `portion` at a time.
std::vector<std::string> Read(const char* bytes, std::size_t size, std::size_t portion)
{
    Reader reader(Limit);
    std::vector<std::string> seen;
    for (std::size_t at = 0; at < size; at += portion) {
        reader.Append(bytes + at, std::min(portion, size - at));
        Message message;
        for (;;) {
            const Reader::Status status = reader.Next(message);
            if (status == Reader::INCOMPLETE)
                break;
            if (status != Reader::COMPLETE) {
                seen.push_back("refused " + std::to_string(status) + " " + std::to_string(reader.Announced()));
                return seen;
            }
            if (message.text.size() > Limit || message.data.size() > Limit)
                std::abort();
            seen.push_back(std::to_string(message.code) + " " + std::to_string(message.format) + " " + message.text
                + "|" + message.data);
        }
    }
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto* bytes = reinterpret_cast<const char*>(data);
    if (Read(bytes, size, std::max<std::size_t>(size, 1)) != Read(bytes, size, 1))
        std::abort();
    return 0;
}
