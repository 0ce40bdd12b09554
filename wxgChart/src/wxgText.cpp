#include "wxgChart/wxgText.h"

#include <clocale>
#include <cstdio>
#include <locale.h>

namespace wxgChart {

std::string ToCairoText(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        auto cp = static_cast<std::uint32_t>(static_cast<wxUniChar>(*it).GetValue());
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            cp = 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

bool IsNumberFormat(const wxString& format)
{
    constexpr int MaxFormatSize = 100;
    const std::string f = format.utf8_string();
    int conversions = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%')
            continue;
        ++i;
        if (i < f.size() && f[i] == '%')
            continue;
        while (i < f.size() && std::string("-+ #0").find(f[i]) != std::string::npos)
            ++i;
        // A label is short: a larger width or precision is a typing error that would
        // only ask for an enormous text.
        const auto sizeFits = [&f, &i] {
            int value = 0;
            for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i)
                if ((value = value * 10 + (f[i] - '0')) > MaxFormatSize)
                    return false;
            return true;
        };
        if (!sizeFits())
            return false;
        if (i < f.size() && f[i] == '.') {
            ++i;
            if (!sizeFits())
                return false;
        }
        if (i >= f.size() || std::string("eEfFgGaA").find(f[i]) == std::string::npos)
            return false;
        ++conversions;
    }
    return conversions == 1;
}

namespace {

// Switches the calling thread to the "C" locale for one formatting call.
class CLocaleScope {
public:
    CLocaleScope()
        : m_c(newlocale(LC_ALL_MASK, "C", nullptr))
        , m_old(m_c ? uselocale(m_c) : nullptr)
    {
    }
    ~CLocaleScope()
    {
        if (m_c) {
            uselocale(m_old);
            freelocale(m_c);
        }
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t m_c;
    locale_t m_old;
};

} // namespace

wxString FormatNumber(const wxString& format, double value)
{
    const std::string f = IsNumberFormat(format) ? format.utf8_string() : std::string("%g");
    CLocaleScope c;
    char small[128];
    int n = std::snprintf(small, sizeof small, f.c_str(), value);
    if (n < 0)
        return wxString();
    if (static_cast<size_t>(n) < sizeof small)
        return wxString::FromUTF8(small, n);
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&big[0], big.size(), f.c_str(), value);
    big.resize(static_cast<size_t>(n));
    return wxString::FromUTF8(big);
}

} // namespace wxgChart
