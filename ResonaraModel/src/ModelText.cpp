/*
 * Reads numbers out of model texts with std::from_chars, which ignores the process locale.
 * ReadNumberPrefix first scans how far a number reaches and then converts just that stretch, so
 * the caller can go on at the rest, such as a unit. ReadWholeInteger accepts nothing around the
 * number, and ReadElementId builds on it.
 */
#include "ModelText.h"

#include "ResonaraModel/ABCDNames.h"

#include <cctype>
#include <charconv>
#include <tinyxml.h>

namespace ABCD {

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::size_t SkipDigits(const std::string& text, std::size_t pos)
{
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return pos;
}

} // namespace

bool ReadNumberPrefix(const std::string& text, bool withFraction, double& value, std::size_t& end)
{
    std::size_t pos = 0;
    while (pos < text.size() && std::isspace(static_cast<unsigned char>(text[pos])))
        ++pos;
    const std::size_t start = pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    const std::size_t digitsStart = pos;
    pos = SkipDigits(text, pos);
    bool digits = pos > digitsStart;
    if (withFraction) {
        if (pos < text.size() && text[pos] == '.') {
            const std::size_t fraction = SkipDigits(text, pos + 1);
            // Digits on one side of the point are enough: "5." and ".5" are numbers, a lone "." is
            // not.
            digits = digits || fraction > pos + 1;
            if (digits)
                pos = fraction;
        }
        // An "e" without digits after it stays outside the number: "2em" gives 2 with end at 1,
        // the "e".
        if (digits && pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
            std::size_t exponent = pos + 1;
            if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
                ++exponent;
            const std::size_t exponentEnd = SkipDigits(text, exponent);
            if (exponentEnd > exponent)
                pos = exponentEnd;
        }
    }
    if (!digits)
        return false;
    // from_chars knows no leading plus sign.
    const std::size_t first = text[start] == '+' ? start + 1 : start;
    const std::chars_format format = withFraction ? std::chars_format::general : std::chars_format::fixed;
    const auto result = std::from_chars(text.data() + first, text.data() + pos, value, format);
    // A value out of range, such as "1e999", fails here, and end keeps its old value.
    if (result.ec != std::errc() || result.ptr != text.data() + pos)
        return false;
    end = pos;
    return true;
}

bool ReadWholeInteger(const std::string& text, long long& value)
{
    if (text.empty())
        return false;
    // from_chars skips no white space and takes no plus sign, so " 5" and "+5" are refused; "12a"
    // stops early and fails the end check.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool ReadElementId(const TiXmlElement& node, std::uint32_t& id)
{
    const std::string* text = node.Attribute(ABCD_EID);
    long long value = 0;
    // The range is checked before narrowing: 4294967296 would otherwise become id 0.
    if (!text || !ReadWholeInteger(*text, value) || value < 0 || value > 0xffffffffLL)
        return false;
    id = static_cast<std::uint32_t>(value);
    return true;
}

} // namespace ABCD
