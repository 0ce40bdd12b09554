/*
 * Builds values for desktop entry files, where an Exec line needs two layers of escaping.
 */
#include "wxQZ/Plugins/DesktopEntry.h"

namespace wxQZ {

std::string DesktopEscapeString(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

// Quotes for the command line first, then escapes the result as a string: a$b becomes "a\$b" and
// then "a\\$b". A literal % is doubled.
std::string DesktopExecValue(const std::string& program)
{
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += "\" %F";
    return DesktopEscapeString(quoted);
}

} // namespace wxQZ
