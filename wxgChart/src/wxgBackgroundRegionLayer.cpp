/*
 * Fills a rectangle of the plot with one colour, as a backdrop for a range of values. The corners
 * are stored in axis values and converted at paint time, so the region follows when an axis
 * changes its scale; the result is cut to the plot area before it is filled.
 */
#include "wxgChart/wxgBackgroundRegionLayer.h"

#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartImage.h"

#include <algorithm>
#include <utility>

namespace wxgChart {

wxgBackgroundRegionLayer::wxgBackgroundRegionLayer(wxColour colour)
    : m_region { 0, 0, 0, 0 }
    , m_colour(colour)
    , m_xAxis(nullptr)
    , m_yAxis(nullptr)
{
}

wxgBackgroundRegionLayer::wxgBackgroundRegionLayer(
    double x1, double y1, double x2, double y2, wxColour colour)
    : wxgBackgroundRegionLayer(colour)
{
    SetRegion(x1, y1, x2, y2);
}

// The corners may be given in any order.
wxgBackgroundRegionLayer& wxgBackgroundRegionLayer::SetRegion(double x1, double y1, double x2, double y2)
{
    m_region = TsBox { x1, y1, x2, y2 };
    MakeValid(m_region);
    return *this;
}

wxgBackgroundRegionLayer& wxgBackgroundRegionLayer::SetColor(const wxColour& colour)
{
    m_colour = colour;
    return *this;
}

// Only the pointer is kept, and it is read at each paint, so the axis has to live as long as it is
// set here.
wxgBackgroundRegionLayer& wxgBackgroundRegionLayer::SetXAxis(const wxgAxisLayer* axis)
{
    m_xAxis = axis;
    return *this;
}

wxgBackgroundRegionLayer& wxgBackgroundRegionLayer::SetYAxis(const wxgAxisLayer* axis)
{
    m_yAxis = axis;
    return *this;
}

wxgBackgroundRegionLayer::TsBox& wxgBackgroundRegionLayer::MakeValid(TsBox& box)
{
    if (box.x1 > box.x2)
        std::swap(box.x1, box.x2);
    if (box.y1 > box.y2)
        std::swap(box.y1, box.y2);
    return box;
}

bool wxgBackgroundRegionLayer::IsValid(const TsBox& box)
{
    return box.x2 > box.x1 && box.y2 > box.y1;
}

// Boxes that do not meet give a reversed box: 0 to 10 and 20 to 30 give 20 to 10, which IsValid
// refuses.
wxgBackgroundRegionLayer::TsBox wxgBackgroundRegionLayer::GetIntersection(const TsBox& a, const TsBox& b)
{
    return TsBox { std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2) };
}

// In a direction without an axis the numbers are taken as pixels.
wxgBackgroundRegionLayer::TsBox wxgBackgroundRegionLayer::getCoordBox() const
{
    TsBox box = m_region;
    if (m_xAxis) {
        box.x1 = m_xAxis->ToCoord(box.x1);
        box.x2 = m_xAxis->ToCoord(box.x2);
    }
    if (m_yAxis) {
        box.y1 = m_yAxis->ToCoord(box.y1);
        box.y2 = m_yAxis->ToCoord(box.y2);
    }
    return box;
}

void wxgBackgroundRegionLayer::Paint(cairo_t* cr, wxgChartImage* image)
{
    double px = 0, py = 0, pw = 0, ph = 0;
    image->GetPlotArea(&px, &py, &pw, &ph);
    TsBox box = getCoordBox();
    // A y axis turns the order round, since larger values have smaller coordinates.
    MakeValid(box);
    const TsBox cut = GetIntersection(box, TsBox { px, py, px + pw, py + ph });
    if (!IsValid(cut))
        return;
    cairo_set_source_rgba(cr, m_colour.Red() / 255.0, m_colour.Green() / 255.0, m_colour.Blue() / 255.0,
        m_colour.Alpha() / 255.0);
    cairo_rectangle(cr, cut.x1, cut.y1, cut.x2 - cut.x1, cut.y2 - cut.y1);
    cairo_fill(cr);
}

} // namespace wxgChart
