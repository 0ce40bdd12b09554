#pragma once

#include "wxQZ/Export.h"

#include <vector>
#include <wx/string.h>

class WXDLLIMPEXP_FWD_CORE wxDC;

namespace wxQZ {

class PlotCanvas;

// The pixel coordinate of `v`, truncated, within what a device context can draw. Converting a
// double beyond the range of int is undefined, and curve data can be arbitrarily large. Far
// outside any window, a line towards the limit keeps its direction within a pixel.
inline int ClampPixel(double v)
{
    constexpr double limit = 1 << 24;
    if (v >= -limit && v <= limit)
        return static_cast<int>(v);
    if (v != v)
        return 0;
    return v < 0 ? -(1 << 24) : 1 << 24;
}

// The linear mapping of an axis: pixel = factor * value + offset, truncated.
struct PixelMapping {
    double factor = 0;
    double offset = 0;
    int operator()(double value) const { return ClampPixel(factor * value + offset); }
};

// One axis of the plot window: its value range, a tick step of 1, 2.5 or 5 times a power of
// ten, tick labels with a common power of ten factored out, the mapping of values to pixels,
// and the drawing of ticks, labels, axis line and caption into its rectangle.
//
// The owner writes the range, the rectangle and the caption directly. After the range changes,
// ComputeStepSize runs before anything else; the rectangle is needed for drawing and mapping.
struct WXQZ_API PlotAxis {
    enum : unsigned int {
        AXIS_VERTICAL = 1,
        AXIS_REVERSED = 4,
        // On the far side of the plot area: top for a horizontal axis, right for a vertical one.
        AXIS_OPPOSITE = 8,
    };

    // Ticks an axis can show at most; a usable range has between 4 and 12.
    static constexpr int MaxTicks = 100;

    unsigned int m_flags = 0;
    double m_min = 0;
    double m_max = 1;
    double m_step = 1;
    double m_range = 0;
    double m_labelScale = 0;
    double m_lastTick = 0;
    double m_firstTick = 0;
    int m_width = 0;
    int m_height = 0;
    int m_left = 0;
    int m_top = 0;
    // The step has been computed since the range was last set, and the range can be shown:
    // both bounds finite and far enough apart for distinct ticks. An axis that is not valid
    // has no ticks and draws only its line.
    bool m_valid = false;
    wxString m_caption;
    int m_tickLength = 10;
    int m_labelGap = 5;
    int m_outerMargin = 0;
    int m_captionGap = 7;

    // Normalises the range (swapped bounds, an empty range widened to one unit) and computes
    // the step, the first and last tick and the label scale; sets m_valid.
    void ComputeStepSize();
    // The tick values from the first to the last tick.
    std::vector<double> Ticks() const;

    void ComputeSConversion(double& factor, double& offset) const;
    PixelMapping Mapping() const;
    // Pixel coordinate of `value` along the axis: x for a horizontal axis, y for a vertical one.
    int SConvert(double value) const;

    // Tick label of `value`, such as "0.25", "5000" or "15e3"; with as many more decimals as
    // it takes for every tick's label to tell it from its neighbours ("1000.0000025",
    // "12.5e3").
    wxString GetLabel(double value) const;

    // Pixels the axis needs across its direction, measured with the canvas' font.
    int EstimateShortDimension(PlotCanvas& canvas) const;
    int EstimateShortDimension(wxDC& dc) const;

    void Plot(PlotCanvas& canvas) const;
    void Plot(wxDC& dc) const;

private:
    bool IsVertical() const { return (m_flags & AXIS_VERTICAL) != 0; }
    bool IsOpposite() const { return (m_flags & AXIS_OPPOSITE) != 0; }
    // Values are measured from m_max when exactly one of the reversed and vertical bits is set.
    bool FromMax() const { return ((m_flags & AXIS_REVERSED) != 0) != IsVertical(); }
    int Length() const { return IsVertical() ? m_height : m_width; }
    int Offset() const { return IsVertical() ? m_top : m_left; }
    // Pixel of `value` relative to the axis' offset.
    int Position(double value) const;
    // Decimals of the labels: the fewest that tell the ticks apart.
    int LabelDigits() const;
    wxString LabelWith(double value, int decimals) const;
    // More than a double holds at the scales labels are shown in.
    static constexpr int MaxDecimals = 24;
};

} // namespace wxQZ
