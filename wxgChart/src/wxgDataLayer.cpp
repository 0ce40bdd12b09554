#include "wxgChart/wxgDataLayer.h"

#include "ColumnRun.h"
#include "PointBlocks.h"
#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartImage.h"
#include "wxgChart/wxgPathSink.h"
#include "wxgChart/wxgPixelLineSink.h"

#include <cmath>
#include <limits>
#include <memory>
#include <wx/debug.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace wxgChart {

wxgNoIndexedAccess::wxgNoIndexedAccess()
    : std::logic_error("No directly accessible!")
{
}

const double LinesPaintMerger::M_NaN = std::numeric_limits<double>::quiet_NaN();

LinesPaintMerger::LinesPaintMerger(double tolerance, double barWidth)
    : m_tolerance(tolerance)
    , m_merging(false)
    , m_lastX(M_NaN)
    , m_lastY(0)
    , m_runY(0)
    , m_runMinY(0)
    , m_runMaxY(0)
    , m_barWidth(barWidth)
{
}

void LinesPaintMerger::moveTo(wxgPathSink& sink, double x, double y)
{
    finish(sink);
    sink.MoveTo(x, y);
    m_lastX = x;
    m_lastY = y;
}

void LinesPaintMerger::trySetMerging(double x)
{
    // A NaN last x compares false: nothing merges with a point that was never drawn.
    m_merging = m_tolerance >= std::fabs(x - m_lastX);
}

void LinesPaintMerger::startMerge(double y)
{
    m_runMinY = m_runMaxY = m_lastY;
    m_runY = y;
    if (y < m_lastY)
        m_runMinY = y;
    if (y > m_lastY)
        m_runMaxY = y;
}

void LinesPaintMerger::finishMerge(wxgPathSink& sink)
{
    if (m_barWidth > 0 && m_runMaxY - m_runMinY > 2 * m_barWidth) {
        // The stroke ends where it entered the run and goes on from where it left it. The bar
        // reaches half its width beyond the run's ends, so it covers the stroke's flat ends
        // at any point of the run.
        m_bars.push_back({ m_lastX, m_runMinY - m_barWidth / 2, m_runMaxY + m_barWidth / 2 });
        sink.MoveTo(m_lastX, m_runY);
        return;
    }
    if (m_runMinY < m_lastY && m_runMinY < m_runY)
        sink.LineTo(m_lastX, m_runMinY);
    if (m_runMaxY > m_lastY && m_runMaxY > m_runY)
        sink.LineTo(m_lastX, m_runMaxY);
    sink.LineTo(m_lastX, m_runY);
}

void LinesPaintMerger::continueWithNoMerge(wxgPathSink& sink, double x, double y)
{
    sink.LineTo(x, y);
    m_lastX = x;
    m_lastY = y;
}

void LinesPaintMerger::drawLineOrStartMerge(wxgPathSink& sink, double x, double y)
{
    if (!m_merging) {
        trySetMerging(x);
        if (m_merging)
            startMerge(y);
        else
            continueWithNoMerge(sink, x, y);
        return;
    }
    finishMerge(sink);
    m_merging = false;
    continueWithNoMerge(sink, x, y);
}

void LinesPaintMerger::drawLineOrMerge(cairo_t* cr, double x, double y)
{
    wxgCairoPathSink sink(cr);
    drawLineOrMerge(sink, x, y);
}

void LinesPaintMerger::finish(wxgPathSink& sink)
{
    if (!m_merging)
        return;
    finishMerge(sink);
    m_merging = false;
    m_lastX = M_NaN;
}

void LinesPaintMerger::finish(cairo_t* cr)
{
    wxgCairoPathSink sink(cr);
    finish(sink);
}

void LinesPaintMerger::FillBars(wxgPathSink& sink)
{
    if (m_bars.empty())
        return;
    for (const Bar& bar : m_bars)
        sink.Rectangle(bar.x - m_barWidth / 2, bar.top, m_barWidth, bar.bottom - bar.top);
    sink.Fill();
    m_bars.clear();
}

