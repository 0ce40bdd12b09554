// The shared number text: printf's "%g" of the C locale, whatever the process locale.
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <resonara/Numbers.h>
#include <string>
#include <vector>

namespace {

// printf itself, run in the C locale, is the independent reference.
std::string Printf(const char* format, double value, int digits)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, digits, value);
    return buffer;
}

TEST(Numbers, FormatWritesWhatPrintfWritesInTheCLocale)
{
    const double values[] = { 0.0, -0.0, 1.0, 1000.0, 1e6, 1234567.0, 56.30993, 1.0 / 3.0, -2.5e-5, 1e-4,
        9.99999e-5, 1e-7, 6.02214076e23, -1e300, 5e-324, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity() };
    for (double value : values) {
        for (int digits : { 1, 5, 6, 7, 17 }) {
            EXPECT_EQ(Numbers::Format(value, digits), Printf("%.*g", value, digits))
                << value << " " << digits;
            EXPECT_EQ(Numbers::Format(value, digits, true), Printf("%+.*g", value, digits))
                << value << " " << digits;
        }
    }
    EXPECT_EQ(Numbers::Format(std::nan("")), "nan");
    EXPECT_EQ(Numbers::Format(0.1, 30), Printf("%.*g", 0.1, 30));
    EXPECT_EQ(Numbers::Format(0.1, 1000), Printf("%.*g", 0.1, 100)) << "digits beyond 100 count as 100";
}

TEST(Numbers, FormatDoesNotFollowTheProcessLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no German locale installed";
    const std::string german = Printf("%.*g", 2.5, 6);
    const std::string text = Numbers::Format(2.5);
    const std::string large = Numbers::Format(1234.5, 7);
    const std::string formatted = Numbers::FormatWith("%.2f", 2.5);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(german, "2,5") << "the locale is in force";
    EXPECT_EQ(text, "2.5");
    EXPECT_EQ(large, "1234.5");
    EXPECT_EQ(formatted, "2.50");
}

// Numbers written to be read back: strtod in the C locale is the independent reader, and the
// bits must come back unchanged.
TEST(Numbers, FormatExactReadsBackAsTheSameDouble)
{
    const double values[] = { 0.0, -0.0, 0.1, 1.0 / 3.0, 1000.0 + (1000.01 - 1000.0) / 10, 1000.01,
        std::nextafter(1000.0, 2000.0), 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
        -6.02214076e23, 123456789012345678.0, std::numeric_limits<double>::infinity() };
    for (double value : values) {
        const std::string text = Numbers::FormatExact(value);
        const double back = std::strtod(text.c_str(), nullptr);
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
        const double read = Numbers::ReadNumber(text);
        EXPECT_EQ(std::memcmp(&read, &value, sizeof value), 0) << text;
    }
    // The shortest such text, not seventeen digits.
    EXPECT_EQ(Numbers::FormatExact(0.1), "0.1");
    EXPECT_EQ(Numbers::FormatExact(1000.01), "1000.01");
    EXPECT_EQ(Numbers::FormatExact(0.1 + 0.2), "0.30000000000000004");
    EXPECT_EQ(Numbers::FormatExact(1e-7), "1e-07");

    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.utf8"))
        GTEST_SKIP() << "no German locale installed";
    const std::string text = Numbers::FormatExact(2.5);
    const double read = Numbers::ReadNumber("2.5");
    const double comma = Numbers::ReadNumber("2,5");
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(text, "2.5");
    EXPECT_EQ(read, 2.5);
    EXPECT_TRUE(std::isnan(comma));
}

TEST(Numbers, FormatShownWritesInfinitiesAsDocumentsWriteAFlatSurface)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Numbers::FormatShown(inf), "INF");
    // -1000 / +0, the focal length a flat mirror's formula gives.
    const double flat = 0.0;
    EXPECT_EQ(Numbers::FormatShown(-1000.0 / flat), "INF");
    EXPECT_EQ(Numbers::FormatShown(-inf, 3), "INF");
    EXPECT_EQ(Numbers::FormatShown(-224.8154949301234), Printf("%.*g", -224.8154949301234, 6));
    EXPECT_EQ(Numbers::FormatShown(1.0 / 3.0, 3), Printf("%.*g", 1.0 / 3.0, 3));
    EXPECT_EQ(Numbers::FormatShown(std::nan("")), "nan");
}

