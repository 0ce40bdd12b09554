#include "UI/plot/PlaneCaptionsLayer.h"

#include "UI/plot/PlotPlacement.h"

#include <algorithm>
#include <wxgChart/wxgAxisLayer.h>
#include <wxgChart/wxgChartImage.h>

namespace {

// Read from bottom to top on the right, as the library turns the label of a right axis.
constexpr double Upright = 90;
// Room between the captions and the plot area's edge.
constexpr double Gap = 4;

wxgChart::wxgLabel Caption(const wxString& text)
{
    return wxgChart::wxgLabel(
        text, Upright, wxgChart::wxgLayer::CentreHorizontal | wxgChart::wxgLayer::CentreVertical);
}

} // namespace

PlaneCaptionsLayer::PlaneCaptionsLayer(const wxString& upper, const wxString& lower)
    : m_upper(Caption(upper))
    , m_lower(Caption(lower))
    , m_centreX(NaN)
    , m_upperY(NaN)
    , m_lowerY(NaN)
{
    m_alignment = StackRight | ExpandVertical;
}

void PlaneCaptionsLayer::GetCentres(double& x, double& upperY, double& lowerY) const
{
    x = m_centreX;
    upperY = m_upperY;
    lowerY = m_lowerY;
}

void PlaneCaptionsLayer::Prepare(cairo_t* cr, wxgChart::wxgChartImage*)
{
    ApplyFont(cr);
    double uw = 0, uh = 0, lw = 0, lh = 0;
    m_upper.extents(cr, uw, uh);
    m_lower.extents(cr, lw, lh);
    m_width = std::max(uw, lw) + Gap;
}

void PlaneCaptionsLayer::Paint(cairo_t* cr, wxgChart::wxgChartImage* image)
{
    double px = 0, py = 0, pw = 0, ph = 0;
    image->GetPlotArea(&px, &py, &pw, &ph);
    ApplyFont(cr);
    double uw = 0, uh = 0, lw = 0, lh = 0;
    m_upper.extents(cr, uw, uh);
    m_lower.extents(cr, lw, lh);
    const wxgChart::wxgAxisLayer* axis = image->GetYAxisCount() > 0 ? image->GetYAxis(0) : nullptr;
    const double zero = axis ? axis->ToCoord(0) : NaN;
    // A logarithmic axis draws no values below the zero line, so no plane there.
    const bool upperShown = !axis || !axis->IsValueNaN(1);
    const bool lowerShown = !axis || !axis->IsValueNaN(-1);
    const std::pair<double, double> centres = HalfCentres(py, py + ph, zero, uh, lh, upperShown, lowerShown);
    m_centreX = m_x + Gap + (m_width - Gap) / 2;
    m_upperY = centres.first;
    m_lowerY = centres.second;
    cairo_set_source_rgb(cr, 0, 0, 0);
    if (upperShown)
        m_upper.plot(cr, m_centreX, m_upperY);
    if (lowerShown)
        m_lower.plot(cr, m_centreX, m_lowerY);
}