wxgDataLayer::wxgDataLayer(const wxString& title)
    : m_title(title)
    , m_xaxis(nullptr)
    , m_yaxis(nullptr)
    , m_lineStyle(wxgLineStyle::Solid, 2, 5)
    , m_symbol(-2, 5)
{
}

wxgDataLayer::~wxgDataLayer() = default;

bool wxgDataLayer::GetDataSpan(wxgPointSpan&) const
{
    return false;
}

int wxgDataLayer::GetNextDataBlock(double*, double*, int)
{
    return -1;
}

bool wxgDataLayer::HasIndexedDataAccess() const
{
    return false;
}

long wxgDataLayer::GetCount() const
{
    throw wxgNoIndexedAccess();
}

double wxgDataLayer::GetX(long) const
{
    throw wxgNoIndexedAccess();
}

double wxgDataLayer::GetY(long) const
{
    throw wxgNoIndexedAccess();
}

bool wxgDataLayer::GetPreferedXRange(double& min, double& max, bool)
{
    min = max = NaN;
    return true;
}

bool wxgDataLayer::GetPreferedYRange(double, double, double& min, double& max, bool)
{
    min = max = NaN;
    return true;
}

double wxgDataLayer::DataY(double drawnY) const
{
    return drawnY;
}

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();

// Bounds start at +Inf and -Inf; a range [vlo, vhi] lowers lo or raises hi, the first of equal
// bounds stays.
void Join(double vlo, double vhi, double& lo, double& hi)
{
    lo = vlo < lo ? vlo : lo;
    hi = vhi > hi ? vhi : hi;
}

void Widen(double v, double& lo, double& hi)
{
    Join(v, v, lo, hi);
}

[[maybe_unused]] void WidenIfPositive(double v, double& lo, double& hi)
{
    const bool positive = v > 0;
    lo = positive && v < lo ? v : lo;
    hi = positive && v > hi ? v : hi;
}

// Bounds that saw no value become NaN.
void Settle(double& lo, double& hi)
{
    if (lo > hi)
        lo = hi = std::numeric_limits<double>::quiet_NaN();
}

} // namespace

#if defined(__SSE2__)
wxgDataLayer::Summary wxgDataLayer::SummarizeBlock(const double* x, const double* y, int n)
{
    // x and y of a point side by side in one register, each lane in the order of the points,
    // so that equal bounds (0 and -0) keep the first as the plain loop does. A point that
    // does not count becomes NaN, which the minimum and maximum instructions pass over when
    // it is their first operand: no branch, and half the instructions of the plain loop.
    const __m128d zero = _mm_setzero_pd();
    __m128d lo = _mm_set1_pd(Inf);
    __m128d hi = _mm_set1_pd(-Inf);
    __m128d posLo = _mm_set1_pd(Inf);
    for (int i = 0; i < n; ++i) {
        const __m128d v = _mm_set_pd(y[i], x[i]);
        // 0 for a finite value, NaN otherwise; the sum of both lanes is NaN unless both count.
        const __m128d d = _mm_sub_pd(v, v);
        const __m128d gap = _mm_add_pd(d, _mm_shuffle_pd(d, d, 1));
        // v - 0 is v, -0 included.
        const __m128d counted = _mm_sub_pd(v, gap);
        lo = _mm_min_pd(counted, lo);
        hi = _mm_max_pd(counted, hi);
        const __m128d positive = _mm_or_pd(counted, _mm_cmple_pd(counted, zero));
        posLo = _mm_min_pd(positive, posLo);
    }
    Summary s;
    s.valid = true;
    _mm_storel_pd(&s.xLo, lo);
    _mm_storeh_pd(&s.yLo, lo);
    _mm_storel_pd(&s.xHi, hi);
    _mm_storeh_pd(&s.yHi, hi);
    _mm_storel_pd(&s.xPosLo, posLo);
    _mm_storeh_pd(&s.yPosLo, posLo);
    // The highest positive value is the highest value when that is positive.
    s.xPosHi = s.xHi > 0 ? s.xHi : -Inf;
    s.yPosHi = s.yHi > 0 ? s.yHi : -Inf;
    return s;
}
#else
wxgDataLayer::Summary wxgDataLayer::SummarizeBlock(const double* x, const double* y, int n)
{
    Summary s { true, Inf, -Inf, Inf, -Inf, Inf, -Inf, Inf, -Inf };
    for (int i = 0; i < n; ++i) {
        if (std::isfinite(x[i]) && std::isfinite(y[i])) {
            Widen(x[i], s.xLo, s.xHi);
            WidenIfPositive(x[i], s.xPosLo, s.xPosHi);
            Widen(y[i], s.yLo, s.yHi);
            WidenIfPositive(y[i], s.yPosLo, s.yPosHi);
        }
    }
    return s;
}
#endif

