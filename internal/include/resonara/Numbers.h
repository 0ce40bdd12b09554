#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <string>
#include <system_error>
#include <vector>

// Numbers shared by every library and the program: the constant pi, finiteness checks
// and the one way numbers become text, for people and to be read back. Header-only, so
// that libraries that link nothing of the project (the plotting library, the build's tools) use the same.
namespace Numbers {

constexpr double Pi = 3.14159265358979323846;
// Documents and dialogs give angles in degrees; the model computes in radians.
constexpr double DegreesToRadians = Pi / 180.0;

inline bool IsFinite(std::complex<double> z)
{
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

// The number as printf's "%.<digits>g" writes it in the C locale, whatever the process
// locale is: Format(56.30993) is "56.3099", Format(1.0 / 3, 7) "0.3333333", Format(1e-7)
// "1e-07". With `withSign` a number without minus sign gets a "+" as with "%+g".
// Digits beyond 100 count as 100.
inline std::string Format(double value, int digits = 6, bool withSign = false)
{
    // Room for the sign, 100 digits, the point and the exponent.
    char buffer[128];
    char* first = buffer;
    if (digits > 100)
        digits = 100;
    if (withSign && !std::signbit(value))
        *first++ = '+';
    const auto result
        = std::to_chars(first, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::string(buffer, result.ptr);
}

// The number as Format writes it for a person to read beside a document, with an
// infinity as documents write a flat surface's radius: "INF". Values shown to a person
// become infinite only as the reciprocal of a zero (a flat surface's focal length, a
// plane wave's radius of curvature), whose sign tells nothing, so both infinities read so.
inline std::string FormatShown(double value, int digits = 6)
{
    return std::isinf(value) ? std::string("INF") : Format(value, digits);
}

// The shortest text that reads back as exactly `value`, whatever the process locale is:
// FormatExact(0.1) is "0.1", FormatExact(1000.0 + 0.01) "1000.01", FormatExact(1e-7) "1e-07".
// For numbers written to be read back, such as exports and parameter texts.
inline std::string FormatExact(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The number that the text reads as, in the C locale's notation whatever the process locale
// is ("1.5", "-2e3", "15e3", "inf"); NaN when the whole text is not one number.
inline double ReadNumber(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end ? value : std::nan("");
}

// The fewest digits, from `least` up to `most`, with which every one of the ascending `ticks`
// is written so that it tells its neighbours apart: `write(tick, digits)` must read back
// (ReadNumber) within a hundredth of the distance to the nearest other tick. Ticks a step
// apart then never read alike, nor does 1000.0025 read as 1000.002; round ticks keep the
// fewest digits. `most` when no count up to it serves.
template<class Write>
int DigitsTellingApart(const std::vector<double>& ticks, int least, int most, Write write)
{
    for (int digits = least; digits < most; ++digits) {
        bool apart = true;
        for (std::size_t i = 0; apart && i < ticks.size(); ++i) {
            double gap = std::numeric_limits<double>::infinity();
            if (i > 0)
                gap = std::fabs(ticks[i] - ticks[i - 1]);
            if (i + 1 < ticks.size())
                gap = std::min(gap, std::fabs(ticks[i + 1] - ticks[i]));
            if (!std::isfinite(gap))
                continue;
            const double back = ReadNumber(write(ticks[i], digits));
            apart = std::fabs(back - ticks[i]) <= gap / 100;
        }
        if (apart)
            return digits;
    }
    return most;
}

// The number of floating-point conversions in a printf format that users and settings
// supply ("%.3f mm", "(%lg, %lg)", "%g%%"), or -1 when it holds anything else printf
// would interpret ("%s", "%n", "%d", "%Lg"). A width or precision above 100 counts as
// anything else: a label is short, and a typing error must not ask for gigabytes of text.
inline int FloatConversions(const std::string& format)
{
    constexpr int MaxSize = 100;
    const std::string flags = "-+ #0";
    const std::string conversions = "eEfFgGaA";
    int count = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        if (++i < format.size() && format[i] == '%')
            continue;
        while (i < format.size() && flags.find(format[i]) != std::string::npos)
            ++i;
        const auto sizeFits = [&format, &i] {
            int value = 0;
            for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
                if ((value = value * 10 + (format[i] - '0')) > MaxSize)
                    return false;
            return true;
        };
        if (!sizeFits())
            return -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            if (!sizeFits())
                return -1;
        }
        // "l" changes nothing for a double; "L" would read a long double that is not there.
        if (i < format.size() && format[i] == 'l')
            ++i;
        if (i >= format.size() || conversions.find(format[i]) == std::string::npos)
            return -1;
        ++count;
    }
    return count;
}

// The values through a printf format in the C locale, whatever the process locale is.
// A format without exactly one floating-point conversion per value (see FloatConversions)
// is replaced by "%g" per value, separated by spaces, so it can never read an argument
// that is not there.
template<class... Values>
std::string FormatWith(const std::string& format, Values... values)
{
    static_assert(sizeof...(Values) > 0, "a format formats at least one number");
    std::string f = format;
    if (FloatConversions(f) != static_cast<int>(sizeof...(Values))) {
        f = "%g";
        for (std::size_t i = 1; i < sizeof...(Values); ++i)
            f += " %g";
    }
    // The calling thread alone switches to the C locale, for this call only.
    const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t previous = c ? uselocale(c) : nullptr;
    std::string text(128, '\0');
    int n = std::snprintf(&text[0], text.size(), f.c_str(), static_cast<double>(values)...);
    if (n >= static_cast<int>(text.size())) {
        text.resize(static_cast<std::size_t>(n) + 1);
        n = std::snprintf(&text[0], text.size(), f.c_str(), static_cast<double>(values)...);
    }
    if (c) {
        uselocale(previous);
        freelocale(c);
    }
    text.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return text;
}

} // namespace Numbers
