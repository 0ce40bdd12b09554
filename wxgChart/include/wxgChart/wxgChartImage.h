#pragma once

#include "wxgChart/Export.h"
#include "wxgChart/wxCairoImage.h"
#include "wxgChart/wxgLayer.h"

#include <cmath>
#include <cstddef>
#include <vector>
#include <wx/string.h>

namespace wxgChart {

class wxgAxisLayer;
class wxgDataLayer;
class wxgPixelTiles;
class wxgTitleLayer;

struct WXGCHART_API wxgRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

// Extra room on each side, between the border and the stacked layers.
struct WXGCHART_API wxgInsets {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// Places the layers with alignment flags around a central plot area on a width x height surface
// with the given border, in list order, storing each layer's rectangle; returns the plot area
// (never of negative size). Layers with alignment 0 keep their rectangles and take no space.
// On each side the plot keeps `room` more: between it and the layers stacked there when the
// innermost of them is no axis (an axis line stays on the plot's edge), else outside the stack.
WXGCHART_API wxgRect LayoutLayers(const std::vector<wxgLayer*>& layers, double width, double height,
    double border, const wxgInsets& room = wxgInsets());

// The room the tick labels of the axes need beyond the sides of `plot` on a width x height
// surface with the given border: labels at the ends of an axis are centred on their ticks and
// reach past the plot area, over the border and over other axes, which draw nothing there,
// but never over the other layers stacked on that side, as laid out now.
WXGCHART_API wxgInsets LabelRoom(cairo_t* cr, const std::vector<wxgLayer*>& layers,
    const std::vector<wxgAxisLayer*>& xAxes, const std::vector<wxgAxisLayer*>& yAxes, const wxgRect& plot,
    double width, double height, double border);

// One chart: an ordered list of layers that it owns, lays out and paints, with its x axes, y axes
// and data layers and which data layers are plotted against which axis.
class WXGCHART_API wxgChartImage : public wxCairoImage {
public:
    struct DataInfo {
        wxgDataLayer* layer;
    };
    struct AxisInfo {
        wxgAxisLayer* axis;
        std::vector<wxgDataLayer*> data;
    };

    wxgChartImage();
    ~wxgChartImage() override;
    wxgChartImage(const wxgChartImage&) = delete;
    wxgChartImage& operator=(const wxgChartImage&) = delete;

    // Adds a layer, which the image then owns; data layers get default axes when there are none.
    // Position 0 appends; a negative position joins the front group like a title.
    void DoAddLayer(wxgLayer* layer, int position = 0);
    void AddDataLayer(wxgDataLayer* layer);
    // Binds a data layer to an x and a y axis of this image (either may be null).
    void SetAxes(wxgDataLayer* layer, wxgAxisLayer* x, wxgAxisLayer* y);
    // Removes and deletes a layer of this image; an axis takes its data layers with it.
    void RemoveLayer(wxgLayer* layer);
    void ClearDataLayers();
    void ClearAll();

    long GetLayerCount() const { return static_cast<long>(m_layers.size()); }
    wxgLayer* GetLayer(long i) { return m_layers[i]; }
    long GetXAxisCount() const { return static_cast<long>(m_xaxes.size()); }
    wxgAxisLayer* GetXAxis(long i) { return m_xaxes[i].axis; }
    long GetYAxisCount() const { return static_cast<long>(m_yaxes.size()); }
    wxgAxisLayer* GetYAxis(long i) { return m_yaxes[i].axis; }
    long GetDataCount() const { return static_cast<long>(m_data.size()); }
    wxgDataLayer* GetData(long i) { return m_data[i].layer; }

    std::vector<DataInfo>::iterator FindData(wxgDataLayer* layer);
    std::vector<AxisInfo>::iterator FindAxis(std::vector<AxisInfo>& list, wxgAxisLayer* axis);

    void SetBorder(double border) { m_border = border; }
    double GetBorder() const { return m_border; }

    // The data or the set-up changed: the next OnPaint lays out again, scanning the data anew.
    // A new size alone lays out again with the ranges of the last scan.
    void Invalidate();
    void GetPlotArea(double* x, double* y, double* w, double* h) const;

    // Data range of one axis; 0 to 1 (1 to 10 on a logarithmic axis) without usable data.
    void GetXRange(AxisInfo& info, double& min, double& max);
    void GetYRange(AxisInfo& info, double& min, double& max);

    // Paints the layers in their order; a chart of more than SmoothCurves data layers draws
    // them without smoothing their edges.
    void OnPaint(cairo_t* cr, double width, double height) override;
    static constexpr std::size_t SmoothCurves = 1000;
    // While the layers of such a chart are painted, what their pixel sinks know of the image;
    // null otherwise.
    wxgPixelTiles* GetPixelTiles() { return m_tiles; }

    void SetTitle(const wxString& text);
    wxString GetTitle() const;

    // The layers whose rectangles hold the point (edges included), in list order, then a null
    // entry when the plot area holds it; true when anything was found.
    template<class Container>
    bool GetLayersAt(double x, double y, Container& out)
    {
        out.clear();
        for (wxgLayer* layer : m_layers) {
            double lx = 0, ly = 0, lw = 0, lh = 0;
            layer->GetRect(lx, ly, lw, lh);
            if (Contains(lx, ly, lw, lh, x, y))
                out.push_back(layer);
        }
        if (Contains(m_plotX, m_plotY, m_plotW, m_plotH, x, y))
            out.push_back(nullptr);
        return !out.empty();
    }

protected:
    static bool Contains(double rx, double ry, double rw, double rh, double x, double y)
    {
        return x >= rx && x <= rx + rw && y >= ry && y <= ry + rh;
    }
    // Keeps the group counters in step when the layer at `index` leaves the list.
    void ForgetIndex(long index);
    void Layout(cairo_t* cr, double width, double height);
    void GetRange(AxisInfo& info, bool alongY, double& min, double& max);

    std::vector<wxgLayer*> m_layers;
    int m_frontEnd;
    int m_insertAt;
    wxgTitleLayer* m_title;
    double m_border;
    double m_laidOutWidth;
    double m_laidOutHeight;
    std::vector<DataInfo> m_data;
    std::vector<AxisInfo> m_xaxes;
    std::vector<AxisInfo> m_yaxes;
    double m_plotX;
    double m_plotY;
    double m_plotW;
    double m_plotH;
    wxgPixelTiles* m_tiles = nullptr;
};

} // namespace wxgChart
