/*
 * Checks the writer of Exec values and escaped strings for desktop entries by reading its output
 * back. DesktopExecValue turns a program path into a value, ParseExec undoes both layers of
 * escaping, and the result must be the path as one argument followed by the file field code. This
 * is done for chosen paths and for generated ones; DesktopEscapeString is compared with fixed
 * texts.
 */
#include "wxQZ/Plugins/DesktopEntry.h"

#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// One argument of an Exec line; `files` marks the field code "%F" standing alone.
struct Arg {
    std::string text;
    bool files = false;
    bool operator==(const Arg& o) const { return text == o.text && files == o.files; }
};

// A reader of Exec values written from the freedesktop Desktop Entry rules (1.5, "The Exec
// key" and "Possible value types"), independent of the writer: first the string escapes
// \s \n \t \r \\ are undone, then the line is cut into arguments at blanks outside
// double quotes, inside which \" \` \$ \\ stand for the character; "%%" is a literal
// percent and "%F" a field code. Anything those rules forbid throws.
std::vector<Arg> ParseExec(const std::string& value)
{
    std::string line;
    // First layer. A dollar sign in a path arrives as \\$ within quotes: this loop makes it \$,
    // and the next loop makes it $. A backslash arrives as four, becomes two here and one below.
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            line += value[i];
            continue;
        }
        if (++i == value.size())
            throw std::runtime_error("dangling backslash");
        switch (value[i]) {
        case 's': line += ' '; break;
        case 'n': line += '\n'; break;
        case 't': line += '\t'; break;
        case 'r': line += '\r'; break;
        case '\\': line += '\\'; break;
        default: throw std::runtime_error("unknown string escape");
        }
    }
    // Blanks and double quotes are handled before this list is consulted, so outside quotes the
    // other characters in it lead to a throw.
    const std::string reserved = " \t\n\"'\\><~|&;$*?#()`";
    std::vector<Arg> args;
    Arg arg;
    // Tells whether an argument has begun, which its text cannot: a bare pair of quotes is an
    // argument with empty text.
    bool open = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
                continue;
            }
            if (c == '\\') {
                if (++i == line.size() || std::string("\"`$\\").find(line[i]) == std::string::npos)
                    throw std::runtime_error("bad escape in quotes");
                arg.text += line[i];
                continue;
            }
        } else if (c == ' ') {
            // A second blank in a row finds nothing open and so adds no empty argument.
            if (open)
                args.push_back(arg);
            arg = Arg();
            open = false;
            continue;
        } else if (c == '"') {
            quoted = true;
            open = true;
            continue;
        } else if (reserved.find(c) != std::string::npos) {
            throw std::runtime_error("reserved character outside quotes");
        }
        open = true;
        // Reached inside quotes too, so a percent sign must be doubled there as well.
        if (c == '%') {
            if (++i == line.size())
                throw std::runtime_error("dangling percent");
            if (line[i] == '%') {
                arg.text += '%';
            } else if (line[i] == 'F' && !quoted && arg.text.empty()) {
                arg.files = true;
            } else {
                throw std::runtime_error("unexpected field code");
            }
            continue;
        }
        arg.text += c;
    }
    if (quoted)
        throw std::runtime_error("unterminated quote");
    if (open)
        args.push_back(arg);
    return args;
}

// Whatever characters the path holds, it must come back as a single argument.
std::vector<Arg> Expected(const std::string& program)
{
    return { { program, false }, { "", true } };
}

} // namespace

TEST(DesktopEntry, ExecStartsTheProgramWithTheFiles)
{
    // The "50%F" inside a path must return as plain text and not act as a field code.
    const std::string paths[] = {
        "/usr/bin/resonara",
        "/opt/My Programs/resonara",
        "/home/a\"b/$HOME/`id`/x\\y/50%F/%%/r.bin",
        "/tmp/semi;colon|pipe&amp>gt<lt~*?#()'quote",
        "/tmp/tab\there/new\nline/cr\rx",
        "/tmp/\xC2\xB5m \xE2\x9C\x93/prog",
    };
    for (const std::string& path : paths)
        EXPECT_EQ(ParseExec(wxQZ::DesktopExecValue(path)), Expected(path)) << path;
}

TEST(DesktopEntry, ExecSurvivesGeneratedHostilePaths)
{
    // Characters are picked byte by byte, so the two bytes of the last letter also turn up singly
    // and give paths that are not valid UTF-8.
    const std::string alphabet = "/ab \t\n\r\"'`$\\%F;|&<>~*?#()=\xC2\xB5";
    // The fixed seed makes the generator give the same numbers in each run, so a failure can be
    // repeated.
    std::mt19937 random(20240611);
    // Both bounds are included, hence size() - 1.
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(1, 24);
    for (int n = 0; n < 2000; ++n) {
        std::string path = "/";
        for (int i = length(random); i > 0; --i)
            path += alphabet[pick(random)];
        const std::string value = wxQZ::DesktopExecValue(path);
        // An entry takes one line, so a raw line end in the value would cut it short.
        ASSERT_EQ(value.find('\n'), std::string::npos) << path;
        ASSERT_EQ(ParseExec(value), Expected(path)) << path;
    }
}

TEST(DesktopEntry, StringValuesStayOnTheirLine)
{
    // The backslash is doubled, and the line end, tab and carriage return each become a backslash
    // and a letter.
    EXPECT_EQ(wxQZ::DesktopEscapeString("a\\b\nc\td\re"), "a\\\\b\\nc\\td\\re");
    EXPECT_EQ(wxQZ::DesktopEscapeString("Resonara file"), "Resonara file");
}
