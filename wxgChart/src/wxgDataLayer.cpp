#include "wxgChart/wxgDataLayer.h"

#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartImage.h"
#include "wxgChart/wxgPathSink.h"

#include <cmath>
#include <limits>
#include <wx/debug.h>

namespace wxgChart {

wxgNoIndexedAccess::wxgNoIndexedAccess()
    : std::logic_error("No directly accessible!")
{
}

const double LinesPaintMerger::M_NaN = std::numeric_limits<double>::quiet_NaN();

LinesPaintMerger::LinesPaintMerger(double tolerance)
    : m_tolerance(tolerance)
    , m_merging(false)
    , m_lastX(M_NaN)
    , m_lastY(0)
    , m_runY(0)
    , m_runMinY(0)
    , m_runMaxY(0)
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

wxgDataLayer::wxgDataLayer(const wxString& title)
    : m_title(title)
    , m_xaxis(nullptr)
    , m_yaxis(nullptr)
    , m_lineStyle(wxgLineStyle::Solid, 2, 5)
    , m_symbol(-2, 5)
{
}

wxgDataLayer::~wxgDataLayer() = default;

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

namespace {

// Equal numbers, or both NaN (an unbound x axis).
bool SameBound(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

void Widen(double v, double& lo, double& hi)
{
    if (std::isnan(lo) || v < lo)
        lo = v;
    if (std::isnan(hi) || v > hi)
        hi = v;
}

} // namespace

void wxgDataLayer::ScannedRange(bool alongY, bool log, double xFrom, double xTo, double& lo, double& hi)
{
    Scan& scan = m_scans[alongY ? 1 : 0];
    if (!(scan.valid && scan.log == log
            && (!alongY || (SameBound(scan.xFrom, xFrom) && SameBound(scan.xTo, xTo))))) {
        double min = NaN, max = NaN;
        RewindData();
        double x = NaN, y = NaN;
        while (GetNextData(x, y)) {
            const double v = alongY ? y : x;
            if (std::isfinite(x) && std::isfinite(y) && (!log || v > 0)
                && (!alongY || (xFrom <= x && x <= xTo)))
                Widen(v, min, max);
            x = y = NaN;
        }
        scan = Scan { true, log, xFrom, xTo, min, max };
    }
    lo = scan.lo;
    hi = scan.hi;
}

void wxgDataLayer::ForgetScannedRange()
{
    m_scans[0].valid = m_scans[1].valid = false;
}

void wxgDataLayer::TracePolyline(wxgPathSink& sink)
{
    // Off: after a gap nothing is known; Up: a previous point is known but not drawn to;
    // Down: the path runs through the visible range.
    enum class Pen { Off, Up, Down };
    LinesPaintMerger merger(m_lineStyle.m_width * 0.25);
    const wxgAxisMapping xmap = m_xaxis->GetMapping();
    const wxgAxisMapping ymap = m_yaxis->GetMapping();
    RewindData();
    double prevX = NaN;
    double prevY = NaN;
    Pen pen = Pen::Off;
    double x = 0;
    double y = 0;
    while (GetNextData(x, y)) {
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
            continue;
        }
        // Leaving the range: the segment to the first point outside is drawn and clipped.
        if (pen == Pen::Down)
            merger.drawLineOrMerge(sink, xmap.ToCoord(x), ymap.ToCoord(y));
        prevX = x;
        prevY = y;
        pen = Pen::Up;
    }
    merger.finish(sink);
    sink.Stroke();
}

void wxgDataLayer::TraceSymbols(wxgPathSink& sink)
{
    const wxgAxisMapping xmap = m_xaxis->GetMapping();
    const wxgAxisMapping ymap = m_yaxis->GetMapping();
    RewindData();
    double x = 0;
    double y = 0;
    while (GetNextData(x, y)) {
        if (!xmap.IsValueNaN(x) && !ymap.IsValueNaN(y))
            m_symbol.Draw(sink, xmap.ToCoord(x), ymap.ToCoord(y));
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
    if (m_lineStyle.m_style != wxgLineStyle::NoLine && m_lineStyle.m_width > 0)
        TracePolyline(sink);
    if (m_symbol.m_symbol >= -1 && m_symbol.m_size > 0) {
        cairo_set_dash(cr, nullptr, 0, 0);
        TraceSymbols(sink);
    }
    cairo_restore(cr);
}

} // namespace wxgChart
