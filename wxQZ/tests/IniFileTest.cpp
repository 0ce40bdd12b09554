/*
 * Checks how INI text is split into sections, keys and values, and what the lookups do when a name
 * is missing. A table of short texts covers the grammar rule by rule, with each row naming one
 * value to look for and one shared body running them. The tests after it look at whole results:
 * skipped lines, line ends, repeated parsing, exceptions and the replacing of sections.
 */
#include "wxQZ/IniFile.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using wxQZ::IniFile;

namespace {

struct Case {
    // Printed with a failed check, to tell which row it was.
    const char* what;
    std::string text;
    std::string section;
    // An empty key means that the text must give no section at all.
    std::string key;
    // A std::string because the value may contain a zero byte: the row for the zero escape expects
    // the three bytes a, zero, b, which a plain C string would end after the first.
    std::string value;
};

// One stored value of interest per text; sections other than the one named may exist.
const Case kCases[] = {
    { "plain key before any header", "A = 1\n", "", "A", "1" },
    { "key inside a section", "[s1]\nk=v\n", "s1", "k", "v" },
    { "escapes and joined strings", "[s1]\nb= 'x\\ty' \"z\"\n", "s1", "b", "x\tyz" },
    { "hash inside an unquoted value", "c = two words # no comment\n", "", "c", "two words # no comment" },
    { "header followed by a key on the same line", "[s1]\n[s2] d=4\n", "s1", "d", "4" },
    { "empty value", "e=\n", "", "e", "" },
    { "unterminated quote", "u = \"abc\n", "", "u", "abc" },
    { "three joined strings, mixed quotes", "j = 'a' \"b\" 'c'\n", "", "j", "abc" },
    { "continued unquoted value", "k = a\\\nb\n", "", "k", "ab" },
    { "continuation with CR LF", "k = a\\\r\nb\r\n", "", "k", "ab" },
    { "backslash that does not continue", "p = C:\\dir\n", "", "p", "C:\\dir" },
    { "trailing blanks dropped", "t = value \t \n", "", "t", "value" },
    { "CR LF line end", "r = 1\r\n", "", "r", "1" },
    { "lone CR separates two keys", "a = 1\rb = 2\n", "", "b", "2" },
    { "key repeated replaces", "x = 1\nx = 2\n", "", "x", "2" },
    { "comment after a quoted value", "q = \"v\" # note\n", "", "q", "v" },
    { "second key after a quoted value", "q = \"v\" w = 3\n", "", "w", "3" },
    { "escaped quotes and backslash", "q = \"a\\\"b\\'c\\\\d\"\n", "", "q", "a\"b'c\\d" },
    { "control escapes", "q = \"\\b\\n\\r\\t\"\n", "", "q", "\b\n\r\t" },
    { "unknown escape keeps the byte", "q = \"\\q\"\n", "", "q", "q" },
    { "zero escape", "q = \"a\\0b\"\n", "", "q", std::string("a\0b", 3) },
    { "quoted string continued on the next line", "q = \"ab\\\ncd\"\n", "", "q", "abcd" },
    { "quoted string continued after CR LF", "q = \"ab\\\r\ncd\"\n", "", "q", "abcd" },
    { "quoted string continued after a lone CR", "q = \"ab\\\rcd\"\n", "", "q", "abcd" },
    { "backslash at the end of text", "q = \"ab\\", "", "q", "ab" },
    { "blanks around the header name", "[ s9 ]  \nk=1\n", "s9", "k", "1" },
    { "header text without line end reads as key line", "[s]", "", "", "" },
    { "last line without line end", "k = end", "", "k", "end" },
    { "bytes above 127 are part of values", "k = gr\xc3\xbc\xc3\x9f\n", "", "k", "gr\xc3\xbc\xc3\x9f" },
    { "sections repeated add to one", "[s]\na=1\n[t]\nb=2\n[s]\nc=3\n", "s", "a", "1" },
};

class IniGrammar : public testing::TestWithParam<Case> { };

} // namespace

TEST_P(IniGrammar, StoresTheValue)
{
    const Case& c = GetParam();
    IniFile ini;
    ini.parse(c.text.c_str());
    if (c.key.empty()) {
        EXPECT_TRUE(ini.sections().empty()) << c.what;
        return;
    }
    // This lookup gives a null pointer where section() would throw, so a missing section is
    // reported with the name of the row.
    const IniFile::Section* section = ini.getSectionOrNull(c.section);
    ASSERT_NE(section, nullptr) << c.what;
    ASSERT_TRUE(section->contains(c.key)) << c.what;
    EXPECT_EQ(section->value(c.key), c.value) << c.what;
}

