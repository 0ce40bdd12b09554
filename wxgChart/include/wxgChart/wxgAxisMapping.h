#pragma once

#include <cmath>
#include <limits>

namespace wxgChart {

// How one axis maps values to surface pixels at the time of a paint: a linear or logarithmic
// scale onto a pixel extent. Taken from the axis once per paint, so that loops over many points
// apply it inline.
struct wxgAxisMapping {
    bool log = false;
    // The scale runs from `ref` by `span` across `extent` pixels starting at `origin`; flipped
    // scales grow against the pixel direction (larger values higher up).
    bool flipped = false;
    double origin = 0;
    double ref = 0;
    double span = 0;
    double extent = 0;
    // The final value range of the axis.
    double rangeMin = 0;
    double rangeMax = 0;

    // NaN, or not positive on a logarithmic scale: such values cannot be shown and mark gaps.
    bool IsValueNaN(double v) const { return std::isnan(v) || (log && v <= 0); }
    bool InRange(double v) const { return rangeMin <= v && v <= rangeMax; }
    // NaN for an empty scale.
    double ToCoord(double v) const
    {
        if (span == 0)
            return std::numeric_limits<double>::quiet_NaN();
        const double s = log ? std::log10(v) : v;
        return flipped ? origin + (ref - s) / span * extent : origin + (s - ref) / span * extent;
    }
};

} // namespace wxgChart
