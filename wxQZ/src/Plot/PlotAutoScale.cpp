/*
 * Finds the ranges that make the curves fill the axes. Each axis has a selector: -1 takes all
 * auto-scaling curves, -2 takes none, and an index takes that one curve. The x window is settled
 * first where it can be, then a single pass over the curves widens the ranges, and the results go
 * back through the info structures.
 */
#include "wxQZ/Plot/PlotAutoScale.h"

#include "wxQZ/Plot/PlotCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wxQZ {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

int Selector(const PlotAutoScaleInfo* info, int count, bool automatic, int stored)
{
    // A request in the info wins if it is valid: with 3 curves, -2 to 2 are accepted and 3 falls
    // through to the axis' own setting.
    if (info && info->curve >= -2 && info->curve < count)
        return info->curve;
    return automatic ? -1 : stored;
}

// A range that is not set yet takes the first contribution; later ones widen it.
struct Range {
    bool set = false;
    double min = 0;
    double max = 1;

    void Widen(double lo, double hi)
    {
        if (!set) {
            min = lo;
            max = hi;
            set = true;
            return;
        }
        min = std::min(min, lo);
        max = std::max(max, hi);
    }
};

void Write(PlotAutoScaleInfo* info, int selector, const Range& range)
{
    if (!info)
        return;
    // The caller also learns which selector was used. A range without contributions is written as
    // 0 to 1.
    info->curve = selector;
    info->min = range.min;
    info->max = range.max;
}

} // namespace

void ComputeAutoScale(
    const PlotScaleState& state, PlotAutoScaleInfo* x, PlotAutoScaleInfo* y, PlotAutoScaleInfo* y2)
{
    static const std::vector<PlotCurve*> none;
    const std::vector<PlotCurve*>& curves = state.curves ? *state.curves : none;
    const int count = static_cast<int>(curves.size());

    // The x window starts at the axis' range; the first curve that scans x replaces it.
    Range window;
    window.min = std::isnan(state.xMin) || std::isnan(state.xMax) ? 0 : state.xMin;
    window.max = std::isnan(state.xMin) || std::isnan(state.xMax) ? 1 : state.xMax;

    const int sx = Selector(x, count, state.autoX, state.xAutoCurve);
    const int sy = Selector(y, count, state.autoY, state.yAutoCurve);
    const int sy2 = Selector(y2, count, state.autoY2, state.y2AutoCurve);

    if (sx >= 0)
        curves[sx]->GetXRange(window.min, window.max);
    // With x known and no y range wanted, the curves need no scan.
    if (sx != -1 && sy == -2 && sy2 == -2) {
        if (x) {
            x->min = window.min;
            x->max = window.max;
        }
        return;
    }

    Range yRange, y2Range;
    for (int i = 0; i < count; ++i) {
        PlotCurve* curve = curves[i];
        const bool second = curve->m_axis != 0;
        // Lives for the whole iteration, because `curve` may point to it from here on.
        PLogPlotCurve log(curve);
        if (second ? state.logY2 : state.logY)
            curve = &log;
        if (!curve->m_autoScale || curve->GetCount() == 0)
            continue;
        const int own = second ? sy2 : sy;
        const bool contributesY = own == -1 || own == i;
        double lo = NaN, hi = NaN;
        // Every scanned curve widens x here, even one that does not count for y.
        if (sx == -1) {
            double xlo = NaN, xhi = NaN;
            curve->GetXYRange(xlo, xhi, lo, hi);
            if (!std::isnan(xlo))
                window.Widen(xlo, xhi);
            // GetXYRange leaves its outputs alone when it finds no numbers, so NaN here means
            // there is no y to add.
            if (std::isnan(lo))
                continue;
        } else if (!contributesY || !curve->GetYRange(lo, hi, window.min, window.max)) {
            // With x given, y covers just the points inside the x window.
            continue;
        }
        if (contributesY)
            (second ? y2Range : yRange).Widen(lo, hi);
    }
    Write(x, sx, window);
    Write(y, sy, yRange);
    Write(y2, sy2, y2Range);
}

} // namespace wxQZ
