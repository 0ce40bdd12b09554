/*
 * Checks the text form of DDE commands in both directions: command strings are parsed into names,
 * arguments and a warning, and file names are quoted so that the parser gives them back unchanged.
 * A table covers well-formed and faulty strings, with parsed lists turned into plain UTF-8 structs
 * for comparison. Separate tests follow the cursor through single commands and pin the choice of
 * quote. The last test joins both halves, sending randomly built names through quoting and
 * parsing.
 */
#include "wxQZ/DDECommand.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using wxQZ::ParseDDECommands;
using wxQZ::QuoteDDEArgument;

namespace {

struct Command {
    std::string name;
    std::vector<std::string> args;
    bool operator==(const Command& o) const { return name == o.name && args == o.args; }
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Command.
// The angle brackets keep an empty argument visible: x(<>) has one, x() has none.
void PrintTo(const Command& c, std::ostream* os)
{
    *os << c.name << "(";
    for (const std::string& a : c.args)
        *os << "<" << a << ">";
    *os << ")";
}

std::vector<Command> Commands(const wxQZ::DDECommandList& list)
{
    std::vector<Command> out;
    for (const wxQZ::DDECommand& c : list.commands) {
        Command command { c.name.utf8_string(), {} };
        for (const wxString& a : c.args)
            command.args.push_back(a.utf8_string());
        out.push_back(command);
    }
    return out;
}

// The second argument is what follows the faulty character, not the text from it on: "open()"
// fails at 'o', so the warning shows "pen()".
std::string Warning(const std::string& kind, const std::string& rest)
{
    return "DDEServer: invalid dde command '" + rest + "' (" + kind + ")";
}

// These strings must be defined above kCases, whose initialisation reads them; such objects in one
// file are built in order of definition.
const std::string kBracket = "missing '['";
const std::string kClose = "missing ']'";
const std::string kParen = "missing ')'";
const std::string kString = "string not closed";

struct Case {
    const char* text;
    std::vector<Command> commands;
    // Empty when the whole text must parse without a fault.
    std::string warning;
};

// Unquoted arguments lose their outer blanks but keep inner ones, as in "z  w". Empty arguments
// between commas count, yet a trailing comma adds none: "[x(a,)]" gives one argument. An unquoted
// argument may hold '(' but ends at the first ')', so in "[x(a(b))]" the second ')' is the fault
// and "]" is left.
const Case kCases[] = {
    { "", {}, "" },
    { "[AssociateFileExt()][new()]", { { "AssociateFileExt", {} }, { "new", {} } }, "" },
    { " \n\t[AssociateFileExt()] \r\n [new()]\n ", { { "AssociateFileExt", {} }, { "new", {} } }, "" },
    { "[open(\"/home/me/a b, (c) 'd'.abcd\")]", { { "open", { "/home/me/a b, (c) 'd'.abcd" } } }, "" },
    { "[ open ( \" x \" , 'y\"' , z  w  ) ] ", { { "open", { " x ", "y\"", "z  w" } } }, "" },
    { "[Open]", { { "Open", {} } }, "" },
    { "[]", { { "", {} } }, "" },
    { "[ ( a ) ]", { { "", { "a" } } }, "" },
    { "[x(a,)]", { { "x", { "a" } } }, "" },
    { "[x(,a,,b)]", { { "x", { "", "a", "", "b" } } }, "" },
    { "[x(  )]", { { "x", {} } }, "" },
    { "[x(\"\")]", { { "x", { "" } } }, "" },
    { "[x(a\"b'c)]", { { "x", { "a\"b'c" } } }, "" },
    { "[x(a(b)]", { { "x", { "a(b" } } }, "" },
    // A quote written twice inside quotes of its kind is one character of the value.
    { "[x(\"a\"\"b\", 'c''d', \"\"\"\")]", { { "x", { "a\"b", "c'd", "\"" } } }, "" },
    { "[x(Größe , \"漢\")]", { { "x", { "Größe", "漢" } } }, "" },
    // Faults: the commands before take effect, the rest after the faulty character is shown.
    { "   ", {}, Warning(kBracket, "") },
    { "open()", {}, Warning(kBracket, "pen()") },
    { "[a()] x[b()]", { { "a", {} } }, Warning(kBracket, "[b()]") },
    { "[File_Open()]", {}, Warning(kClose, "Open()]") },
    { "[new-doc]", {}, Warning(kClose, "doc]") },
    { "[x(a(b))]", {}, Warning(kClose, "]") },
    { "[x(a) y]", {}, Warning(kClose, "]") },
    { "[new()][open(", { { "new", {} } }, Warning(kParen, "") },
    { "[x(a]", {}, Warning(kParen, "") },
    { "[x(\"a\"b)]", {}, Warning(kParen, ")]") },
    { "[x(\"a\" 'b')]", {}, Warning(kParen, "b')]") },
    { "[x(\"a", {}, Warning(kString, "") },
    { "[x(\"a)][y()]", {}, Warning(kString, "") },
    { "[new()", {}, Warning(kClose, "") },
    { "[new", {}, Warning(kClose, "") },
};

TEST(DDECommandTest, CommandStringsAndTheirWarnings)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // The table's literals are decoded explicitly as UTF-8, so the non-ASCII rows don't depend
        // on the locale.
        const wxQZ::DDECommandList list = ParseDDECommands(wxString::FromUTF8(c.text));
        EXPECT_EQ(Commands(list), c.commands);
        EXPECT_EQ(list.warning.utf8_string(), c.warning);
    }
}

