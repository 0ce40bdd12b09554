/*
 * Draws labelled curves on a chart by wrapping the chart image's layer list. The axis and
 * centre-text setters create their layer on first use and afterwards only change its text. The
 * pointers kept for the two y axes and the text are shortcuts into m_layers, so they are checked
 * against that list before they are used or handed out. Removing a layer through this class also
 * restyles the remaining curves by their new positions.
 */
#include "UI/plot/PlotWindow.h"

#include <algorithm>
#include <wxgChart/wxgAxisLayer.h>
#include <wxgChart/wxgDataLayer.h>
#include <wxgChart/wxgTextLayer.h>

namespace wxgChart {

namespace {

const char* const LabelFont = "Arial,bold,12";

// Built on the first call instead of at program start, when the toolkit's stock colours may not be
// ready yet.
const std::vector<wxColour>& CurveColours()
{
    static const std::vector<wxColour> colours { *wxRED, *wxBLUE, wxColour(0, 80, 0) };
    return colours;
}

const int PenStyles[]
    = { wxgLineStyle::Solid, wxgLineStyle::Dashed, wxgLineStyle::Dotted, wxgLineStyle::DashDot };

} // namespace

PlotWindow::PlotWindow() = default;

PlotWindow::PlotWindow(
    wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, int style, const wxString& name)
{
    Create(parent, id, pos, size, style, name);
    SetBorder(5);
}

void PlotWindow::ClearAll()
{
    wxgChartImage::ClearAll();
    m_text = nullptr;
    m_yAxis = nullptr;
    m_y2Axis = nullptr;
}

void PlotWindow::RemoveData(long i)
{
    // Goes through RemoveLayer of this class, so the kept pointers and the line styles follow the
    // removal.
    RemoveLayer(GetData(i));
}

void PlotWindow::RemoveLayer(wxgLayer* layer)
{
    wxgChartImage::RemoveLayer(layer);
    ForgetRemoved();
    UpdateLineStyles();
}

// Compares addresses only and never looks into a layer, so it also works for a pointer whose layer
// is already gone. A null pointer simply stays null.
void PlotWindow::ForgetRemoved()
{
    const auto held = [this](const wxgLayer* layer) {
        return std::find(m_layers.begin(), m_layers.end(), layer) != m_layers.end();
    };
    if (!held(m_text))
        m_text = nullptr;
    if (!held(m_yAxis))
        m_yAxis = nullptr;
    if (!held(m_y2Axis))
        m_y2Axis = nullptr;
}

void PlotWindow::UpdateLineStyles()
{
    const std::vector<wxColour>& colours = CurveColours();
    for (long i = 0; i < GetDataCount(); ++i) {
        wxgLineStyle& style = GetData(i)->LineStyle();
        // Colour and pen style advance together. With three colours and four styles a pair first
        // repeats at curve 12: curve 3 is red again but dash-dotted, curve 4 blue and solid.
        style.SetColor(colours[i % colours.size()]);
        style.SetStyle(PenStyles[i % std::size(PenStyles)]);
    }
}

void PlotWindow::Redraw()
{
    Invalidate();
    Refresh(true, nullptr);
}

wxgYAxisLayer* PlotWindow::GetYAxisLayer()
{
    ForgetRemoved();
    return m_yAxis;
}

wxgYAxisLayer* PlotWindow::GetY2AxisLayer()
{
    ForgetRemoved();
    return m_y2Axis;
}

wxgTextLayer* PlotWindow::GetCentreTextLayer()
{
    ForgetRemoved();
    return m_text;
}

void PlotWindow::SetXLabel(const wxString& text)
{
    if (GetXAxisCount() >= 1) {
        GetXAxis(0)->Label().m_text = text;
        return;
    }
    auto* axis = new wxgXAxisLayer(text, false);
    DoAddLayer(axis, 0);
    axis->SetFitToRange(true);
    axis->Label().m_font = LabelFont;
}

wxgYAxisLayer* PlotWindow::MakeYAxis(const wxString& text, bool right)
{
    auto* axis = new wxgYAxisLayer(text, right);
    DoAddLayer(axis, 0);
    axis->SetFitToRange(true);
    axis->Label().m_font = LabelFont;
    axis->Label().m_extraWidth = 10;
    return axis;
}

void PlotWindow::SetYLabel(const wxString& text)
{
    ForgetRemoved();
    if (m_yAxis)
        m_yAxis->Label().m_text = text;
    else
        m_yAxis = MakeYAxis(text, false);
}

void PlotWindow::SetY2Label(const wxString& text)
{
    ForgetRemoved();
    if (m_y2Axis)
        m_y2Axis->Label().m_text = text;
    else
        m_y2Axis = MakeYAxis(text, true);
}

void PlotWindow::SetCentreText(const wxString& text)
{
    ForgetRemoved();
    if (m_text) {
        m_text->SetText(text);
        return;
    }
    m_text = new wxgTextLayer(text, LabelFont, *wxRED);
    // Centred in the whole image at the size of its text: it takes no room from the plot.
    m_text->SetAlignment(wxgLayer::CentreHorizontal | wxgLayer::ExpandHorizontal | wxgLayer::CentreVertical
        | wxgLayer::ExpandVertical);
    DoAddLayer(m_text, 0);
}

} // namespace wxgChart
