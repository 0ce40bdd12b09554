/*
 * Clips a cairo context to one rectangle until the object is destroyed, which lifts any outer clip
 * as well.
 */
#include "wxgChart/wxgChartAreaClipping.h"

namespace wxgChart {

wxgChartAreaClipping::wxgChartAreaClipping(cairo_t* cr, double x, double y, double w, double h)
    : m_cr(cr)
{
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
}

wxgChartAreaClipping::~wxgChartAreaClipping()
{
    cairo_reset_clip(m_cr);
}

} // namespace wxgChart
