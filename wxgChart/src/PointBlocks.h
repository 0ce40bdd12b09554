#pragma once

#include "wxgChart/wxgDataLayer.h"

#include <limits>

namespace wxgChart {

// Reads the points of a data layer in blocks from the start. A loop that calls into the layer
// for every point has to keep all its running values in memory across the call; a loop over a
// block keeps them in registers, which is most of the cost of a scan over millions of points.
//
//   PointBlocks points(layer, PointBlocks::Unset::Gap);
//   while (const int n = points.Next())
//       for (int i = 0; i < n; ++i)
//           use(points.x[i], points.y[i]);
class PointBlocks {
public:
    static constexpr int Size = 256;

    // What a point stands for when the layer hands it out without setting x or y.
    enum class Unset { Gap, RepeatLast };

    PointBlocks(wxgDataLayer& layer, Unset unset)
        : m_layer(layer)
        , m_unset(unset)
    {
        m_layer.RewindData();
    }

    // Fills x and y with the next points and returns their number; 0 at the end, after which
    // the layer is not asked again.
    int Next()
    {
        int n = 0;
        while (!m_done && n < Size) {
            if (m_unset == Unset::Gap)
                m_x = m_y = std::numeric_limits<double>::quiet_NaN();
            if (!m_layer.GetNextData(m_x, m_y)) {
                m_done = true;
                break;
            }
            x[n] = m_x;
            y[n] = m_y;
            ++n;
        }
        return n;
    }

    double x[Size];
    double y[Size];

private:
    wxgDataLayer& m_layer;
    Unset m_unset;
    bool m_done = false;
    double m_x = 0;
    double m_y = 0;
};

} // namespace wxgChart
