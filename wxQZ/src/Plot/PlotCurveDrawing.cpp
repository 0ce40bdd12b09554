/*
 * Draws a curve as pixel lines, from the last point to the first. Points that fall into the same
 * pixel column are gathered in a ColumnRun and drawn as one vertical line, so a dense curve costs
 * far fewer drawing calls than it has points. Points without a value break the line.
 */
#include "wxQZ/Plot/PlotCurveDrawing.h"

#include "wxQZ/Plot/PlotAxis.h"
#include "wxQZ/Plot/PlotCanvas.h"
#include "wxQZ/Plot/PlotCurve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace wxQZ {

namespace {

// The rows already covered in one pixel column, drawn when the curve leaves the column.
class ColumnRun {
public:
    explicit ColumnRun(PlotCanvas& canvas)
        : m_canvas(canvas)
    {
    }
    // A curve abandoned by an exception still shows what it covered.
    ~ColumnRun() { Flush(); }
    ColumnRun(const ColumnRun&) = delete;
    ColumnRun& operator=(const ColumnRun&) = delete;

    bool Extends(int px, int py, int cx) const
    {
        // The previous point must lie in the run's column and within its rows, so that adding the
        // next row leaves no gap.
        return m_pending && px == m_x && cx == m_x && py >= m_min && py <= m_max;
    }
    void Include(int row)
    {
        if (row < m_min)
            m_min = row;
        else
            m_max = std::max(m_max, row);
    }
    void Start(int column, int a, int b)
    {
        m_pending = true;
        m_x = column;
        m_min = std::min(a, b);
        m_max = std::max(a, b);
    }
    void Flush()
    {
        if (!m_pending)
            return;
        // A run of one row is drawn as a point.
        if (m_min != m_max)
            m_canvas.Line(m_x, m_min, m_x, m_max);
        else
            m_canvas.Point(m_x, m_min);
        // Keeps the destructor from drawing the same run again.
        m_pending = false;
    }

private:
    PlotCanvas& m_canvas;
    bool m_pending = false;
    int m_x = 0;
    int m_min = 0;
    int m_max = 0;
};

bool PresentPoint(PlotCurve& curve, long i, double& x, double& y)
{
    return curve.GetXY(i, x, y) && !std::isnan(x) && !std::isnan(y);
}

} // namespace

void DrawPlotCurve(PlotCurve& curve, const PixelMapping& xMap, const PixelMapping& yMap, double xmin,
    double xmax, PlotCanvas& canvas)
{
    ColumnRun run(canvas);
    // The previous present point, as pixels: each point is mapped once.
    bool hasPrevious = false;
    int px = 0, py = 0;
    // A hair of tolerance, so that rounding does not lose points right at the bounds.
    const double lo = xmin - DBL_EPSILON, hi = xmax + DBL_EPSILON;
    for (long i = curve.GetCount() - 1; i >= 0; --i) {
        double qx = 0, qy = 0;
        if (!PresentPoint(curve, i, qx, qy)) {
            hasPrevious = false;
            continue;
        }
        const int cx = xMap(qx), cy = yMap(qy);
        // An outside point draws nothing itself but still becomes the previous one, so the next
        // inside point is joined to it.
        const bool outside = qx < lo || qx > hi;
        if (hasPrevious && !outside) {
            if (run.Extends(px, py, cx)) {
                run.Include(cy);
            } else {
                run.Flush();
                if (px == cx) {
                    // Two points in one column cover all rows between them: rows 40 and 90 make a
                    // run that later points may extend.
                    run.Start(px, py, cy);
                } else {
                    // A step to the neighbouring column in the same row needs no line, since the
                    // new run covers that pixel.
                    if (!(std::abs(cx - px) == 1 && cy == py))
                        canvas.Line(px, py, cx, cy);
                    run.Start(cx, cy, cy);
                }
            }
        }
        px = cx;
        py = cy;
        hasPrevious = true;
    }
}

} // namespace wxQZ
