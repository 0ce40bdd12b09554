#pragma once

#include "wxgChart/Export.h"

#include <string>
#include <wx/string.h>

namespace wxgChart {

// The text as valid UTF-8 for cairo: a code point that UTF-8 cannot carry (a lone surrogate,
// anything above U+10FFFF) becomes U+FFFD. Cairo puts a context into a permanent error state
// when it is handed invalid UTF-8, after which nothing more is drawn on it.
WXGCHART_API std::string ToCairoText(const wxString& text);

// printf-style formatting of one double that ignores the process locale (the decimal separator
// is always a point), the project's Numbers::FormatWith. `format` must hold exactly one
// floating-point conversion; any other format (none, two, "%s", "%n", ...) is replaced by "%g"
// so that it can never read a missing argument.
WXGCHART_API wxString FormatNumber(const wxString& format, double value);

// True when `format` holds exactly one floating-point conversion (flags, width and precision up
// to 100, an "l", and "%%" allowed) and nothing else that printf would interpret.
WXGCHART_API bool IsNumberFormat(const wxString& format);

} // namespace wxgChart
