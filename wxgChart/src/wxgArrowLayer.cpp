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

void wxgArrowLayer::Paint(cairo_t* cr, wxgChartImage*)
{
    m_lineStyle.apply(cr);
    const double x1 = m_xAxis ? m_xAxis->ToCoord(m_x1) : m_x1;
    const double y1 = m_yAxis ? m_yAxis->ToCoord(m_y1) : m_y1;
    const double x2 = m_xAxis ? m_xAxis->ToCoord(m_x2) : m_x2;
    const double y2 = m_yAxis ? m_yAxis->ToCoord(m_y2) : m_y2;
    if (m_headSize == 0) {
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_stroke(cr);
        return;
    }
    const double length = std::hypot(x2 - x1, y2 - y1);
    const double h = m_headSize;
    cairo_save(cr);
    cairo_translate(cr, x2, y2);
    cairo_rotate(cr, std::atan2(y2 - y1, x2 - x1));
    // In this frame the arrow points along +x and ends at the origin.
    cairo_move_to(cr, -length, 0);
    cairo_line_to(cr, -h, 0);
    cairo_line_to(cr, -h, h / 2);
    cairo_line_to(cr, 0, 0);
    cairo_line_to(cr, -h, -h / 2);
    cairo_line_to(cr, -h, 0);
    cairo_close_path(cr);
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace wxgChart
