#include "UI/plot/ABCDPlotWindow.h"

#include "ResonaraMath/FileEvaluator.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDFile.h"
#include "UI/Abandon.h"
#include "UI/BoundReport.h"
#include "UI/Wavelength2Colour.h"
#include "UI/plot/ABCDPlotCurve.h"
#include "UI/plot/ComponentsLayer.h"
#include "UI/plot/PlaneCaptionsLayer.h"
#include "UI/plot/PlotPlacement.h"
#include "UI/plot/PlotTipWindow.h"
#include "file/OpenProgress.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wxgChart/wxgAxisLayer.h>
#include <wxgChart/wxgAxisMapping.h>
#include <wxgChart/wxgChartWindow.h>
#include <wxgChart/wxgZeroLineLayer.h>

namespace {

wxString Translated(const char* utf8)
{
    return wxGetTranslation(wxString::FromUTF8(utf8));
}

// The transient variable of a document whose last run for the plot went beyond a bound.
const char* const BeyondKey = "plot:beyond";

// The bound a run of the document goes beyond, found by a beam that records nothing: a
// run that records its points up to the bound grows as much memory as the largest set-up
// within it, some gigabytes, and doing so at every switch to its empty plot took half a
// minute each time.
ABCD::Beam::Bound BoundOfRun(ABCDFile& file)
{
    ABCD::Beam counting;
    file.Apply(counting);
    return counting.GetBound();
}

// The chart of the beam plot: the pointer's marks are drawn over its last rendering, so
// that a motion of the pointer never renders the curves again, and a paint that fails
// (memory exhausted while thousands of curves are drawn) leaves the plot empty and says
// why, as a failed evaluation does, instead of ending the program.
class PlotChart : public wxgChart::wxgChartWindow {
public:
    PlotChart(wxWindow* parent, std::function<void(cairo_t*)> paintOver,
        std::function<void(const wxString& why)> failed)
        : wxgChartWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "wxgChartWindow")
        , m_paintOver(std::move(paintOver))
        , m_failed(std::move(failed))
    {
        Bind(wxEVT_PAINT, &PlotChart::OnPaintEvent, this);
    }

    // Counts the renderings: what was worked out from the drawn curves holds until the next.
    long GetRenderings() const { return m_renderings; }

    void OnPaint(cairo_t* cr, double width, double height) override
    {
        ++m_renderings;
        MarkCoveredCurves(*this);
        wxgChartWindow::OnPaint(cr, width, height);
    }
    void OnPaintOver(cairo_t* cr, double, double) override { m_paintOver(cr); }

private:
    void OnPaintEvent(wxPaintEvent& event)
    {
        const wxString why = RunOrAbandon([&] { wxCairoWindow::OnPaint(event); });
        if (!why.empty())
            m_failed(why);
    }

    std::function<void(cairo_t*)> m_paintOver;
    std::function<void(const wxString&)> m_failed;
    long m_renderings = 0;
};

} // namespace

class ABCDPlotWindow::Impl : public wxEvtHandler {
public:
    explicit Impl(ABCDPlotWindow* owner)
        : m_owner(owner)
    {
    }

    void CreateChart();
    void BindEvents();
    void AddXAxis();
    void AddYAxis();
    wxString GetYLabel() const;
    void AddPlaneLabels();
    void AddCurves(ABCD::FileEvaluator& evaluator);
    // The colour of a beam of that wavelength: each wavelength's is worked out once, and
    // its debug line written once, not at every switch to the plot of thousands of beams.
    wxColour ColourOf(double wavelength);
    void AddComponents(const ABCD::FileEvaluator& evaluator);
    void Rebuild();
    void SaveRanges();
    void RestoreRanges();
    void SetIntensityMode(bool on);
    void OnMotion(wxMouseEvent& event);
    void OnLeaveWindow(wxMouseEvent& event);
    void OnButton(wxMouseEvent& event);
    void OnTipDestroyed(wxCommandEvent& event);
    void DestroyTip();
    // The tip and the markers on the curves go.
    void ClearPointer();
    void ClearMarkers();
    void Redraw();
    // Where a tip of that size covers no curve and not the pointer, on the screen.
    wxPoint TipSpot(const wxSize& tip);
    // The curves' marks at the pointer, over the chart's rendering.
    void PaintMarkers(cairo_t* cr);
    // A paint of the chart came to nothing: the plot is emptied and says why.
    void PaintFailed(const wxString& why);
    // The curves as drawn by the last rendering, in chart pixels.
    const std::vector<PlotPolyline>& DrawnCurves();

