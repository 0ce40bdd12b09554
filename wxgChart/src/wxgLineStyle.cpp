/*
 * Holds a line's colour, style, width and dash length, and sets them on a cairo context. The
 * setters return the object so that calls can be chained. Calling apply replaces the context's
 * source, dash and line width, so a caller wanting another colour sets it afterwards.
 */
#include "wxgChart/wxgLineStyle.h"

#include <algorithm>
#include <cmath>

namespace wxgChart {

void SetSourceColour(cairo_t* cr, const wxColour& colour)
{
    if (!colour.IsOk()) {
        cairo_set_source_rgb(cr, 0, 0, 0);
        return;
    }
    cairo_set_source_rgb(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0);
}

wxgLineStyle::wxgLineStyle(int style, double width, double dash)
    : m_colour(0, 0, 0)
    , m_style(style)
    , m_width(width)
    , m_dash(dash)
{
}

wxgLineStyle::~wxgLineStyle() = default;

wxgLineStyle& wxgLineStyle::SetColor(const wxColour& colour)
{
    m_colour = colour;
    return *this;
}

wxgLineStyle& wxgLineStyle::SetStyle(int style)
{
    m_style = style;
    return *this;
}

wxgLineStyle& wxgLineStyle::SetWidth(double width)
{
    m_width = width;
    return *this;
}

wxgLineStyle& wxgLineStyle::SetDash(int dash)
{
    m_dash = dash;
    return *this;
}

std::vector<double> wxgLineStyle::DashPattern(int style, double width, double dash)
{
    // Written as a negation so that NaN is caught too; cairo puts the context in an error state
    // for negative or all-zero dashes.
    if (!(dash > 0) || !std::isfinite(dash))
        return {};
    // A dot is never shorter than the line is wide. Dash 6 with width 1 makes DashDot 6, 3, 2, 3;
    // width 4 makes the dot 4.
    const double dot = (width > dash / 3) ? width : dash / 3;
    switch (style) {
    case Dashed:
        return { dash, dash / 2 };
    case Dotted:
        return { dot, dash / 2 };
    case DashDot:
        return { dash, dash / 2, dot, dash / 2 };
    default:
        return {};
    }
}

void wxgLineStyle::apply(cairo_t* cr) const
{
    SetSourceColour(cr, m_colour);
    const std::vector<double> pattern = DashPattern(m_style, m_width, m_dash);
    // A count of 0 turns dashing off, clearing what an earlier style left.
    cairo_set_dash(cr, pattern.empty() ? nullptr : pattern.data(), static_cast<int>(pattern.size()), 0);
    cairo_set_line_width(cr, std::isfinite(m_width) && m_width > 0 ? m_width : 0);
}

} // namespace wxgChart
