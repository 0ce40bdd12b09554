#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxgLabel.h"
#include "wxgChart/wxgLayer.h"
#include "wxgChart/wxgLineStyle.h"

#include <vector>

namespace wxgChart {

// Where a legend's parts go, worked out from their measured sizes; lengths relative to the
// legend's top left corner.
struct WXGCHART_API wxgLegendLayout {
    // One entry as measured: the width of its text and its height (the text's, or the
    // symbol's when that is drawn and larger).
    struct Measure {
        double textWidth;
        double height;
    };
    double width = 0;
    double height = 0;
    double titleCentre = 0;
    // The middle line of each entry, in the order measured.
    std::vector<double> entryCentres;
};

// The legend of `entries` below a title, framed by `borderSize`, each entry's text right of a
// line sample: nothing (zero size) without an entry that has width and height. The room of
// the title and the spacing under it count in the height even without a title to draw.
WXGCHART_API wxgLegendLayout LayOutLegend(const std::vector<wxgLegendLayout::Measure>& entries,
    double titleWidth, double titleHeight, bool titled, double sampleLength, double borderSize,
    double spacing);

// A framed list of the chart's titled data layers: a line sample with the symbol in its middle
// and the title, with an optional legend title above. Flags that anchor it to a border or centre
// it place it inside the plot area when it paints.
class WXGCHART_API wxgLegendLayer : public wxgLayer {
public:
    explicit wxgLegendLayer(int alignment);
    ~wxgLegendLayer() override;

    // Template of the entry texts; its text is replaced by each curve's title.
    wxgLabel& Format() { return m_format; }
    wxgLabel GetFormat() const { return m_format; }
    void SetFormat(const wxgLabel& format) { m_format = format; }

    wxgLabel& Title() { return m_title; }
    wxgLabel GetTitle() const { return m_title; }
    void SetTitle(const wxgLabel& title) { m_title = title; }
    void SetTitle(const wxString& text) { m_title.m_text = text; }

    // Style NoLine means neither frame nor background.
    wxgLineStyle& Border() { return m_border; }
    wxgLineStyle GetBorder() const { return m_border; }
    void SetBorder(const wxgLineStyle& border) { m_border = border; }

    double& SampleLength() { return m_sampleLength; }
    double GetSampleLength() const { return m_sampleLength; }
    void SetSampleLength(double length) { m_sampleLength = length; }

    double& BorderSize() { return m_borderSize; }
    double GetBorderSize() const { return m_borderSize; }
    void SetBorderSize(double size) { m_borderSize = size; }

    double& Spacing() { return m_spacing; }
    double GetSpacing() const { return m_spacing; }
    void SetSpacing(double spacing) { m_spacing = spacing; }

    void Prepare(cairo_t* cr, wxgChartImage* image) override;
    void Paint(cairo_t* cr, wxgChartImage* image) override;

protected:
    // The entries measured by Prepare: index of their data layer.
    std::vector<long> m_entries;
    wxgLegendLayout m_layout;
    double m_sampleLength;
    double m_borderSize;
    double m_spacing;
    wxgLineStyle m_border;
    wxgLabel m_format;
    wxgLabel m_title;
};

} // namespace wxgChart
