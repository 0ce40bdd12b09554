/*
 * Draws a plot with two movable vertical lines that mark an interval on the x axis. A left press
 * on a line stores in m_dragMode which limit is held (-1 lower, 1 upper, 0 none), mouse moves turn
 * the pixel column back into an x value, and the release or a lost capture ends the drag and sends
 * wxEVT_LPW_LIMITS_CHANGED. Painting lets PlotWindow draw first, then pulls both limits into the x
 * range and draws them on top.
 */
#include "wxQZ/Plot/LimitsPlotWindow.h"

#include <cfloat>
#include <cstdlib>
#include <wx/cursor.h>
#include <wx/dc.h>

namespace wxQZ {

wxDEFINE_EVENT(wxEVT_LPW_LIMITS_CHANGED, wxCommandEvent);

namespace {

// Handles at half the plot height, pointing into the interval.
const wxPoint lowerHandle[] = { { 5, -3 }, { 10, 0 }, { 0, 0 }, { 10, 0 }, { 5, 3 } };
const wxPoint upperHandle[] = { { -5, -3 }, { -10, 0 }, { 0, 0 }, { -10, 0 }, { -5, 3 } };

// A limit outside the axis' range (a hair outside counts as inside; not a number is outside)
// moves to `fallback`.
void KeepInside(double& limit, const PlotAxis& axis, double fallback)
{
    // The test is negated as a whole because comparisons with NaN are false, which sends a NaN
    // limit to the fallback too.
    if (!(limit >= axis.m_min - DBL_EPSILON && limit <= axis.m_max + DBL_EPSILON))
        limit = fallback;
}

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(LimitsPlotWindow, PlotWindow);

// clang-format off
wxBEGIN_EVENT_TABLE(LimitsPlotWindow, PlotWindow)
    EVT_LEFT_DOWN(LimitsPlotWindow::OnLeftClick)
    EVT_LEFT_UP(LimitsPlotWindow::OnLeftRelease)
    EVT_MOTION(LimitsPlotWindow::OnMouseMove)
    EVT_MOUSE_CAPTURE_LOST(LimitsPlotWindow::OnMouseCaptureLost)
wxEND_EVENT_TABLE();
// clang-format on

LimitsPlotWindow::LimitsPlotWindow() = default;

LimitsPlotWindow::LimitsPlotWindow(
    wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int style, const wxString& name)
    : PlotWindowConfig<PlotWindow>(parent, id, pos, size, style, name)
{
}

LimitsPlotWindow::~LimitsPlotWindow() = default;

void LimitsPlotWindow::SetLimits(double lower, double upper)
{
    // Both values are stored unchecked; DoPaint moves one that lies outside a valid x axis.
    m_lowerLimit = lower;
    m_upperLimit = upper;
}

bool LimitsPlotWindow::IsOnLimit(const wxPoint& mouse, double limit) const
{
    // One pixel of slack on either side: a limit drawn at column 120 is hit from 119 to 121,
    // within the height of the y axis.
    const PlotAxis& y = *m_yAxis;
    return mouse.y >= y.m_top && mouse.y <= y.m_top + y.m_height
        && std::abs(m_xAxis->SConvert(limit) - mouse.x) <= 1;
}

void LimitsPlotWindow::OnLeftClick(wxMouseEvent& event)
{
    if (!m_xAxis->m_valid || !m_yAxis->m_valid)
        return;
    const wxPoint mouse = event.GetPosition();
    // The lower limit is tested first, so it is the one picked up when both lines share a column.
    if (IsOnLimit(mouse, m_lowerLimit))
        m_dragMode = -1;
    else if (IsOnLimit(mouse, m_upperLimit))
        m_dragMode = 1;
    else
        return;
    // With the mouse captured, moves and the release still arrive when the pointer leaves the
    // window.
    CaptureMouse();
}

void LimitsPlotWindow::OnMouseMove(wxMouseEvent& event)
{
    const wxPoint mouse = event.GetPosition();
    if (m_dragMode == 0) {
        const bool onLimit = m_xAxis->m_valid && m_yAxis->m_valid
            && (IsOnLimit(mouse, m_lowerLimit) || IsOnLimit(mouse, m_upperLimit));
        SetCursor(onLimit ? *wxCROSS_CURSOR : wxNullCursor);
        // Skipping passes the move on to PlotWindow::OnMouseMove, which updates the tooltip.
        event.Skip();
        return;
    }
    const PlotAxis& x = *m_xAxis;
    // Inverse of the x axis mapping: for 0 to 10 drawn over 200 pixels from column 50, mouse
    // column 150 gives 0 + 10 * 100 / 200 = 5.
    const double v = x.m_min + x.m_range * (mouse.x - x.m_left) / x.m_width;
    if (m_dragMode < 0) {
        if (v <= m_upperLimit) {
            m_lowerLimit = v;
        } else {
            // The held line has passed the upper limit, so the drag continues as the upper one and
            // ordered limits stay ordered.
            m_dragMode = 1;
            m_upperLimit = v;
        }
    } else {
        if (v >= m_lowerLimit) {
            m_upperLimit = v;
        } else {
            m_dragMode = -1;
            m_lowerLimit = v;
        }
    }
    // One repaint per paint: further moves before it only change the value.
    if (!m_refreshPending) {
        // PlotWindow::PaintPlot clears this flag again.
        m_refreshPending = true;
        Refresh(true, nullptr);
    }
}

void LimitsPlotWindow::EndDrag()
{
    m_dragMode = 0;
    // After a lost capture the window no longer holds the mouse, and releasing it then would be an
    // error.
    if (HasCapture())
        ReleaseMouse();
    wxCommandEvent changed(wxEVT_LPW_LIMITS_CHANGED, GetId());
    // Handlers run before this call returns; the event carries just the window id, not the limits.
    ProcessEvent(changed);
}

void LimitsPlotWindow::OnLeftRelease(wxMouseEvent&)
{
    EndDrag();
}

void LimitsPlotWindow::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    EndDrag();
}

void LimitsPlotWindow::DoPaint(wxDC& dc, int x, int y, int w, int h)
{
    // Besides drawing the plot, this recomputes the axes' ranges and positions that the lines
    // below rely on.
    PlotWindow::DoPaint(dc, x, y, w, h);
    const PlotAxis& xAxis = *m_xAxis;
    if (!xAxis.m_valid)
        return;
    const wxPen line(*wxBLACK, 3, wxPENSTYLE_SOLID);
    const wxPen handle(*wxBLACK, 1, wxPENSTYLE_SOLID);
    const int top = m_yAxis->m_top;
    const int bottom = top + m_yAxis->m_height;
    const int middle = top + m_yAxis->m_height / 2;
    const auto mark = [&](double& limit, double fallback, const wxPoint* shape) {
        // Works on the member itself, so a limit that was moved inside stays moved after the
        // paint.
        KeepInside(limit, xAxis, fallback);
        const int px = xAxis.SConvert(limit);
        dc.SetPen(line);
        dc.DrawLine(px, top, px, bottom);
        dc.SetPen(handle);
        dc.DrawLines(5, shape, px, middle);
    };
    mark(m_lowerLimit, xAxis.m_min, lowerHandle);
    mark(m_upperLimit, xAxis.m_max, upperHandle);
}

} // namespace wxQZ
