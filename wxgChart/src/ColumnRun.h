#pragma once

#include "wxgChart/wxgAxisMapping.h"
#include "wxgChart/wxgDataLayer.h"

#include <limits>
#include <utility>

namespace wxgChart {

// Most points of a dense curve only widen the run that the merger holds open at one pixel
// column. On linear axes the x values of that column are found once per run, and the points
// that fall into it are gathered in data space without being mapped: the mapping is monotonic,
// so their lowest, highest and last y widen the merger's run exactly as every one of them would.
//
//   if (pen is down && run.Ready(merger)) i = run.Gather(x, y, i, n);   // points merged
//   run.Flush(merger);                                                 // before other merger calls
//   merger.drawLineOrMerge(sink, xmap.ToCoord(x[i]), ymap.ToCoord(y[i]));
//   run.Track(merger, x[i]);
class ColumnRun {
public:
    ColumnRun(const wxgAxisMapping& xmap, const wxgAxisMapping& ymap, double tolerance)
        : m_xmap(xmap)
        , m_ymap(ymap)
        , m_tolerance(tolerance)
        , m_enabled(!xmap.log && !ymap.log)
    {
    }

    // Whether the x window belongs to the merger's open run.
    bool Ready(const LinesPaintMerger& merger) const
    {
        return m_enabled && merger.IsMerging() && merger.LastX() == m_windowAt;
    }

    // Gathers the points from i on that lie in the run's column and in the y range; returns
    // the index of the first that does not (n when all did).
    int Gather(const double* x, const double* y, int i, int n)
    {
        const double xLo = m_xLo, xHi = m_xHi, yMin = m_ymap.rangeMin, yMax = m_ymap.rangeMax;
        double lo = m_yLo, hi = m_yHi, last = m_yLast;
        int j = i;
        for (; j < n; ++j) {
            const double xv = x[j];
            const double yv = y[j];
            if (!(xLo <= xv && xv <= xHi && yMin <= yv && yv <= yMax))
                break;
            lo = yv < lo ? yv : lo;
            hi = yv > hi ? yv : hi;
            last = yv;
        }
        m_yLo = lo;
        m_yHi = hi;
        m_yLast = last;
        m_pending = m_pending || j > i;
        return j;
    }

    // Widens the merger's run by the gathered points.
    void Flush(LinesPaintMerger& merger)
    {
        if (!m_pending)
            return;
        merger.continueMerge(m_ymap.ToCoord(m_yLo));
        merger.continueMerge(m_ymap.ToCoord(m_yHi));
        merger.continueMerge(m_ymap.ToCoord(m_yLast));
        m_pending = false;
        m_yLo = Inf;
        m_yHi = -Inf;
    }

    // After the merger took a point at data x inside the axis ranges: finds the column of a
    // run that opened anew.
    void Track(const LinesPaintMerger& merger, double x)
    {
        if (!m_enabled || !merger.IsMerging() || merger.LastX() == m_windowAt)
            return;
        const double at = merger.LastX();
        const auto merges = [&](double v) { return merger.Merges(m_xmap.ToCoord(v)); };
        if (!merges(x))
            return;
        double a = Edge(x, ValueAt(at - m_tolerance), merges);
        double b = Edge(x, ValueAt(at + m_tolerance), merges);
        if (a > b)
            std::swap(a, b);
        // Every value between two that merge merges too: the mapping and the distance to the
        // run's x are monotonic.
        m_xLo = a < m_xmap.rangeMin ? m_xmap.rangeMin : a;
        m_xHi = b > m_xmap.rangeMax ? m_xmap.rangeMax : b;
        m_windowAt = at;
    }

private:
    static constexpr double Inf = std::numeric_limits<double>::infinity();

    // The value the linear x mapping puts at pixel c, up to rounding.
    double ValueAt(double c) const
    {
        const double d = (c - m_xmap.origin) / m_xmap.extent * m_xmap.span;
        return m_xmap.flipped ? m_xmap.ref - d : m_xmap.ref + d;
    }

    // The guess, or a value between it and `inside` (which merges), that merges; `inside`
    // itself when a few halvings find none.
    template<class Merges>
    static double Edge(double inside, double guess, const Merges& merges)
    {
        for (int k = 0; k < 8; ++k) {
            if (merges(guess))
                return guess;
            guess = inside + (guess - inside) / 2;
        }
        return inside;
    }

    const wxgAxisMapping& m_xmap;
    const wxgAxisMapping& m_ymap;
    double m_tolerance;
    bool m_enabled;
    // The run's column in x values, valid for a run drawn at m_windowAt.
    double m_windowAt = std::numeric_limits<double>::quiet_NaN();
    double m_xLo = Inf;
    double m_xHi = -Inf;
    bool m_pending = false;
    double m_yLo = Inf;
    double m_yHi = -Inf;
    double m_yLast = 0;
};

} // namespace wxgChart
