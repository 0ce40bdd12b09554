#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Plot/PlotWindow.h"

#include <vector>
#include <wx/font.h>

namespace wxQZ {

// A plot window that measures the full width at half maximum of every curve and marks it: two
// arrows pointing inward at the half-maximum crossings, and in the upper right corner one line
// of text per curve with the width, in the curve's colour.
class WXQZ_API FWHMPlotWindow : public PlotWindow {
public:
    // The result for one curve.
    struct FWHM {
        // The curve has more than two points.
        bool valid = false;
        double left = 0;
        double right = 0;
        // Half of the curve's largest y, in the units the curve is plotted in.
        double height = 0;
    };

    FWHMPlotWindow();
    FWHMPlotWindow(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, int style = 0, const wxString& name = "PlotWindow");
    ~FWHMPlotWindow() override;

    void SetEnableFWHM(bool enable) { m_fwhmEnabled = enable; }
    bool isFWHMEnabled() const { return m_fwhmEnabled; }
    // A format with one floating-point conversion, applied to the width.
    void SetFWHMFormat(const wxString& format) { m_fwhmFormat = format; }
    void setFWHMFont(const wxFont& font) { m_fwhmFont = font; }

    // The half-maximum level is half the largest y, measured from zero. Each edge is the
    // outermost crossing of that level on its side, interpolated between the samples around
    // it; where a side has no crossing (the peak at an end, or the outermost sample already
    // above the level) the edge is the x of the outermost sample on that side. Points that
    // are missing or not numbers are skipped.
    static FWHM GetFWHM(PlotCurve* curve);
    // One result per curve, in curve order; a curve on a logarithmic axis is measured on
    // log10(y).
    std::vector<FWHM> determineFwhmForAllCurves();
    void paintFwhmArrows(wxDC& dc, PlotCurve* curve, const FWHM& fwhm);
    // One text line right-aligned at x with its top at y; returns the height it used.
    int paintFwhmText(wxDC& dc, int x, int y, double value, const wxColour& colour);
    void paintFwhmForAllCurves(wxDC& dc, int x, int y, const std::vector<FWHM>& fwhms);

    void DoPaint(wxDC& dc, int x, int y, int w, int h) override;

    bool m_fwhmEnabled = true;
    wxString m_fwhmFormat;
    // While it is not valid the device context's font is used.
    wxFont m_fwhmFont;
};

// A FWHM plot window that, while its x axis is automatic, shows the union of the curves' FWHM
// intervals widened on each side by half of m_fwhmScaling times the largest width.
class WXQZ_API AutoFWHMPlotWindow : public FWHMPlotWindow {
public:
    AutoFWHMPlotWindow();
    AutoFWHMPlotWindow(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, int style = 0, const wxString& name = "PlotWindow");
    ~AutoFWHMPlotWindow() override;

    // 0 turns the automatic x range off.
    void SetFWHMScaling(double scaling) { m_fwhmScaling = scaling; }
    // Recomputes m_fwhms and the union fields.
    void updateFwhm();
    // Sets the x range from the union fields, when there is a valid result.
    void autoScale();

    void DoPaint(wxDC& dc, int x, int y, int w, int h) override;

    std::vector<FWHMPlotWindow::FWHM> m_fwhms;
    bool m_fwhmValid = false;
    double m_fwhmLeft = 0;
    double m_fwhmRight = 0;
    double m_fwhmWidth = 0;
    double m_fwhmScaling = 3.0;
};

} // namespace wxQZ
