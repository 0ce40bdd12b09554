#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Plot/PlotAutoScale.h"
#include "wxQZ/Plot/PlotAxis.h"
#include "wxQZ/Plot/PlotLayout.h"

#include <memory>
#include <vector>
#include <wx/pen.h>
#include <wx/window.h>

class WXDLLIMPEXP_FWD_CORE wxDC;

namespace wxQZ {

class PlotCurve;

// The framework's own simple plot window: any number of curves against an x axis and up to two
// y axes, scaled automatically to the curves at every paint unless a range is fixed, with
// optional zero lines and a title, the value under the mouse as a tooltip, and the axis
// settings saved and restored as one line of text.
//
// Owners and subclasses read and write the m_ members directly. The window never refreshes
// itself when they change, except on resizing: whoever changes them calls Refresh.
class WXQZ_API PlotWindow : public wxWindow {
public:
    using AutoScaleInfo = PlotAutoScaleInfo;

    // A palette for owners who colour curves: red, blue, black, green and cyan pens.
    static constexpr int NCOLORS = 5;
    static const wxPen* const* const COLORS;

    PlotWindow();
    PlotWindow(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, int style = 0, const wxString& name = "PlotWindow");
    ~PlotWindow() override;

    void Create(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, int style = 0, const wxString& name = "PlotWindow");

    // Fix an axis at [min, max]: its automatic scaling goes off and its selector back to −1.
    void SetXRange(double min, double max);
    void SetYRange(double min, double max);
    void SetY2Range(double min, double max);
    // The axis' current range; after a paint the automatic or normalised one.
    void GetXRange(double& min, double& max) const;
    void GetYRange(double& min, double& max) const;
    void GetY2Range(double& min, double& max) const;
    void SetXCaption(const wxString& caption);
    void SetYCaption(const wxString& caption);
    void SetY2Caption(const wxString& caption);

    // Whether some curve uses the first y axis, and whether some uses the second.
    void HasCurvesAtY(bool& y, bool& y2) const;
    // The automatic ranges of the axes; changes nothing in the window. Any record may be null.
    void ComputeAutoScale(AutoScaleInfo* x, AutoScaleInfo* y, AutoScaleInfo* y2) const;
    // Gives the named axes their automatic ranges (an empty range becomes one unit wide),
    // leaving the automatic flags and selectors as they are.
    void Rescale(bool x, bool y, bool y2);

    // Reads axis settings written by SaveConfigString; false at an unknown item, with the items
    // before it applied.
    bool LoadConfigString(const wxString& text);
    wxString SaveConfigString() const;

    // Paints the whole plot into the rectangle (x, y, w, h) of any device context. Exceptions
    // end the painting with their text at the top left; they never leave this function.
    virtual void DoPaint(wxDC& dc, int x, int y, int w, int h);
    virtual void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouseMove(wxMouseEvent& event);

    // The tooltip for the mouse at `mouse`: its x and first-y value, or empty outside the plot
    // area or before the axes have been laid out.
    static wxString TooltipText(const PlotAxis& x, const PlotAxis& y, const wxPoint& mouse);

    std::vector<PlotCurve*> m_curves;
    bool m_autoX = true;
    bool m_autoY = true;
    bool m_autoY2 = true;
    int m_xAutoCurve = -1;
    int m_yAutoCurve = -1;
    int m_y2AutoCurve = -1;
    wxString m_title;
    wxPen m_zeroLinePen;
    bool m_yZeroLine = true;
    bool m_xZeroLine = true;
    bool m_logY = false;
    bool m_logY2 = false;
    std::unique_ptr<PlotAxis> m_xAxis;
    std::unique_ptr<PlotAxis> m_yAxis;
    std::unique_ptr<PlotAxis> m_y2Axis;
    // A refresh has been asked for since the last paint; subclasses use it to ask only once.
    bool m_refreshPending = false;
    bool m_painting = false;

private:
    void PaintPlot(wxDC& dc, int x, int y, int w, int h);
    void PaintZeroLines(wxDC& dc, bool yUsed, bool y2Used, int plotTop);
    void PaintCurves(wxDC& dc, const PlotRect& area);
    PlotScaleState ScaleState() const;

    wxDECLARE_DYNAMIC_CLASS(PlotWindow);
    wxDECLARE_EVENT_TABLE();
};

} // namespace wxQZ
