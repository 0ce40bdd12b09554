#pragma once

#include "wxQZ/Export.h"

namespace wxQZ {

struct PlotRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where the plot window puts its axes and curves inside the rectangle (x, y, w, h): a margin of
// three pixels on every side, the x axis below, the first y axis at the left and the second at
// the right, each as wide as it says it needs (0 for a y axis without curves). The plot area is
// bounded by the three axis lines.
struct WXQZ_API PlotLayout {
    static constexpr int Margin = 3;

    PlotRect xAxis;
    PlotRect yAxis;
    PlotRect y2Axis;
    PlotRect area;

    static PlotLayout Compute(int x, int y, int w, int h, int yDim, int y2Dim, int xDim);
};

} // namespace wxQZ
