#include "wxgChart/wxgLegendLayer.h"

#include "wxgChart/wxgChartImage.h"
#include "wxgChart/wxgDataLayer.h"

#include <algorithm>

namespace wxgChart {

namespace {

constexpr double FormatMargin = 10;

} // namespace

wxgLegendLayer::wxgLegendLayer(int alignment)
    : m_sampleLength(20)
    , m_borderSize(5)
    , m_spacing(5)
    , m_border(wxgLineStyle::Solid, 2, 5)
    , m_format(wxString(), 0, AtLeftBorder | CentreVertical)
    , m_title(wxString(), 0, CentreHorizontal | CentreVertical)
{
    m_alignment = alignment;
    m_format.m_extraWidth = FormatMargin;
}

wxgLegendLayer::~wxgLegendLayer() = default;

namespace {

// Height of one entry: its text, or the symbol when that is drawn and larger.
double EntryHeight(const wxgDataLayer* data, double textHeight)
{
    const wxgSymbol symbol = data->GetSymbol();
    if (symbol.m_symbol >= -1 && symbol.m_size > textHeight)
        return symbol.m_size;
    return textHeight;
}

} // namespace

void wxgLegendLayer::Prepare(cairo_t* cr, wxgChartImage* image)
{
    ApplyFont(cr);
    double width = 0;
    double height = 0;
    for (long i = image->GetDataCount() - 1; i >= 0; --i) {
        wxgDataLayer* data = image->GetData(i);
        if (data->GetTitle().empty())
            continue;
        m_format.m_text = data->GetTitle();
        double tw = 0, th = 0;
        m_format.extents(cr, tw, th);
        width = std::max(width, tw);
        height += EntryHeight(data, th);
        if (i != 0)
            height += m_spacing;
    }
    if (height == 0 || width == 0) {
        m_width = m_height = 0;
        return;
    }
    width += 2 * m_borderSize + m_sampleLength;
    height += 2 * m_borderSize;
    double tw = 0, th = 0;
    m_title.extents(cr, tw, th);
    m_width = std::max(width, tw);
    m_height = height + th + m_spacing;
}

void wxgLegendLayer::Paint(cairo_t* cr, wxgChartImage* image)
{
    ApplyFont(cr);
    const int inside
        = CentreHorizontal | AtLeftBorder | AtRightBorder | CentreVertical | AtCurrentTop | AtCurrentBottom;
    if (m_alignment & inside) {
        double px = 0, py = 0, pw = 0, ph = 0;
        image->GetPlotArea(&px, &py, &pw, &ph);
        if (m_alignment & AtLeftBorder)
            m_x = px;
        else if (m_alignment & AtRightBorder)
            m_x = px + pw - m_width;
        else if (m_alignment & CentreHorizontal)
            m_x = px + (pw - m_width) / 2;
        if (m_alignment & AtCurrentTop)
            m_y = py;
        else if (m_alignment & AtCurrentBottom)
            m_y = py + ph - m_height;
        else if (m_alignment & CentreVertical)
            m_y = py + (ph - m_height) / 2;
    }

    if (m_border.m_style != wxgLineStyle::NoLine) {
        m_border.apply(cr);
        cairo_rectangle(cr, m_x, m_y, m_width, m_height);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_stroke(cr);
    }

    const double cx = m_x + m_borderSize;
    double cy = m_y + m_borderSize;
    if (!m_title.IsEmpty()) {
        double tw = 0, th = 0;
        m_title.extents(cr, tw, th);
        m_title.plot(cr, cx + m_width / 2, cy + th / 2, m_width, 0);
        cy += th + m_spacing;
    }

    for (long i = 0; i < image->GetDataCount(); ++i) {
        wxgDataLayer* data = image->GetData(i);
        if (data->GetTitle().empty())
            continue;
        m_format.m_text = data->GetTitle();
        double tw = 0, th = 0;
        m_format.extents(cr, tw, th);
        const double entryHeight = EntryHeight(data, th);
        const double ey = cy + entryHeight / 2;

        cairo_set_source_rgb(cr, 0, 0, 0);
        m_format.plot(cr, cx + m_sampleLength, ey, 0, 0);

        const wxgLineStyle& line = data->LineStyle();
        line.apply(cr);
        if (line.m_style != wxgLineStyle::NoLine && line.m_width > 0) {
            cairo_move_to(cr, cx, ey);
            cairo_line_to(cr, cx + m_sampleLength, ey);
            cairo_stroke(cr);
        }
        if (data->Symbol().m_symbol >= -1) {
            cairo_set_dash(cr, nullptr, 0, 0);
            data->Symbol().plot(cr, cx + m_sampleLength / 2, ey);
        }
        cy += entryHeight + m_spacing;
    }
}

} // namespace wxgChart
