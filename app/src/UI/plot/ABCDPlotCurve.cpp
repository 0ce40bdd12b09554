/*
 * Draws one plane of a beam trace as a chart curve, finds the beams at the pointer and spares the
 * drawing of curves that a later one hides. Records come in through SetData, are read from m_next
 * onwards and leave again through TakeData. ForEachTipLine leaves the beam it interpolates in
 * m_highlight, so ChartTipText has to run before PaintMarkers has anything to mark.
 * MarkCoveredCurves sets the flags that Paint obeys and belongs before each rendering. Mirrored
 * curves keep their records as they are; the sign is applied on reading.
 */
#include "UI/plot/ABCDPlotCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <resonara/Numbers.h>
#include <string>
#include <utility>
#include <wxgChart/wxgAxisLayer.h>
#include <wxgChart/wxgChartImage.h>
#include <wxgChart/wxgPathSink.h>
#include <wxgChart/wxgPixelTiles.h>
#include <wxgChart/wxgText.h>

namespace {

bool IsFinite(double v)
{
    return std::isfinite(v);
}

// Equal, or strictly closer than a millionth of the value: the same pass met again
// (a focus met twice lies at a distance of exactly 0 both times).
bool Near(double a, double b)
{
    return a == b || std::fabs(a - b) < 1e-6 * std::fabs(b);
}

// The ends may come in either order and both belong to the range; a NaN anywhere gives false.
bool Between(double z, double a, double b)
{
    return (a <= z && z <= b) || (a >= z && z >= b);
}

wxString Utf8(const char* text)
{
    return wxString::FromUTF8(text);
}

// A plane wavefront reads as documents write a flat surface.
wxString CurvatureText(double curvature)
{
    return wxString::FromUTF8(Numbers::FormatShown(curvature, 3));
}

// The closing newline matters: ChartTipText counts a curve's lines by it.
wxString TipLine(const ABCD::BeamInfo& at)
{
    using wxgChart::FormatNumber;
    return "w:" + FormatNumber("%.6g", at.radius) + Utf8(" µm, zf:") + FormatNumber("%.6g", at.focusDistance)
        + " mm, div.:" + FormatNumber("%.3f", at.divergence) + " mrad, R:" + CurvatureText(at.curvature)
        + " m, I:" + FormatNumber("%.3e", at.intensity) + Utf8(" W/cm²\n");
}

} // namespace

ABCDPlotCurve::ABCDPlotCurve(bool mirrored, bool radiusMode)
    : wxgDataLayer(wxString())
    , m_mirrored(mirrored)
    , m_radiusMode(radiusMode)
{
}

void ABCDPlotCurve::SetData(std::vector<ABCD::BeamInfo>&& trace)
{
    m_trace = std::move(trace);
    m_next = 0;
    ResetHighlight();
}

std::vector<ABCD::BeamInfo> ABCDPlotCurve::TakeData()
{
    m_next = 0;
    ResetHighlight();
    return std::exchange(m_trace, {});
}

void ABCDPlotCurve::ResetHighlight()
{
    m_highlight = ABCD::BeamInfo();
}

double ABCDPlotCurve::Value(double radius, double intensity) const
{
    const double v = m_radiusMode ? radius : intensity;
    return m_mirrored ? -v : v;
}

// Undoes the sign that Value gives: -30 drawn on a mirrored curve reads as 30.
double ABCDPlotCurve::DataY(double drawnY) const
{
    return m_mirrored ? -drawnY : drawnY;
}

void ABCDPlotCurve::Paint(cairo_t* cr, wxgChart::wxgChartImage* image)
{
    if (!m_covered)
        wxgDataLayer::Paint(cr, image);
    else if (wxgChart::wxgPixelTiles* tiles = image->GetPixelTiles())
        tiles->Kept();
}

