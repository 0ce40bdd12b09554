/*
 * Exercises stack capture in two ways. On a real stack, three nested functions call each other;
 * the innermost records the entries and two texts in globals, and the tests compare these with the
 * functions' names, module and line ranges. The globals are empty until the outermost function has
 * run, so each test that reads them calls it first. On a simulated platform, a fixture supplies
 * memory words, module ranges, functions and source lines, so that addresses, missing names and
 * the exact text can be checked without depending on how the program was built.
 */
#include "wxQZ/Debug/StackTrace.h"

#include "SimulatedStack.h"
#include "rtest/ByCompiler.h"
#include "wxQZ/Debug/Debug.h"

#include <climits>
#include <gtest/gtest.h>
#include <regex>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <vector>

namespace stacktest {

// A known call chain Outer -> Middle -> Inner; Inner looks at the stack.
std::vector<wxQZ::StackTrace::Entry> g_entries;
std::string g_textFromInner;
std::string g_textFromMiddle;

// The line constants standing between the functions serve as bounds: a call inside Inner lies
// after this one and before MiddleFirstLine. Code may be added inside a function, but a constant
// must stay directly between its neighbours.
const int InnerFirstLine = __LINE__;
// Inlining would merge this function into its caller and take its frame off the stack, so each
// link of the chain is marked noinline.
__attribute__((noinline)) void Inner()
{
    wxQZ::StackTrace trace;
    // Copied out because the trace is a local that ends with this function, while the test reads
    // the entries after the whole chain has returned.
    g_entries.assign(trace.begin(), trace.end());
    // Skipping 0 levels makes the text start at Inner itself; skipping 1 makes it start at its
    // caller, Middle.
    g_textFromInner = wxQZ::Debug::GetStackTrace(0);
    g_textFromMiddle = wxQZ::Debug::GetStackTrace(1);
    __asm__ __volatile__("");
}
const int MiddleFirstLine = __LINE__;
__attribute__((noinline)) void Middle()
{
    Inner();
    // With nothing after the call, an optimiser could turn it into a jump, and Middle's frame
    // would be gone when Inner looks at the stack. The empty assembly statement keeps the call
    // from being the last thing done.
    __asm__ __volatile__("");
}
const int OuterFirstLine = __LINE__;
__attribute__((noinline)) void Outer()
{
    Middle();
    __asm__ __volatile__("");
}
const int OuterLastLine = __LINE__;

} // namespace stacktest