void wxgDataLayer::Summarize()
{
    // Block by block: the ranges of a block stay in registers while its points are read.
    Summary s { true, Inf, -Inf, Inf, -Inf, Inf, -Inf, Inf, -Inf };
    PointBlocks points(*this, PointBlocks::Unset::Gap);
    while (const int n = points.Next()) {
        const Summary b = SummarizeBlock(points.x, points.y, n);
        Join(b.xLo, b.xHi, s.xLo, s.xHi);
        Join(b.xPosLo, b.xPosHi, s.xPosLo, s.xPosHi);
        Join(b.yLo, b.yHi, s.yLo, s.yHi);
        Join(b.yPosLo, b.yPosHi, s.yPosLo, s.yPosHi);
    }
    Settle(s.xLo, s.xHi);
    Settle(s.xPosLo, s.xPosHi);
    Settle(s.yLo, s.yHi);
    Settle(s.yPosLo, s.yPosHi);
    m_summary = s;
}

void wxgDataLayer::ScanWindow(bool log, double xFrom, double xTo)
{
    double lo = Inf, hi = -Inf;
    PointBlocks points(*this, PointBlocks::Unset::Gap);
    while (const int n = points.Next()) {
        for (int i = 0; i < n; ++i) {
            const double x = points.x[i];
            const double y = points.y[i];
            if (std::isfinite(x) && std::isfinite(y) && (!log || y > 0) && xFrom <= x && x <= xTo)
                Widen(y, lo, hi);
        }
    }
    Settle(lo, hi);
    m_window = WindowScan { true, log, xFrom, xTo, lo, hi };
}

void wxgDataLayer::ScannedRange(bool alongY, bool log, double xFrom, double xTo, double& lo, double& hi)
{
    lo = hi = NaN;
    if (alongY && (std::isnan(xFrom) || std::isnan(xTo)))
        return; // no x counts against an unbound window
    if (!m_summary.valid)
        Summarize();
    const Summary& s = m_summary;
    if (!alongY) {
        lo = log ? s.xPosLo : s.xLo;
        hi = log ? s.xPosHi : s.xHi;
        return;
    }
    // A window that holds every point (or no points at all) changes nothing.
    if (std::isnan(s.xLo) || (xFrom <= s.xLo && s.xHi <= xTo)) {
        lo = log ? s.yPosLo : s.yLo;
        hi = log ? s.yPosHi : s.yHi;
        return;
    }
    if (!(m_window.valid && m_window.log == log && m_window.xFrom == xFrom && m_window.xTo == xTo))
        ScanWindow(log, xFrom, xTo);
    lo = m_window.lo;
    hi = m_window.hi;
}

void wxgDataLayer::ForgetScannedRange()
{
    m_summary.valid = m_window.valid = false;
}

