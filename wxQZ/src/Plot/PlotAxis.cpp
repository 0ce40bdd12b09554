/*
 * Turns an axis' range into ticks, pixel positions, labels and a drawn scale. ComputeStepSize has
 * to run first, since it orders the bounds and sets the range, label scale, ticks and m_valid that
 * the rest reads. EstimateShortDimension then tells how much room the axis needs, and once the
 * caller has placed it, Plot draws it. Both take their labels from LabelDigits and LabelWith, so
 * the measured text matches the drawn text.
 */
#include "wxQZ/Plot/PlotAxis.h"

#include "wxQZ/Plot/PlotCanvas.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <resonara/Numbers.h>
#include <string>
#include <wx/dc.h>
#include <wx/pen.h>

namespace wxQZ {

namespace {

// Bounds whose ticks can be told apart: finite, and the range many units of the last place
// of the bounds wide (1e-6 around 1e10 is not). Steps of tiny denormal ranges lose their
// digits, so those are refused too.
bool IsShowable(double min, double max)
{
    const double range = max - min;
    // The range is tested as well, because finite bounds such as -1e308 and 1e308 have an infinite
    // difference.
    if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(range))
        return false;
    const double magnitude = std::max(std::fabs(min), std::fabs(max));
    // Around 1e10 the second limit is about 0.0023, so anything narrower is refused.
    return range > 1e-290 && range > 1024 * DBL_EPSILON * magnitude;
}

// Halves the step once and lets the outer ticks move outward by the new step, where there is
// room for them.
void HalveStep(double min, double max, double& step, double& first, double& last)
{
    step /= 2;
    // One move per side is enough: the gap to the bound was less than the old step, which is two
    // new ones.
    if (first - step > min)
        first -= step;
    if (max > last + step)
        last += step;
}

int DecimalExponent(double scale)
{
    // Rounded, because log10 of a power of ten may come out just below the whole number and
    // truncation would lose one.
    return static_cast<int>(std::lround(std::log10(scale)));
}

} // namespace

void PlotAxis::ComputeStepSize()
{
    // Stays false on the early return, which is how the other methods know that there are no
    // ticks.
    m_valid = false;
    m_range = m_max - m_min;
    // A single value gets a range of 1 around it: 5 to 5 becomes 4.5 to 5.5.
    if (m_range == 0) {
        m_step = 1;
        m_min -= 0.5;
        m_max += 0.5;
        m_range = 1;
    } else if (m_range < 0) {
        // Reversed bounds are swapped in the members themselves, so m_min is the smaller one from
        // here on.
        std::swap(m_min, m_max);
        m_range = -m_range;
    }
    if (!IsShowable(m_min, m_max)) {
        m_labelScale = 1;
        return;
    }

    const double centre = (std::fabs(m_min) + std::fabs(m_max)) / 2;
    m_labelScale = 1;
    // Large and small values are labelled in powers of a thousand: 0 to 50000 has the centre
    // 25000, log10 is about 4.4, a third of it truncates to 1, and the scale is 1000. IsShowable
    // has ruled out a centre of 0.
    if (centre < 0.0001 || centre > 10000)
        m_labelScale = std::pow(10.0, 3 * std::trunc(std::log10(centre) / 3));

    // Built by multiplying or dividing, so that round decades stay exact where they can.
    const int decade = static_cast<int>(std::floor(std::log10(m_range)));
    m_step = 1;
    for (int i = 0; i < decade; ++i)
        m_step *= 10;
    for (int i = 0; i > decade; --i)
        m_step /= 10;
    // The ticks are multiples of the step, the first at or above m_min and the last at or below
    // m_max.
    m_firstTick = std::ceil(m_min / m_step) * m_step;
    m_lastTick = std::floor(m_max / m_step) * m_step;
    // Range over step starts between 1 and 10, so two halvings bring it to 4 or more. For 0.3 to
    // 2.7 the step 1 gives ticks 1 and 2; one halving makes it 0.5 with ticks from 0.5 to 2.5.
    for (int halving = 0; halving < 2 && m_range / m_step < 4; ++halving)
        HalveStep(m_min, m_max, m_step, m_firstTick, m_lastTick);
    m_valid = true;
}

