/*
 * Checks the text form of each value type: what a setter stores, which texts a query accepts and
 * what a failed read leaves behind. The tests write through typed setters and look at the raw
 * text, or store a raw text and read it back typed. For booleans and numbers, a query that cannot
 * read its text returns false and keeps the caller's variable, while the get form gives its
 * default.
 */
#include "wxQZ/AppInfo.h"
#include "wxQZ/ParamSource/StringParamSource.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <wx/filename.h>
#include <wx/gdicmn.h>

namespace {

// Every text form, seen through the in-memory source.
class AStringParamSourceTest : public testing::Test {
protected:
    wxQZ::StringParamSource source;

    std::string Stored(const char* path) const { return source.getString(path, "<none>").utf8_string(); }
};

TEST_F(AStringParamSourceTest, BoolWordsAndNumbers)
{
    source.setBool("b", true);
    EXPECT_EQ(Stored("b"), "1");
    source.setBool("b", false);
    EXPECT_EQ(Stored("b"), "0");

    // Words are read in either case, any number other than zero counts as true, and a leading
    // space is skipped.
    for (const char* text : { "TRUE", "Yes", "2", "-1", " 3" }) {
        source.setString("b", text);
        bool value = false;
        EXPECT_TRUE(source.queryBool("b", value)) << text;
        EXPECT_TRUE(value) << text;
    }
    for (const char* text : { "no", "False", "0", "0.0" }) {
        source.setString("b", text);
        bool value = true;
        EXPECT_TRUE(source.queryBool("b", value)) << text;
        EXPECT_FALSE(value) << text;
    }
    source.setString("b", "maybe");
    bool untouched = true;
    EXPECT_FALSE(source.queryBool("b", untouched));
    EXPECT_TRUE(untouched);
    EXPECT_FALSE(source.getBool("b", false));
    EXPECT_TRUE(source.getBool("b", true));
}

TEST_F(AStringParamSourceTest, IntegersAreRoundedHalfAwayFromZero)
{
    source.setInt("i", -42);
    EXPECT_EQ(Stored("i"), "-42");

    // Halves move away from zero: 2.5 gives 3, where rounding to the nearest even number would
    // give 2. Exponents are read as well, so "1e3" is 1000.
    const struct {
        const char* text;
        long value;
    } reads[] = { { "3.7", 4 }, { "-3.5", -4 }, { "2.5", 3 }, { "-2.5", -3 }, { "1e3", 1000 }, { " 5", 5 },
        { "-0.4", 0 } };
    for (const auto& r : reads) {
        source.setString("i", r.text);
        long value = 0;
        EXPECT_TRUE(source.queryInt("i", value)) << r.text;
        EXPECT_EQ(value, r.value) << r.text;
    }
    // The whole text must be a number, so even a trailing space is refused, although a leading one
    // is not. "1e400" is beyond a double, and "9.3e18" is beyond a 64-bit long, which ends near
    // 9.22e18.
    for (const char* text : { "12abc", "5 ", "", "1e400", "9.3e18", "-1e19", "nonsense" }) {
        source.setString("i", text);
        long value = 99;
        EXPECT_FALSE(source.queryInt("i", value)) << text;
        EXPECT_EQ(value, 99) << text;
        EXPECT_EQ(source.getInt("i", 17), 17) << text;
    }
}

struct DoubleCase {
    double value;
    const char* text;
};

// Fifteen significant digits, in the style of "%.15g". 123456789012345 has exactly fifteen and
// stays plain; 1e15 would need sixteen and gets an exponent. At the small end 0.0001 stays plain
// and 1e-5 does not.
const DoubleCase doubleCases[] = {
    { 0.1, "0.1" },
    { 1e-5, "1e-05" },
    { 1e16, "1e+16" },
    { 123456789.123456789, "123456789.123457" },
    { 100, "100" },
    { 1.0 / 3, "0.333333333333333" },
    { -2.5, "-2.5" },
    { 1e15, "1e+15" },
    { 123456789012345.0, "123456789012345" },
    { 0.0001, "0.0001" },
};

// Shared by the two tests below, so the same expectations hold under both locales.
void CheckDoubles(wxQZ::StringParamSource& source)
{
    for (const DoubleCase& c : doubleCases) {
        source.setDouble("d", c.value);
        EXPECT_EQ(source.getString("d", "").utf8_string(), c.text);
    }
    source.setDouble("d", 0.1);
    EXPECT_EQ(source.getDouble("d", 0), 0.1);
    source.setString("d", "2.75");
    EXPECT_EQ(source.getDouble("d", 0), 2.75);
    source.setString("d", "1,5");
    double untouched = 8;
    EXPECT_FALSE(source.queryDouble("d", untouched));
    EXPECT_EQ(untouched, 8);
}

TEST_F(AStringParamSourceTest, DoublesUseFifteenDigitsAndThePoint)
{
    CheckDoubles(source);
}

TEST_F(AStringParamSourceTest, DoublesIgnoreAGermanNumericLocale)
{
    // Copied into a string, because a later setlocale call may overwrite the buffer it returns.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (scripts/install-deps.sh generates it)";
    // A destructor puts the locale back even when the assertion below leaves the test early;
    // otherwise the following tests would run with a decimal comma.
    struct Restore {
        std::string locale;
        ~Restore() { std::setlocale(LC_ALL, locale.c_str()); }
    } restore { previous };
    // Shows that the comma is really in force, since without it the checks would prove nothing
    // about locales.
    ASSERT_EQ(wxString::Format("%.1f", 1.5), "1,5");
    CheckDoubles(source);
}

TEST_F(AStringParamSourceTest, Base64WithoutPaddingAndTolerantReading)
{
    // Written without "=": the two bytes of "ab" give the three characters "YWI". The bytes that
    // begin with a zero need their length spelled out, or the string would end before them.
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = { { "abc", "YWJj" }, { "ab", "YWI" }, { "a", "YQ" }, { "", "" },
        { std::string("\0\xff\x10", 3), "AP8Q" }, { "hello world", "aGVsbG8gd29ybGQ" } };
    for (const auto& c : cases) {
        source.setBinString("bin", c.bytes);
        EXPECT_EQ(Stored("bin"), c.text);
        EXPECT_EQ(source.getBinString("bin", "x"), c.bytes);
    }
    // Reading stops at the first character outside the alphabet and keeps the whole bytes so far.
    // In "YW-Jj" the two leading characters carry 12 bits, enough for "a", and the rest is
    // dropped. The query succeeds even if nothing could be decoded.
    const struct {
        const char* text;
        std::string bytes;
    } reads[] = { { "YQ\n", "a" }, { "YQ==", "a" }, { "YWI=", "ab" }, { "YWJj YWJj", "abc" },
        { "YW-Jj", "a" }, { "\xc3\xa4YQ", "" }, { "YQ\xc3\xa4", "a" }, { "+/+/", "\xfb\xff\xbf" } };
    for (const auto& r : reads) {
        source.setString("bin", wxString::FromUTF8(r.text));
        std::string bytes = "old";
        EXPECT_TRUE(source.queryBinString("bin", bytes)) << r.text;
        EXPECT_EQ(bytes, r.bytes) << r.text;
    }
}

TEST_F(AStringParamSourceTest, StandardStringsAreUtf8)
{
    // The literal is split because a hex escape takes in each hex digit that follows, and "e" is
    // one.
    source.setStdString("s",
        "Stra\xc3\x9f"
        "e");
    EXPECT_EQ(source.getString("s", ""),
        wxString::FromUTF8("Stra\xc3\x9f"
                           "e"));
    EXPECT_EQ(source.getStdString("s", ""),
        "Stra\xc3\x9f"
        "e");
    // Bytes that are not UTF-8 cost the whole string, not just the bad byte.
    source.setStdString("s", "bad \xff bytes");
    EXPECT_EQ(Stored("s"), "");
}

TEST_F(AStringParamSourceTest, ColoursByNameOrHex)
{
    source.setColor("c", wxColour(255, 0, 0));
    EXPECT_EQ(Stored("c"), "red");
    // A colour without a known name is written in hex: 18, 52 and 86 are 0x12, 0x34 and 0x56.
    source.setColor("c", wxColour(18, 52, 86));
    EXPECT_EQ(Stored("c"), "#123456");
    // An invalid colour is stored as an empty text and comes back as an invalid colour from a
    // successful query, so it can replace a valid one.
    source.setColor("c", wxColour());
    EXPECT_EQ(Stored("c"), "");
    wxColour read(*wxGREEN);
    EXPECT_TRUE(source.queryColor("c", read));
    EXPECT_FALSE(read.IsOk());

    source.setString("c", "blue");
    EXPECT_EQ(source.getColor("c", *wxGREEN), wxColour(0, 0, 255));
    source.setString("c", "#0a0B0c");
    EXPECT_EQ(source.getColor("c", *wxGREEN), wxColour(10, 11, 12));
    // Unlike with numbers, an unreadable text does not give the default: the result is an invalid
    // colour, not green.
    source.setString("c", "xyz");
    EXPECT_FALSE(source.getColor("c", *wxGREEN).IsOk());
}

TEST_F(AStringParamSourceTest, FileNamesExpandPlaceholdersAndDefaults)
{
    wxQZ::AppInfo& info = wxQZ::Manager<wxQZ::AppInfo>::Get();
    // A wxString default is expanded like a stored name; the std::string default further down
    // comes back unchanged.
    EXPECT_EQ(source.getFilename("missing", wxString("%APP_PATH%lib.txt")), info.getAppPath() + "lib.txt");
    source.setFilename("f", "%CPATH%a.json");
    // The placeholder is stored as written and expanded on reading, so the stored text does not
    // depend on the path of this run.
    EXPECT_EQ(Stored("f"), "%CPATH%a.json");
    EXPECT_EQ(source.getFilename("f", wxString("x")), info.getAppUserPath() + "a.json");
    source.setFilename("f", "/abs/dir/../b.txt");
    EXPECT_EQ(source.getFilename("f", std::string("x")), "/abs/b.txt");
    EXPECT_EQ(source.getFilename("none", std::string("kept as is")), "kept as is");
    // A relative name is resolved against the current directory on reading.
    source.setFilename("f", "rel.txt");
    EXPECT_EQ(source.getFilename("f", wxString()), wxFileName::GetCwd() + "/rel.txt");
}

} // namespace
