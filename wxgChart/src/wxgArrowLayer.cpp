/*
 * Draws an arrow from one point to another. Paint turns the points from axis values into
 * coordinates, taking them as they are where an axis is null, and sends the path to cairo through
 * a sink. ArrowPath builds that path and knows nothing but the sink. With a head it runs twice, to
 * fill and then to stroke; without one there is no area to fill.
 */
#include "wxgChart/wxgArrowLayer.h"

#include "wxgChart/wxgAxisLayer.h"

#include <cmath>
#include <wx/gdicmn.h>

namespace wxgChart {

wxgArrowLayer::wxgArrowLayer(
    double x1, double y1, double x2, double y2, wxgAxisLayer* xAxis, wxgAxisLayer* yAxis)
    : m_x1(x1)
    , m_y1(y1)
    , m_x2(x2)
    , m_y2(y2)
    , m_xAxis(xAxis)
    , m_yAxis(yAxis)
    , m_lineStyle(wxgLineStyle::Solid, 2, 5)
    , m_headSize(10)
{
    m_lineStyle.SetColor(*wxBLACK);
}

wxgArrowLayer& wxgArrowLayer::SetLineStyle(const wxgLineStyle& style)
{
    m_lineStyle = style;
    return *this;
}

wxgArrowLayer& wxgArrowLayer::SetHeadSize(double size)
{
    m_headSize = size;
    return *this;
}

void wxgArrowLayer::SetPosition(double x1, double y1, double x2, double y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
}

void wxgArrowLayer::SetAxes(wxgAxisLayer* xAxis, wxgAxisLayer* yAxis)
{
    m_xAxis = xAxis;
    m_yAxis = yAxis;
}

// The tip lies on x2, y2; the head reaches back by head and out by head / 2 to each side. From (0,
// 0) to (50, 0) with head 10 the path is (0, 0), (40, 0), (40, 5), (50, 0), (40, -5), (40, 0),
// closed back along the shaft.
void ArrowPath(wxgPathSink& sink, double x1, double y1, double x2, double y2, double head)
{
    if (head == 0) {
        sink.MoveTo(x1, y1);
        sink.LineTo(x2, y2);
        return;
    }
    const double length = std::hypot(x2 - x1, y2 - y1);
    // Coincident points still get a head, pointing along +x.
    const double angle = std::atan2(y2 - y1, x2 - x1);
    const double c = std::cos(angle), s = std::sin(angle);
    // In the frame (along, across) the arrow points along +along and ends at the origin.
    const auto to = [&](double along, double across, bool move) {
        const double x = x2 + along * c - across * s;
        const double y = y2 + along * s + across * c;
        if (move)
            sink.MoveTo(x, y);
        else
            sink.LineTo(x, y);
    };
    to(-length, 0, true);
    to(-head, 0, false);
    to(-head, head / 2, false);
    to(0, 0, false);
    to(-head, -head / 2, false);
    to(-head, 0, false);
    sink.ClosePath();
}

void wxgArrowLayer::Paint(cairo_t* cr, wxgChartImage*)
{
    m_lineStyle.apply(cr);
    const double x1 = m_xAxis ? m_xAxis->ToCoord(m_x1) : m_x1;
    const double y1 = m_yAxis ? m_yAxis->ToCoord(m_y1) : m_y1;
    const double x2 = m_xAxis ? m_xAxis->ToCoord(m_x2) : m_x2;
    const double y2 = m_yAxis ? m_yAxis->ToCoord(m_y2) : m_y2;
    wxgCairoPathSink sink(cr);
    if (m_headSize != 0) {
        ArrowPath(sink, x1, y1, x2, y2, m_headSize);
        sink.Fill();
    }
    // Built again, so the stroke does not depend on what Fill leaves of the path.
    ArrowPath(sink, x1, y1, x2, y2, m_headSize);
    sink.Stroke();
}

} // namespace wxgChart
