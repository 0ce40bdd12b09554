/*
 * Holds the layers of a chart, binds data layers to axes, lays everything out and paints it. The
 * image owns its layers through one list, whose order decides both stacking and painting; the
 * lists of axes and data point into it and have to be kept in step. OnPaint runs Layout when the
 * size differs from the last one laid out, and setting the stored height to 0 forces that. Layout
 * computes the axes first, x before y, then stacks the layers around the plot, and does so a
 * second time if tick labels need more room.
 */
#include "wxgChart/wxgChartImage.h"

#include "wxgChart/wxgAxisLayer.h"
#include "wxgChart/wxgDataLayer.h"
#include "wxgChart/wxgPixelTiles.h"
#include "wxgChart/wxgTextLayer.h"

#include <algorithm>
#include <cmath>
#include <wx/debug.h>

namespace wxgChart {

namespace {

// A side that is to be stretched is NaN, and adding it would make every later edge NaN as well.
double OrZero(double v)
{
    return std::isnan(v) ? 0 : v;
}

} // namespace

namespace {

// The sides of the plot, in the order of wxgInsets.
enum Side { Left, Top, Right, Bottom };

// The side a layer is stacked on in one direction, or -1.
int StackSide(int alignment, bool horizontal)
{
    if (horizontal)
        return (alignment & wxgLayer::StackLeft) ? Left : (alignment & wxgLayer::StackRight) ? Right : -1;
    return (alignment & wxgLayer::StackTop) ? Top : (alignment & wxgLayer::StackBottom) ? Bottom : -1;
}

// The caller has to sort out -1 first, because the default branch would take it for the bottom.
double& SideOf(wxgInsets& insets, int side)
{
    switch (side) {
    case Left:
        return insets.left;
    case Top:
        return insets.top;
    case Right:
        return insets.right;
    default:
        return insets.bottom;
    }
}

bool IsAxis(const wxgLayer* layer)
{
    return dynamic_cast<const wxgAxisLayer*>(layer) != nullptr;
}

} // namespace

// Places the layers from the outside in and returns what is left for the plot. Stacked layers use
// up space in list order: with a border of 5, left layers of 30 and 20 land at 5 and 35, and the
// plot starts at 55. The other alignments take no space from the plot.
wxgRect LayoutLayers(
    const std::vector<wxgLayer*>& layers, double width, double height, double border, const wxgInsets& room)
{
    const wxgLayer* innermost[4] = {};
    for (const wxgLayer* layer : layers)
        for (bool horizontal : { true, false }) {
            const int side = StackSide(layer->GetAlignment(), horizontal);
            if (side >= 0)
                innermost[side] = layer;
        }
    // Extra room goes next to the border, which moves the whole stack on that side inwards. Where
    // the innermost layer is no axis, the room goes between that layer and the plot, as labels
    // would otherwise run into it.
    wxgInsets outer = room, inner;
    for (int side = Left; side <= Bottom; ++side)
        if (innermost[side] && !IsAxis(innermost[side]))
            std::swap(SideOf(outer, side), SideOf(inner, side));
    double left = border + outer.left, right = width - border - outer.right, top = border + outer.top,
           bottom = height - border - outer.bottom;
    for (wxgLayer* layer : layers) {
        const int a = layer->GetAlignment();
        // A layer without alignment keeps the rectangle it has.
        if (a == 0)
            continue;
        double x = 0, y = 0, w = 0, h = 0;
        layer->GetRect(x, y, w, h);
        const double w0 = OrZero(w), h0 = OrZero(h);
        if (a & wxgLayer::StackLeft) {
            x = left;
            left += w0;
        } else if (a & wxgLayer::StackRight) {
            // The edge moves before it is used, since x is the left side of the layer.
            right -= w0;
            x = right;
        } else if (a & wxgLayer::AtLeftBorder) {
            x = border;
        } else if (a & wxgLayer::AtRightBorder) {
            x = width - w0 - border;
        } else if (a & wxgLayer::CentreHorizontal) {
            x = (width - w0) / 2;
        } else if ((a & wxgLayer::ExpandHorizontal) || std::isnan(w)) {
            x = border;
            w = width - 2 * border;
        }
        if (a & wxgLayer::StackTop) {
            y = top;
            top += h0;
        } else if (a & wxgLayer::StackBottom) {
            bottom -= h0;
            y = bottom;
        } else if (a & wxgLayer::AtCurrentTop) {
            // Takes the edge as it stands at this place in the list, so layers stacked later do
            // not push it further in.
            y = top;
        } else if (a & wxgLayer::AtCurrentBottom) {
            y = bottom - h0;
        } else if (a & wxgLayer::CentreVertical) {
            y = (height - h0) / 2;
        } else if ((a & wxgLayer::ExpandVertical) || std::isnan(h)) {
            y = border;
            h = height - 2 * border;
        }
        layer->SetRect(x, y, w, h);
    }
    left += inner.left;
    right -= inner.right;
    top += inner.top;
    bottom -= inner.bottom;
    wxgRect plot;
    plot.x = left;
    plot.y = top;
    // In an image too small for its layers the edges cross; the plot is then empty and not
    // negative.
    plot.w = std::max(0.0, right - left);
    plot.h = std::max(0.0, bottom - top);
    return plot;
}

// Tells how much room tick labels need beyond what is free, side by side; zero means that they
// fit. Labels of x axes stick out to the left and right, those of y axes to the top and bottom.
wxgInsets LabelRoom(cairo_t* cr, const std::vector<wxgLayer*>& layers, const std::vector<wxgAxisLayer*>& xAxes,
    const std::vector<wxgAxisLayer*>& yAxes, const wxgRect& plot, double width, double height, double border)
{
    // How far the labels may reach beyond each side: up to the border, or to the nearest
    // layer stacked there that is no axis.
    wxgInsets free { plot.x - border, plot.y - border, width - border - plot.x - plot.w,
        height - border - plot.y - plot.h };
    for (const wxgLayer* layer : layers) {
        if (IsAxis(layer))
            continue;
        double x = 0, y = 0, w = 0, h = 0;
        layer->GetRect(x, y, w, h);
        for (bool horizontal : { true, false }) {
            const int side = StackSide(layer->GetAlignment(), horizontal);
            if (side < 0)
                continue;
            const double gap = side == Left ? plot.x - (x + w)
                : side == Top               ? plot.y - (y + h)
                : side == Right             ? x - (plot.x + plot.w)
                                            : y - (plot.y + plot.h);
            SideOf(free, side) = std::min(SideOf(free, side), std::max(0.0, gap));
        }
    }
    wxgInsets room;
    // A reach of 20 with 5 free asks for 15, and the axis that asks for most decides.
    const auto need = [](double& side, double reach, double space) { side = std::max(side, reach - space); };
    for (wxgAxisLayer* axis : xAxes) {
        const std::pair<double, double> reach = axis->LabelOverhang(cr, plot.w);
        need(room.left, reach.first, free.left);
        need(room.right, reach.second, free.right);
    }
    for (wxgAxisLayer* axis : yAxes) {
        const std::pair<double, double> reach = axis->LabelOverhang(cr, plot.h);
        need(room.top, reach.first, free.top);
        need(room.bottom, reach.second, free.bottom);
    }
    return room;
}

// m_frontEnd is the index of the last layer in the front block, -1 when there is none; m_insertAt
// is the index at which an ordinary layer goes in. The size 0 makes the first paint lay out the
// chart.
wxgChartImage::wxgChartImage()
    : m_frontEnd(-1)
    , m_insertAt(0)
    , m_title(nullptr)
    , m_border(0)
    , m_laidOutWidth(0)
    , m_laidOutHeight(0)
    , m_plotX(0)
    , m_plotY(0)
    , m_plotW(0)
    , m_plotH(0)
{
}

wxgChartImage::~wxgChartImage()
{
    for (wxgLayer* layer : m_layers)
        delete layer;
}

// Takes ownership of the layer. A title or a negative position joins the block at the front, which
// is painted first. Position 0 goes in at m_insertAt and moves it on; a positive position goes in
// there without moving it, so later layers come before it. Adding a title, A at 0, B at 1 and C at
// 0 gives title, A, C, B.
void wxgChartImage::DoAddLayer(wxgLayer* layer, int position)
{
    if (!layer)
        return;
    // The chart is laid out anew; what each data layer scanned of its own points holds
    // still. Forgetting it at every layer added made a plot of thousands of curves take
    // the square of their number to build.
    m_laidOutHeight = 0;
    auto* title = dynamic_cast<wxgTitleLayer*>(layer);
    if (auto* data = dynamic_cast<wxgDataLayer*>(layer))
        AddDataLayer(data);
    else if (auto* x = dynamic_cast<wxgXAxisLayer*>(layer))
        m_xaxes.push_back(AxisInfo { x, {} });
    else if (auto* y = dynamic_cast<wxgYAxisLayer*>(layer))
        m_yaxes.push_back(AxisInfo { y, {} });
    else if (title && !m_title)
        m_title = title;

    if (title || position < 0) {
        ++m_frontEnd;
        m_layers.insert(m_layers.begin() + m_frontEnd, layer);
        // The ordinary layers moved one place back.
        ++m_insertAt;
    } else {
        m_layers.insert(m_layers.begin() + std::min<size_t>(m_insertAt, m_layers.size()), layer);
        if (position == 0)
            ++m_insertAt;
    }
}

// Binds the layer to the first axis of each direction and makes an axis on the left or at the
// bottom where there is none. This runs before DoAddLayer inserts the data layer itself, so new
// axes already have their place in the list.
void wxgChartImage::AddDataLayer(wxgDataLayer* layer)
{
    if (m_yaxes.empty())
        DoAddLayer(new wxgYAxisLayer(wxString(), false), 0);
    wxgAxisLayer* y = m_yaxes.front().axis;
    if (m_xaxes.empty())
        DoAddLayer(new wxgXAxisLayer(wxString(), false), 0);
    wxgAxisLayer* x = m_xaxes.front().axis;
    SetAxes(layer, x, y);
    m_data.push_back(DataInfo { layer });
}

// Moves a data layer from its present axes to the given ones and keeps the axes' lists in step
// with the pointers in the layer. Null takes it off an axis.
void wxgChartImage::SetAxes(wxgDataLayer* layer, wxgAxisLayer* x, wxgAxisLayer* y)
{
    wxCHECK_RET(layer, "layer");
    auto rebind = [this](wxgDataLayer* data, wxgAxisLayer*& current, wxgAxisLayer* next,
                      std::vector<AxisInfo>& list) {
        if (next == current)
            return;
        if (current) {
            auto info = FindAxis(list, current);
            if (info != list.end()) {
                auto i = std::find(info->data.begin(), info->data.end(), data);
                wxASSERT_MSG(i != info->data.end(), "i != x->data.end()");
                if (i != info->data.end())
                    info->data.erase(i);
            }
        }
        // Cleared before the new axis is looked up: if that axis is not in this image, the check
        // leaves the lambda and the layer ends up with no axis in that direction.
        current = nullptr;
        if (next) {
            auto info = FindAxis(list, next);
            wxCHECK_RET(info != list.end(), "x != m_xaxes.end()");
            info->data.push_back(data);
            current = next;
        }
    };
    rebind(layer, layer->m_xaxis, x, m_xaxes);
    rebind(layer, layer->m_yaxis, y, m_yaxes);
}

std::vector<wxgChartImage::DataInfo>::iterator wxgChartImage::FindData(wxgDataLayer* layer)
{
    return std::find_if(
        m_data.begin(), m_data.end(), [layer](const DataInfo& d) { return d.layer == layer; });
}

std::vector<wxgChartImage::AxisInfo>::iterator wxgChartImage::FindAxis(
    std::vector<AxisInfo>& list, wxgAxisLayer* axis)
{
    return std::find_if(list.begin(), list.end(), [axis](const AxisInfo& a) { return a.axis == axis; });
}

void wxgChartImage::ForgetIndex(long index)
{
    if (index <= m_frontEnd)
        --m_frontEnd;
    else if (index < m_insertAt)
        --m_insertAt;
}

// Takes a layer out and deletes it, so the caller's pointer is dead afterwards. Removing an axis
// also removes and deletes the data layers bound to it. Null and layers that are not in this image
// are ignored.
void wxgChartImage::RemoveLayer(wxgLayer* layer)
{
    if (!layer)
        return;
    auto at = std::find(m_layers.begin(), m_layers.end(), layer);
    if (at == m_layers.end())
        return;
    if (auto* data = dynamic_cast<wxgDataLayer*>(layer)) {
        SetAxes(data, nullptr, nullptr);
        auto entry = FindData(data);
        if (entry != m_data.end())
            m_data.erase(entry);
    } else if (auto* axis = dynamic_cast<wxgAxisLayer*>(layer)) {
        std::vector<AxisInfo>& list = dynamic_cast<wxgXAxisLayer*>(axis) ? m_xaxes : m_yaxes;
        auto info = FindAxis(list, axis);
        if (info != list.end()) {
            // Removing a data layer changes this axis' list; take a copy first.
            const std::vector<wxgDataLayer*> bound = info->data;
            for (wxgDataLayer* data : bound)
                RemoveLayer(data);
            list.erase(FindAxis(list, axis));
        }
    } else if (layer == m_title) {
        m_title = nullptr;
    }
    // Looked up again, because removing the data layers of an axis has changed the list and made
    // the earlier iterator invalid.
    at = std::find(m_layers.begin(), m_layers.end(), layer);
    ForgetIndex(static_cast<long>(at - m_layers.begin()));
    m_layers.erase(at);
    delete layer;
}

// Empties the lists in one go instead of unbinding layer by layer, which would search them each
// time. Axes and other layers stay.
void wxgChartImage::ClearDataLayers()
{
    // Has to come first, as it calls the data layers that are deleted below.
    Invalidate();
    for (AxisInfo& info : m_xaxes)
        info.data.clear();
    for (AxisInfo& info : m_yaxes)
        info.data.clear();
    m_data.clear();
    // Goes backwards, so that erasing does not shift the layers still to be visited.
    for (long i = static_cast<long>(m_layers.size()) - 1; i >= 0; --i) {
        if (auto* data = dynamic_cast<wxgDataLayer*>(m_layers[i])) {
            data->m_xaxis = data->m_yaxis = nullptr;
            ForgetIndex(i);
            m_layers.erase(m_layers.begin() + i);
            delete data;
        }
    }
}

void wxgChartImage::ClearAll()
{
    for (wxgLayer* layer : m_layers)
        delete layer;
    m_layers.clear();
    m_xaxes.clear();
    m_yaxes.clear();
    m_data.clear();
    m_title = nullptr;
    m_frontEnd = -1;
    m_insertAt = 0;
}

// For use when data has changed: the next paint lays out the chart again and the layers scan their
// points anew.
void wxgChartImage::Invalidate()
{
    m_laidOutHeight = 0;
    for (DataInfo& info : m_data)
        info.layer->ForgetScannedRange();
}

// Pointers that are null are skipped. While layers prepare themselves in Layout, the area is still
// the whole image.
void wxgChartImage::GetPlotArea(double* x, double* y, double* w, double* h) const
{
    if (x)
        *x = m_plotX;
    if (y)
        *y = m_plotY;
    if (w)
        *w = m_plotW;
    if (h)
        *h = m_plotH;
}

// Starts from NaN, which the axis takes as no limit found yet. Without any finite data the range
// becomes 0 to 1, or 1 to 10 on a logarithmic axis.
void wxgChartImage::GetRange(AxisInfo& info, bool alongY, double& min, double& max)
{
    min = max = wxgLayer::NaN;
    if (alongY)
        info.axis->DetermineYRange(info.data, min, max);
    else
        info.axis->DetermineXRange(info.data, min, max);
    if (std::isnan(min)) {
        wxASSERT_MSG(std::isnan(max), "a range without minimum has no maximum");
        const bool log = info.axis->IsLogScale();
        min = log ? 1 : 0;
        max = log ? 10 : 1;
    }
}

void wxgChartImage::GetXRange(AxisInfo& info, double& min, double& max)
{
    GetRange(info, false, min, max);
}

void wxgChartImage::GetYRange(AxisInfo& info, double& min, double& max)
{
    GetRange(info, true, min, max);
}

// Leaves behind the plot area, the rectangles of the layers and the size they were made for.
void wxgChartImage::Layout(cairo_t* cr, double width, double height)
{
    m_plotX = m_plotY = 0;
    m_plotW = width;
    m_plotH = height;
    for (wxgLayer* layer : m_layers)
        layer->Prepare(cr, this);
    // The y axes ask their data only for the points inside each layer's x range, so x comes first.
    for (int pass = 0; pass < 2; ++pass) {
        for (AxisInfo& info : pass == 0 ? m_xaxes : m_yaxes) {
            if (!info.axis)
                continue;
            double min = wxgLayer::NaN, max = wxgLayer::NaN;
            info.axis->GetRange(min, max);
            // With one side set by the user both are replaced by the data's limits here;
            // ComputeRange puts the user's side back in.
            if (std::isnan(min) || std::isnan(max))
                GetRange(info, pass == 1, min, max);
            info.axis->ComputeRange(min, max);
            // Measures the tick labels, so it has to follow ComputeRange.
            info.axis->PostPrepare(cr, this);
        }
    }
    wxgRect plot = LayoutLayers(m_layers, width, height, m_border);
    std::vector<wxgAxisLayer*> xAxes, yAxes;
    for (const AxisInfo& info : m_xaxes)
        if (info.axis)
            xAxes.push_back(info.axis);
    for (const AxisInfo& info : m_yaxes)
        if (info.axis)
            yAxes.push_back(info.axis);
    // How far labels stick out depends on the size of the plot, so it can be measured only after a
    // first layout. The second layout is not measured again.
    const wxgInsets room = LabelRoom(cr, m_layers, xAxes, yAxes, plot, width, height, m_border);
    if (room.left > 0 || room.top > 0 || room.right > 0 || room.bottom > 0)
        plot = LayoutLayers(m_layers, width, height, m_border, room);
    m_plotX = plot.x;
    m_plotY = plot.y;
    m_plotW = plot.w;
    m_plotH = plot.h;
    m_laidOutWidth = width;
    m_laidOutHeight = height;
}

// Fills the image with the source the caller has set on the context, then paints the layers in
// list order.
void wxgChartImage::OnPaint(cairo_t* cr, double width, double height)
{
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 10);
    if (!(width == m_laidOutWidth && height == m_laidOutHeight))
        Layout(cr, width, height);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // Smoothing the edges of a curve costs three times as much as drawing it: among
    // thousands, where each hides the next, it shows nothing and keeps a paint busy for
    // seconds.
    const bool sharp = m_data.size() > SmoothCurves;
    // Made for this paint only: a picture of 20000 x 15000 pixels has millions of tiles.
    wxgPixelTiles tiles;
    m_tiles = sharp ? &tiles : nullptr;
    // A layer whose paint fails leaves no pointer to them behind.
    struct Done {
        wxgPixelTiles*& tiles;
        ~Done() { tiles = nullptr; }
    } done { m_tiles };
    for (wxgLayer* layer : m_layers) {
        // An axis moves the origin while it paints and does not move it back, so each layer starts
        // from the caller's matrix.
        cairo_set_matrix(cr, &matrix);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        const bool data = sharp && dynamic_cast<wxgDataLayer*>(layer);
        if (data)
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        tiles.Open();
        layer->Paint(cr, this);
        tiles.Close();
        if (data)
            cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    }
    cairo_set_matrix(cr, &matrix);
}

// Changes the title layer that is there or adds one; DoAddLayer puts a title in the front block
// whatever its position.
void wxgChartImage::SetTitle(const wxString& text)
{
    if (m_title) {
        m_title->SetText(text);
        return;
    }
    DoAddLayer(new wxgTitleLayer(text, wxString(), wxColour()), 0);
}

wxString wxgChartImage::GetTitle() const
{
    return m_title ? m_title->GetText().m_text : wxString();
}

} // namespace wxgChart