namespace {

using wxQZ::StackTrace;

std::string ExecutablePath()
{
    char path[PATH_MAX];
    // Resolves the link to the running program's real path; a failure gives an empty string.
    return realpath("/proc/self/exe", path) ? path : "";
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    // The size test must come first: the sizes are unsigned, so subtracting a longer tail would
    // wrap round to a huge position.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void ExpectFrame(const StackTrace::Entry& entry, const std::string& symbol, int firstLine, int lastLine)
{
    SCOPED_TRACE(symbol);
    EXPECT_EQ(entry.symbol, symbol);
    EXPECT_EQ(entry.module, ExecutablePath());
    // Symbol and module are checked in any build; file and line are compared just where the build
    // lets source lines be read.
    if (!rtest::SourceLinesReadable)
        return;
    EXPECT_TRUE(EndsWith(entry.file, "/wxQZ/tests/trace/StackTraceTest.cpp")) << entry.file;
    // Both bounds are exclusive, because the constants' own lines lie outside the function.
    EXPECT_GT(static_cast<int>(entry.line), firstLine);
    EXPECT_LT(static_cast<int>(entry.line), lastLine);
}

TEST(StackTrace, CapturedStackListsTheCallChainInOrderWithFileAndLine)
{
    stacktest::Outer();
    // Five frames are needed: the constructor, Inner, Middle, Outer and the test body. The
    // assertion stops the test before index 4 is read from a shorter list.
    ASSERT_GE(stacktest::g_entries.size(), 5u);
    const auto& capture = stacktest::g_entries[0];
    // Entry 0 is the capturing constructor itself. It lives in the shared library, unlike the
    // following frames, which belong to the test executable.
    EXPECT_EQ(capture.symbol, "wxQZ::StackTrace::StackTrace()");
    EXPECT_TRUE(EndsWith(capture.module, "/libwxQZ.so")) << capture.module;
    if (rtest::SourceLinesReadable) {
        EXPECT_TRUE(EndsWith(capture.file, "/wxQZ/src/Debug/StackTrace.cpp")) << capture.file;
    }
    ExpectFrame(
        stacktest::g_entries[1], "stacktest::Inner()", stacktest::InnerFirstLine, stacktest::MiddleFirstLine);
    ExpectFrame(stacktest::g_entries[2], "stacktest::Middle()", stacktest::MiddleFirstLine,
        stacktest::OuterFirstLine);
    ExpectFrame(
        stacktest::g_entries[3], "stacktest::Outer()", stacktest::OuterFirstLine, stacktest::OuterLastLine);
    // The symbol is built from the suite and test names, so renaming this test means changing this
    // string too.
    EXPECT_EQ(stacktest::g_entries[4].symbol,
        "(anonymous "
        "namespace)::StackTrace_CapturedStackListsTheCallChainInOrderWithFileAndLine_Test::TestBody()");
}

// The first entry of a stack text, split into its parts.
struct TextEntry {
    std::string symbol;
    std::string module;
    std::string file;
    int line = 0;
};

TextEntry FirstEntryOf(const std::string& text)
{
    // The bracketed file and line are optional, but the closing "0x" demands that another entry
    // follows after the blank line. An entry with "[a.cpp:12]" puts "a.cpp" in group 4 and "12" in
    // group 5; group 3 is the whole optional line.
    static const std::regex entry(
        "^0x[0-9a-f]+: ([^\n]*)\n    in ([^\n]*)\n(    \\[([^\n]*):([0-9]+)\\]\n)?\n0x");
    std::smatch m;
    // Text of another shape yields an empty entry, so the symbol comparison in the test fails and
    // prints the text.
    if (!std::regex_search(text, m, entry))
        return {};
    // std::stoi throws on an empty string, so an entry without a source line has to take 0 here.
    return { m[1], m[2], m[4], m[5].matched ? std::stoi(m[5]) : 0 };
}

TEST(StackTrace, StackTextStartsAtTheCallerOrFurtherOut)
{
    stacktest::Outer();
    TextEntry inner = FirstEntryOf(stacktest::g_textFromInner);
    EXPECT_EQ(inner.symbol, "stacktest::Inner()") << stacktest::g_textFromInner;
    // The text carries the shortened module path, whereas the entries themselves hold the full
    // one.
    EXPECT_EQ(inner.module, StackTrace::ShortPath(ExecutablePath()));
    TextEntry middle = FirstEntryOf(stacktest::g_textFromMiddle);
    EXPECT_EQ(middle.symbol, "stacktest::Middle()") << stacktest::g_textFromMiddle;
    if (!rtest::SourceLinesReadable)
        return;
    EXPECT_TRUE(EndsWith(inner.file, "/wxQZ/tests/trace/StackTraceTest.cpp"));
    EXPECT_GT(inner.line, stacktest::InnerFirstLine);
    EXPECT_LT(inner.line, stacktest::MiddleFirstLine);
    EXPECT_GT(middle.line, stacktest::MiddleFirstLine);
    EXPECT_LT(middle.line, stacktest::OuterFirstLine);
}

// A path's length and the length expected after shortening. Shortened paths have 28 + 3 + 29 = 60
// characters.
struct PathCase {
    std::size_t length;
    std::size_t shownLength;
};

class ShortPath : public testing::TestWithParam<PathCase> { };

TEST_P(ShortPath, KeepsHeadAndTail)
{
    std::string path;
    for (std::size_t i = 0; i < GetParam().length; ++i)
        path += static_cast<char>('a' + i % 26);
    std::string shown = StackTrace::ShortPath(path);
    EXPECT_EQ(shown.size(), GetParam().shownLength);
    // Up to 30 characters a path stays whole. At 31 the head covers positions 0 to 27 and the tail
    // starts at 2, so the result repeats characters and is longer than the path.
    if (path.size() <= 30) {
        EXPECT_EQ(shown, path);
    } else {
        EXPECT_EQ(shown, path.substr(0, 28) + "..." + path.substr(path.size() - 29));
    }
}

// 30 and 31 sit on either side of the limit, 0 covers the empty path, and 59 is the greatest
// length whose shortened form is still longer than the path.
INSTANTIATE_TEST_SUITE_P(StackTrace, ShortPath,
    testing::Values(PathCase { 0, 0 }, PathCase { 30, 30 }, PathCase { 31, 60 }, PathCase { 59, 60 },
        PathCase { 200, 60 }));

TEST(StackTrace, ShortPathOfARealLibrary)
{
    // 46 characters: the head and the tail overlap in the middle.
    EXPECT_EQ(StackTrace::ShortPath("/usr/lib/x86_64-linux-gnu/libwx_baseu-3.2.so.0"),
        "/usr/lib/x86_64-linux-gnu/li...inux-gnu/libwx_baseu-3.2.so.0");
}

// Two frames made up: one with everything known, one in a library with a long path
// whose code has no name.
class SimulatedTrace : public testing::Test {
protected:
    SimulatedTrace()
    {
        // Starting from 0x7000, the word there leads on to 0x7100 and the word 8 bytes above gives
        // the next code address, 0x50001. The zeros at 0x7100 and 0x7108 end the walk, so two
        // entries result.
        m_platform.words = { { 0x7000, 0x7100 }, { 0x7008, 0x50001 }, { 0x7100, 0 }, { 0x7108, 0 } };
        m_platform.modules = { { 0x1000, 0x2000, "/opt/r/libA.so" },
            { 0x50000, 0x60000, "/opt/resonara/plugins/libelements.so" } };
        // Covers 0x1010 but not 0x50001, which leaves the second entry without a symbol. The name
        // is stored mangled and is expected back as "alpha(int)".
        m_platform.functions = { { 0x1000, 0x1100, "_Z5alphai" } };
        m_platform.lines = { { 0x1010, 0x1020, "a.cpp", 12 } };
    }
    SimulatedPlatform m_platform;
};

TEST_F(SimulatedTrace, EntriesCarryModuleSymbolAndLine)
{
    StackTrace trace({ 0x1010, 0x7000, 0x6f00 }, m_platform);
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].address, reinterpret_cast<void*>(0x1010));
    EXPECT_EQ(trace[0].module, "/opt/r/libA.so");
    EXPECT_EQ(trace[0].symbol, "alpha(int)");
    EXPECT_EQ(trace[0].file, "a.cpp");
    EXPECT_EQ(trace[0].line, 12u);
    EXPECT_EQ(trace.at(1).address, reinterpret_cast<void*>(0x50001));
    // An unknown symbol or file is an empty string and an unknown line is 0; the entry itself is
    // kept.
    EXPECT_EQ(trace.at(1).symbol, "");
    EXPECT_EQ(trace.at(1).file, "");
    EXPECT_EQ(trace.at(1).line, 0u);
    // Both forms of access check the index, so one past the end throws either way.
    EXPECT_THROW(trace.at(2), std::out_of_range);
    EXPECT_THROW(trace[2], std::out_of_range);
}

