#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Plot/PlotWindow.h"
#include "wxQZ/Plot/PlotWindowConfig.h"

#include <wx/event.h>

namespace wxQZ {

// Sent by a limits window (with its id) when the user releases the mouse or loses the capture:
// the owner reads the new limits then.
wxDECLARE_EXPORTED_EVENT(WXQZ_API, wxEVT_LPW_LIMITS_CHANGED, wxCommandEvent);

// A plot window with two vertical limit lines, a lower and an upper x limit, that the user drags
// with the left mouse button to select an x interval. The lower limit never lies right of the
// upper one: dragging one past the other hands the drag over.
class WXQZ_API LimitsPlotWindow : public PlotWindowConfig<PlotWindow> {
public:
    LimitsPlotWindow();
    LimitsPlotWindow(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, int style = 0, const wxString& name = "LimitsPlotWindow");
    ~LimitsPlotWindow() override;

    double GetLowerLimit() const { return m_lowerLimit; }
    double GetUpperLimit() const { return m_upperLimit; }
    // No refresh; limits outside the x range move to its ends at the next paint.
    void SetLimits(double lower, double upper);

    void OnLeftClick(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftRelease(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);

    void DoPaint(wxDC& dc, int x, int y, int w, int h) override;

    double m_lowerLimit = -1.0;
    double m_upperLimit = -1.0;
    // 0: no drag; −1: the lower limit follows the mouse; 1: the upper one.
    int m_dragMode = 0;

private:
    // Whether the mouse is within the plot's height and within a pixel of the limit.
    bool IsOnLimit(const wxPoint& mouse, double limit) const;
    void EndDrag();

    wxDECLARE_DYNAMIC_CLASS(LimitsPlotWindow);
    wxDECLARE_EVENT_TABLE();
};

} // namespace wxQZ
