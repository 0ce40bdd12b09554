#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxgLayer.h"

#include <wx/colour.h>

namespace wxgChart {

class wxgAxisLayer;

// A rectangle in data units filled with a colour (alpha used), cut to the plot area; an unbound
// axis leaves its coordinates in device pixels.
class WXGCHART_API wxgBackgroundRegionLayer : public wxgLayer {
public:
    // Two opposite corners.
    struct TsBox {
        double x1;
        double y1;
        double x2;
        double y2;
    };

    explicit wxgBackgroundRegionLayer(wxColour colour);
    wxgBackgroundRegionLayer(double x1, double y1, double x2, double y2, wxColour colour);

    // Each pair of corners is put in increasing order.
    wxgBackgroundRegionLayer& SetRegion(double x1, double y1, double x2, double y2);
    TsBox GetRegion() const { return m_region; }
    wxColour GetColor() const { return m_colour; }
    wxgBackgroundRegionLayer& SetColor(const wxColour& colour);
    wxgBackgroundRegionLayer& SetXAxis(const wxgAxisLayer* axis);
    wxgBackgroundRegionLayer& SetYAxis(const wxgAxisLayer* axis);

    static TsBox& MakeValid(TsBox& box);
    // Strictly positive width and height.
    static bool IsValid(const TsBox& box);
    static TsBox GetIntersection(const TsBox& a, const TsBox& b);

    // The region with each pair mapped through its axis, where one is bound.
    TsBox getCoordBox() const;

    void Paint(cairo_t* cr, wxgChartImage* image) override;

protected:
    TsBox m_region;
    wxColour m_colour;
    const wxgAxisLayer* m_xAxis;
    const wxgAxisLayer* m_yAxis;
};

} // namespace wxgChart
