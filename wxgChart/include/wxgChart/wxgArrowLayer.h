#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxgLayer.h"
#include "wxgChart/wxgLineStyle.h"
#include "wxgChart/wxgPathSink.h"

namespace wxgChart {

class wxgAxisLayer;

// The path of an arrow from (x1, y1) to (x2, y2) in pixels: the shaft up to the head, then the
// outline of a triangular head `head` long and as wide, its point at (x2, y2). Without head
// (0) just the shaft. The caller fills and strokes.
WXGCHART_API void ArrowPath(wxgPathSink& sink, double x1, double y1, double x2, double y2, double head);

// An arrow from one point to another in data units; an unbound axis leaves its coordinate in
// device pixels. The head is a filled triangle of head size in length and width.
class WXGCHART_API wxgArrowLayer : public wxgLayer {
public:
    wxgArrowLayer(double x1, double y1, double x2, double y2, wxgAxisLayer* xAxis = nullptr,
        wxgAxisLayer* yAxis = nullptr);

    wxgLineStyle& LineStyle() { return m_lineStyle; }
    wxgLineStyle GetLineStyle() const { return m_lineStyle; }
    wxgArrowLayer& SetLineStyle(const wxgLineStyle& style);

    double GetHeadSize() const { return m_headSize; }
    double& HeadSize() { return m_headSize; }
    wxgArrowLayer& SetHeadSize(double size);

    void SetPosition(double x1, double y1, double x2, double y2);
    void SetAxes(wxgAxisLayer* xAxis, wxgAxisLayer* yAxis);

    void Paint(cairo_t* cr, wxgChartImage* image) override;

protected:
    double m_x1;
    double m_y1;
    double m_x2;
    double m_y2;
    wxgAxisLayer* m_xAxis;
    wxgAxisLayer* m_yAxis;
    wxgLineStyle m_lineStyle;
    double m_headSize;
};

} // namespace wxgChart
