/*
 * Draws a grid of values as a coloured image. Paint picks the cells that the axes' ranges touch,
 * colours one pixel per cell and lets cairo scale the image onto the plot area. Range turns values
 * into cell indices and clamps them, so a value outside the grid picks its nearest edge cell. The
 * preferred ranges come from the same two grids, which are refreshed through GetDataAxes before
 * use.
 */
#include "wxgChart/wxgDataMapLayer.h"

#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgChartImage.h"

#include <cmath>
#include <memory>
#include <resonara/Numbers.h>
#include <vector>
#include <wx/debug.h>

namespace wxgChart {

namespace {

// Clamps a fractional index before it becomes an integer, so no value (NaN, infinite, huge) is
// ever converted outside the range of long.
long ClampIndex(double i, long count)
{
    // Written as a negation so that NaN, for which i > 0 is false, also gives 0.
    if (!(i > 0))
        return 0;
    if (i >= static_cast<double>(count - 1))
        return count > 0 ? count - 1 : 0;
    return static_cast<long>(i);
}

unsigned char Channel(double t)
{
    // NaN takes this exit too, such as the square root of a negative value, and never reaches the
    // cast.
    if (!(t >= 0))
        return 0;
    if (t > 1)
        return 255;
    return static_cast<unsigned char>(t * 255);
}

} // namespace

void wxgDataMapLayer::Range::setFromRange(double first, double last, long n)
{
    start = first;
    count = n;
    // n points span n - 1 steps: 0 to 10 with 11 points gives a step of 1.
    step = (last - first) / (n - 1);
}

long wxgDataMapLayer::Range::bound_index(long i) const
{
    if (i < 0)
        return 0;
    if (i > count - 1)
        return count > 0 ? count - 1 : 0;
    return i;
}

long wxgDataMapLayer::Range::index(double v) const
{
    return ClampIndex(std::round((v - start) / step), count);
}

// With start 0 and step 1, the value 2.3 gives 2 here and 3 from ceil_index.
long wxgDataMapLayer::Range::floor_index(double v) const
{
    return ClampIndex(std::floor((v - start) / step), count);
}

long wxgDataMapLayer::Range::ceil_index(double v) const
{
    return ClampIndex(std::ceil((v - start) / step), count);
}

wxgDataMapLayer::wxgDataMapLayer(const wxString& title)
    : wxgDataLayer(title)
{
}

void wxgDataMapLayer::RewindData()
{
}

bool wxgDataMapLayer::GetNextData(double&, double&)
{
    return false;
}

void wxgDataMapLayer::GetDataAxes(Range& x, Range& y)
{
    x = m_xgrid;
    y = m_ygrid;
}

bool wxgDataMapLayer::PreferedRange(const Range& grid, double& min, double& max, bool log)
{
    min = grid.start;
    // A log axis cannot begin at or below 0, so the step takes the place of the start: start 0,
    // step 0.5 and count 5 give 0.5 to 2.
    if (log && min <= 0)
        min = grid.step;
    max = grid.start + (grid.count - 1) * grid.step;
    if (max < min)
        min = max = NaN;
    return false;
}

bool wxgDataMapLayer::GetPreferedXRange(double& min, double& max, bool log)
{
    GetDataAxes(m_xgrid, m_ygrid);
    return PreferedRange(m_xgrid, min, max, log);
}

bool wxgDataMapLayer::GetPreferedYRange(double, double, double& min, double& max, bool log)
{
    GetDataAxes(m_xgrid, m_ygrid);
    return PreferedRange(m_ygrid, min, max, log);
}

void wxgDataMapLayer::ColourFromValue(double v, unsigned char* rgb)
{
    // ARGB32 lies in little-endian memory as blue, green, red, alpha. The value 0.25 gives red
    // 127, green 3 and blue 255.
    rgb[2] = Channel(std::sqrt(v));
    rgb[1] = Channel(v * v * v);
    rgb[0] = Channel(std::sin(2 * Numbers::Pi * v));
}

void wxgDataMapLayer::Paint(cairo_t* cr, wxgChartImage* image)
{
    wxCHECK_RET(m_xaxis && m_yaxis, "m_xaxis && m_yaxis");
    GetDataAxes(m_xgrid, m_ygrid);
    if (!m_xgrid.valid() || !m_ygrid.valid())
        return;
    double min = 0, max = 0;
    m_xaxis->GetAutoRange(min, max);
    // Rounded outwards, so that cells only partly inside the range are drawn as well.
    const long firstColumn = m_xgrid.floor_index(min);
    const long lastColumn = m_xgrid.ceil_index(max);
    m_yaxis->GetAutoRange(min, max);
    const long firstRow = m_ygrid.floor_index(min);
    const long lastRow = m_ygrid.ceil_index(max);
    if (lastColumn < firstColumn || lastRow < firstRow)
        return;
    const long width = lastColumn - firstColumn + 1;
    const long height = lastRow - firstRow + 1;
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, static_cast<int>(width));
    if (width > 32767 || height > 32767 || stride <= 0)
        return;

    image->GetPlotArea(&m_x, &m_y, &m_width, &m_height);
    cairo_save(cr);
    cairo_rectangle(cr, m_x, m_y, m_width, m_height);
    cairo_clip(cr);

    // Zero alpha is transparent, so a cell skipped for NaN lets the background show through.
    std::vector<unsigned char> pixels(static_cast<size_t>(stride) * height, 0);
    for (long row = firstRow; row <= lastRow; ++row) {
        unsigned char* p = pixels.data() + static_cast<size_t>(row - firstRow) * stride;
        for (long column = firstColumn; column <= lastColumn; ++column, p += 4) {
            const double v = GetMapValue(column, row);
            if (std::isnan(v))
                continue;
            ColourFromValue(v, p);
            p[3] = 255;
        }
    }
    // The surface uses the buffer without copying it. Declared after pixels, it is destroyed
    // first.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create_for_data(
            pixels.data(), CAIRO_FORMAT_ARGB32, static_cast<int>(width), static_cast<int>(height), stride),
        cairo_surface_destroy);
    // The origin goes to the first cell's grid point, in chart units, hence before the scaling.
    cairo_translate(cr, m_xaxis->ToCoord(m_xgrid.get(firstColumn)), m_yaxis->ToCoord(m_ygrid.get(firstRow)));
    cairo_scale(
        cr, m_xaxis->GetDiscretization() * m_xgrid.step, m_yaxis->GetDiscretization() * -m_ygrid.step);
    // Half a pixel back puts the centre of the first cell, not its corner, on its grid point.
    cairo_set_source_surface(cr, surface.get(), -0.5, -0.5);
    // Each cell keeps its own colour up to its edges instead of blending into its neighbours.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

} // namespace wxgChart