std::vector<double> PlotAxis::Ticks() const
{
    std::vector<double> ticks;
    if (!m_valid)
        return ticks;
    // Each tick from the first, never by summing steps, so that rounding cannot pile up.
    const double end = m_lastTick + m_step / 2;
    // The end lies half a step past the last tick, so rounding can neither drop that tick nor let
    // in another. MaxTicks bounds the loop in any case.
    for (int k = 0; k < MaxTicks; ++k) {
        const double value = m_firstTick + k * m_step;
        if (!(value < end))
            break;
        ticks.push_back(value);
    }
    return ticks;
}

void PlotAxis::ComputeSConversion(double& factor, double& offset) const
{
    const double sign = FromMax() ? -1 : 1;
    // Straight-line form of SConvert for mapping many points. With FromMax(), Offset() 10,
    // Length() 200 and a range of 0 to 50, the factor is -4 and the offset 210.5, so 50 lands at
    // 10.5 and 0 at 210.5. The added half makes rounding down round to nearest.
    factor = sign * Length() / m_range;
    offset = Offset() + 0.5 - factor * (FromMax() ? m_max : m_min);
}

PixelMapping PlotAxis::Mapping() const
{
    PixelMapping mapping;
    ComputeSConversion(mapping.factor, mapping.offset);
    return mapping;
}

int PlotAxis::Position(double value) const
{
    // Pixels from the start of the axis, without Offset(): on 0 to 50 over 200 pixels, 12.5 gives
    // 50, or 150 when counted from the maximum.
    const double d = FromMax() ? m_max - value : value - m_min;
    return ClampPixel(std::floor(d / m_range * Length() + 0.5));
}

int PlotAxis::SConvert(double value) const
{
    // Added as doubles, so that the sum cannot overflow an int before it is clamped.
    return ClampPixel(static_cast<double>(Offset()) + Position(value));
}

wxString PlotAxis::GetLabel(double value) const
{
    // Uses the digits of the whole axis, so a single label looks like those at the ticks.
    return LabelWith(value, LabelDigits());
}

int PlotAxis::LabelDigits() const
{
    // Whole-number labels need no decimals, the others six, unless more tell the ticks apart.
    const int least = m_range / m_labelScale < 50 ? 6 : 0;
    // The finished labels are handed over, with zeros cut and exponent added, because those are
    // what must differ.
    return Numbers::DigitsTellingApart(Ticks(), least, MaxDecimals,
        [this](double tick, int decimals) { return LabelWith(tick, decimals).utf8_string(); });
}

wxString PlotAxis::LabelWith(double value, int decimals) const
{
    double scale = m_labelScale;
    double t = value / scale;
    const std::string fixed = "%." + std::to_string(decimals) + "f";
    std::string text;
    // Fewer than 50 scaled units across the axis call for decimals. Trailing zeros go but one
    // decimal stays: 2.500000 becomes 2.5 and 3.000000 becomes 3.0.
    if (m_range / scale < 50) {
        text = Numbers::FormatWith(fixed, t);
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text += "0";
    } else {
        // A value still too long gets a scale of its own: 12500 at scale 1 becomes 12.5 at scale
        // 1000, and its label ends in e3.
        if (t > 10000) {
            const double e = std::log10(std::fabs(t) * scale);
            const double fresh = std::pow(10.0, 3 * std::trunc(e / 3));
            t = t * scale / fresh;
            scale = fresh;
        }
        if (decimals == 0) {
            constexpr double longLimit = 9.2e18;
            t = std::max(-longLimit, std::min(longLimit, std::trunc(t)));
            text = std::to_string(static_cast<long>(t));
        } else {
            // A tick between whole numbers, such as 12500 in steps of 2500 shown in thousands.
            text = Numbers::FormatWith(fixed, t);
            while (text.back() == '0')
                text.pop_back();
            if (text.back() == '.')
                text.pop_back();
        }
    }
    // The exponent belongs to the scale used for this value, which may differ from m_labelScale.
    if (scale != 1)
        text += "e" + std::to_string(DecimalExponent(scale));
    return wxString::FromUTF8(text);
}