    bool m_intensityMode = false;
    ABCDFile* m_file = nullptr;
    PlotChart* m_chart = nullptr;
    ComponentsLayer* m_components = nullptr;
    PlotTipWindow* m_tip = nullptr;
    // The pointer of the last motion over the plot, in chart pixels.
    wxPoint m_pointer;
    BoundReport m_bounds;
    // The drawn curves that the tip keeps clear of, and the rendering they belong to: a
    // motion of the pointer reads them, not the records of every curve.
    std::vector<PlotPolyline> m_drawn;
    long m_drawnRendering = -1;
    std::unordered_map<double, wxColour> m_colours;
    // More colours than the most beams a plot holds are not kept.
    static constexpr std::size_t MostColours = 1 << 17;

private:
    std::string YKey() const { return m_intensityMode ? "y:int" : "y:waist"; }
    bool OverDataLayer(const wxPoint& at);

    ABCDPlotWindow* m_owner;
};

void ABCDPlotWindow::Impl::CreateChart()
{
    m_chart = new PlotChart(
        m_owner, [this](cairo_t* cr) { PaintMarkers(cr); }, [this](const wxString& why) { PaintFailed(why); });
    AddXAxis();
    AddYAxis();
    auto* zero = new wxgChart::wxgZeroLineLayer(m_chart->GetYAxis(0), 0);
    zero->LineStyle().SetStyle(wxgChart::wxgLineStyle::Solid).SetColor(*wxBLACK);
    m_chart->DoAddLayer(zero, 0);
    m_components = new ComponentsLayer();
    m_chart->DoAddLayer(m_components, 0);
    AddPlaneLabels();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_chart, 1, wxEXPAND);
    m_owner->SetSizerAndFit(sizer);
}

void ABCDPlotWindow::Impl::AddXAxis()
{
    m_chart->DoAddLayer(new wxgChart::wxgXAxisLayer(Translated("propagation distance z (mm)")), 0);
}

void ABCDPlotWindow::Impl::AddYAxis()
{
    auto* axis = new wxgChart::wxgYAxisLayer(GetYLabel());
    axis->Grid().SetStyle(wxgChart::wxgLineStyle::Dashed).SetColor(wxColour(200, 200, 200));
    m_chart->DoAddLayer(axis, 0);
}

wxString ABCDPlotWindow::Impl::GetYLabel() const
{
    return Translated(m_intensityMode ? "intensity (W/cm²)" : "beam waist radius (µm)");
}

void ABCDPlotWindow::Impl::AddPlaneLabels()
{
    m_chart->DoAddLayer(new PlaneCaptionsLayer("sagittal", "tangential"), 0);
}

void ABCDPlotWindow::Impl::BindEvents()
{
    m_chart->Bind(wxEVT_MOTION, &Impl::OnMotion, this);
    m_chart->Bind(wxEVT_LEAVE_WINDOW, &Impl::OnLeaveWindow, this);
    for (auto type : { wxEVT_LEFT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN })
        m_chart->Bind(type, &Impl::OnButton, this);
    m_owner->Bind(wxEVT_PLOTTIP_DESTROYED, &Impl::OnTipDestroyed, this);
}

