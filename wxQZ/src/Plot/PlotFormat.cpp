/*
 * Converts between wxString and the UTF-8 strings of Numbers::FormatWith, which does the
 * formatting for one or two values.
 */
#include "Plot/PlotFormat.h"

#include <resonara/Numbers.h>

namespace wxQZ {

wxString FormatNumbers(const wxString& format, double value)
{
    return wxString::FromUTF8(Numbers::FormatWith(format.utf8_string(), value));
}

wxString FormatNumbers(const wxString& format, double first, double second)
{
    return wxString::FromUTF8(Numbers::FormatWith(format.utf8_string(), first, second));
}

} // namespace wxQZ