int PlotAxis::EstimateShortDimension(PlotCanvas& canvas) const
{
    wxString longest;
    const int digits = LabelDigits();
    // The longest label is chosen by its number of characters, so just one text is measured. An
    // axis without ticks leaves the label size at 0.
    for (double tick : Ticks()) {
        const wxString label = LabelWith(tick, digits);
        if (label.length() > longest.length())
            longest = label;
    }
    int lw = 0, lh = 0, descent = 0;
    if (!longest.empty())
        canvas.TextExtent(longest, lw, lh, descent);
    // Labels are written horizontally on both kinds of axis, so their width counts beside a
    // vertical axis and their height along a horizontal one.
    int dimension = (IsVertical() ? lw : lh) + m_tickLength + m_labelGap + m_outerMargin;
    if (!m_caption.empty()) {
        int cw = 0, ch = 0;
        canvas.TextExtent(m_caption, cw, ch, descent);
        // The caption runs along the axis, so its height is what takes room in either direction.
        dimension += ch + m_captionGap;
    }
    return dimension;
}

int PlotAxis::EstimateShortDimension(wxDC& dc) const
{
    DCPlotCanvas canvas(dc);
    return EstimateShortDimension(canvas);
}

void PlotAxis::Plot(PlotCanvas& canvas) const
{
    // Ticks run from the axis line outward, away from the plot area.
    int p0 = 0;
    // Start of the tick marks: a vertical axis 60 wide at column 0 with ticks of 5 draws them from
    // 55 to 60, against the plot area.
    if (IsVertical())
        p0 = IsOpposite() ? m_left : m_left + m_width - m_tickLength;
    else
        p0 = IsOpposite() ? m_top + m_height - m_tickLength : m_top;

    // Far enough from any position on the axis for the first label to pass the spacing test.
    int last = -1000;
    const int digits = LabelDigits();
    for (double tick : Ticks()) {
        const int q = Position(tick);
        const wxString label = LabelWith(tick, digits);
        int lw = 0, lh = 0, descent = 0;
        canvas.TextExtent(label, lw, lh, descent);
        if (IsVertical()) {
            canvas.Line(p0, m_top + q, p0 + m_tickLength, m_top + q);
            // A label too close to the last one written is left out, but its tick mark is still
            // drawn.
            if (std::abs(last - q) > lh) {
                const int lx = IsOpposite() ? p0 + m_tickLength + m_labelGap : p0 - m_labelGap - lw;
                canvas.Text(label, lx, m_top + q - lh / 2);
                last = q;
            }
        } else {
            canvas.Line(m_left + q, p0, m_left + q, p0 + m_tickLength);
            if (std::abs(last - q) > lw) {
                const int ly = IsOpposite() ? p0 - m_labelGap - lh : p0 + m_tickLength + m_labelGap;
                canvas.Text(label, m_left + q - lw / 2, ly);
                last = q;
            }
        }
    }

    if (IsVertical()) {
        const int x = IsOpposite() ? m_left : m_left + m_width;
        canvas.Line(x, m_top, x, m_top + m_height);
    } else {
        const int y = IsOpposite() ? m_top + m_height : m_top;
        canvas.Line(m_left, y, m_left + m_width, y);
    }

    // A range that cannot be shown gets only its line: no ticks, labels or caption to read.
    if (m_caption.empty() || !m_valid)
        return;
    int cw = 0, ch = 0, cd = 0;
    canvas.TextExtent(m_caption, cw, ch, cd);
    if (IsVertical()) {
        const int x = IsOpposite() ? m_left + m_width - m_outerMargin - ch - cd : m_left + m_outerMargin;
        // The text climbs from its start, so centring adds half its width: on a height of 200, a
        // caption 60 wide starts 130 below the top and ends at 70.
        canvas.UpwardText(m_caption, x, m_top + (m_height + cw) / 2);
    } else {
        const int y = IsOpposite() ? m_top + m_outerMargin : m_top + m_height - m_outerMargin - ch - cd;
        canvas.Text(m_caption, m_left + (m_width - cw) / 2, y);
    }
}

void PlotAxis::Plot(wxDC& dc) const
{
    // The canvas draws with whatever pen the DC holds, so it is set beforehand.
    dc.SetPen(*wxBLACK_PEN);
    DCPlotCanvas canvas(dc);
    Plot(canvas);
}

} // namespace wxQZ
