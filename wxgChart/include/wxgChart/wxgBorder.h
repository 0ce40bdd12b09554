#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxgLayer.h"

namespace wxgChart {

// An empty strip of the given thickness along one side of the chart; it pushes the plot area
// inward and draws nothing.
class WXGCHART_API wxgBorder : public wxgLayer {
public:
    wxgBorder(int alignment, double size);

    // Turns the alignment into a stack along its side, expanded across, and takes the thickness.
    void Prepare(cairo_t* cr, wxgChartImage* image) override;
    void Paint(cairo_t* cr, wxgChartImage* image) override;

protected:
    double m_size;
};

} // namespace wxgChart
