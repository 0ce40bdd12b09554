/*
 * Checks that a byte limit is lowered to the nearest character boundary: two 3-byte characters
 * limited to 5 bytes keep 3, and a limit beyond the end keeps everything.
 */
#include <gtest/gtest.h>
#include <resonara/Utf8.h>

// "é" is 2 bytes (C3 A9), "€" 3 (E2 82 AC), "𝄞" 4 (F0 9D 84 9E).
TEST(Utf8Test, ACutNeverSplitsACharacter)
{
    // A hex escape takes in every hex digit that follows, so the letters after one are z and y.
    const struct {
        const char* text;
        std::size_t maxBytes;
        const char* kept;
    } cases[] = {
        { "abc", 10, "abc" },
        { "abc", 3, "abc" },
        { "abcd", 3, "abc" },
        { "abc", 0, "" },
        { "a\xC3\xA9", 2, "a" },
        { "a\xC3\xA9z", 3, "a\xC3\xA9" },
        { "\xE2\x82\xAC\xE2\x82\xAC", 5, "\xE2\x82\xAC" },
        { "\xE2\x82\xAC\xE2\x82\xAC", 4, "\xE2\x82\xAC" },
        { "\xE2\x82\xAC", 2, "" },
        { "x\xF0\x9D\x84\x9E", 4, "x" },
        { "x\xF0\x9D\x84\x9Ey", 5, "x\xF0\x9D\x84\x9E" },
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        EXPECT_EQ(text.substr(0, Utf8::CutLength(text, c.maxBytes)), c.kept) << c.text << " / " << c.maxBytes;
    }
}
