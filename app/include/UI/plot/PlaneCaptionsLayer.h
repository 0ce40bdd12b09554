#pragma once

#include <wxgChart/wxgLabel.h>
#include <wxgChart/wxgLayer.h>

// The names of the beam plot's two halves, "sagittal" above the zero line and "tangential"
// below it, turned upright in a narrow column right of the plot area, where they cover no
// curve and no image of the strip.
class PlaneCaptionsLayer : public wxgChart::wxgLayer {
public:
    PlaneCaptionsLayer(const wxString& upper, const wxString& lower);

    const wxgChart::wxgLabel& GetUpper() const { return m_upper; }
    const wxgChart::wxgLabel& GetLower() const { return m_lower; }
    // The centres the captions were last drawn at, in chart pixels.
    void GetCentres(double& x, double& upperY, double& lowerY) const;

    void Prepare(cairo_t* cr, wxgChart::wxgChartImage* image) override;
    void Paint(cairo_t* cr, wxgChart::wxgChartImage* image) override;

private:
    wxgChart::wxgLabel m_upper;
    wxgChart::wxgLabel m_lower;
    double m_centreX;
    double m_upperY;
    double m_lowerY;
};
