#pragma once

#include <cstddef>
#include <string>

// UTF-8 texts shared by every library and the program. Header-only, like Numbers.h, so
// that the framework, which links no other library of the project, uses the same.
namespace Utf8 {

// The length of the longest beginning of `text` that holds at most `maxBytes` bytes and
// splits no character: a cut that would fall before a continuation byte moves back to
// where that byte's character begins. The whole text when it is short enough.
inline std::size_t CutLength(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text.size();
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

} // namespace Utf8