void ABCDPlotWindow::Impl::AddCurves(ABCD::FileEvaluator& evaluator)
{
    auto* dummy = new ABCDDumyCurve(1000);
    for (const auto& component : evaluator.getComponentTrace())
        dummy->Extend(component.z);
    m_chart->DoAddLayer(dummy, 0);
    // A trace holds a record per step; the curves take them over rather than copy them.
    long number = 0;
    for (auto& trace : evaluator.takeBeamTraces()) {
        const wxColour colour = ColourOf(trace.wavelength);
        ++number;
        for (bool mirrored : { false, true }) {
            auto* curve = new ABCDPlotCurve(mirrored, !m_intensityMode);
            curve->SetTitle(PlaneName(number, mirrored));
            curve->SetData(std::move(mirrored ? trace.tangential : trace.sagittal));
            curve->LineStyle().SetColor(colour);
            m_chart->DoAddLayer(curve, 0);
        }
    }
}

wxColour ABCDPlotWindow::Impl::ColourOf(double wavelength)
{
    if (!std::isfinite(wavelength))
        return Wavelength2Colour(wavelength);
    if (const auto known = m_colours.find(wavelength); known != m_colours.end())
        return known->second;
    if (m_colours.size() >= MostColours)
        m_colours.clear();
    return m_colours[wavelength] = Wavelength2Colour(wavelength);
}

void ABCDPlotWindow::Impl::AddComponents(const ABCD::FileEvaluator& evaluator)
{
    for (const auto& component : evaluator.getComponentTrace())
        m_components->Add(component.element, component.z, component.end, component.inner);
    m_components->Add(nullptr, evaluator.getFinalZPosition());
}

void ABCDPlotWindow::Impl::Rebuild()
{
    // A tip never shows the beam of a plot that is no longer drawn.
    ClearPointer();
    // The curves' records make room for the new ones: a long document evaluated again
    // after each edit then reuses memory it has already touched.
    std::vector<std::vector<ABCD::BeamInfo>> storage;
    for (long i = 0; i < m_chart->GetDataCount(); ++i)
        if (auto* curve = dynamic_cast<ABCDPlotCurve*>(m_chart->GetData(i)))
            storage.push_back(curve->TakeData());
    m_chart->ClearDataLayers();
    m_components->Clear();
    if (m_file) {
        ABCD::Beam::Bound bound = ABCD::Beam::Bound::None;
        const wxString abandoned = RunOrAbandon(
            [&] {
                // A set-up refused before is counted again before anything is recorded of it,
                // and refused at once while it is still beyond the bound.
                if (!m_file->GetTempVar(BeyondKey).empty())
                    bound = BoundOfRun(*m_file);
                if (bound != ABCD::Beam::Bound::None)
                    return;
                ABCD::FileEvaluator evaluator(*m_file);
                evaluator.recycle(std::move(storage));
                // A document being opened is evaluated while its open is in course: a Cancel
                // of the open stops the run, and nothing of it is shown. Nor is anything of a
                // run beyond a bound on its work, which the plot tells; its records go at once.
                if (evaluator.evaluate([this] { return OpenProgress::GoOnWithOpen(*m_file); })) {
                    AddCurves(evaluator);
                    AddComponents(evaluator);
                }
                bound = evaluator.getBound();
            },
            [this] {
                m_chart->ClearDataLayers();
                m_components->Clear();
            });
        m_file->SetTempVar(BeyondKey, bound == ABCD::Beam::Bound::None ? "" : "1");
        m_bounds.Tell(m_file, abandoned.empty() ? ABCD::Beam::BoundText(bound) : abandoned,
            wxString::Format(_("The beam plot of '%s'"), BoundReport::NameOf(*m_file)));
    }
    Redraw();
}

void ABCDPlotWindow::Impl::Redraw()
{
    m_chart->Invalidate();
    m_chart->Refresh(true);
}

void ABCDPlotWindow::Impl::SaveRanges()
{
    if (!m_file)
        return;
    // Documents hold their texts as UTF-8.
    m_file->SetTempVar("x", m_chart->GetXAxis(0)->GetRange().utf8_string());
    m_file->SetTempVar(YKey(), m_chart->GetYAxis(0)->GetRange().utf8_string());
}

void ABCDPlotWindow::Impl::RestoreRanges()
{
    if (!m_file)
        return;
    m_chart->GetXAxis(0)->SetRange(wxString::FromUTF8(m_file->GetTempVar("x")));
    m_chart->GetYAxis(0)->SetRange(wxString::FromUTF8(m_file->GetTempVar(YKey())));
}

