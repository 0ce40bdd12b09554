#pragma once

#include "wxQZ/Export.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

namespace wxQZ {

class AParamSource;

// Where the main frame opens and how large: the requested values, or, where the
// toolkit's defaults were asked for, those stored under configPath ("left" and "right"
// hold x and y, "width" and "height" the size). Negative coordinates become 0, a width
// or height of 0 or less 600 or 400.
struct WXQZ_API FrameGeometry {
    wxPoint position;
    wxSize size;

    static FrameGeometry Decide(const wxPoint& requested, const wxSize& requestedSize,
        const AParamSource& settings, const wxString& configPath);

    // A frame stored on a larger screen, or on one that is gone, would open out of
    // sight: a corner of its title bar must lie on `area` (a display's work area), else
    // it moves to the area's left or top edge. A frame wider or taller than the area
    // shrinks to it and starts at its edge.
    void KeepInSight(const wxRect& area);
};

// The label format of the settings with the caption put in for every "%s", as plain text:
// the format is never handed to a formatter, so "%n" or "%d" there stay as written.
WXQZ_API wxString FillCaption(const wxString& format, const wxString& caption);

} // namespace wxQZ
