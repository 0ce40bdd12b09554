/*
 * Splits the window, less a margin on all sides, into the plot area and the axis strips around it,
 * which meet at its edges without overlapping.
 */
#include "wxQZ/Plot/PlotLayout.h"

namespace wxQZ {

PlotLayout PlotLayout::Compute(int x, int y, int w, int h, int yDim, int y2Dim, int xDim)
{
    const int px = x + Margin, py = y + Margin, pw = w - 2 * Margin, ph = h - 2 * Margin;
    PlotLayout layout;
    layout.xAxis = { px + yDim, py + ph - xDim, pw - yDim - y2Dim, xDim };
    layout.yAxis = { px, py, yDim, ph - xDim };
    layout.y2Axis = { px + pw - y2Dim, py, y2Dim, ph - xDim };
    layout.area = { px + yDim, py, pw - yDim - y2Dim, ph - xDim };
    return layout;
}

} // namespace wxQZ
