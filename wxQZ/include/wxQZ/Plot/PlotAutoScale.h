#pragma once

#include "wxQZ/Export.h"

#include <vector>

namespace wxQZ {

class PlotCurve;

// One axis' request to automatic scaling and its answer.
struct PlotAutoScaleInfo {
    // −2: leave this axis alone; −1: scale to all curves; k ≥ 0: scale to curve k only.
    // On return, the selector that was used.
    int curve = -1;
    double min = 0;
    double max = 0;
};

// What automatic scaling reads of a plot window.
struct PlotScaleState {
    const std::vector<PlotCurve*>* curves = nullptr;
    bool autoX = true;
    bool autoY = true;
    bool autoY2 = true;
    // Selectors used for an axis that is not automatic and gets no usable selector passed.
    int xAutoCurve = -1;
    int yAutoCurve = -1;
    int y2AutoCurve = -1;
    bool logY = false;
    bool logY2 = false;
    // The x axis' current range, where the x window starts.
    double xMin = 0;
    double xMax = 1;
};

// The ranges that automatic scaling gives each axis. The x range is the union of the curves'
// x ranges (or one curve's); the y ranges are those of the curves on each y axis, within the
// x window when x is not scaled to all curves. A y axis without a contributing curve gets 0 to
// 1. Any record may be null.
WXQZ_API void ComputeAutoScale(
    const PlotScaleState& state, PlotAutoScaleInfo* x, PlotAutoScaleInfo* y, PlotAutoScaleInfo* y2);

} // namespace wxQZ
