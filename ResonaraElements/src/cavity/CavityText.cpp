/*
 * Formats numbers in a stack buffer through std::to_chars.
 */
#include "CavityText.h"

#include <charconv>
#include <cmath>

namespace ABCD {

wxString CavityNumber(double value, bool withSign)
{
    char buffer[40];
    char* first = buffer;
    // signbit also catches −0.0, for which to_chars writes "-0" itself; a plus would give "+-0".
    if (withSign && !std::signbit(value))
        *first++ = '+';
    const auto result = std::to_chars(first, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return wxString::FromUTF8(buffer, result.ptr - buffer);
}

} // namespace ABCD
