/*
 * Hashes text up to its first zero character with the one-at-a-time scheme, taking UTF-16 units in
 * 32-bit arithmetic, so the width of wchar_t does not change the result.
 */
#include "wxQZ/StringHash.h"

#include <cstdint>

namespace wxQZ {

namespace {

// Adds one code unit; false at the terminating zero.
bool Mix(std::uint32_t& h, std::uint32_t unit)
{
    if (unit == 0)
        return false;
    h += unit;
    h += h << 10;
    h ^= h >> 6;
    return true;
}

} // namespace

std::size_t StringHash::operator()(const wxString& text) const noexcept
{
    std::uint32_t h = 0;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const std::uint32_t c = static_cast<std::uint32_t>((*it).GetValue());
        if (c < 0x10000) {
            if (!Mix(h, c))
                break;
        } else {
            // U+1F600 leaves v = 0xF600 and gives the pair 0xD83D, 0xDE00. Neither half can be
            // zero, so Mix's answer is not needed.
            const std::uint32_t v = c - 0x10000;
            Mix(h, 0xD800 + (v >> 10));
            Mix(h, 0xDC00 + (v & 0x3FF));
        }
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

} // namespace wxQZ
