// Column text files: fields, separators, comments, dates and times, restarts, line ends
// of every system, and the header's column names.
#include "utilsQZ/Data/GnuPlotLoader.h"

#include "utilsQZ/Data/Array.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using Data::Array;
using Data::GnuPlotLoader;
using Data::Set;

namespace {

// Stands for a cell without a value. It is NaN and so unequal even to itself, which is why
// ExpectColumns looks for it with isnan.
const double S = Array::SKIP;
using Columns = std::vector<std::vector<double>>;

// Exposes the loader's settings as a test sets them.
struct Settings {
    // A decimal of 0 leaves the choice to the text: "1,5 2,5" reads as 1.5 and 2.5, but "1,5,2" as
    // three fields. With '.' given, ".5" is a number; with 0 it ends the row and goes to the
    // header.
    char decimal = 0, date = 0, time = 0;
    // When set, a run of blank lines between data rows becomes one row of S, so "1\n\n\n2" gives
    // 1, S, 2. Blank lines ahead of the first data row add nothing.
    bool blankLineBreaks = false;
};

struct Loaded {
    Columns columns;
    std::string header;
    // Read back after loading, to show whether a separator found in the text stays behind in the
    // loader.
    char decimalAfter;
};

// With a set passed in, the returned columns hold its earlier rows as well as those read from the
// text.
Loaded LoadText(const std::string& text, Settings settings = {}, Set* into = nullptr)
{
    Set local;
    Set& set = into ? *into : local;
    GnuPlotLoader loader;
    loader.m_decimalSeparator = settings.decimal;
    loader.m_dateSeparator = settings.date;
    loader.m_timeSeparator = settings.time;
    loader.m_blankLineBreaks = settings.blankLineBreaks;
    std::istringstream in(text);
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning
    // Loaded cannot do.
    EXPECT_TRUE(loader.Load(&set, &in));
    Loaded result { {}, loader.m_header, loader.m_decimalSeparator };
    for (std::size_t c = 0; c < set.size(); ++c)
        result.columns.push_back(set[c]->m_values);
    return result;
}

// A size mismatch must stop the comparison, or the loops would index past the shorter vector.
// ASSERT leaves just this helper; the calling test runs on.
void ExpectColumns(const Columns& actual, const Columns& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t c = 0; c < actual.size(); ++c) {
        ASSERT_EQ(actual[c].size(), expected[c].size()) << what << " column " << c;
        for (std::size_t r = 0; r < actual[c].size(); ++r) {
            if (std::isnan(expected[c][r]))
                EXPECT_TRUE(std::isnan(actual[c][r])) << what << " column " << c << " row " << r;
            else
                EXPECT_EQ(actual[c][r], expected[c][r]) << what << " column " << c << " row " << r;
        }
    }
}

// Expects bare line feeds: a text that already has "\r\n" would come out with "\r\r\n".
std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

} // namespace

