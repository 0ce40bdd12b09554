/*
 * Draws a chart's legend in two passes. Prepare measures the title and each titled data layer,
 * then LayOutLegend turns those sizes into a box size and vertical centres measured from the box
 * top. Paint places the box, then draws the title and one row per entry with a line sample, symbol
 * and text. Prepare has to run first, since Paint relies on the m_entries, m_layout, m_width and
 * m_height it leaves behind.
 */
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
    // Symbol numbers from -1 up are the ones wxgSymbol draws; a lower one leaves no mark, so its
    // size must not stretch the row.
    const wxgSymbol symbol = data->GetSymbol();
    if (symbol.m_symbol >= -1 && symbol.m_size > textHeight)
        return symbol.m_size;
    return textHeight;
}

} // namespace

void wxgLegendLayer::Prepare(cairo_t* cr, wxgChartImage* image)
{
    ApplyFont(cr);
    // Prepare can run again on the same layer, so the old indices go first.
    m_entries.clear();
    std::vector<wxgLegendLayout::Measure> measures;
    for (long i = 0; i < image->GetDataCount(); ++i) {
        wxgDataLayer* data = image->GetData(i);
        // Untitled layers get no row, so m_entries keeps the layer index of each row: titles "A",
        // "" and "B" give 0 and 2.
        if (data->GetTitle().empty())
            continue;
        // m_format is one label reused for every row, here for measuring and in Paint for drawing;
        // its text is whatever row came last.
        m_format.m_text = data->GetTitle();
        double tw = 0, th = 0;
        m_format.extents(cr, tw, th);
        m_entries.push_back(i);
        measures.push_back({ tw, EntryHeight(data, th) });
    }
    double tw = 0, th = 0;
    m_title.extents(cr, tw, th);
    m_layout = LayOutLegend(measures, tw, th, !m_title.IsEmpty(), m_sampleLength, m_borderSize, m_spacing);
    m_width = m_layout.width;
    m_height = m_layout.height;
}

void wxgLegendLayer::Paint(cairo_t* cr, wxgChartImage* image)
{
    ApplyFont(cr);
    const int inside
        = CentreHorizontal | AtLeftBorder | AtRightBorder | CentreVertical | AtCurrentTop | AtCurrentBottom;
    // With none of these flags set, m_x and m_y keep the values they already had.
    if (m_alignment & inside) {
        double px = 0, py = 0, pw = 0, ph = 0;
        image->GetPlotArea(&px, &py, &pw, &ph);
        // Left wins over right and right over centre when several flags are set. With px 50, pw
        // 400 and a box 100 wide, m_x becomes 50, 350 or 200.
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
        // The border style's own colour is overridden here and below: the box is filled with
        // translucent white, and the path is kept so that the same rectangle can be stroked in
        // black.
        cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_stroke(cr);
    }

    const double cx = m_x + m_borderSize;
    if (!m_title.IsEmpty())
        m_title.plot(cr, cx + m_width / 2, m_y + m_layout.titleCentre, m_width, 0);
    for (size_t e = 0; e < m_entries.size() && e < m_layout.entryCentres.size(); ++e) {
        // Layers gone since the legend was measured have no entry.
        if (m_entries[e] >= image->GetDataCount())
            break;
        wxgDataLayer* data = image->GetData(m_entries[e]);
        const double ey = m_y + m_layout.entryCentres[e];
        m_format.m_text = data->GetTitle();
        // The row before left its layer's colour as the source, so black is set again for each
        // text.
        cairo_set_source_rgb(cr, 0, 0, 0);
        m_format.plot(cr, cx + m_sampleLength, ey, 0, 0);

        const wxgLineStyle& line = data->LineStyle();
        // Applied even when no line is drawn, because the symbol below takes its colour and line
        // width from it.
        line.apply(cr);
        if (line.m_style != wxgLineStyle::NoLine && line.m_width > 0) {
            cairo_move_to(cr, cx, ey);
            cairo_line_to(cr, cx + m_sampleLength, ey);
            cairo_stroke(cr);
        }
        if (data->Symbol().m_symbol >= -1) {
            // The line's dashes would break up the symbol's outline.
            cairo_set_dash(cr, nullptr, 0, 0);
            data->Symbol().plot(cr, cx + m_sampleLength / 2, ey);
        }
    }
}

wxgLegendLayout LayOutLegend(const std::vector<wxgLegendLayout::Measure>& entries, double titleWidth,
    double titleHeight, bool titled, double sampleLength, double borderSize, double spacing)
{
    wxgLegendLayout layout;
    double textWidth = 0;
    double entriesHeight = 0;
    for (const auto& entry : entries) {
        textWidth = std::max(textWidth, entry.textWidth);
        entriesHeight += entry.height;
    }
    // The check for no entries matters: size() is unsigned, and taking 1 from 0 would wrap to a
    // huge count.
    if (!entries.empty())
        entriesHeight += spacing * static_cast<double>(entries.size() - 1);
    // Without any measurable entry the default layout goes back, even when there is a title.
    if (textWidth == 0 || entriesHeight == 0)
        return layout;
    layout.width = std::max(textWidth + 2 * borderSize + sampleLength, titleWidth);
    // The room under the title stays even when there is no title to draw.
    layout.height = entriesHeight + 2 * borderSize + titleHeight + spacing;
    // Two entries 10 high and 40 wide, a title 12 high, a sample of 20 and border and spacing of 5
    // give a box 70 by 52 if the title is no wider. The title centre is at 11 and the entry
    // centres at 27 and 42.
    double y = borderSize;
    if (titled) {
        layout.titleCentre = y + titleHeight / 2;
        y += titleHeight + spacing;
    }
    for (const auto& entry : entries) {
        layout.entryCentres.push_back(y + entry.height / 2);
        y += entry.height + spacing;
    }
    return layout;
}

} // namespace wxgChart
