/*
 * Gives log styles their colours and turns messages into the lines a view shows; LogLine and
 * LineEndsIn both use EndsLine for the final line end, so a count always fits the line built.
 */
#include "UI/LogViewSupport.h"

#include <algorithm>

namespace wxQZ {

wxColour LogStyleColour(int style)
{
    switch (style) {
    case Log::STYLE_WARNING:
        return *wxBLUE;
    case Log::STYLE_ERROR:
        return *wxRED;
    case Log::STYLE_ORANGE:
        return wxColour(255, 165, 0);
    default:
        return *wxBLACK;
    }
}

wxString LogLine(int type, const wxString& text, int flags)
{
    wxString line;
    if (!(flags & Log::NO_SEVERITY_WORD)) {
        if (type == Log::WARNING)
            line << Log::WARNINGSTR << wxS(": ");
        else if (type == Log::ERROR || type == Log::FATAL)
            line << Log::ERRORSTR << wxS(": ");
    }
    line << text;
    if (EndsLine(flags))
        line << wxS('\n');
    return line;
}

std::size_t LineEndsIn(const wxString& text, int flags)
{
    // The text "a\nb" counts 2 with flags 0, but 1 when NO_LINE_STAMP is set.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + (EndsLine(flags) ? 1 : 0);
}

} // namespace wxQZ
