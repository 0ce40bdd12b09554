/*
 * Holds what layers share: a rectangle, alignment flags and a default font, which ApplyFont hands
 * to wxgLabel. Several setters return the layer so that calls can be chained.
 */
#include "wxgChart/wxgLayer.h"

#include "wxgChart/wxgLabel.h"

#include <limits>

namespace wxgChart {

const double wxgLayer::NaN = std::numeric_limits<double>::quiet_NaN();

wxgLayer::wxgLayer()
    : m_alignment(0)
    , m_x(0)
    , m_y(0)
    , m_width(0)
    , m_height(0)
    , m_font("Sans,12")
{
}

wxgLayer::~wxgLayer() = default;

wxgLayer& wxgLayer::SetFont(const wxString& font)
{
    m_font = font;
    return *this;
}

// Returns the member itself, so a caller can go on changing the flags through the reference.
int& wxgLayer::Alignment(int alignment)
{
    m_alignment = alignment;
    return m_alignment;
}

wxgLayer& wxgLayer::SetAlignment(int alignment)
{
    m_alignment = alignment;
    return *this;
}

void wxgLayer::GetRect(double& x, double& y, double& width, double& height) const
{
    x = m_x;
    y = m_y;
    width = m_width;
    height = m_height;
}

void wxgLayer::SetRect(double x, double y, double width, double height)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
}

// An empty spec falls back to the layer's own font, "Sans,12" unless SetFont changed it.
void wxgLayer::ApplyFont(cairo_t* cr, const wxString& spec) const
{
    wxgLabel::apply(cr, spec.empty() ? m_font : spec);
}

void wxgLayer::Prepare(cairo_t*, wxgChartImage*)
{
}

} // namespace wxgChart
