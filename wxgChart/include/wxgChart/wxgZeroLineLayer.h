#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxgLayer.h"
#include "wxgChart/wxgLineStyle.h"

namespace wxgChart {

class wxgAxisLayer;

// A reference line across the plot area at one value of an axis; 0 on a logarithmic axis is
// drawn at 1. Without an axis nothing is drawn.
class WXGCHART_API wxgZeroLineLayer : public wxgLayer {
public:
    wxgZeroLineLayer(wxgAxisLayer* axis, double value = 0);

    wxgLineStyle& LineStyle() { return m_lineStyle; }
    wxgLineStyle GetLineStyle() const { return m_lineStyle; }
    wxgZeroLineLayer& SetLineStyle(const wxgLineStyle& style);

    void Paint(cairo_t* cr, wxgChartImage* image) override;

protected:
    wxgAxisLayer* m_axis;
    double m_value;
    wxgLineStyle m_lineStyle;
};

} // namespace wxgChart
