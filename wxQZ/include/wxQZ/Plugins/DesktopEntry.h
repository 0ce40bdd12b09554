#pragma once

#include "wxQZ/Export.h"

#include <string>

namespace wxQZ {

// The value of a desktop entry's "Exec" key that starts `program` (UTF-8 bytes) with
// the files to open ("%F"), written as it stands in the file. The Exec line is a
// command line: the path is always put in double quotes with '"', '`', '$' and '\'
// escaped, "%" doubled, and the result escaped once more as a string value, so no
// path can change what the line runs.
WXQZ_API std::string DesktopExecValue(const std::string& program);

// A text as a string value of a desktop entry: '\', line feed, carriage return and tab
// escaped, so the value stays on its line.
WXQZ_API std::string DesktopEscapeString(const std::string& text);

} // namespace wxQZ