TEST(GnuPlotLoader, LinesGiveColumnsAndHeader)
{
    struct Case {
        const char* text;
        Settings settings;
        Columns columns;
        const char* header;
    };
    // A field that breaks off at a foreign character is dropped, and the line from that character
    // on joins the header: "3 4x 5" keeps 3, loses 4 and leaves "x 5". In "12 abc" the 12 is
    // complete before the bad field starts, so it stays. An exponent without digits is tolerated:
    // "3e" is 3.
    const Case cases[] = {
        { "1 2\n3\n4 5 6\n", {}, { { 1, 3, 4 }, { 2, S, 5 }, { S, S, 6 } }, "" },
        { "1,5 2,5\n", {}, { { 1.5 }, { 2.5 } }, "" },
        { "1,5,2\n", {}, { { 1 }, { 5 }, { 2 } }, "" },
        { "1, 2\n", {}, { { 1 }, { 2 } }, "" },
        { "1;;3\n", {}, { { 1 }, { S }, { 3 } }, "" },
        { "1 ? 3\n", {}, { { 1 }, { S }, { 3 } }, "" },
        { "1,,3\n", { '.' }, { { 1 }, { S }, { 3 } }, "" },
        { "1,,3\n", {}, { { 1 }, { S }, { 3 } }, "" },
        { "1 .5\n", { '.' }, { { 1 }, { 0.5 } }, "" },
        { "1 .5\n", {}, { { 1 } }, ".5\n" },
        { "0:02 0:01:02.5\n", { 0, 0, ':' }, { { 120 }, { 62.5 } }, "" },
        { "12:x 5\n", { 0, 0, ':' }, {}, "x 5\n" },
        { "12 abc\n", {}, { { 12 } }, "abc\n" },
        { "1e3 2E-1 3e\n", {}, { { 1000 }, { 0.2 }, { 3 } }, "" },
        { "1\n\n\n2\n", { 0, 0, 0, true }, { { 1, S, 2 } }, "" },
        { "1\n\n\n2\n", {}, { { 1, 2 } }, "" },
        { "# c\n\n1\n", { 0, 0, 0, true }, { { 1 } }, "c\n" },
        { "1 2\n3 4", {}, { { 1, 3 }, { 2, 4 } }, "" },
        { "# Title\n# COLUMNS: 1:x, 2:y\n1 2\n", {}, { { 1 }, { 2 } }, "Title\nCOLUMNS: 1:x, 2:y\n" },
        { "-1.5e+2\t+7 -.25\n", { '.' }, { { -150 }, { 7 }, { -0.25 } }, "" },
        { "3 4x 5\n", {}, { { 3 } }, "x 5\n" },
        { "", {}, {}, "" },
    };
    for (const Case& c : cases) {
        const Loaded lf = LoadText(c.text, c.settings);
        ExpectColumns(lf.columns, c.columns, c.text);
        EXPECT_EQ(lf.header, c.header) << c.text;
        // "1,5 2,5" is read with a decimal comma, yet the setting must still be 0 afterwards, so
        // that the next text is judged afresh.
        EXPECT_EQ(lf.decimalAfter, c.settings.decimal) << c.text;
        // Carriage return with line feed, and a lone carriage return, end lines alike.
        for (const std::string& text : { WithCrLf(c.text), [&] {
                                            std::string cr = c.text;
                                            for (char& ch : cr)
                                                if (ch == '\n')
                                                    ch = '\r';
                                            return cr;
                                        }() }) {
            // The expected header keeps its '\n' here too, so the loader has to turn each kind of
            // line end into a line feed in the header text.
            const Loaded other = LoadText(text, c.settings);
            ExpectColumns(other.columns, c.columns, "other line ends: " + std::string(c.text));
            EXPECT_EQ(other.header, c.header) << c.text;
        }
    }
}

TEST(GnuPlotLoader, NumbersAreCorrectlyRounded)
{
    // Digit by digit, 0.3 would come out as 0.30000000000000004.
    const Loaded loaded = LoadText("0.3 0.1 2.2250738585072014e-308 1.7976931348623157e308 1e400 1e-400\n"
                                   "123456789012345678901234567890 0.000000000000000000000000001\n");
    // Compared exactly, so an error in the last bit fails. 1e400 overflows to infinity and 1e-400
    // underflows to 0. The second line has two fields, hence S below the other four columns.
    ExpectColumns(loaded.columns,
        { { 0.3, 123456789012345678901234567890.0 }, { 0.1, 1e-27 }, { 2.2250738585072014e-308, S },
            { 1.7976931348623157e308, S }, { HUGE_VAL, S }, { 0, S } },
        "rounding");
    // Far more digits than a double holds, halfway cases included.
    // 2^53 + 1 lies halfway between two doubles: the digit far behind decides upwards.
    std::string many = "1." + std::string(2000, '0') + "1 9007199254740993." + std::string(1000, '0') + "1\n";
    const Loaded longNumber = LoadText(many);
    ASSERT_EQ(longNumber.columns.size(), 2u);
    EXPECT_EQ(longNumber.columns[0][0], 1.0);
    // The exact tie would go to the even neighbour, 9007199254740992. The 1 after a thousand zeros
    // lifts the value above the tie, so a reader that cuts off long digit strings gets this wrong.
    EXPECT_EQ(longNumber.columns[1][0], 9007199254740994.0);
}

