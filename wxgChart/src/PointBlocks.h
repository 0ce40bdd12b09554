#pragma once

#include "wxgChart/wxgDataLayer.h"

#include <limits>

namespace wxgChart {

// Reads the points of a data layer in blocks from the start. A loop that calls into the layer
// for every point has to keep all its running values in memory across the call; a loop over a
// block keeps them in registers, which is most of the cost of a scan over millions of points.
// A layer that holds its points in arrays lends them block by block without being called.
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
        m_lent = m_layer.GetDataSpan(m_span);
        if (!m_lent)
            m_layer.RewindData();
    }

    PointBlocks(const PointBlocks&) = delete;
    PointBlocks& operator=(const PointBlocks&) = delete;

    // Points x and y at the next points and returns their number; 0 at the end, after which
    // the layer is not asked again.
    int Next()
    {
        if (m_lent)
            return NextLent();
        if (!m_done && !m_oneByOne) {
            const int n = m_layer.GetNextDataBlock(m_blockX, m_blockY, Size);
            if (n >= 0) {
                m_done = n == 0;
                x = m_blockX;
                y = m_blockY;
                return n;
            }
            m_oneByOne = true;
        }
        // The layer gets local values to write, so that no pointer into this object escapes
        // and its block pointers can stay in registers in the caller's loop.
        double px = m_x, py = m_y;
        int n = 0;
        while (!m_done && n < Size) {
            if (m_unset == Unset::Gap)
                px = py = std::numeric_limits<double>::quiet_NaN();
            if (!m_layer.GetNextData(px, py)) {
                m_done = true;
                break;
            }
            m_blockX[n] = px;
            m_blockY[n] = py;
            ++n;
        }
        m_x = px;
        m_y = py;
        x = m_blockX;
        y = m_blockY;
        return n;
    }

    const double* x = nullptr;
    const double* y = nullptr;

private:
    int NextLent()
    {
        const long left = m_span.count - m_read;
        const int n = left <= 0 ? 0 : (left < Size ? static_cast<int>(left) : Size);
        x = m_span.x + m_read;
        y = m_span.y + m_read;
        m_read += n;
        return n;
    }

    wxgDataLayer& m_layer;
    Unset m_unset;
    bool m_lent = false;
    wxgPointSpan m_span;
    long m_read = 0;
    bool m_done = false;
    bool m_oneByOne = false;
    double m_x = 0;
    double m_y = 0;
    double m_blockX[Size];
    double m_blockY[Size];
};

} // namespace wxgChart