// The line's colour is not compared, so a later curve can hide an earlier one of another colour.
// Numbers must match exactly, without the tolerance of Near.
bool ABCDPlotCurve::DrawsAlike(const ABCDPlotCurve& other) const
{
    const wxgChart::wxgLineStyle& a = m_lineStyle;
    const wxgChart::wxgLineStyle& b = other.m_lineStyle;
    if (m_radiusMode != other.m_radiusMode || m_mirrored != other.m_mirrored || m_trace.size() != other.m_trace.size()
        || a.m_style != b.m_style || a.m_width != b.m_width || a.m_dash != b.m_dash
        || m_symbol.m_symbol != other.m_symbol.m_symbol || m_symbol.m_size != other.m_symbol.m_size
        || m_xaxis != other.m_xaxis || m_yaxis != other.m_yaxis)
        return false;
    // Compared as the numbers drawn: NaN, which breaks the line, alike with NaN.
    const auto same = [](double p, double q) { return p == q || (std::isnan(p) && std::isnan(q)); };
    for (size_t i = 0; i < m_trace.size(); ++i) {
        const ABCD::BeamInfo& p = m_trace[i];
        const ABCD::BeamInfo& q = other.m_trace[i];
        if (!same(p.z, q.z) || !same(Value(p.radius, p.intensity), Value(q.radius, q.intensity)))
            return false;
    }
    return true;
}

// Numbers that DrawsAlike takes as the same must hash the same, or MarkCoveredCurves sorts the two
// curves into different groups and never compares them. Styles and axes are left out, which at
// worst puts unlike curves in one group, where DrawsAlike tells them apart.
std::size_t ABCDPlotCurve::DrawnHash() const
{
    std::size_t hash = m_trace.size();
    const auto mix = [&hash](double v) {
        // Every NaN alike, and 0 alike with -0, as the comparison has them. The bits are
        // mixed by a multiplication: a plot of a hundred thousand curves hashes millions of
        // numbers at each painting.
        std::uint64_t bits = 0;
        if (std::isnan(v))
            bits = 1;
        else if (v != 0)
            std::memcpy(&bits, &v, sizeof bits);
        bits *= 0x9e3779b97f4a7c15ULL;
        hash ^= static_cast<std::size_t>(bits ^ (bits >> 29)) + (hash << 6) + (hash >> 2);
    };
    for (const ABCD::BeamInfo& record : m_trace) {
        mix(record.z);
        mix(Value(record.radius, record.intensity));
    }
    return hash;
}

void ABCDPlotCurve::RewindData()
{
    m_next = 0;
}

bool ABCDPlotCurve::GetNextData(double& x, double& y)
{
    if (m_next >= m_trace.size())
        return false;
    const ABCD::BeamInfo& point = m_trace[m_next++];
    x = point.z;
    y = Value(point.radius, point.intensity);
    return true;
}

int ABCDPlotCurve::GetNextDataBlock(double* x, double* y, int most)
{
    // Taking the smaller value keeps the unsigned subtraction from wrapping. With 10 records,
    // m_next at 8 and most at 5, n becomes 2.
    const std::size_t left = m_trace.size() - std::min(m_next, m_trace.size());
    const int n = static_cast<int>(std::min<std::size_t>(left, static_cast<std::size_t>(std::max(most, 0))));
    const ABCD::BeamInfo* point = m_trace.data() + m_next;
    const double sign = m_mirrored ? -1.0 : 1.0;
    if (m_radiusMode)
        for (int i = 0; i < n; ++i) {
            x[i] = point[i].z;
            y[i] = sign * point[i].radius;
        }
    else
        for (int i = 0; i < n; ++i) {
            x[i] = point[i].z;
            y[i] = sign * point[i].intensity;
        }
    m_next += n;
    return n;
}

// Calls line for each distinct beam the trace has at z; a trace that runs back over the same z can
// give several. m_highlight keeps the last one interpolated.
template<class Line>
void ABCDPlotCurve::ForEachTipLine(double z, double y, const ABCDPlotCurve* otherPlane, Line line)
{
    ResetHighlight();
    // A curve answers only on its own side of the zero line; at exactly 0 both planes do. The
    // highlight is cleared before this test, so the marks of an earlier position go even when
    // nothing is found.
    if (m_trace.empty() || (!m_mirrored && y < 0) || (m_mirrored && y > 0))
        return;
    std::vector<std::pair<double, double>> listed;
    for (size_t i = 1; i < m_trace.size(); ++i) {
        const ABCD::BeamInfo& a = m_trace[i - 1];
        const ABCD::BeamInfo& b = m_trace[i];
        if (!Between(z, a.z, b.z))
            continue;
        // The other plane's records of the same two places, when it has them, give the
        // peak intensity of a beam that is not round.
        const ABCD::BeamInfo* otherA = &a;
        const ABCD::BeamInfo* otherB = &b;
        // The places must match exactly; otherwise the curve's own records stand in for the other
        // plane's.
        if (otherPlane && i < otherPlane->m_trace.size() && otherPlane->m_trace[i - 1].z == a.z
            && otherPlane->m_trace[i].z == b.z) {
            otherA = &otherPlane->m_trace[i - 1];
            otherB = &otherPlane->m_trace[i];
        }
        m_highlight = ABCD::BeamInfoCalculator::TryGetInterpolated(z, a, b, *otherA, *otherB);
        const double radius = m_highlight.radius;
        const double focus = m_highlight.focusDistance;
        if (!IsFinite(radius) || !IsFinite(focus))
            continue;
        bool seen = false;
        // A z that falls on a record lies in both segments meeting there and gives the same beam
        // twice. Radius and focus must both agree for the second to be dropped.
        for (const auto& pair : listed)
            seen = seen || (Near(pair.first, radius) && Near(pair.second, focus));
        if (seen)
            continue;
        listed.emplace_back(radius, focus);
        line(m_highlight);
    }
}

