// The shared number text: printf's "%g" of the C locale, whatever the process locale.
#include <clocale>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <resonara/Numbers.h>
#include <string>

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
