/*
 * Shows one label as a chart layer. Prepare measures it with the layer's font, and Paint draws it
 * with the same font and the chosen colour. The title variant differs only in its alignment.
 */
#include "wxgChart/wxgTextLayer.h"

#include "wxgChart/wxgLineStyle.h"

namespace wxgChart {

wxgTextLayer::wxgTextLayer(const wxString& text, const wxString& font, wxColour colour)
    : wxgTextLayer(wxgLabel(text, 0, CentreHorizontal | CentreVertical), font, colour)
{
}

wxgTextLayer::wxgTextLayer(const wxgLabel& label, const wxString& font, wxColour colour)
    : m_label(label)
    , m_colour(colour)
{
    // An empty font name leaves the layer's existing font in place.
    if (!font.empty())
        m_font = font;
}

wxgTextLayer& wxgTextLayer::SetText(const wxgLabel& label)
{
    m_label = label;
    return *this;
}

wxgTextLayer& wxgTextLayer::SetText(const wxString& text)
{
    m_label.m_text = text;
    return *this;
}

wxgTextLayer& wxgTextLayer::SetColor(const wxColour& colour)
{
    m_colour = colour;
    return *this;
}

void wxgTextLayer::Prepare(cairo_t* cr, wxgChartImage*)
{
    ApplyFont(cr);
    m_label.extents(cr, m_width, m_height);
}

void wxgTextLayer::Paint(cairo_t* cr, wxgChartImage*)
{
    ApplyFont(cr);
    SetSourceColour(cr, m_colour);
    // The label is given the centre of the layer's box, so m_x and m_y are its top left corner.
    m_label.plot(cr, m_x + m_width / 2, m_y + m_height / 2, m_width, m_height);
}

wxgTitleLayer::wxgTitleLayer(const wxString& text, const wxString& font, wxColour colour)
    : wxgTextLayer(text, font, colour)
{
    m_alignment = StackTop | ExpandHorizontal;
}

} // namespace wxgChart
