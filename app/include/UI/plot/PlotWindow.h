#pragma once

#include <wxgChart/wxgChartWindow.h>

namespace wxgChart {

class wxgTextLayer;
class wxgYAxisLayer;

// The program's chart window for plain x-y charts: it makes its axes and its centred text
// in one style ("Arial,bold,12"), relabels them on later calls instead of adding more,
// and colours its curves from a cycle of three colours and four pen styles.
class PlotWindow : public wxgChartWindow {
public:
    PlotWindow();
    PlotWindow(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, int style = 0, const wxString& name = wxPanelNameStr);

    // Every layer goes; the next setter makes a fresh one.
    void ClearAll();
    long GetDataCount() const { return wxgChartImage::GetDataCount(); }
    wxgDataLayer* GetData(long i) { return wxgChartImage::GetData(i); }
    // Removes and deletes a layer, then restyles the curves by their new positions.
    void RemoveData(long i);
    void RemoveLayer(wxgLayer* layer);
    // Curve i gets colour i mod 3 (red, blue, dark green) and pen style i mod 4 (solid,
    // dashed, dotted, dash-dot).
    void UpdateLineStyles();
    // Lays out anew and repaints.
    void Redraw();

    // The axes this window made; null before the first SetYLabel or SetY2Label and after
    // the image lost them.
    wxgYAxisLayer* GetYAxisLayer();
    wxgYAxisLayer* GetY2AxisLayer();
    wxgTextLayer* GetCentreTextLayer();

    void SetXLabel(const wxString& text);
    void SetYLabel(const wxString& text);
    void SetY2Label(const wxString& text);
    // Red text in the middle of the chart, outside the stacking of the other layers.
    void SetCentreText(const wxString& text);

private:
    // Drops the remembered layers that the image no longer holds.
    void ForgetRemoved();
    wxgYAxisLayer* MakeYAxis(const wxString& text, bool right);

    wxgTextLayer* m_text = nullptr;
    wxgYAxisLayer* m_yAxis = nullptr;
    wxgYAxisLayer* m_y2Axis = nullptr;
};

} // namespace wxgChart