TEST(GnuPlotLoader, RandomDoublesReadBackBitForBit)
{
    std::mt19937_64 engine(7);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    // Scaling by at most 2^300 either way stays far from overflow and subnormal numbers, so ldexp
    // is exact.
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::string text;
    Columns expected(3);
    char buffer[40];
    for (int r = 0; r < 2000; ++r) {
        for (int c = 0; c < 3; ++c) {
            const double v = std::ldexp(mantissa(engine), exponent(engine));
            expected[c].push_back(v);
            // Seventeen significant digits are enough to identify any double, so a correctly
            // rounding reader must return the same value.
            std::snprintf(buffer, sizeof buffer, "%.17g", v);
            text += buffer;
            text += c < 2 ? " " : "\n";
        }
    }
    const Loaded lf = LoadText("# random\n" + text, { '.' });
    ExpectColumns(lf.columns, expected, "LF");
    const Loaded crlf = LoadText(WithCrLf("# random\n" + text), { '.' });
    ExpectColumns(crlf.columns, expected, "CRLF");
    EXPECT_EQ(crlf.header, lf.header);
    EXPECT_EQ(lf.header, "random\n");
}

TEST(GnuPlotLoader, DatesAndTimesInSecondsOfTheLocalZone)
{
    const char* old = std::getenv("TZ");
    // Copied because the setenv calls below may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    tzset();
    // 12:30:15 is 43200 + 1800 + 15 = 45015 seconds. Month 13 is refused, so the third line adds
    // no row and its rest, " 1", goes to the header.
    Loaded loaded = LoadText("2020-01-15 12:30:15\n1970-01-01 0:00\n2020-13 1\n", { 0, '-', ':' });
    // 2020-01-15 is day 18276 after 1970-01-01.
    ExpectColumns(loaded.columns, { { 18276.0 * 86400, 0 }, { 45015, 0 } }, "UTC");
    EXPECT_EQ(loaded.header, " 1\n");
    setenv("TZ", "EST5", 1);
    tzset();
    loaded = LoadText("2020-01-15\n", { 0, '-', 0 });
    // EST5 lies five hours west of UTC, so local midnight is 05:00 UTC, 18000 seconds later.
    ExpectColumns(loaded.columns, { { 18276.0 * 86400 + 5 * 3600 } }, "EST5");
    // The zone belongs to the whole process and would leak into later tests. An unset TZ has to be
    // unset again, since an empty one does not mean the same.
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(GnuPlotLoader, RowsFollowTheSetsColumnsAndRestartKeepsThem)
{
    Set set;
    set.Resize(2);
    set[0]->m_values = { 7, 8 };
    set[1]->m_values = { 9 };
    // The comma proves to be a field separator in the second line: reading again must
    // not lose the columns loaded before.
    LoadText("1 2\n3,4,5\n", {}, &set);
    // The short second column is filled up to two rows before 1 and 2 are added, which keeps rows
    // aligned. The third column first appears with the 5 and gets S for the three rows above it.
    ASSERT_EQ(set.size(), 3u);
    ExpectColumns({ set[0]->m_values, set[1]->m_values, set[2]->m_values },
        { { 7, 8, 1, 3 }, { 9, S, 2, 4 }, { S, S, S, 5 } }, "after restart");
}

TEST(GnuPlotLoader, UnrewindableRestartFailsWithTheSetUnchanged)
{
    // A stream buffer that cannot seek.
    struct OneWay : std::streambuf {
        explicit OneWay(std::string text)
            : m_text(std::move(text))
        {
            // The get area points into the object's own string, so the buffer must not be copied
            // or moved. Seeking is not overridden, and the streambuf default reports failure.
            setg(m_text.data(), m_text.data(), m_text.data() + m_text.size());
        }
        std::string m_text;
    } buffer("5 6\n1,5,2\n");
    std::istream in(&buffer);
    Set set;
    set.Resize(1);
    set[0]->m_values = { 4 };
    GnuPlotLoader loader;
    // "5 6" is read before "1,5,2" shows the comma to be a field separator. Starting over needs a
    // rewind, which fails here, and the row already read must not reach the set.
    EXPECT_FALSE(loader.Load(&set, &in));
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0]->m_values, std::vector<double>({ 4 }));
    EXPECT_EQ(loader.m_decimalSeparator, 0);
}

