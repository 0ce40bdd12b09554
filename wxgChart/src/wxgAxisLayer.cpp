/*
 * Turns the limits of the data and those set by the user into an axis: a scale, ticks on round
 * values, their labels and the room these take. The work is done in scale units, which are the
 * values themselves or, on a logarithmic axis, their base ten logarithms; FromScale leads back to
 * values. The data limits are gathered first, then ComputeRange settles scale and ticks,
 * PostPrepare measures the depth of the axis, and Paint draws once the plot area is known. The
 * order matters, as the later steps read what the earlier ones stored. NaN marks a limit or a size
 * that is not set.
 */
#include "wxgChart/wxgAxisLayer.h"

#include "wxgChart/wxgChartImage.h"
#include "wxgChart/wxgDataLayer.h"
#include "wxgChart/wxgText.h"

#include <algorithm>
#include <cmath>
#include <resonara/Numbers.h>
#include <wx/debug.h>

namespace wxgChart {

namespace {

// Sides of ticks and scales are compared within this much rounding noise of the arithmetic.
constexpr double Noise = 1e-9;
// Values that differ by less than this fraction of their size differ by rounding alone: a
// quantity that is constant but for that is shown as the constant it is.
constexpr double FlatSpan = 1e-9;
// This text also serves as a mark: as long as the tick format equals it, getLabels takes the way
// through TickLabels and not through FormatNumber.
const char* const DefaultTicsFormat = "%g";

// A quotient that lies within rounding noise of a whole number is that number.
double Snapped(double q)
{
    // For example 0.3 / 0.1 comes out as 2.9999999999999996 and is taken as 3. The tolerance grows
    // with the quotient, as its rounding error does.
    const double r = std::round(q);
    return std::fabs(q - r) <= Noise * std::max(1.0, std::fabs(q)) ? r : q;
}

// Counts the whole steps between the first and the last tick, so there is one tick more than the
// result. The added noise keeps a quotient just below a whole number from being cut down by the
// cast. A quotient that is not finite gives -1, which the callers take as no ticks.
long Intervals(const std::pair<double, double>& tics, double inc)
{
    const double n = (tics.second - tics.first) / inc + Noise;
    return std::isfinite(n) ? static_cast<long>(n) : -1;
}

// A scale that ticks can be laid on: finite, of positive finite width and with a usable increment.
bool IsUsableScale(const std::pair<double, double>& s, double inc)
{
    // The difference is tested apart from the sides, because -1e308 and 1e308 are both finite
    // while their distance is not. A NaN increment fails at inc > 0.
    return std::isfinite(s.first) && std::isfinite(s.second) && s.second > s.first
        && std::isfinite(s.second - s.first) && inc > 0 && std::isfinite(inc)
        && (s.second - s.first) / inc < 1000;
}

// NaN counts as positive here: a side that is not set needs no logarithm.
bool PositiveOrUnset(double v)
{
    return std::isnan(v) || v > 0;
}

// Widens min and max to take in lo and hi, one side apart from the other. NaN in min or max means
// that nothing has been merged yet, so the first finite value is taken as it is. Sides that are
// NaN or infinite are passed over.
void Merge(double lo, double hi, double& min, double& max)
{
    if (std::isfinite(lo) && (std::isnan(min) || lo < min))
        min = lo;
    if (std::isfinite(hi) && (std::isnan(max) || hi > max))
        max = hi;
}

// Gives the side opposite to the axis' own, centred in the other direction: an axis at the top
// gets a bottom anchor, one at the left a right anchor. The tests run in order, so an alignment
// with both a top and a left flag counts as top.
int LabelAnchor(int alignment)
{
    if (alignment & (wxgLayer::StackTop | wxgLayer::AtCurrentTop))
        return wxgLayer::AtCurrentBottom | wxgLayer::CentreHorizontal;
    if (alignment & (wxgLayer::StackBottom | wxgLayer::AtCurrentBottom))
        return wxgLayer::AtCurrentTop | wxgLayer::CentreHorizontal;
    if (alignment & (wxgLayer::StackLeft | wxgLayer::AtLeftBorder))
        return wxgLayer::AtRightBorder | wxgLayer::CentreVertical;
    if (alignment & (wxgLayer::StackRight | wxgLayer::AtRightBorder))
        return wxgLayer::AtLeftBorder | wxgLayer::CentreVertical;
    return wxgLayer::CentreHorizontal | wxgLayer::CentreVertical;
}

} // namespace

// Keeps the index of each coordinate beside it, so that a caller can still find the label that
// belongs to a tick after others were dropped. The slack keeps ticks at the very ends that
// rounding has pushed out; for an extent of 500 it is 0.0000005. NaN fails both comparisons and is
// dropped.
std::vector<std::pair<size_t, double>> VisibleOffsets(const std::vector<double>& coords, double extent)
{
    std::vector<std::pair<size_t, double>> out;
    const double slack = Noise * std::max(1.0, std::fabs(extent));
    for (size_t i = 0; i < coords.size(); ++i)
        if (coords[i] >= -slack && coords[i] <= extent + slack)
            out.emplace_back(i, coords[i]);
    return out;
}

// The whole set shares one number of digits, looked for between least and 17. The search gets the
// same function that writes the labels, so it judges the text that will be shown.
std::vector<wxString> ValueLabels(const std::vector<double>& values, int least)
{
    // A double never needs more than 17 digits.
    const auto write = [](double v, int digits) { return Numbers::Format(v, digits); };
    const int digits = Numbers::DigitsTellingApart(values, least, 17, write);
    std::vector<wxString> labels;
    labels.reserve(values.size());
    for (double v : values)
        labels.push_back(wxString::FromUTF8(write(v, digits)));
    return labels;
}

std::vector<wxString> TickLabels(const std::vector<double>& ticks)
{
    // Six digits, as "%g" writes them.
    return ValueLabels(ticks, 6);
}

// Tells that one label in so many is to be drawn. With 11 labels, an extent of 300 and a largest
// label of 60, five fit, and 11 / 5 + 1 = 3 draws the labels 0, 3, 6 and 9. Where fewer than two
// fit, k is still 2, so there is no division by zero. The result is at least 1, which DrawnLabels
// needs for its remainder.
size_t LabelStride(size_t labels, double axisExtent, double largestLabelExtent)
{
    if (labels < 3 || !(largestLabelExtent > 0))
        return 1;
    const double fit = axisExtent / largestLabelExtent;
    const size_t k = fit >= 2 && std::isfinite(fit) ? static_cast<size_t>(std::min(fit, 1e9)) : 2;
    return labels / k + 1;
}

// The limits of the user stay NaN until SetRange, those of range, scale and ticks until
// ComputeRange.
wxgAxisLayer::wxgAxisLayer(const wxString& label, int alignment)
    : m_fitToRange(false)
    , m_userMin(NaN)
    , m_userMax(NaN)
    , m_rangeMin(NaN)
    , m_rangeMax(NaN)
    , m_scaleMin(NaN)
    , m_scaleMax(NaN)
    , m_ticsMin(NaN)
    , m_ticsMax(NaN)
    , m_ticsIncrement(NaN)
    , m_logScale(false)
    , m_label(label, 0, LabelAnchor(alignment))
    , m_ticsFormat(DefaultTicsFormat, 0, LabelAnchor(alignment))
    , m_ticsLength(5)
    , m_lineStyle(wxgLineStyle::Solid, 2, 5)
    , m_grid(wxgLineStyle::NoLine, 2, 5)
{
    m_alignment = alignment;
    m_label.m_extraWidth = m_label.m_extraHeight = 3;
    m_ticsFormat.m_extraWidth = m_ticsFormat.m_extraHeight = 3;
}

wxgAxisLayer::~wxgAxisLayer() = default;

// Limits that have no logarithm are dropped when the scale is turned on and do not come back when
// it is turned off. The stored scale limits change their unit at the next ComputeRange, so the
// chart has to be laid out again before coordinates are converted.
void wxgAxisLayer::SetLogScale(bool on)
{
    m_logScale = on;
    if (on) {
        if (m_userMin <= 0)
            m_userMin = NaN;
        if (m_userMax <= 0)
            m_userMax = NaN;
    }
}

// Takes NaN for a side that is to follow the data. The two sides may come in either order, as
// ComputeRange sorts them.
void wxgAxisLayer::SetRange(double min, double max)
{
    // An infinite bound leaves nothing to lay ticks on; it counts as not set.
    auto accept = [this](double v) { return std::isfinite(v) && (!m_logScale || v > 0) ? v : NaN; };
    m_userMin = accept(min);
    m_userMax = accept(max);
}

// Reads "2:8" as both limits, ":8" as the upper one alone, and "2:" or "2" as the lower one alone.
// A part that is no number leaves its side unset; in "1:2:3" the split is at the first colon, so
// the upper part "2:3" fails to parse. ToCDouble expects a decimal point in any locale.
void wxgAxisLayer::SetRange(const wxString& text)
{
    auto parse = [](const wxString& part) {
        double v = NaN;
        return !part.empty() && part.ToCDouble(&v) ? v : NaN;
    };
    const int colon = text.Find(':');
    if (colon == wxNOT_FOUND)
        SetRange(parse(text), NaN);
    else
        SetRange(parse(text.Left(colon)), parse(text.Mid(colon + 1)));
}

void wxgAxisLayer::ResetRange()
{
    SetRange(NaN, NaN);
}

void wxgAxisLayer::GetRange(double& min, double& max) const
{
    min = m_userMin;
    max = m_userMax;
}

// Writes the form that SetRange reads from text, with nothing in the place of a side that is not
// set.
wxString wxgAxisLayer::GetRange() const
{
    auto side
        = [this](double v) { return IsValueNaN(v) ? wxString() : wxString::FromUTF8(Numbers::Format(v)); };
    return side(m_userMin) + ":" + side(m_userMax);
}

// Gives the limits ComputeRange settled on, as values and not as logarithms. Sides set by the user
// are part of them too, whatever the name says. DetermineRange reads them from the x axis to
// narrow the y range.
void wxgAxisLayer::GetAutoRange(double& min, double& max) const
{
    min = m_rangeMin;
    max = m_rangeMax;
}

bool wxgAxisLayer::IsValueNaN(double v) const
{
    return BaseMapping().IsValueNaN(v);
}

bool wxgAxisLayer::InRange(double v) const
{
    return BaseMapping().InRange(v);
}

// Fills in what both directions share. The span is in scale units while rangeMin and rangeMax are
// values; GetMapping of the derived classes adds origin, ref and extent.
wxgAxisMapping wxgAxisLayer::BaseMapping() const
{
    wxgAxisMapping mapping;
    mapping.log = m_logScale;
    mapping.span = m_scaleMax - m_scaleMin;
    mapping.rangeMin = m_rangeMin;
    mapping.rangeMax = m_rangeMax;
    return mapping;
}

// Snapping comes before rounding up: (0.1 + 0.2) / 0.1 gives 3.0000000000000004, which would
// otherwise become 4 and lose the tick at 0.3.
double wxgAxisLayer::CeilToMultiple(double v, double step)
{
    return step * std::ceil(Snapped(v / step));
}

// Here snapping saves 0.3 / 0.1, just below 3, from being rounded down to 2.
double wxgAxisLayer::FloorToMultiple(double v, double step)
{
    return step * std::floor(Snapped(v / step));
}

// Gives the largest power of ten that is not above the range: 10 for 37 and 0.1 for 0.37. A range
// that is zero, negative, infinite or NaN gives NaN, which IsUsableScale then refuses.
double wxgAxisLayer::GetTicsIncrementFromRange(double range)
{
    if (!(range > 0) || !std::isfinite(range))
        return NaN;
    const int exponent = static_cast<int>(std::floor(std::log10(range)));
    double inc = 1;
    for (int i = 0; i < exponent; ++i)
        inc *= 10;
    for (int i = 0; i > exponent; --i)
        inc /= 10;
    return inc;
}

// Turns two values into the ends of a scale that has some width. On a logarithmic axis both must
// be positive; ComputeRange tests this before the call.
std::pair<double, double> wxgAxisLayer::computeLogIndependentRange(double a, double b) const
{
    if (std::fabs(b - a) <= FlatSpan * std::max(std::fabs(a), std::fabs(b)))
        b = a;
    if (m_logScale) {
        wxASSERT_MSG(a > 0 && b > 0, "t_min > 0 && t_max > 0");
        a = std::log10(a);
        b = std::log10(b);
    }
    // A single value gets half a unit on both sides, so 5 becomes 4.5 to 5.5, and 100 on a
    // logarithmic axis becomes 1.5 to 2.5, half a decade each way. Near 1e17 the half is lost to
    // rounding; the ends stay equal and ComputeRange falls back to its default.
    if (a == b) {
        a -= 0.5;
        b += 0.5;
    }
    return { a, b };
}

// The flags choose for each end whether the last tick lies outside the range or inside it. For 3
// to 37 in steps of 10, outside gives 0 and 40, inside gives 10 and 30.
std::pair<double, double> wxgAxisLayer::computeTicsRange(
    double inc, double lo, double hi, bool outLow, bool outHigh) const
{
    return { outLow ? FloorToMultiple(lo, inc) : CeilToMultiple(lo, inc),
        outHigh ? CeilToMultiple(hi, inc) : FloorToMultiple(hi, inc) };
}

// Changes inc in step with the ticks it returns, so the caller has to store the two together. The
// ends are laid anew after each halving, since a finer step can bring them closer: 0 to 1.2 with
// both ends outside goes from 0 to 2 in steps of 1, through 0 to 1.5, to 0 to 1.25 in steps of
// 0.25. A logarithmic axis keeps its step, so that whole decades stay powers of ten.
std::pair<double, double> wxgAxisLayer::computeTicsRangeAndAdjustIncrement(
    double& inc, double lo, double hi, bool outLow, bool outHigh) const
{
    std::pair<double, double> tics = computeTicsRange(inc, lo, hi, outLow, outHigh);
    if (m_logScale)
        return tics;
    // Too few ticks: try half, then a quarter of the decade.
    for (int halving = 0; halving < 2 && Intervals(tics, inc) <= 3; ++halving) {
        inc /= 2;
        tics = computeTicsRange(inc, lo, hi, outLow, outHigh);
    }
    return tics;
}

// Works on values, not on logarithms, so the result must not go through FromScale. A range of 200
// to 600 gives the step 100 and the ticks 200, 300, 400, 500 and 600, which then lie unevenly on
// the axis.
std::vector<double> wxgAxisLayer::RoundTicsWithinRange() const
{
    // The ticks a linear axis over the same range would have inside it.
    double inc = GetTicsIncrementFromRange(m_rangeMax - m_rangeMin);
    const auto within = [this](double step) {
        return std::make_pair(CeilToMultiple(m_rangeMin, step), FloorToMultiple(m_rangeMax, step));
    };
    std::pair<double, double> tics = within(inc);
    for (int halving = 0; halving < 2 && Intervals(tics, inc) <= 3; ++halving) {
        inc /= 2;
        tics = within(inc);
    }
    std::vector<double> values;
    const long n = Intervals(tics, inc);
    if (n < 0 || n > 1000)
        return values;
    for (long i = 0; i <= n; ++i)
        values.push_back(tics.first + inc * i);
    return values;
}

// Moves the sides that are free out to the outermost ticks; a fixed side stays where the user or
// the data put it.
void wxgAxisLayer::extendLogIndependentRangeTo(double lo, double hi, bool setLow, bool setHigh)
{
    if (setLow)
        m_scaleMin = lo;
    if (setHigh)
        m_scaleMax = hi;
}

void wxgAxisLayer::assignAutoRangeFromLogIndependentRange(double lo, double hi)
{
    m_rangeMin = FromScale(lo);
    m_rangeMax = FromScale(hi);
}

// Undoes the logarithm that computeLogIndependentRange took.
double wxgAxisLayer::FromScale(double s) const
{
    return m_logScale ? std::pow(10.0, s) : s;
}

// Settles scale, ticks and range from the data limits a and b, where a limit set by the user goes
// before the data. For data from 3 to 37 the step is 10. With both sides free, ticks and scale run
// from 0 to 40. With both fixed, the scale stays 3 to 37, the ticks inside would be 10 to 30, and
// as these are too few the step is halved to 5 and they run from 5 to 35.
void wxgAxisLayer::ComputeRange(double a, double b)
{
    const bool minSet = !std::isnan(m_userMin);
    const bool maxSet = !std::isnan(m_userMax);
    double lo = minSet ? m_userMin : a;
    double hi = maxSet ? m_userMax : b;
    if (lo > hi)
        std::swap(lo, hi);
    bool lowFixed = minSet || m_fitToRange;
    bool highFixed = maxSet || m_fitToRange;

    // Stays NaN when the limits are not finite or have no logarithm, so that the test below
    // refuses them and no logarithm is taken of them.
    std::pair<double, double> scale { NaN, NaN };
    double inc = NaN;
    if (std::isfinite(lo) && std::isfinite(hi) && (!m_logScale || (lo > 0 && hi > 0))) {
        scale = computeLogIndependentRange(lo, hi);
        inc = GetTicsIncrementFromRange(scale.second - scale.first);
    }
    if (!IsUsableScale(scale, inc)) {
        // A range that no ticks can be laid on (not finite, too wide for a double, or too narrow
        // for its magnitude) is refused for the default one.
        lo = m_logScale ? 1 : 0;
        hi = m_logScale ? 10 : 1;
        // The user's limits play no part in the default range, so they no longer fix a side
        // either. The stored limits themselves are kept for the next call.
        lowFixed = highFixed = m_fitToRange;
        scale = computeLogIndependentRange(lo, hi);
        inc = GetTicsIncrementFromRange(scale.second - scale.first);
    }
    m_scaleMin = scale.first;
    m_scaleMax = scale.second;

    std::pair<double, double> tics;
    if (lowFixed && highFixed) {
        tics = computeTicsRangeAndAdjustIncrement(inc, m_scaleMin, m_scaleMax, false, false);
    } else if (lowFixed) {
        tics = computeTicsRangeAndAdjustIncrement(inc, m_scaleMin, m_scaleMax, false, true);
        extendLogIndependentRangeTo(tics.first, tics.second, false, true);
    } else if (highFixed) {
        tics = computeTicsRangeAndAdjustIncrement(inc, m_scaleMin, m_scaleMax, true, false);
        extendLogIndependentRangeTo(tics.first, tics.second, true, false);
    } else {
        tics = computeTicsRangeAndAdjustIncrement(inc, m_scaleMin, m_scaleMax, true, true);
        extendLogIndependentRangeTo(tics.first, tics.second, true, true);
    }
    m_ticsMin = tics.first;
    m_ticsMax = tics.second;
    // The step may have been halved on the way, so it is stored after the ticks are laid.
    m_ticsIncrement = inc;
    // Comes last, because the scale may just have been extended to the outer ticks and the range
    // has to include them.
    assignAutoRangeFromLogIndependentRange(m_scaleMin, m_scaleMax);
}

// Adds the limits of the layers to min and max, which the caller must have set to NaN or to limits
// that are to be kept. For y, a layer is asked about the part inside its own x axis' range, so the
// x axes must have been computed by then. Without an x axis that part stays NaN.
void wxgAxisLayer::DetermineRange(
    std::vector<wxgDataLayer*>& layers, bool alongY, double& min, double& max) const
{
    for (wxgDataLayer* layer : layers) {
        double lo = NaN, hi = NaN;
        double xFrom = NaN, xTo = NaN;
        bool scan = true;
        if (alongY) {
            if (layer->GetXAxis())
                layer->GetXAxis()->GetAutoRange(xFrom, xTo);
            scan = layer->GetPreferedYRange(xFrom, xTo, lo, hi, m_logScale);
        } else {
            scan = layer->GetPreferedXRange(lo, hi, m_logScale);
        }
        // A range offered by the layer is taken without a scan, unless the scale is logarithmic
        // and one of its sides is zero or negative; then the points are scanned instead.
        if (!scan && (!m_logScale || (PositiveOrUnset(lo) && PositiveOrUnset(hi)))) {
            Merge(lo, hi, min, max);
            continue;
        }
        layer->ScannedRange(alongY, m_logScale, xFrom, xTo, lo, hi);
        Merge(lo, hi, min, max);
    }
}

void wxgAxisLayer::DetermineXRange(std::vector<wxgDataLayer*>& layers, double& min, double& max)
{
    DetermineRange(layers, false, min, max);
}

void wxgAxisLayer::DetermineYRange(std::vector<wxgDataLayer*>& layers, double& min, double& max)
{
    DetermineRange(layers, true, min, max);
}

// Returns values, not scale units. An empty list means that no ticks could be laid or that there
// would be more than 1001.
std::vector<double> wxgAxisLayer::getAllTics() const
{
    // Within a decade the powers of whole tenths of it are no round numbers (398.107,
    // 501.187): the ticks go to round values instead.
    if (m_logScale && m_ticsIncrement < 1)
        return RoundTicsWithinRange();
    std::vector<double> tics;
    const long n = Intervals({ m_ticsMin, m_ticsMax }, m_ticsIncrement);
    if (n < 0 || n > 1000)
        return tics;
    for (long i = 0; i <= n; ++i) {
        double v = m_ticsIncrement * i + m_ticsMin;
        // Rounding can leave the tick at zero slightly off: -0.3 + 0.1 * 3 gives about 5.6e-17,
        // which would show up in its label. Ticks are whole multiples of the step, so no other
        // tick lies this near to zero.
        if (std::fabs(v) <= m_ticsIncrement / 2)
            v = 0;
        tics.push_back(FromScale(v));
    }
    return tics;
}

std::vector<wxString> wxgAxisLayer::getLabels(const std::vector<double>& tics) const
{
    if (m_ticsFormat.m_text == DefaultTicsFormat)
        return TickLabels(tics);
    std::vector<wxString> labels;
    labels.reserve(tics.size());
    for (double t : tics)
        labels.push_back(FormatNumber(m_ticsFormat.m_text, t));
    return labels;
}

// The largest width and the largest height may come from two different labels. The text is
// measured in a copy of the tick format, so its margins count as they do when drawn.
std::pair<double, double> wxgAxisLayer::getMaxExtents(cairo_t* cr, const std::vector<wxString>& labels) const
{
    double maxW = 0, maxH = 0;
    wxgLabel label = m_ticsFormat;
    for (const wxString& text : labels) {
        label.m_text = text;
        double w = 0, h = 0;
        label.extents(cr, w, h);
        maxW = std::max(maxW, w);
        maxH = std::max(maxH, h);
    }
    return { maxW, maxH };
}

// PostPrepare leaves this side NaN; it has a length again after the layout or in Paint.
double wxgAxisLayer::Extent() const
{
    return IsHorizontal() ? m_width : m_height;
}

std::vector<std::pair<size_t, double>> wxgAxisLayer::VisibleTics(const std::vector<double>& tics) const
{
    return VisibleTics(tics, Extent());
}

// Takes the extent as an argument and measures from 0, so that LabelOverhang can try a plot size
// that the axis has not been given yet.
std::vector<std::pair<size_t, double>> wxgAxisLayer::VisibleTics(
    const std::vector<double>& tics, double extent) const
{
    wxgAxisMapping mapping = GetMapping();
    mapping.origin = 0;
    mapping.extent = extent;
    std::vector<double> coords;
    coords.reserve(tics.size());
    for (double t : tics)
        coords.push_back(mapping.ToCoord(t));
    return VisibleOffsets(coords, extent);
}

// Sets largest from the whole set of labels, including those left out. The stride counts in the
// full list of ticks, so dropping a tick at the start does not change which of the others are
// labelled.
std::vector<std::pair<double, wxgLabel>> wxgAxisLayer::DrawnLabels(
    cairo_t* cr, const std::vector<double>& tics, double extent, std::pair<double, double>& largest) const
{
    const std::vector<wxString> labels = getLabels(tics);
    largest = getMaxExtents(cr, labels);
    const size_t stride = LabelStride(labels.size(), extent, IsHorizontal() ? largest.first : largest.second);
    std::vector<std::pair<double, wxgLabel>> drawn;
    wxgLabel label = m_ticsFormat;
    for (const auto& tic : VisibleTics(tics, extent)) {
        if (tic.first % stride != 0)
            continue;
        label.m_text = labels[tic.first];
        drawn.emplace_back(tic.second, label);
    }
    return drawn;
}

// Lets the drawing methods work for both directions: along runs with the axis, across away from
// it.
void wxgAxisLayer::FramePoint(double along, double across, double& x, double& y) const
{
    x = IsHorizontal() ? along : across;
    y = IsHorizontal() ? across : along;
}

void wxgAxisLayer::paintAxis(wxgPathSink& sink) const
{
    double x = 0, y = 0;
    sink.MoveTo(0, 0);
    FramePoint(Extent(), 0, x, y);
    sink.LineTo(x, y);
    sink.Stroke();
}

// The sign of length tells to which side the ticks point. The marks are gathered in one path and
// stroked together.
void wxgAxisLayer::paintTics(wxgPathSink& sink, const std::vector<double>& tics, double length) const
{
    double x = 0, y = 0;
    for (const auto& tic : VisibleTics(tics)) {
        FramePoint(tic.second, 0, x, y);
        sink.MoveTo(x, y);
        FramePoint(tic.second, length, x, y);
        sink.LineTo(x, y);
    }
    sink.Stroke();
}

// Returns how deep the largest label reaches across the axis, from which Paint places the caption.
double wxgAxisLayer::paintTicLabels(cairo_t* cr, const std::vector<double>& tics, double offset) const
{
    std::pair<double, double> largest;
    double x = 0, y = 0;
    for (const auto& [along, label] : DrawnLabels(cr, tics, Extent(), largest)) {
        FramePoint(along, offset, x, y);
        label.plot(cr, x, y, 0, 0);
    }
    return IsHorizontal() ? largest.second : largest.first;
}

// Tells how far labels stick out before the start and past the end of an axis of the given extent.
// A label 40 wide on a tick at 0 reaches 20 before it; on a tick at 300 of 300 it reaches 20 past
// the end. Labels that stay inside give 0.
std::pair<double, double> wxgAxisLayer::LabelOverhang(cairo_t* cr, double extent) const
{
    ApplyFont(cr);
    std::pair<double, double> largest;
    double before = 0, after = 0;
    // Labels are centred on their ticks along the axis.
    for (const auto& [along, label] : DrawnLabels(cr, getAllTics(), extent, largest)) {
        double w = 0, h = 0;
        label.extents(cr, w, h);
        const double half = (IsHorizontal() ? w : h) / 2;
        before = std::max(before, half - along);
        after = std::max(after, along + half - extent);
    }
    return { before, after };
}

void wxgAxisLayer::paintLabel(cairo_t* cr, double offset) const
{
    double x = 0, y = 0;
    FramePoint(Extent() / 2, offset, x, y);
    m_label.plot(cr, x, y, 0, 0);
}

void wxgAxisLayer::paintGrid(wxgPathSink& sink, const std::vector<double>& tics, double length) const
{
    double x = 0, y = 0;
    for (const auto& tic : VisibleTics(tics)) {
        // The plot area's edge at the axis start is no grid line.
        if (tic.second <= 0)
            continue;
        FramePoint(tic.second, 0, x, y);
        sink.MoveTo(x, y);
        FramePoint(tic.second, length, x, y);
        sink.LineTo(x, y);
    }
    sink.Stroke();
}

void wxgAxisLayer::Paint(cairo_t* cr, wxgChartImage* image)
{
    ApplyFont(cr);
    m_lineStyle.apply(cr);
    double px = 0, py = 0, pw = 0, ph = 0;
    image->GetPlotArea(&px, &py, &pw, &ph);
    const double sign = TickSign();
    double ox = 0, oy = 0;
    // The plot area gives position and length along the axis, the layout gives them across it. The
    // origin goes to the edge that faces the plot: the upper edge of a bottom axis, the lower edge
    // of a top axis.
    if (IsHorizontal()) {
        m_x = px;
        m_width = pw;
        ox = m_x;
        oy = sign > 0 ? m_y : m_y + m_height;
    } else {
        m_y = py;
        m_height = ph;
        ox = sign < 0 ? m_x + m_width : m_x;
        oy = m_y;
    }
    if (!std::isfinite(ox) || !std::isfinite(oy))
        return;
    cairo_translate(cr, ox, oy);
    const double direction = sign * m_ticsLength;
    const std::vector<double> tics = getAllTics();
    wxgCairoPathSink sink(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    paintAxis(sink);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    paintTics(sink, tics, direction);
    // Labels start at twice the tick length, which leaves a gap as long as the tick. With a
    // negative length the ticks point into the plot and the labels start at the axis line.
    const double offset = m_ticsLength >= 0 ? 2 * direction : 0;
    const double across = paintTicLabels(cr, tics, offset);
    paintLabel(cr, offset + sign * across);
    if (m_grid.m_style != wxgLineStyle::NoLine) {
        m_grid.apply(cr);
        // The grid runs against the direction of outward ticks, over the full plot.
        paintGrid(sink, tics, -sign * (IsHorizontal() ? ph : pw));
    }
}

// Measures the depth of the axis from its labels, so ComputeRange must have laid the ticks before.
// The parts added here have to match the offsets used in Paint, or labels would overlap what lies
// next to the axis.
void wxgAxisLayer::PostPrepare(cairo_t* cr, wxgChartImage*)
{
    double across = 0;
    ApplyFont(cr);
    const std::pair<double, double> largest = getMaxExtents(cr, getLabels(getAllTics()));
    double lw = 0, lh = 0;
    m_label.extents(cr, lw, lh);
    across += IsHorizontal() ? largest.second + lh : largest.first + lw;
    // The label lies farthest from the plot, at the image's edge when nothing is stacked
    // beyond it: what its ink reaches past its box on that side, such as the descenders
    // of a bottom axis' caption, needs room too, and the label's margin beyond that.
    const wxgOverhang beyond = m_label.overhang(cr);
    const bool downOrRight = TickSign() > 0;
    if (IsHorizontal())
        across += downOrRight ? beyond.bottom : beyond.top;
    else
        across += downOrRight ? beyond.right : beyond.left;
    if (m_ticsLength > 0)
        across += 2 * m_ticsLength;
    if (IsHorizontal()) {
        // NaN leaves the length along the axis to the layout, which counts it as zero while
        // stacking.
        m_width = NaN;
        m_height = across;
    } else {
        m_width = across;
        m_height = NaN;
    }
}

wxgXAxisLayer::wxgXAxisLayer(const wxString& label, bool top)
    : wxgAxisLayer(label, top ? (StackTop | ExpandHorizontal) : (StackBottom | ExpandHorizontal))
{
}

// Coordinates grow downwards, so a top axis points its ticks to the negative side.
double wxgXAxisLayer::TickSign() const
{
    return (m_alignment & (StackTop | AtCurrentTop)) ? -1 : 1;
}

wxgAxisMapping wxgXAxisLayer::GetMapping() const
{
    wxgAxisMapping mapping = BaseMapping();
    mapping.origin = m_x;
    mapping.ref = m_scaleMin;
    mapping.extent = m_width;
    return mapping;
}

// With the axis at 50, 200 wide and a scale of 0 to 10, the coordinate 100 gives 2.5; on a
// logarithmic axis that is the exponent.
double wxgXAxisLayer::ToValue(double coord) const
{
    return FromScale(m_scaleMin + (coord - m_x) / m_width * (m_scaleMax - m_scaleMin));
}

// Pixels for one scale unit, which is a whole decade on a logarithmic axis.
double wxgXAxisLayer::GetDiscretization() const
{
    return m_width / (m_scaleMax - m_scaleMin);
}

wxgYAxisLayer::wxgYAxisLayer(const wxString& label, bool right)
    : wxgAxisLayer(label, right ? (StackRight | ExpandVertical) : (StackLeft | ExpandVertical))
{
    m_label.m_angle = right ? 90 : -90;
    m_label.m_extraWidth = 10;
}

double wxgYAxisLayer::TickSign() const
{
    return (m_alignment & (StackLeft | AtLeftBorder)) ? -1 : 1;
}

// Values grow upwards while coordinates grow downwards, so the reference at the origin is the
// upper end of the scale.
wxgAxisMapping wxgYAxisLayer::GetMapping() const
{
    wxgAxisMapping mapping = BaseMapping();
    mapping.flipped = true;
    mapping.origin = m_y;
    mapping.ref = m_scaleMax;
    mapping.extent = m_height;
    return mapping;
}

// Counts down from the upper end: with the axis at 20, 100 high and a scale of 0 to 10, the
// coordinate 45 gives 7.5.
double wxgYAxisLayer::ToValue(double coord) const
{
    return FromScale(m_scaleMax - (coord - m_y) / m_height * (m_scaleMax - m_scaleMin));
}

double wxgYAxisLayer::GetDiscretization() const
{
    return m_height / (m_scaleMax - m_scaleMin);
}

} // namespace wxgChart