TEST_F(SimulatedTrace, TextOfEveryEntry)
{
    StackTrace trace({ 0x1010, 0x7000, 0x6f00 }, m_platform);
    std::string text;
    trace.appendText(text);
    EXPECT_EQ(text,
        "0x1010: alpha(int)\n"
        "    in /opt/r/libA.so\n"
        "    [a.cpp:12]\n"
        "\n"
        "0x50001: \n"
        "    in /opt/resonara/plugins/libele...sonara/plugins/libelements.so\n"
        "\n");
    // The text is appended to what the string already holds, and the second argument skips that
    // many entries.
    std::string outer = "kept ";
    trace.appendText(outer, 1);
    EXPECT_EQ(
        outer, "kept 0x50001: \n    in /opt/resonara/plugins/libele...sonara/plugins/libelements.so\n\n");
}

TEST_F(SimulatedTrace, NullAddressOutsideEveryModule)
{
    StackTrace trace({ 0, 0x7100, 0x6f00 }, m_platform);
    std::string text;
    trace.appendText(text);
    // A null address is written as plain "0" without the prefix. The entry still appears, with an
    // empty module and no source line.
    EXPECT_EQ(text, "0: \n    in \n\n");
}

TEST_F(SimulatedTrace, UpdateReplacesTheEntries)
{
    StackTrace trace({ 0x1010, 0x7000, 0x6f00 }, m_platform);
    // With 0 as the second value there is no frame to start from, and the result is no entries at
    // all, even though 0x1010 is a known address. The two old entries must not remain.
    trace.update({ 0x1010, 0, 0x6f00 }, m_platform);
    EXPECT_EQ(trace.size(), 0u);
}

} // namespace
