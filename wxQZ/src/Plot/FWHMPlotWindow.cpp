/*
 * Measures the full width at half maximum of each plotted curve and draws it as two arrows at the
 * half height plus a line of text. A measurement finds the highest readable sample, walks in from
 * both ends to the half level, and yields one result per curve in the order of m_curves; painting
 * pairs results and curves by that index. The base window measures afresh at each enabled paint,
 * after the plot is drawn. The auto-scaling window measures first, since the widths may set the x
 * range the plot is then drawn with, and reuses the stored results for the arrows.
 */
#include "wxQZ/Plot/FWHMPlotWindow.h"

#include "Plot/PlotFormat.h"
#include "wxQZ/Plot/PlotCurve.h"

#include <algorithm>
#include <cmath>
#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/intl.h>

namespace wxQZ {

namespace {

struct Sample {
    long index = 0;
    double x = 0;
    double y = 0;
};

// NaN has to be rejected here: every comparison with it is false, so a NaN taken as the first peak
// could never be replaced, and one kept as the previous sample would spoil the interpolation.
bool ReadSample(PlotCurve& curve, long i, Sample& s)
{
    s.index = i;
    return curve.GetXY(i, s.x, s.y) && !std::isnan(s.x) && !std::isnan(s.y);
}

// The edge on one side of the peak: the samples are visited from the outermost one towards
// the peak (`step` +1 from the left, −1 from the right). At the first sample above `level` the
// edge is interpolated between it and the sample visited before it. Without a crossing the
// edge is the x of the outermost sample: the one next to the peak when all lie below the
// level, the first one when it already lies above, the peak itself when there is none.
double Edge(PlotCurve& curve, long from, long step, const Sample& peak, double level)
{
    bool hasPrevious = false;
    Sample previous;
    for (long i = from; i != peak.index; i += step) {
        Sample s;
        if (!ReadSample(curve, i, s))
            continue;
        if (s.y > level) {
            if (!hasPrevious)
                return s.x;
            // The divisor is above zero because previous.y <= level < s.y. With y = 0, 2, 6, 10 at
            // x = 0 to 3 the level is 5, and the left edge is 1 + 1 * (5 - 2) / (6 - 2) = 1.75.
            return previous.x + (s.x - previous.x) * (level - previous.y) / (s.y - previous.y);
        }
        previous = s;
        hasPrevious = true;
    }
    return hasPrevious ? previous.x : peak.x;
}

// Arrows pointing at a crossing, relative to it: the left one points right, the right one left.
const wxPoint leftArrow[] = { { 0, 0 }, { -5, -5 }, { -5, 0 }, { -20, 0 }, { -5, 0 }, { -5, 5 } };
const wxPoint rightArrow[] = { { 0, 0 }, { 5, -5 }, { 5, 0 }, { 20, 0 }, { 5, 0 }, { 5, 5 } };

} // namespace

FWHMPlotWindow::FWHMPlotWindow()
    : m_fwhmFormat(_("FWHM: %.1f"))
{
}

FWHMPlotWindow::FWHMPlotWindow(
    wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int style, const wxString& name)
    : PlotWindow(parent, id, pos, size, style, name)
    , m_fwhmFormat(_("FWHM: %.1f"))
{
}

FWHMPlotWindow::~FWHMPlotWindow() = default;

FWHMPlotWindow::FWHM FWHMPlotWindow::GetFWHM(PlotCurve* curve)
{
    FWHM result;
    const long n = curve->GetCount();
    result.valid = n > 2;
    if (!result.valid)
        return result;
    bool found = false;
    Sample peak;
    for (long i = 0; i < n; ++i) {
        Sample s;
        // The strict comparison keeps the first of several equal maxima. The right edge is still
        // sought from the far end, so a flat top counts in full.
        if (ReadSample(*curve, i, s) && (!found || s.y > peak.y)) {
            peak = s;
            found = true;
        }
    }
    if (!found)
        return result;
    // Half is taken from zero, not from the curve's baseline, so a constant background widens the
    // result.
    result.height = 0.5 * peak.y;
    result.left = Edge(*curve, 0, 1, peak, result.height);
    result.right = Edge(*curve, n - 1, -1, peak, result.height);
    return result;
}

std::vector<FWHMPlotWindow::FWHM> FWHMPlotWindow::determineFwhmForAllCurves()
{
    std::vector<FWHM> results;
    results.reserve(m_curves.size());
    for (PlotCurve* curve : m_curves) {
        PLogPlotCurve log(curve);
        // A curve on a logarithmic axis is measured through the wrapper. Invalid results are
        // stored too, which keeps the indices in step with m_curves.
        results.push_back(GetFWHM((curve->m_axis == 0 ? m_logY : m_logY2) ? &log : curve));
    }
    return results;
}

void FWHMPlotWindow::paintFwhmArrows(wxDC& dc, PlotCurve* curve, const FWHM& fwhm)
{
    const PlotAxis& y = curve->m_axis == 0 ? *m_yAxis : *m_y2Axis;
    if (!m_xAxis->m_valid || !y.m_valid)
        return;
    dc.SetPen(curve->m_pen);
    dc.SetBrush(wxBrush(curve->m_pen.GetColour(), wxBRUSHSTYLE_SOLID));
    const int py = y.SConvert(fwhm.height);
    dc.DrawPolygon(6, leftArrow, m_xAxis->SConvert(fwhm.left), py, wxODDEVEN_RULE);
    dc.DrawPolygon(6, rightArrow, m_xAxis->SConvert(fwhm.right), py, wxODDEVEN_RULE);
}

// Draws the text with its right end at x and returns the height used, by which the caller moves
// the next line down. An invalid font or colour leaves the current one of the dc in use.
int FWHMPlotWindow::paintFwhmText(wxDC& dc, int x, int y, double value, const wxColour& colour)
{
    const wxString text = FormatNumbers(m_fwhmFormat, value);
    const bool font = m_fwhmFont.IsOk();
    if (font)
        dc.SetFont(m_fwhmFont);
    if (colour.IsOk())
        dc.SetTextForeground(colour);
    wxCoord w = 0, h = 0, d = 0;
    dc.GetTextExtent(text, &w, &h, &d);
    dc.DrawText(text, x - w, y);
    if (font)
        dc.SetFont(GetFont());
    if (colour.IsOk())
        dc.SetTextForeground(*wxBLACK);
    return h + d;
}

void FWHMPlotWindow::paintFwhmForAllCurves(wxDC& dc, int x, int y, const std::vector<FWHM>& fwhms)
{
    const int right = x + GetSize().x - 5;
    int top = y + 5;
    const size_t n = std::min(fwhms.size(), m_curves.size());
    for (size_t i = 0; i < n; ++i) {
        if (!fwhms[i].valid)
            continue;
        paintFwhmArrows(dc, m_curves[i], fwhms[i]);
        top += paintFwhmText(dc, right, top, fwhms[i].right - fwhms[i].left, m_curves[i]->m_pen.GetColour());
    }
}

void FWHMPlotWindow::DoPaint(wxDC& dc, int x, int y, int w, int h)
{
    try {
        PlotWindow::DoPaint(dc, x, y, w, h);
        if (m_fwhmEnabled)
            paintFwhmForAllCurves(dc, x, y, determineFwhmForAllCurves());
    } catch (...) {
        // Clipping set before the exception could otherwise hide the message.
        dc.DestroyClippingRegion();
        dc.DrawText("Exception!", 0, 0);
    }
}

AutoFWHMPlotWindow::AutoFWHMPlotWindow() = default;

AutoFWHMPlotWindow::AutoFWHMPlotWindow(
    wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int style, const wxString& name)
    : FWHMPlotWindow(parent, id, pos, size, style, name)
{
}

AutoFWHMPlotWindow::~AutoFWHMPlotWindow() = default;

void AutoFWHMPlotWindow::updateFwhm()
{
    m_fwhms = determineFwhmForAllCurves();
    m_fwhmValid = false;
    m_fwhmLeft = m_fwhmRight = m_fwhmWidth = 0;
    for (const FWHM& f : m_fwhms) {
        if (!f.valid)
            continue;
        // The first valid result seeds the extremes; starting from the zeros would pull the range
        // towards x = 0.
        if (!m_fwhmValid) {
            m_fwhmLeft = f.left;
            m_fwhmRight = f.right;
            m_fwhmWidth = f.right - f.left;
            m_fwhmValid = true;
            continue;
        }
        m_fwhmLeft = std::min(m_fwhmLeft, f.left);
        m_fwhmRight = std::max(m_fwhmRight, f.right);
        m_fwhmWidth = std::max(m_fwhmWidth, f.right - f.left);
    }
}

void AutoFWHMPlotWindow::autoScale()
{
    if (!m_fwhmValid)
        return;
    // The margin follows the widest single curve, not the joint span. Curves at 10 to 14 and 20 to
    // 22 with a scaling of 3 give 4 * 3 * 0.5 = 6, so the range is 4 to 28.
    const double margin = m_fwhmWidth * m_fwhmScaling * 0.5;
    SetXRange(m_fwhmLeft - margin, m_fwhmRight + margin);
}

void AutoFWHMPlotWindow::DoPaint(wxDC& dc, int x, int y, int w, int h)
{
    if (m_fwhmScaling != 0 && m_autoX) {
        updateFwhm();
        autoScale();
        // Calls PlotWindow directly, because FWHMPlotWindow::DoPaint would measure again and draw
        // the arrows and texts a second time.
        PlotWindow::DoPaint(dc, x, y, w, h);
        if (m_fwhmEnabled)
            paintFwhmForAllCurves(dc, x, y, m_fwhms);
        // The next paint measures the curves it then has.
        m_autoX = true;
        return;
    }
    if (m_fwhmEnabled)
        updateFwhm();
    PlotWindow::DoPaint(dc, x, y, w, h);
    if (m_fwhmEnabled)
        paintFwhmForAllCurves(dc, x, y, m_fwhms);
}

} // namespace wxQZ