wxString ABCDPlotCurve::GetTipText(
    double z, double y, const wxString& indent, const ABCDPlotCurve* otherPlane)
{
    wxString lines;
    ForEachTipLine(z, y, otherPlane, [&](const ABCD::BeamInfo& at) { lines += indent + TipLine(at); });
    return lines;
}

long ABCDPlotCurve::CountTipLines(double z, double y, const ABCDPlotCurve* otherPlane)
{
    long count = 0;
    ForEachTipLine(z, y, otherPlane, [&count](const ABCD::BeamInfo&) { ++count; });
    // Beams that are only counted get no marks on the plot.
    ResetHighlight();
    return count;
}

// A filled dot marks the beam at the pointer, an open circle its focus: z 120 with a focus
// distance of -20 puts the circle at 100. Each is left out on its own when an axis reports its
// value as NaN.
void ABCDPlotCurve::TraceMarkers(wxgChart::wxgPathSink& sink) const
{
    if (!m_xaxis || !m_yaxis)
        return;
    const double z = m_highlight.z;
    const double value = Value(m_highlight.radius, m_highlight.intensity);
    if (!m_xaxis->IsValueNaN(z) && !m_yaxis->IsValueNaN(value)) {
        sink.Circle(m_xaxis->ToCoord(z), m_yaxis->ToCoord(value), 3);
        sink.Fill();
    }
    const double focusZ = z + m_highlight.focusDistance;
    const double focusValue = Value(m_highlight.focalWaist, m_highlight.focalIntensity);
    if (!m_xaxis->IsValueNaN(focusZ) && !m_yaxis->IsValueNaN(focusValue)) {
        sink.Circle(m_xaxis->ToCoord(focusZ), m_yaxis->ToCoord(focusValue), 3);
        sink.Stroke();
    }
}

void ABCDPlotCurve::PaintMarkers(cairo_t* cr) const
{
    if (std::isnan(m_highlight.z))
        return;
    cairo_save(cr);
    m_lineStyle.apply(cr);
    // The clip keeps a focus outside the plot's rectangle from being drawn beyond it; the restore
    // below ends both the clip and the line style.
    cairo_rectangle(cr, m_x, m_y, m_width, m_height);
    cairo_clip(cr);
    cairo_new_path(cr);
    wxgChart::wxgCairoPathSink sink(cr);
    TraceMarkers(sink);
    cairo_restore(cr);
}

// A curve without points, which only offers the chart an x range spanning the positions given to
// Extend.
ABCDDumyCurve::ABCDDumyCurve(double factor)
    : wxgDataLayer(wxString())
    , m_min(NaN)
    , m_max(NaN)
    , m_factor(factor)
{
}

void ABCDDumyCurve::Extend(double position)
{
    // With a factor of 1000, positions 0 and 0.25 give the range 0 to 250. The bounds start as
    // NaN, which the first number replaces; a NaN position changes nothing.
    const double v = position * m_factor;
    if (std::isnan(m_min) || m_min > v)
        m_min = v;
    if (std::isnan(m_max) || m_max < v)
        m_max = v;
}

void ABCDDumyCurve::RewindData()
{
}

bool ABCDDumyCurve::GetNextData(double&, double&)
{
    return false;
}

bool ABCDDumyCurve::GetPreferedXRange(double& min, double& max, bool)
{
    // NaN bounds fail this test, as does a single position, whose bounds are equal; min and max
    // then stay as passed in.
    if (m_max > m_min) {
        min = m_min;
        max = m_max;
        return false;
    }
    return true;
}

