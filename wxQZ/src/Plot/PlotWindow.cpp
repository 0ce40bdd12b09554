/*
 * Shows curves against one x axis and up to two y axes. Setters and config strings change ranges
 * and flags, and painting does the rest: OnPaint provides an off-screen bitmap, DoPaint catches
 * failures, and PaintPlot rescales automatic axes, computes ticks, lays out the axes and draws.
 * Since labels decide how much room the axes take, these steps depend on their order. Mouse moves
 * use the positions left by the last paint to show coordinates in a tooltip.
 */
#include "wxQZ/Plot/PlotWindow.h"

#include "Plot/PlotFormat.h"
#include "wxQZ/Plot/PlotCanvas.h"
#include "wxQZ/Plot/PlotConfigString.h"
#include "wxQZ/Plot/PlotCurve.h"
#include "wxQZ/Plot/PlotCurveDrawing.h"

#include <cfloat>
#include <cmath>
#include <limits>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/intl.h>

namespace wxQZ {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

const wxPen paletteRed(wxColour(255, 0, 0), 1, wxPENSTYLE_SOLID);
const wxPen paletteBlue(wxColour(0, 0, 255), 1, wxPENSTYLE_SOLID);
const wxPen paletteBlack(wxColour(0, 0, 0), 1, wxPENSTYLE_SOLID);
const wxPen paletteGreen(wxColour(0, 160, 0), 1, wxPENSTYLE_SOLID);
const wxPen paletteCyan(wxColour(0, 255, 255), 1, wxPENSTYLE_SOLID);
const wxPen* const palette[PlotWindow::NCOLORS]
    = { &paletteRed, &paletteBlue, &paletteBlack, &paletteGreen, &paletteCyan };

std::unique_ptr<PlotAxis> MakeAxis(unsigned int flags)
{
    auto axis = std::make_unique<PlotAxis>();
    axis->m_flags = flags;
    return axis;
}

void SetAxisRange(PlotAxis& axis, double min, double max)
{
    axis.m_min = min;
    axis.m_max = max;
    // The ticks and step still belong to the old range until ComputeStepSize runs.
    axis.m_valid = false;
}

// An axis admits a zero line when 0 lies within its range and is not already its first tick.
bool AdmitsZeroLine(const PlotAxis& axis)
{
    return axis.m_valid && axis.m_min <= DBL_EPSILON && axis.m_max >= -DBL_EPSILON && axis.m_firstTick != 0;
}

// Clears m_painting however the paint ends.
class PaintingFlag {
public:
    explicit PaintingFlag(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~PaintingFlag() { m_flag = false; }
    PaintingFlag(const PaintingFlag&) = delete;
    PaintingFlag& operator=(const PaintingFlag&) = delete;

private:
    bool& m_flag;
};

} // namespace

const wxPen* const* const PlotWindow::COLORS = palette;

wxIMPLEMENT_DYNAMIC_CLASS(PlotWindow, wxWindow);

// clang-format off
wxBEGIN_EVENT_TABLE(PlotWindow, wxWindow)
    EVT_PAINT(PlotWindow::OnPaint)
    EVT_SIZE(PlotWindow::OnSize)
    EVT_MOTION(PlotWindow::OnMouseMove)
wxEND_EVENT_TABLE();
// clang-format on

PlotWindow::PlotWindow()
    : m_zeroLinePen(wxColour(192, 192, 192), 1, wxPENSTYLE_LONG_DASH)
    , m_xAxis(MakeAxis(0))
    , m_yAxis(MakeAxis(PlotAxis::AXIS_VERTICAL))
    , m_y2Axis(MakeAxis(PlotAxis::AXIS_VERTICAL | PlotAxis::AXIS_OPPOSITE))
{
}

PlotWindow::PlotWindow(
    wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int style, const wxString& name)
    : PlotWindow()
{
    // The delegated constructor has already made the axes, so the object is complete before the
    // native window exists.
    Create(parent, id, pos, size, style, name);
}

PlotWindow::~PlotWindow()
{
    // Curves not marked as owned are left to whoever made them.
    for (PlotCurve* curve : m_curves)
        if (curve->m_owned)
            delete curve;
    m_curves.clear();
}

void PlotWindow::Create(
    wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int style, const wxString& name)
{
    m_painting = false;
    wxWindow::Create(parent, id, pos, size, style, name);
    // Tells wx not to erase the background first; OnPaint fills the whole client area, so erasing
    // would just flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

void PlotWindow::SetXRange(double min, double max)
{
    // With automatic scaling off, PaintPlot leaves the range as set here.
    m_autoX = false;
    m_xAutoCurve = -1;
    SetAxisRange(*m_xAxis, min, max);
}

void PlotWindow::SetYRange(double min, double max)
{
    m_autoY = false;
    m_yAutoCurve = -1;
    SetAxisRange(*m_yAxis, min, max);
}

void PlotWindow::SetY2Range(double min, double max)
{
    m_autoY2 = false;
    m_y2AutoCurve = -1;
    SetAxisRange(*m_y2Axis, min, max);
}

void PlotWindow::GetXRange(double& min, double& max) const
{
    // For an automatic axis these are the bounds from the last rescaling, which ComputeStepSize
    // may have widened.
    min = m_xAxis->m_min;
    max = m_xAxis->m_max;
}

void PlotWindow::GetYRange(double& min, double& max) const
{
    min = m_yAxis->m_min;
    max = m_yAxis->m_max;
}

void PlotWindow::GetY2Range(double& min, double& max) const
{
    min = m_y2Axis->m_min;
    max = m_y2Axis->m_max;
}

void PlotWindow::SetXCaption(const wxString& caption)
{
    m_xAxis->m_caption = caption;
}

void PlotWindow::SetYCaption(const wxString& caption)
{
    m_yAxis->m_caption = caption;
}

void PlotWindow::SetY2Caption(const wxString& caption)
{
    m_y2Axis->m_caption = caption;
}

void PlotWindow::HasCurvesAtY(bool& y, bool& y2) const
{
    y = y2 = false;
    for (const PlotCurve* curve : m_curves)
        (curve->m_axis == 0 ? y : y2) = true;
}

PlotScaleState PlotWindow::ScaleState() const
{
    PlotScaleState state;
    // Points at the window's own list, so the state is meant for immediate use.
    state.curves = &m_curves;
    state.autoX = m_autoX;
    state.autoY = m_autoY;
    state.autoY2 = m_autoY2;
    state.xAutoCurve = m_xAutoCurve;
    state.yAutoCurve = m_yAutoCurve;
    state.y2AutoCurve = m_y2AutoCurve;
    state.logY = m_logY;
    state.logY2 = m_logY2;
    state.xMin = m_xAxis->m_min;
    state.xMax = m_xAxis->m_max;
    return state;
}

void PlotWindow::ComputeAutoScale(AutoScaleInfo* x, AutoScaleInfo* y, AutoScaleInfo* y2) const
{
    // The qualifier is needed because this member hides the free function of the same name.
    wxQZ::ComputeAutoScale(ScaleState(), x, y, y2);
}

void PlotWindow::Rescale(bool x, bool y, bool y2)
{
    // -1 asks for all curves and -2 for none. With x left out, the y ranges cover the points
    // within the present x range.
    AutoScaleInfo xInfo { x ? -1 : -2, NaN, NaN };
    AutoScaleInfo yInfo { y ? -1 : -2, NaN, NaN };
    AutoScaleInfo y2Info { y2 ? -1 : -2, NaN, NaN };
    ComputeAutoScale(&xInfo, &yInfo, &y2Info);
    const auto apply = [](bool wanted, const AutoScaleInfo& info, PlotAxis& axis) {
        // Equal bounds are moved apart, so a flat curve at 5 gets the range 5 to 6.
        if (wanted)
            SetAxisRange(axis, info.min, info.min == info.max ? info.min + 1 : info.max);
    };
    apply(x, xInfo, *m_xAxis);
    apply(y, yInfo, *m_yAxis);
    apply(y2, y2Info, *m_y2Axis);
}

bool PlotWindow::LoadConfigString(const wxString& text)
{
    // Log scales are off unless the text names them, whereas an axis that the text leaves out
    // keeps its settings.
    m_logY = m_logY2 = false;
    std::vector<PlotConfigItem> items;
    // Items ahead of an unknown key are still applied below, even though the result is then false.
    const bool known = ParsePlotConfigString(text, items);
    for (const PlotConfigItem& item : items) {
        const auto axis = [&item](bool& automatic, PlotAxis& axis) {
            // One missing bound is enough: "X:1" makes the x axis automatic, and its range changes
            // at the next paint.
            if (std::isnan(item.a) || std::isnan(item.b)) {
                automatic = true;
                return;
            }
            automatic = false;
            SetAxisRange(axis, item.a, item.b);
        };
        switch (item.kind) {
        case PlotConfigItem::X:
            axis(m_autoX, *m_xAxis);
            break;
        case PlotConfigItem::Y:
            axis(m_autoY, *m_yAxis);
            break;
        case PlotConfigItem::Y2:
            axis(m_autoY2, *m_y2Axis);
            break;
        case PlotConfigItem::Log:
            m_logY = true;
            break;
        case PlotConfigItem::Log2:
            m_logY2 = true;
            break;
        }
    }
    return known;
}

wxString PlotWindow::SaveConfigString() const
{
    // NaN stands for an automatic axis, which LoadConfigString turns back into the automatic
    // setting.
    const auto low = [](bool automatic, const PlotAxis& axis) { return automatic ? NaN : axis.m_min; };
    const auto high = [](bool automatic, const PlotAxis& axis) { return automatic ? NaN : axis.m_max; };
    return FormatPlotConfigString({ low(m_autoX, *m_xAxis), high(m_autoX, *m_xAxis), low(m_autoY, *m_yAxis),
        high(m_autoY, *m_yAxis), low(m_autoY2, *m_y2Axis), high(m_autoY2, *m_y2Axis), m_logY, m_logY2 });
}

wxString PlotWindow::TooltipText(const PlotAxis& x, const PlotAxis& y, const wxPoint& mouse)
{
    if (!x.m_valid || !y.m_valid)
        return wxString();
    const double fx = static_cast<double>(mouse.x - x.m_left) / x.m_width;
    // Pixel rows grow downward, so the fraction is turned over: with the top at 10 and a height of
    // 200, row 60 gives 1 - 50 / 200 = 0.75, which on a range of 0 to 40 reads 30.
    const double fy = 1 - static_cast<double>(mouse.y - y.m_top) / y.m_height;
    // An axis of zero width or height yields infinity or NaN here, and the negated test refuses
    // both.
    if (!(fx >= 0 && fx <= 1 && fy >= 0 && fy <= 1))
        return wxString();
    // The format can be translated; FormatNumbers replaces one whose conversions do not fit the
    // two values.
    return FormatNumbers(_("(%lg, %lg)"), x.m_min + fx * x.m_range, y.m_min + fy * y.m_range);
}

void PlotWindow::OnMouseMove(wxMouseEvent& event)
{
    // Outside the plot the text is empty and takes the place of the last coordinates.
    SetToolTip(TooltipText(*m_xAxis, *m_yAxis, event.GetPosition()));
}

void PlotWindow::OnSize(wxSizeEvent& event)
{
    event.Skip();
    // The whole layout depends on the window size, so repainting the uncovered part would not do.
    Refresh(true);
}

void PlotWindow::OnPaint(wxPaintEvent&)
{
    // A paint event that arrives while another is being handled is dropped.
    if (m_painting)
        return;
    PaintingFlag painting(m_painting);
    // Created ahead of the size check, because wx expects a paint handler to make one even if
    // nothing is drawn.
    wxPaintDC target(this);
    const wxSize size = GetClientSize();
    // An empty client area has no bitmap to paint into.
    if (size.x <= 0 || size.y <= 0)
        return;
    wxBitmap buffer(size.x, size.y);
    wxMemoryDC memory(buffer);
    // LimitsPlotWindow overrides this call, so its lines land in the same bitmap and reach the
    // screen together with the plot.
    DoPaint(memory, 0, 0, size.x, size.y);
    target.Blit(0, 0, size.x, size.y, &memory, 0, 0, wxCOPY);
}

void PlotWindow::DoPaint(wxDC& dc, int x, int y, int w, int h)
{
    wxString failure;
    // Curves supply their points through their own code, which may throw. The failure is shown as
    // text instead of escaping into the event loop.
    try {
        PaintPlot(dc, x, y, w, h);
        return;
    } catch (const char* text) {
        failure = wxString::Format("Exception: %s", wxString::FromUTF8(text));
    } catch (...) {
        failure = "Exception!";
    }
    // The exception may have left PaintCurves with its clipping still set, which would cut off the
    // message.
    dc.DestroyClippingRegion();
    dc.DrawText(failure, 0, 0);
}

void PlotWindow::PaintPlot(wxDC& dc, int x, int y, int w, int h)
{
    // Cleared at the start, so that a change made from now on asks for another paint.
    m_refreshPending = false;
    // Set before any text is measured, because the layout follows from the label sizes.
    dc.SetFont(GetFont());
    bool yUsed = false, y2Used = false;
    HasCurvesAtY(yUsed, y2Used);
    // Done at every paint, so changed curve data is picked up. A y axis without curves is left out
    // and keeps its range.
    if (m_autoX || (m_autoY && yUsed) || (m_autoY2 && y2Used))
        Rescale(m_autoX, m_autoY && yUsed, m_autoY2 && y2Used);

    dc.SetBrush(*wxWHITE_BRUSH);
    dc.Clear();

    if (!m_title.empty()) {
        wxCoord tw = 0, th = 0, td = 0;
        dc.GetTextExtent(m_title, &tw, &th, &td);
        // Centred on the whole window, so that a title sits still when the plot moves inside.
        dc.DrawText(m_title, x + (GetSize().x - tw) / 2, y + 2);
        // Moves the top down and shrinks the height, so everything below is laid out under the
        // title.
        y += 2 + th + td;
        h -= 2 + th + td;
    }

    // Ticks come before the size estimates, which measure the tick labels.
    m_xAxis->ComputeStepSize();
    if (yUsed)
        m_yAxis->ComputeStepSize();
    if (y2Used)
        m_y2Axis->ComputeStepSize();

    // An axis without curves takes no room, and the plot area grows into its place.
    const int yDim = yUsed ? m_yAxis->EstimateShortDimension(dc) : 0;
    const int y2Dim = y2Used ? m_y2Axis->EstimateShortDimension(dc) : 0;
    const int xDim = m_xAxis->EstimateShortDimension(dc);
    const PlotLayout layout = PlotLayout::Compute(x, y, w, h, yDim, y2Dim, xDim);
    const auto place = [](PlotAxis& axis, const PlotRect& r) {
        axis.m_left = r.left;
        axis.m_top = r.top;
        axis.m_width = r.width;
        axis.m_height = r.height;
    };
    // The positions set here are what Plot, SConvert, Mapping and the mouse handlers read.
    place(*m_xAxis, layout.xAxis);
    if (yUsed)
        place(*m_yAxis, layout.yAxis);
    if (y2Used)
        place(*m_y2Axis, layout.y2Axis);

    m_xAxis->Plot(dc);
    if (yUsed)
        m_yAxis->Plot(dc);
    if (y2Used)
        m_y2Axis->Plot(dc);

    // Drawn before the curves, so that the curves lie on top.
    PaintZeroLines(dc, yUsed, y2Used, layout.area.top);
    PaintCurves(dc, layout.area);
}

void PlotWindow::PaintZeroLines(wxDC& dc, bool yUsed, bool y2Used, int plotTop)
{
    dc.SetPen(m_zeroLinePen);
    const PlotAxis& x = *m_xAxis;
    // At most one horizontal zero line is drawn; the second y axis gets it if the first has no
    // curves or does not admit one.
    if (m_yZeroLine) {
        const PlotAxis* y = nullptr;
        if (yUsed && AdmitsZeroLine(*m_yAxis))
            y = m_yAxis.get();
        else if (y2Used && AdmitsZeroLine(*m_y2Axis))
            y = m_y2Axis.get();
        if (y) {
            const int p = y->SConvert(0);
            dc.DrawLine(x.m_left, p, x.m_left + x.m_width, p);
        }
    }
    if (m_xZeroLine && AdmitsZeroLine(x)) {
        const int p = x.SConvert(0);
        // Runs from the top of the plot area to the top of the x axis, which is the area's lower
        // edge.
        dc.DrawLine(p, plotTop, p, x.m_top);
    }
}

void PlotWindow::PaintCurves(wxDC& dc, const PlotRect& area)
{
    const PlotAxis& x = *m_xAxis;
    if (!x.m_valid)
        return;
    const PixelMapping xMap = x.Mapping();
    const PixelMapping yMap = m_yAxis->Mapping();
    const PixelMapping y2Map = m_y2Axis->Mapping();
    DCPlotCanvas canvas(dc);
    // Lines to points outside the ranges would otherwise run across the axes and labels.
    dc.SetClippingRegion(area.left, area.top, area.width, area.height);
    for (PlotCurve* curve : m_curves) {
        const bool second = curve->m_axis != 0;
        // One unshowable y axis hides its own curves, and those on the other axis are still drawn.
        if (!(second ? m_y2Axis : m_yAxis)->m_valid)
            continue;
        // Wraps the curve without copying its points and lives until the drawing call below is
        // done.
        PLogPlotCurve log(curve);
        PlotCurve* shown = (second ? m_logY2 : m_logY) ? &log : curve;
        if (shown->GetCount() == 0)
            continue;
        dc.SetPen(shown->m_pen);
        DrawPlotCurve(*shown, xMap, second ? y2Map : yMap, x.m_min, x.m_max, canvas);
    }
    dc.DestroyClippingRegion();
}

} // namespace wxQZ
