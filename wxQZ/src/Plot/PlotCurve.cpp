/*
 * Derives the x and y ranges of a curve from its points, which come one by one through GetCount
 * and GetXY. PLogPlotCurve wraps another curve and hands out log10 of its y values, so ranges and
 * drawing work on it unchanged.
 */
#include "wxQZ/Plot/PlotCurve.h"

#include <cmath>
#include <limits>

namespace wxQZ {

namespace {

// Widens [min, max] to include v; the first number seeds it.
void Include(double v, bool& found, double& min, double& max)
{
    if (std::isnan(v))
        return;
    if (!found) {
        min = max = v;
        found = true;
    } else if (v < min) {
        min = v;
    } else if (v > max) {
        max = v;
    }
}

} // namespace

PlotCurve::PlotCurve()
    : m_pen(wxColour(0, 0, 0), 1, wxPENSTYLE_SOLID)
{
}

PlotCurve::~PlotCurve() = default;

void PlotCurve::GetXRange(double& min, double& max)
{
    double ymin = 0, ymax = 0;
    GetXYRange(min, max, ymin, ymax);
}

void PlotCurve::GetYRange(double& min, double& max)
{
    double xmin = 0, xmax = 0;
    GetXYRange(xmin, xmax, min, max);
}

void PlotCurve::GetXYRange(double& xmin, double& xmax, double& ymin, double& ymax)
{
    // A NaN fails every comparison and so never enters a range.
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Starts inverted, so that the first number replaces both ends and a range without numbers
    // stays inverted.
    double xlo = inf, xhi = -inf, ylo = inf, yhi = -inf;
    const long n = GetCount();
    for (long i = 0; i < n; ++i) {
        double x = 0, y = 0;
        if (!GetXY(i, x, y))
            continue;
        xlo = x < xlo ? x : xlo;
        xhi = x > xhi ? x : xhi;
        ylo = y < ylo ? y : ylo;
        yhi = y > yhi ? y : yhi;
    }
    // Outputs without any number keep the caller's values; ComputeAutoScale passes NaN in and
    // tests for it afterwards.
    if (xlo <= xhi) {
        xmin = xlo;
        xmax = xhi;
    }
    if (ylo <= yhi) {
        ymin = ylo;
        ymax = yhi;
    }
}

bool PlotCurve::GetYRange(double& min, double& max, double xlo, double xhi)
{
    bool found = false;
    double lo = 0, hi = 0;
    const long n = GetCount();
    for (long i = n - 1; i >= 0; --i) {
        double x = 0, y = 0;
        // A NaN x fails both comparisons, so its point is left out.
        if (GetXY(i, x, y) && x >= xlo && x <= xhi)
            Include(y, found, lo, hi);
    }
    if (found) {
        min = lo;
        max = hi;
    }
    return found;
}

PLogPlotCurve::PLogPlotCurve(PlotCurve* source)
    : m_source(source)
{
    if (source) {
        // Copied once: later changes to the source's pen, axis or auto-scale flag do not show
        // here, while its points are read live.
        m_pen = source->m_pen;
        m_autoScale = source->m_autoScale;
        m_axis = source->m_axis;
    }
}

PLogPlotCurve::~PLogPlotCurve() = default;

long PLogPlotCurve::GetCount()
{
    return m_source ? m_source->GetCount() : 0;
}

bool PLogPlotCurve::GetXY(long i, double& x, double& y)
{
    if (!m_source || !m_source->GetXY(i, x, y))
        return false;
    // Refuses zero, negative and NaN values, which have no usable logarithm. By then x and y are
    // already overwritten, so callers must heed the result.
    if (!(y > 0))
        return false;
    y = std::log10(y);
    return true;
}

} // namespace wxQZ