void ABCDPlotWindow::Impl::SetIntensityMode(bool on)
{
    if (on == m_intensityMode)
        return;
    ClearPointer();
    SaveRanges();
    m_intensityMode = on;
    RestoreRanges();
    m_chart->GetYAxis(0)->Label().m_text = GetYLabel();
    for (long i = 0; i < m_chart->GetDataCount(); ++i)
        if (auto* curve = dynamic_cast<ABCDPlotCurve*>(m_chart->GetData(i)))
            curve->SetRadiusMode(!on);
}

bool ABCDPlotWindow::Impl::OverDataLayer(const wxPoint& at)
{
    for (long i = 0; i < m_chart->GetDataCount(); ++i) {
        double x = 0, y = 0, w = 0, h = 0;
        m_chart->GetData(i)->GetRect(x, y, w, h);
        if (at.x >= x && at.x <= x + w && at.y >= y && at.y <= y + h)
            return true;
    }
    return false;
}

void ABCDPlotWindow::Impl::DestroyTip()
{
    if (m_tip)
        m_tip->Destroy();
}

void ABCDPlotWindow::Impl::OnMotion(wxMouseEvent& event)
{
    const wxPoint at = event.GetPosition();
    // While the chart holds the pointer the user drags a zoom rectangle or an axis.
    if (m_chart->HasCapture() || !OverDataLayer(at)) {
        DestroyTip();
        event.Skip();
        return;
    }
    m_pointer = at;
    const double z = m_chart->GetXAxis(0)->ToValue(at.x);
    const double y = m_chart->GetYAxis(0)->ToValue(at.y);
    // No more lines than the screen can show are made.
    long more = 0;
    const wxString text = ChartTipText(*m_chart, z, y, m_intensityMode, PlotTipWindow::MostLines(m_chart), &more);
    m_chart->RefreshOver();
    if (m_tip)
        m_tip->SetText(text, more);
    else
        m_tip = new PlotTipWindow(
            m_chart, text, &m_tip, [this](const wxSize& tip) { return TipSpot(tip); },
            [this] {
                double px = 0, py = 0, pw = 0, ph = 0;
                m_chart->GetPlotArea(&px, &py, &pw, &ph);
                return static_cast<int>(TipRoom(PlotBox { px, py, pw, ph }));
            },
            more);
}

const std::vector<PlotPolyline>& ABCDPlotWindow::Impl::DrawnCurves()
{
    if (m_drawnRendering == m_chart->GetRenderings())
        return m_drawn;
    m_drawn.clear();
    for (long i = 0; i < m_chart->GetDataCount(); ++i) {
        wxgChart::wxgDataLayer* layer = m_chart->GetData(i);
        const wxgChart::wxgAxisLayer* xAxis = layer->GetXAxis();
        const wxgChart::wxgAxisLayer* yAxis = layer->GetYAxis();
        // A curve that a later one draws alike is where that one is.
        const auto* curve = dynamic_cast<const ABCDPlotCurve*>(layer);
        if (!xAxis || !yAxis || (curve && curve->IsCovered()))
            continue;
        const wxgChart::wxgAxisMapping xmap = xAxis->GetMapping();
        const wxgChart::wxgAxisMapping ymap = yAxis->GetMapping();
        PlotPolyline line;
        double x = 0, y = 0;
        layer->RewindData();
        while (layer->GetNextData(x, y))
            AppendDrawn(line, xmap.ToCoord(x), ymap.ToCoord(y));
        m_drawn.push_back(std::move(line));
    }
    m_drawnRendering = m_chart->GetRenderings();
    return m_drawn;
}

wxPoint ABCDPlotWindow::Impl::TipSpot(const wxSize& tip)
{
    double px = 0, py = 0, pw = 0, ph = 0;
    m_chart->GetPlotArea(&px, &py, &pw, &ph);
    const std::pair<double, double> corner
        = TipCorner(PlotBox { px, py, pw, ph }, tip.x, tip.y, DrawnCurves(), m_pointer.x, m_pointer.y);
    return m_chart->ClientToScreen(
        wxPoint(static_cast<int>(std::lround(corner.first)), static_cast<int>(std::lround(corner.second))));
}

