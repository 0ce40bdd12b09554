#pragma once

#include "wxgChart/Export.h"

#include <cairo.h>

namespace wxgChart {

// Clips a context to a rectangle for the lifetime of the scope; leaving it removes every clip.
class WXGCHART_API wxgChartAreaClipping {
public:
    wxgChartAreaClipping(cairo_t* cr, double x, double y, double w, double h);
    ~wxgChartAreaClipping();
    wxgChartAreaClipping(const wxgChartAreaClipping&) = delete;
    wxgChartAreaClipping& operator=(const wxgChartAreaClipping&) = delete;

private:
    cairo_t* m_cr;
};

} // namespace wxgChart
