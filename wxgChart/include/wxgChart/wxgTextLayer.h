#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxgLabel.h"
#include "wxgChart/wxgLayer.h"

#include <wx/colour.h>

namespace wxgChart {

// A text, measured in Prepare and drawn centred in the layer's rectangle.
class WXGCHART_API wxgTextLayer : public wxgLayer {
public:
    // The layer's font becomes `font` unless that is empty.
    wxgTextLayer(const wxString& text, const wxString& font = wxString(), wxColour colour = wxColour());
    wxgTextLayer(const wxgLabel& label, const wxString& font = wxString(), wxColour colour = wxColour());

    wxgLabel GetText() const { return m_label; }
    wxgLabel& Text() { return m_label; }
    wxgTextLayer& SetText(const wxgLabel& label);
    wxgTextLayer& SetText(const wxString& text);

    wxColour GetColor() const { return m_colour; }
    wxColour& Color() { return m_colour; }
    wxgTextLayer& SetColor(const wxColour& colour);

    void Prepare(cairo_t* cr, wxgChartImage* image) override;
    void Paint(cairo_t* cr, wxgChartImage* image) override;

protected:
    wxgLabel m_label;
    wxColour m_colour;
};

// The chart's title: a text layer stacked at the top across the chart.
class WXGCHART_API wxgTitleLayer : public wxgTextLayer {
public:
    wxgTitleLayer(const wxString& text, const wxString& font = wxString(), wxColour colour = wxColour());
};

} // namespace wxgChart
