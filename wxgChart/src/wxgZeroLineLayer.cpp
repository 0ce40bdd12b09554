/*
 * Draws a straight line across the plot area at a fixed axis value, using the axis to turn that
 * value into a coordinate. Without an axis nothing is drawn.
 */
#include "wxgChart/wxgZeroLineLayer.h"

#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartImage.h"

#include <wx/gdicmn.h>

namespace wxgChart {

wxgZeroLineLayer::wxgZeroLineLayer(wxgAxisLayer* axis, double value)
    : m_axis(axis)
    , m_value(value)
    , m_lineStyle(wxgLineStyle::Dashed, 2, 5)
{
    m_lineStyle.SetColor(*wxLIGHT_GREY);
}

wxgZeroLineLayer& wxgZeroLineLayer::SetLineStyle(const wxgLineStyle& style)
{
    m_lineStyle = style;
    return *this;
}

void wxgZeroLineLayer::Paint(cairo_t* cr, wxgChartImage* image)
{
    if (!m_axis)
        return;
    m_lineStyle.apply(cr);
    double v = m_value;
    // Zero has no place on a log scale, so the line goes to 1, whose logarithm is 0. Only the
    // local copy changes, so m_value still holds 0 if the axis turns linear.
    if (v == 0 && m_axis->IsLogScale())
        v = 1;
    double px = 0, py = 0, pw = 0, ph = 0;
    image->GetPlotArea(&px, &py, &pw, &ph);
    // An axis at the top or bottom is an x axis: the line runs down across the plot area.
    if (m_axis->GetAlignment() & (StackTop | AtCurrentTop | StackBottom | AtCurrentBottom)) {
        cairo_move_to(cr, m_axis->ToCoord(v), py);
        cairo_rel_line_to(cr, 0, ph);
    } else {
        cairo_move_to(cr, px, m_axis->ToCoord(v));
        cairo_rel_line_to(cr, pw, 0);
    }
    cairo_stroke(cr);
}

} // namespace wxgChart
