#pragma once

#include <wx/string.h>

namespace wxQZ {

// printf-style formatting of doubles under the "C" locale, so the decimal separator is a point
// whatever the process locale says. `format` must hold exactly as many floating-point
// conversions as there are values ("%%" allowed); any other format is replaced by one "%g" per
// value, separated by spaces, so that it can never read a missing argument.
wxString FormatNumbers(const wxString& format, double value);
wxString FormatNumbers(const wxString& format, double first, double second);

} // namespace wxQZ
