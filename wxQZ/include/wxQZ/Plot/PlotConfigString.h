#pragma once

#include "wxQZ/Export.h"

#include <vector>
#include <wx/string.h>

namespace wxQZ {

// The axis settings of a plot window as one line of text, such as
// "X:0:10;Y:nan:nan;Y2:nan:nan;LOG": a range per axis (NaN for an automatic axis) and the
// logarithmic flags of the two y axes.
struct PlotConfigItem {
    enum Kind { X, Y, Y2, Log, Log2 };
    Kind kind = X;
    // The range of an X, Y or Y2 item; NaN where the text gave no number.
    double a = 0;
    double b = 0;
};

// The items of `text` in order, up to the first item with an unknown key (the empty one
// included); false when there was one. Numbers are read in the classic notation.
WXQZ_API bool ParsePlotConfigString(const wxString& text, std::vector<PlotConfigItem>& items);

struct PlotConfigRanges {
    double xMin, xMax, yMin, yMax, y2Min, y2Max;
    bool logY, logY2;
};

// The text of the settings, numbers with 15 significant digits whatever the locale.
WXQZ_API wxString FormatPlotConfigString(const PlotConfigRanges& ranges);

} // namespace wxQZ