void ABCDPlotWindow::Impl::PaintMarkers(cairo_t* cr)
{
    for (long i = 0; i < m_chart->GetDataCount(); ++i)
        if (auto* curve = dynamic_cast<ABCDPlotCurve*>(m_chart->GetData(i)))
            curve->PaintMarkers(cr);
}

void ABCDPlotWindow::Impl::PaintFailed(const wxString& why)
{
    // The marks go with the curves; their own repaint is not asked for.
    DestroyTip();
    // A plot that shows nothing and cannot be painted either is left as it is: painting it
    // again would only fail again.
    const bool empty = m_chart->GetDataCount() == 0 && m_components->GetComponents().empty();
    m_chart->ClearDataLayers();
    m_components->Clear();
    m_drawn.clear();
    if (m_file)
        m_bounds.Tell(m_file, why, wxString::Format(_("The beam plot of '%s'"), BoundReport::NameOf(*m_file)));
    if (!empty)
        Redraw();
}

void ABCDPlotWindow::Impl::OnLeaveWindow(wxMouseEvent& event)
{
    event.Skip();
    if (!m_tip)
        return;
    // Moving onto the tip keeps it.
    const wxPoint onScreen = m_chart->ClientToScreen(event.GetPosition());
    if (!m_tip->GetScreenRect().Contains(onScreen))
        DestroyTip();
}

void ABCDPlotWindow::Impl::OnButton(wxMouseEvent& event)
{
    // A press begins a gesture or the context menu: its exports and dialogs show the chart
    // without the pointer's marks, and no tip stays over them.
    event.Skip();
    ClearPointer();
}

void ABCDPlotWindow::Impl::ClearPointer()
{
    DestroyTip();
    ClearMarkers();
}

void ABCDPlotWindow::Impl::ClearMarkers()
{
    for (long i = 0; i < m_chart->GetDataCount(); ++i)
        if (auto* curve = dynamic_cast<ABCDPlotCurve*>(m_chart->GetData(i)))
            curve->ResetHighlight();
    m_chart->RefreshOver();
}

void ABCDPlotWindow::Impl::OnTipDestroyed(wxCommandEvent&)
{
    ClearMarkers();
}

ABCDPlotWindow::ABCDPlotWindow(wxWindow* parent)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxPanelNameStr)
    , m_impl(new Impl(this))
{
    m_impl->CreateChart();
    m_impl->BindEvents();
}

ABCDPlotWindow::~ABCDPlotWindow()
{
    if (m_impl->m_tip)
        m_impl->m_tip->Dismiss();
    m_impl->m_components->Clear();
    m_impl->m_chart->Unbind(wxEVT_MOTION, &Impl::OnMotion, m_impl);
    m_impl->m_chart->Unbind(wxEVT_LEAVE_WINDOW, &Impl::OnLeaveWindow, m_impl);
    for (auto type : { wxEVT_LEFT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN })
        m_impl->m_chart->Unbind(type, &Impl::OnButton, m_impl);
    Unbind(wxEVT_PLOTTIP_DESTROYED, &Impl::OnTipDestroyed, m_impl);
    delete m_impl;
}

void ABCDPlotWindow::SetFile(ABCDFile* file)
{
    if (file != m_impl->m_file) {
        m_impl->SaveRanges();
        m_impl->m_file = file;
        m_impl->RestoreRanges();
    }
    m_impl->Rebuild();
}

void ABCDPlotWindow::ForgetFile()
{
    m_impl->m_file = nullptr;
    m_impl->Rebuild();
}

ABCDFile* ABCDPlotWindow::GetFile() const
{
    return m_impl->m_file;
}

void ABCDPlotWindow::SetIntensityMode(bool on)
{
    m_impl->SetIntensityMode(on);
}

PlotTipWindow* ABCDPlotWindow::GetTip() const
{
    return m_impl->m_tip;
}
