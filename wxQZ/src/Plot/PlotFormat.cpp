#include "Plot/PlotFormat.h"

#include <cstdio>
#include <locale.h>
#include <string>

namespace wxQZ {

namespace {

// The number of floating-point conversions in `format`, or -1 when it holds anything else
// that printf would interpret.
int FloatConversions(const std::string& f)
{
    int conversions = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%')
            continue;
        if (++i < f.size() && f[i] == '%')
            continue;
        while (i < f.size() && std::string("-+ #0").find(f[i]) != std::string::npos)
            ++i;
        // A number is short; a larger width or precision only asks for an enormous text.
        for (int digits = 0; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i)
            if (++digits > 2)
                return -1;
        if (i < f.size() && f[i] == '.') {
            ++i;
            for (int digits = 0; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i)
                if (++digits > 2)
                    return -1;
        }
        if (i < f.size() && f[i] == 'l')
            ++i;
        if (i >= f.size() || std::string("eEfFgGaA").find(f[i]) == std::string::npos)
            return -1;
        ++conversions;
    }
    return conversions;
}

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

template<typename... Values>
wxString Format(const wxString& format, const char* fallback, Values... values)
{
    std::string f = format.utf8_string();
    if (FloatConversions(f) != static_cast<int>(sizeof...(Values)))
        f = fallback;
    CLocaleScope c;
    char small[128];
    const int n = std::snprintf(small, sizeof small, f.c_str(), values...);
    if (n < 0)
        return wxString();
    if (static_cast<size_t>(n) < sizeof small)
        return wxString::FromUTF8(small, n);
    std::string big(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&big[0], big.size(), f.c_str(), values...);
    big.resize(static_cast<size_t>(n));
    return wxString::FromUTF8(big);
}

} // namespace

wxString FormatNumbers(const wxString& format, double value)
{
    return Format(format, "%g", value);
}

wxString FormatNumbers(const wxString& format, double first, double second)
{
    return Format(format, "%g %g", first, second);
}

} // namespace wxQZ