void wxgDataLayer::TracePolyline(wxgPathSink& sink)
{
    // Off: after a gap nothing is known; Up: a previous point is known but not drawn to;
    // Down: the path runs through the visible range.
    enum class Pen { Off, Up, Down };
    const double tolerance = m_lineStyle.m_width * 0.25;
    // Where a bar and the stroke overlap, a translucent colour would show darker, and a
    // dash pattern would not run through a bar.
    const bool bars = m_lineStyle.m_style == wxgLineStyle::Solid && m_lineStyle.m_colour.Alpha() == wxALPHA_OPAQUE;
    LinesPaintMerger merger(tolerance, bars ? m_lineStyle.m_width : 0);
    const wxgAxisMapping xmap = m_xaxis->GetMapping();
    const wxgAxisMapping ymap = m_yaxis->GetMapping();
    ColumnRun run(xmap, ymap, tolerance);
    double prevX = NaN;
    double prevY = NaN;
    Pen pen = Pen::Off;
    PointBlocks points(*this, PointBlocks::Unset::RepeatLast);
    while (const int n = points.Next()) {
        for (int i = 0; i < n; ++i) {
            if (pen == Pen::Down && run.Ready(merger)) {
                i = run.Gather(points.x, points.y, i, n);
                if (i == n)
                    break;
            }
            run.Flush(merger);
            const double x = points.x[i];
            const double y = points.y[i];
            if (xmap.IsValueNaN(x) || ymap.IsValueNaN(y)) {
                pen = Pen::Off;
                continue;
            }
            if (pen == Pen::Off) {
                prevX = x;
                prevY = y;
                pen = Pen::Up;
                continue;
            }
            if (xmap.InRange(x) && ymap.InRange(y)) {
                if (pen == Pen::Up) {
                    merger.moveTo(sink, xmap.ToCoord(prevX), ymap.ToCoord(prevY));
                    pen = Pen::Down;
                }
                merger.drawLineOrMerge(sink, xmap.ToCoord(x), ymap.ToCoord(y));
                run.Track(merger, x);
                continue;
            }
            // Leaving the range: the segment to the first point outside is drawn and clipped.
            if (pen == Pen::Down)
                merger.drawLineOrMerge(sink, xmap.ToCoord(x), ymap.ToCoord(y));
            prevX = x;
            prevY = y;
            pen = Pen::Up;
        }
    }
    run.Flush(merger);
    merger.finish(sink);
    sink.Stroke();
    merger.FillBars(sink);
}

void wxgDataLayer::TraceSymbols(wxgPathSink& sink)
{
    const wxgAxisMapping xmap = m_xaxis->GetMapping();
    const wxgAxisMapping ymap = m_yaxis->GetMapping();
    PointBlocks points(*this, PointBlocks::Unset::RepeatLast);
    while (const int n = points.Next()) {
        for (int i = 0; i < n; ++i) {
            const double x = points.x[i];
            const double y = points.y[i];
            if (!xmap.IsValueNaN(x) && !ymap.IsValueNaN(y))
                m_symbol.Draw(sink, xmap.ToCoord(x), ymap.ToCoord(y));
        }
    }
}

void wxgDataLayer::Paint(cairo_t* cr, wxgChartImage* image)
{
    wxCHECK_RET(m_xaxis && m_yaxis, "m_xaxis && m_yaxis");
    m_lineStyle.apply(cr);
    image->GetPlotArea(&m_x, &m_y, &m_width, &m_height);
    cairo_save(cr);
    cairo_rectangle(cr, m_x, m_y, m_width, m_height);
    cairo_clip(cr);
    wxgCairoPathSink sink(cr);
    wxgPixelTiles* tiles = image->GetPixelTiles();
    bool pixelsOnly = true;
    if (m_lineStyle.m_style != wxgLineStyle::NoLine && m_lineStyle.m_width > 0) {
        if (const std::unique_ptr<wxgPixelLineSink> pixels = wxgPixelLineSink::Make(cr, m_lineStyle, tiles))
            TracePolyline(*pixels);
        else {
            TracePolyline(sink);
            pixelsOnly = false;
        }
    }
    if (m_symbol.m_symbol >= -1 && m_symbol.m_size > 0) {
        cairo_set_dash(cr, nullptr, 0, 0);
        TraceSymbols(sink);
        pixelsOnly = false;
    }
    cairo_restore(cr);
    if (tiles && pixelsOnly)
        tiles->Kept();
}

} // namespace wxgChart
