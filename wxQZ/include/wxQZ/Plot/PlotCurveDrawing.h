#pragma once

#include "wxQZ/Export.h"

namespace wxQZ {

class PlotCanvas;
class PlotCurve;
struct PixelMapping;

// Draws a curve as lines between its present points, visited from the last index to the first.
// A missing point (or one that is not a number) breaks the line; a segment is drawn only when
// its lower-indexed point lies within [xmin, xmax] (with a tolerance of one machine epsilon).
// Points crowding one pixel column become one vertical line per column, so the cost follows
// the columns rather than the points; a lone point draws nothing.
WXQZ_API void DrawPlotCurve(PlotCurve& curve, const PixelMapping& x, const PixelMapping& y, double xmin,
    double xmax, PlotCanvas& canvas);

} // namespace wxQZ