// ValuesIn copies the table, so it must be filled by then. It is, as objects in one source file
// are initialised in the order they are defined.
INSTANTIATE_TEST_SUITE_P(Table, IniGrammar, testing::ValuesIn(kCases));

TEST(IniFile, IgnoresLinesThatDoNotFit)
{
    IniFile ini;
    // The comment, the line without a key, the key with a dot and the line without an equals sign
    // all store nothing. The empty header opens no named section, so x lands in the section
    // without a name and is the only key.
    ini.parse("# comment = 1\n= 5\ne.f = 3\nno equals here\n[]\nx=\"ok\"\n\n   \n");
    ASSERT_EQ(ini.sectionNames(), std::vector<std::string> { "" });
    EXPECT_EQ(ini.section("").keys(), std::vector<std::string> { "x" });
    EXPECT_EQ(ini.section("").value("x"), "ok");
}

TEST(IniFile, EmptyAndBlankTextsYieldNoSection)
{
    // A header alone leaves no section behind; the text needs a key for one to appear.
    for (const char* text : { "", "\n\n", "  \t\n\r\n", "[s]\n", "# only a comment" }) {
        IniFile ini;
        ini.parse(text);
        EXPECT_TRUE(ini.sections().empty()) << text;
    }
}

TEST(IniFile, HeaderOnTheLastLineWithoutLineEndKeepsTheSection)
{
    IniFile ini;
    // Without a line end "[b]" does not open a section, so only "a" is listed.
    ini.parse("[a]\nk=1\n[b]");
    EXPECT_EQ(ini.sectionNames(), std::vector<std::string> { "a" });
    ini.parse("k2=2\n");
    // Every parse starts in the section without a name.
    EXPECT_EQ(ini.section("").value("k2"), "2");
}

TEST(IniFile, LfAndCrLfLineEndsGiveTheSameResult)
{
    IniFile lf, crlf;
    // The value of c runs over a line end: the backslash joins "x" and "y" to "xy". With CR LF it
    // has to take away both characters, or a stray one would end up in the value.
    lf.parse("a = 1\n[s]\nb = \"two\"\nc = x\\\ny\n");
    crlf.parse("a = 1\r\n[s]\r\nb = \"two\"\r\nc = x\\\r\ny\r\n");
    ASSERT_EQ(lf.sectionNames(), crlf.sectionNames());
    for (const auto& name : lf.sectionNames())
        EXPECT_EQ(lf.section(name).entries(), crlf.section(name).entries()) << name;
    EXPECT_EQ(crlf.section("s").value("c"), "xy");
}

TEST(IniFile, TextEndsAtTheFirstZeroByte)
{
    // The array goes on after the zero byte, but parse receives just a pointer and stops there, so
    // b is not read.
    const char text[] = "a=1\n\0b=2\n";
    IniFile ini;
    ini.parse(text);
    EXPECT_EQ(ini.section("").keys(), std::vector<std::string> { "a" });
}

TEST(IniFile, MissingNamesThrowWithTheirMessages)
{
    IniFile ini;
    ini.parse("[s]\nk=1\n");
    // A try block instead of EXPECT_THROW, because the message is compared as well. FAIL reports a
    // call that did not throw and leaves the test.
    try {
        ini.section("x");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Section 'x' unknown.");
    }
    try {
        ini.section("s").value("k2");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Key k2is unknown");
    }
    const std::string fallback = "d";
    // The addresses are compared: the caller's own object comes back, not a copy. The fallback
    // must therefore live as long as the result is used, which is why it is a named variable here.
    EXPECT_EQ(&ini.section("s").valueOrDefault("nope", fallback), &fallback);
    EXPECT_EQ(ini.getSectionOrNull("x"), nullptr);
}

TEST(IniFile, SetReplacesASectionWhole)
{
    IniFile ini;
    ini.parse("[s]\na=1\nb=2\n");
    IniFile::Section replacement;
    replacement.set("c", "3");
    // The keys a and b are gone afterwards; nothing of the old section is merged into the new one.
    ini.set("s", replacement);
    EXPECT_EQ(ini.section("s").keys(), std::vector<std::string> { "c" });
    // The call returns a reference to the stored section, so the chained set changes the file
    // object itself. With a copy, the lookup of "k" below would fail.
    ini.getOrCreateSection("new").set("k", "v");
    EXPECT_TRUE(ini.contains("new"));
    EXPECT_EQ(ini.section("new").value("k"), "v");
}