TEST(Numbers, ReadNumberTakesOnlyAWholeNumber)
{
    EXPECT_EQ(Numbers::ReadNumber("15e3"), 15000);
    EXPECT_EQ(Numbers::ReadNumber("0.05e-3"), 5e-5);
    EXPECT_EQ(Numbers::ReadNumber("-1000.0025"), -1000.0025);
    for (const char* text : { "", "1.5 mm", " 1", "1,5", "abc" })
        EXPECT_TRUE(std::isnan(Numbers::ReadNumber(text))) << text;
}

// Tick labels written with "%.<digits>g": the digits grow from six until every label reads
// back within a hundredth of the distance to its nearest neighbour. The counts are worked
// by hand from the decimal expansions.
TEST(Numbers, DigitsTellingApartGrowOnlyWhereNeighboursReadAlike)
{
    const auto g = [](double value, int digits) { return Numbers::Format(value, digits); };
    const struct {
        std::vector<double> ticks;
        int digits;
    } cases[] = {
        { { 0, 25, 50, 75, 100 }, 6 },
        { { 0, 0.25, 0.5, 0.75, 1 }, 6 },
        { { 0, 5000, 10000, 15000, 20000 }, 6 },
        { { 1000, 1000.001, 1000.002 }, 7 }, // "1000.00" would be 1000 three times
        { { 1000, 1000.0025, 1000.005 }, 8 }, // seven digits read 1000.002 for 1000.0025
        { { 775.225, 775.25 }, 6 },
        { { 1e6, 1e6 + 0.5 }, 8 },
        { { 42 }, 6 }, // a lone tick has no neighbour to be told from
        { {}, 6 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Numbers::DigitsTellingApart(c.ticks, 6, 17, g), c.digits) << c.ticks.size();
    // Ticks no count of digits tells apart give the most.
    EXPECT_EQ(Numbers::DigitsTellingApart({ 1.0, std::nextafter(1.0, 2.0) }, 6, 12, g), 12);
}

TEST(Numbers, FormatsWithAFormatOnlyWhenItReadsOneDoublePerValue)
{
    const struct {
        const char* format;
        int conversions; // -1: printf would read something that is not a double
    } formats[] = {
        { "%g", 1 },
        { "%.3f mm", 1 },
        { "%g%%", 1 },
        { "(%lg, %lg)", 2 },
        { "%-+ #08.3e", 1 },
        { "%100.100f", 1 },
        { "plain", 0 },
        { "%s", -1 },
        { "%n", -1 },
        { "%d", -1 },
        { "%ld", -1 },
        { "%Lg", -1 }, // a long double that is not there
        { "%101f", -1 }, // a width that only asks for an enormous text
        { "%.999999999f", -1 },
        { "%", -1 },
    };
    for (const auto& f : formats)
        EXPECT_EQ(Numbers::FloatConversions(f.format), f.conversions) << f.format;

    EXPECT_EQ(Numbers::FormatWith("%.3f mm", 1.5), "1.500 mm");
    EXPECT_EQ(Numbers::FormatWith("%8.3f", 1.5), "   1.500");
    EXPECT_EQ(Numbers::FormatWith("%g%%", 50.0), "50%");
    EXPECT_EQ(Numbers::FormatWith("(%lg, %lg)", 0.5, -2.0), "(0.5, -2)");
    // Refused formats fall back to "%g" per value.
    EXPECT_EQ(Numbers::FormatWith("%s", 2.0), "2");
    EXPECT_EQ(Numbers::FormatWith("%g %g", 3.0), "3");
    EXPECT_EQ(Numbers::FormatWith("%g", 3.0, 4.5), "3 4.5");
    EXPECT_EQ(Numbers::FormatWith("%.999999999f", 8.0), "8");
    // Longer than any first guess of the text's size.
    EXPECT_EQ(Numbers::FormatWith("%.100f", 1e200), Printf("%.*f", 1e200, 100));
}

TEST(Numbers, PiAndDegrees)
{
    EXPECT_EQ(Numbers::Pi, std::acos(-1.0));
    EXPECT_DOUBLE_EQ(90.0 * Numbers::DegreesToRadians, std::asin(1.0));
}

TEST(Numbers, FinitenessOfComplexNumbers)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(Numbers::IsFinite({ 1.0, -2.0 }));
    EXPECT_FALSE(Numbers::IsFinite({ inf, 0.0 }));
    EXPECT_FALSE(Numbers::IsFinite({ 0.0, -inf }));
    EXPECT_FALSE(Numbers::IsFinite({ std::nan(""), 0.0 }));
    EXPECT_FALSE(Numbers::IsFinite({ 0.0, std::nan("") }));
}

} // namespace