TEST(DDECommandTest, TextAfterANulIsNotRead)
{
    // Five characters, the NUL and five more make 11. Without the explicit length the string would
    // end at the NUL and the second command would never be in it.
    const wxString text(L"[a()]\0[b()]", 11);
    const wxQZ::DDECommandList list = ParseDDECommands(text);
    EXPECT_EQ(Commands(list), (std::vector<Command> { { "a", {} } }));
    EXPECT_TRUE(list.warning.empty());
}

TEST(DDECommandTest, ParseMovesTheCursorOverOneCommandAndItsBlanks)
{
    const wxString text = "[a(1)]  \n[b]";
    // The cursor points into the buffer of text, which must stay alive and unchanged until the
    // last check.
    const wchar_t* cursor = text.wc_str();
    // The stale name and argument show that a parse replaces earlier results instead of adding to
    // them.
    wxString name = "old";
    wxArrayString args;
    args.Add("old");
    wxString warning;
    ASSERT_TRUE(wxQZ::ParseDDECommand(cursor, name, args, warning));
    EXPECT_EQ(name, "a");
    EXPECT_EQ(args, wxArrayString(1, "1"));
    EXPECT_EQ(wxString(cursor), "[b]");
    ASSERT_TRUE(wxQZ::ParseDDECommand(cursor, name, args, warning));
    EXPECT_EQ(name, "b");
    // The second command has no parentheses, so the "1" of the first must have been cleared.
    EXPECT_TRUE(args.empty());
    EXPECT_EQ(*cursor, 0);
    EXPECT_TRUE(warning.empty());
}

// Double quotes are the default, and single quotes serve when only double ones occur inside. With
// both kinds present, double quotes enclose the text and each inner one is written twice.
TEST(DDECommandTest, QuotingPicksAQuoteTheArgumentDoesNotHold)
{
    EXPECT_EQ(QuoteDDEArgument("a b"), "\"a b\"");
    EXPECT_EQ(QuoteDDEArgument(""), "\"\"");
    EXPECT_EQ(QuoteDDEArgument("say \"hi\""), "'say \"hi\"'");
    EXPECT_EQ(QuoteDDEArgument("it's \"x\""), "\"it's \"\"x\"\"\"");
}

// Builds names from the pieces that break naive quoting, in random order and number.
wxString HostileName(std::mt19937& random)
{
    // No piece contains a NUL, which would end the parse early and break the round trip.
    static const wchar_t* const kPieces[] = { L"\"", L"'", L")]", L"\")][", L"')][", L",", L"(", L")", L"[",
        L"]", L" ", L"\t", L"\n", L"\r\n", L"a", L"file.abcd", L"/home/x/", L"\u00e4\u00f6\u00df", L"\u6f22",
        L"\U0001F600", L"\"\"", L"''", L"[quit()]" };
    // A count of zero yields the empty name, which must still arrive as one empty argument.
    const int count = std::uniform_int_distribution<int>(0, 8)(random);
    wxString name;
    for (int i = 0; i < count; ++i)
        name += kPieces[std::uniform_int_distribution<size_t>(0, std::size(kPieces) - 1)(random)];
    return name;
}

TEST(DDECommandTest, AnyQuotedFileNameArrivesAsTheOnlyArgumentOfOneOpen)
{
    // The fixed seed repeats the same names on each run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20240517);
    for (int i = 0; i < 5000; ++i) {
        const wxString name = HostileName(random);
        // For example, the name ")][ with its leading double quote is enclosed in single quotes,
        // giving [open('")][')], where the brackets inside stay plain text.
        const wxString text = "[open(" + QuoteDDEArgument(name) + ")]";
        const wxQZ::DDECommandList list = ParseDDECommands(text);
        ASSERT_TRUE(list.warning.empty()) << text.utf8_string() << ": " << list.warning.utf8_string();
        // The sizes are asserted before indexing, since a wrong count would make the accesses
        // below invalid.
        ASSERT_EQ(list.commands.size(), 1U) << text.utf8_string();
        EXPECT_EQ(list.commands[0].name, "open");
        ASSERT_EQ(list.commands[0].args.size(), 1U) << text.utf8_string();
        ASSERT_EQ(list.commands[0].args[0], name) << text.utf8_string();
    }
}

} // namespace
