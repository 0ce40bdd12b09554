#include "wxQZ/Plugins/LineSplitter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using wxQZ::LineSplitter;

namespace {

// Feeds the chunks one after the other, taking out every line after each chunk, as the
// polling of a pipe does; at the end of the child, what is left counts as a last line.
std::vector<std::string> Split(const std::vector<std::string>& chunks, bool incomplete)
{
    LineSplitter splitter;
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& chunk : chunks) {
        splitter.Append(chunk.data(), chunk.size());
        while (splitter.NextLine(line, incomplete))
            lines.push_back(line);
    }
    while (splitter.NextLine(line, false))
        lines.push_back(line);
    if (splitter.NextLine(line, true))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> Bytes(const std::string& text)
{
    std::vector<std::string> chunks;
    for (char c : text)
        chunks.emplace_back(1, c);
    return chunks;
}

struct Case {
    const char* what;
    std::vector<std::string> chunks;
    bool incomplete;
    std::vector<std::string> lines;
};

const Case kCases[] = {
    { "CR LF, LF and the end", { "a\r\nb\nc" }, false, { "a", "b", "c" } },
    { "empty line between two", { "a\n\nb\n" }, false, { "a", "", "b" } },
    { "lone CR ends a line", { "a\rb\r" }, false, { "a", "b" } },
    { "CR at the end of a chunk, LF in the next", { "a\r", "\nb\n" }, false, { "a", "", "b" } },
    { "CR LF fed byte by byte", Bytes("a\r\nb\n"), false, { "a", "", "b" } },
    { "LF lines fed byte by byte", Bytes("one\ntwo\n\nthree"), false, { "one", "two", "", "three" } },
    { "a line split by the pipe stays whole", { "hel", "lo wo", "rld\n" }, false, { "hello world" } },
    { "incomplete lines as they arrive", { "hel", "lo\n", "x" }, true, { "hel", "lo", "x" } },
    { "nothing written", {}, false, {} },
    { "only a line end", { "\n" }, false, { "" } },
    { "bytes above 127 kept", { "\xC2\xB5m\n" }, false, { "\xC2\xB5m" } },
};

} // namespace

TEST(LineSplitter, SplitsAsThePipeDelivers)
{
    for (const Case& c : kCases)
        EXPECT_EQ(Split(c.chunks, c.incomplete), c.lines) << c.what;
}

TEST(LineSplitter, HoldsAnIncompleteLineUntilItsEnd)
{
    LineSplitter splitter;
    std::string line;
    splitter.Append("abc", 3);
    EXPECT_FALSE(splitter.NextLine(line, false));
    EXPECT_TRUE(splitter.HasRest());
    splitter.Append("d\n", 2);
    ASSERT_TRUE(splitter.NextLine(line, false));
    EXPECT_EQ(line, "abcd");
    EXPECT_FALSE(splitter.HasRest());
}

TEST(LineSplitter, DecodesUtf8AndFallsBackToLatin1)
{
    EXPECT_EQ(wxQZ::DecodeChildLine("\xC2\xB5m \xE2\x9C\x93"), wxString::FromUTF8("µm ✓"));
    // 0xB5 alone is not UTF-8: the line is read as Latin-1, where it is the micro sign.
    EXPECT_EQ(wxQZ::DecodeChildLine("\xB5m"), wxString(L"\u00B5m"));
    EXPECT_EQ(wxQZ::DecodeChildLine(""), wxString());
}