void MarkCoveredCurves(wxgChart::wxgChartImage& chart)
{
    const long count = chart.GetDataCount();
    const bool sharp = static_cast<std::size_t>(count) > wxgChart::wxgChartImage::SmoothCurves;
    // The curves by what they draw, the later first among those alike.
    std::vector<std::pair<std::size_t, long>> drawn;
    for (long i = 0; i < count; ++i) {
        auto* curve = dynamic_cast<ABCDPlotCurve*>(chart.GetData(i));
        if (!curve)
            continue;
        curve->SetCovered(false);
        if (sharp)
            drawn.emplace_back(curve->DrawnHash(), -i);
    }
    // The negated index puts later curves first: 3 and 7 with the same hash h sort as (h, -7), (h,
    // -3), so 7 is drawn and 3 may be covered.
    std::sort(drawn.begin(), drawn.end());
    for (size_t from = 0; from < drawn.size();) {
        size_t to = from + 1;
        while (to < drawn.size() && drawn[to].first == drawn[from].first)
            ++to;
        // A curve alike with one drawn after it is covered by that one, which is itself
        // drawn or covered by a later one still.
        for (size_t k = from + 1; k < to; ++k) {
            auto& curve = static_cast<ABCDPlotCurve&>(*chart.GetData(-drawn[k].second));
            for (size_t later = from; later < k && !curve.IsCovered(); ++later) {
                const auto& other = static_cast<const ABCDPlotCurve&>(*chart.GetData(-drawn[later].second));
                // Covered curves can be passed over: each is alike with an uncovered one earlier
                // in the group, which is compared as well.
                curve.SetCovered(!other.IsCovered() && curve.DrawsAlike(other));
            }
        }
        from = to;
    }
}

wxString PlaneName(long trace, bool mirrored)
{
    // Made for every curve of a plot of a hundred thousand: without a format to read.
    return wxString::FromAscii(std::to_string(trace).c_str()) + (mirrored ? " tan." : " sag.");
}

wxString ChartTipText(
    wxgChart::wxgChartImage& chart, double z, double y, bool intensityMode, long maxLines, long* more)
{
    using wxgChart::FormatNumber;
    wxString text = "i|z: " + FormatNumber("%.6g", z) + " mm, "
        + (intensityMode ? Utf8("I: ") + FormatNumber("%.6g", std::fabs(y)) + Utf8(" W/cm²")
                         : Utf8("w: ") + FormatNumber("%.6g", std::fabs(y)) + Utf8(" µm"));
    long made = 0;
    long left = 0;
    for (long i = 0; i < chart.GetDataCount(); ++i) {
        auto* curve = dynamic_cast<ABCDPlotCurve*>(chart.GetData(i));
        if (!curve)
            continue;
        // The tangential curve follows its trace's sagittal one.
        const long other = curve->IsMirrored() ? i - 1 : i + 1;
        auto* otherPlane = other >= 0 && other < chart.GetDataCount()
            ? dynamic_cast<ABCDPlotCurve*>(chart.GetData(other))
            : nullptr;
        // Neighbours of the same plane are not a pair, so neither lends the other its records.
        if (otherPlane && otherPlane->IsMirrored() == curve->IsMirrored())
            otherPlane = nullptr;
        // Past the lines asked for, the curves are only counted: a hundred thousand beams
        // side by side would make a tip of as many lines, a hundred times the screen.
        if (left > 0 || made >= maxLines) {
            left += curve->CountTipLines(z, y, otherPlane);
            continue;
        }
        // Layer n (from 1, the dummy curve first) belongs to trace n / 2.
        const long n = i + 1;
        // Index 1 gives n = 2, trace 1 sagittal; index 2 gives n = 3, again trace 1, tangential.
        const wxString prefix = PlaneName(n / 2, curve->IsMirrored()) + ": ";
        wxString lines = curve->GetTipText(z, y, wxString(' ', prefix.length()), otherPlane);
        const long count = static_cast<long>(lines.Freq('\n'));
        // A curve's lines are taken whole or not at all. With maxLines 10 and 9 made, a curve of 2
        // lines adds both to left, and from then on further curves are only counted, even one
        // whose single line would fit.
        if (count > maxLines - made) {
            curve->ResetHighlight();
            left += count;
            continue;
        }
        made += count;
        // The prefix takes the place of the first line's indent, which is as long, so the lines
        // below start under its text. The last newline goes too, as each entry brings its own in
        // front.
        lines.Trim(true).Trim(false);
        if (!lines.empty())
            text += "\nb|" + prefix + lines;
    }
    if (more)
        *more = left;
    return text;
}