TEST(GnuPlotLoader, FilesAndNullArguments)
{
    GnuPlotLoader loader;
    Set set;
    EXPECT_FALSE(loader.Load(&set, std::string(RESONARA_TEST_DATA "/columns/missing.txt")));
    EXPECT_TRUE(set.empty());
    EXPECT_FALSE(loader.Load(nullptr, std::string(RESONARA_TEST_DATA "/columns/simple.txt")));
    std::istringstream in("1");
    EXPECT_FALSE(loader.Load(&set, static_cast<std::istream*>(nullptr)));
    EXPECT_FALSE(loader.Load(nullptr, &in));
    for (const char* name : { "simple.txt", "simple_crlf.txt" }) {
        Set loaded;
        ASSERT_TRUE(loader.Load(&loaded, std::string(RESONARA_TEST_DATA "/columns/") + name)) << name;
        ASSERT_EQ(loaded.size(), 2u);
        EXPECT_EQ(loaded[0]->m_values, std::vector<double>({ 1, 2, 3 }));
        EXPECT_EQ(loaded[1]->m_values, std::vector<double>({ 0.5, 0.25, 0.125 }));
        // The same loader reads both files, so the header must be replaced by each load and not
        // added to.
        EXPECT_EQ(loader.m_header, "Halving\nCOLUMNS: 1:n, 2:value\n");
    }
}

TEST(GnuPlotHeader, DescriptionAndColumnNames)
{
    Data::GnuPlotHeader header;
    EXPECT_TRUE(header.SetHeader("Title\nCOLUMNS: 1:x, 2:y\n", false));
    EXPECT_EQ(header.m_text, "Title\n");
    EXPECT_EQ(header.m_columns, std::vector<std::string>({ "x", "y" }));
    // Column numbers start at 1 and case is ignored. A name that matches nothing gives -1, while
    // an empty or null name gives 0, so callers must tell the two apart.
    EXPECT_EQ(header.GetColumnIndex("Y"), 2);
    EXPECT_EQ(header.GetColumnIndex("z*"), -1);
    EXPECT_EQ(header.GetColumnIndex(""), 0);
    EXPECT_EQ(header.GetColumnIndex(nullptr), 0);

    EXPECT_TRUE(header.SetHeader("COLUMNS a, b", false));
    EXPECT_EQ(header.m_text, "");
    EXPECT_EQ(header.m_columns, std::vector<std::string>({ "a", "b" }));

    EXPECT_TRUE(header.SetHeader("Run 5\nsecond line\nColumns: 1: time [s] , 2:U\nafter\n", false));
    // The column line is taken out of the middle of the text. Its numbers and the blanks around a
    // name go, but the blank inside "time [s]" stays.
    EXPECT_EQ(header.m_text, "Run 5\nsecond line\nafter\n");
    EXPECT_EQ(header.m_columns, std::vector<std::string>({ "time [s]", "U" }));
    EXPECT_EQ(header.GetColumnIndex("time*"), 1);
    // With true, the text is cut to its first line, without the line feed.
    EXPECT_TRUE(header.SetHeader("Run 5\ncolumn: a\nafter\n", true));
    EXPECT_EQ(header.m_text, "Run 5");

    // False reports that no column line was found, but the text is still replaced and the names of
    // an earlier header do not survive.
    EXPECT_FALSE(header.SetHeader("no names here\n", false));
    EXPECT_EQ(header.m_text, "no names here\n");
    EXPECT_TRUE(header.m_columns.empty());
}
