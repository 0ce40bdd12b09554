// The program's beam plot on a generated document of about 10^5 records per plane: taking a
// document (evaluation plus the plot's layers) against the evaluation alone; painting the
// plot at 1920 x 1080 against stroking the same points with plain cairo; and one pointer
// motion (the tip over every curve) against one paint. Needs a display large enough for
// the window: xvfb-run -s "-screen 0 2000x1200x24" build/bench/beamplot
#include "ResonaraElements/StandardElements.h"
#include "ResonaraMath/FileEvaluator.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "UI/plot/ABCDPlotCurve.h"
#include "UI/plot/ABCDPlotWindow.h"

#include "GuiMain.h"
#include "TempFolder.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <vector>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/sizer.h>
#include <wxQZ/Config.h>
#include <wxgChart/wxgAxisLayer.h>
#include <wxgChart/wxgChartWindow.h>

namespace {

constexpr int Width = 1920;
constexpr int Height = 1080;

// A source, a metre of free space, a focusing mirror and another metre: 2 x 50 000 steps.
const char* const DocumentText = R"(<?xml version="1.0" standalone="yes" ?>
<ABCDFile version="2.0" creator="bench">
  <elem typeid="Beam_Basic" id="2" name="Source" wavelength="1064" power="1" waist_s="0.5" R_s="INF" waist_t="0.4" R_t="INF" />
  <elem typeid="Elem_Space" id="3" name="First" L="1000" index="1" steps="50000" />
  <elem typeid="Elem_Toroid" id="4" name="Mirror" R_s="1500" R_t="1500" alpha="0" />
  <elem typeid="Elem_Space" id="5" name="Second" L="1000" index="1" steps="50000" />
</ABCDFile>
)";

// The window, the chart inside it and the document, made once for every benchmark.
struct Plot {
    Plot()
    {
        wxQZ::Config::Load(wxString::FromUTF8(bench::RunFolder("beamplot-bench").File("Resonara.config")), nullptr);
        ABCD::StandardElements::registerAllElements(nullptr);
        ABCD::ElementManager::Get().LoadLayout(RESONARA_DATA_DIR "/layouts.xml");
        TiXmlDocument xml;
        xml.Parse(DocumentText, nullptr, TIXML_ENCODING_UTF8);
        file.Load(xml.RootElement());
        frame = new wxFrame(nullptr, wxID_ANY, "beam plot", wxDefaultPosition, wxDefaultSize);
        window = new ABCDPlotWindow(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(window, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(Width, Height);
        frame->Show();
        frame->Layout();
        chart = dynamic_cast<wxgChart::wxgChartWindow*>(window->FindWindow("wxgChartWindow"));
        for (int i = 0; i < 100 && wxTheApp->Pending(); ++i)
            wxTheApp->Dispatch();
        window->SetFile(&file);
    }
    ~Plot()
    {
        window->ForgetFile();
        frame->Destroy();
    }

    ABCDFile file;
    wxFrame* frame = nullptr;
    ABCDPlotWindow* window = nullptr;
    wxgChart::wxgChartWindow* chart = nullptr;
};

// Made in main and gone before the toolkit is.
std::unique_ptr<Plot> thePlot;

Plot& ThePlot()
{
    if (!thePlot)
        thePlot = std::make_unique<Plot>();
    return *thePlot;
}

long Records(Plot& plot)
{
    long n = 0;
    for (long i = 0; i < plot.chart->GetDataCount(); ++i)
        if (auto* curve = dynamic_cast<ABCDPlotCurve*>(plot.chart->GetData(i)))
            n += static_cast<long>(curve->GetData().size());
    return n;
}

void SetFile(benchmark::State& state)
{
    Plot& plot = ThePlot();
    for (auto _ : state)
        plot.window->SetFile(&plot.file);
    state.SetItemsProcessed(state.iterations() * Records(plot));
}

void EvaluateAnchor(benchmark::State& state)
{
    Plot& plot = ThePlot();
    for (auto _ : state) {
        ABCD::FileEvaluator evaluator(plot.file);
        evaluator.evaluate();
        benchmark::DoNotOptimize(evaluator);
    }
    state.SetItemsProcessed(state.iterations() * Records(plot));
}

void Paint(benchmark::State& state)
{
    Plot& plot = ThePlot();
    const wxSize size = plot.chart->GetClientSize();
    wxImage image(size.x, size.y, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(plot.chart->PaintToImage(image));
    state.counters["width"] = size.x;
    state.SetItemsProcessed(state.iterations() * Records(plot));
}

// The plot's own points, stroked through the chart's axes as one path per curve.
void PlainCairoAnchor(benchmark::State& state)
{
    Plot& plot = ThePlot();
    const wxSize size = plot.chart->GetClientSize();
    wxImage image(size.x, size.y, false);
    plot.chart->PaintToImage(image);
    wxgChart::wxgAxisLayer* x = plot.chart->GetXAxis(0);
    wxgChart::wxgAxisLayer* y = plot.chart->GetYAxis(0);
    std::vector<std::vector<std::pair<double, double>>> paths;
    for (long i = 0; i < plot.chart->GetDataCount(); ++i)
        if (auto* curve = dynamic_cast<ABCDPlotCurve*>(plot.chart->GetData(i))) {
            const double sign = curve->IsMirrored() ? -1 : 1;
            paths.emplace_back();
            for (const ABCD::BeamInfo& r : curve->GetData())
                paths.back().emplace_back(x->ToCoord(r.z), y->ToCoord(sign * r.radius));
        }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.x, size.y);
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.8, 0, 0);
        cairo_set_line_width(cr, 1);
        for (const auto& path : paths) {
            cairo_new_path(cr);
            for (const auto& p : path)
                cairo_line_to(cr, p.first, p.second);
            cairo_stroke(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * Records(plot));
}

// The pointer moves between two places over the plot; each move updates the tip.
void PointerMotion(benchmark::State& state)
{
    Plot& plot = ThePlot();
    wxImage image(plot.chart->GetClientSize().x, plot.chart->GetClientSize().y, false);
    plot.chart->PaintToImage(image);
    wxgChart::wxgAxisLayer* x = plot.chart->GetXAxis(0);
    wxgChart::wxgAxisLayer* y = plot.chart->GetYAxis(0);
    const wxPoint places[2] = { wxPoint(int(x->ToCoord(500)), int(y->ToCoord(100))),
        wxPoint(int(x->ToCoord(1500)), int(y->ToCoord(100))) };
    int next = 0;
    for (auto _ : state) {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetEventObject(plot.chart);
        motion.SetPosition(places[next]);
        next ^= 1;
        plot.chart->GetEventHandler()->ProcessEvent(motion);
    }
    benchmark::DoNotOptimize(plot.window->GetTip());
}

BENCHMARK(SetFile)->Unit(benchmark::kMillisecond);
BENCHMARK(EvaluateAnchor)->Unit(benchmark::kMillisecond);
BENCHMARK(Paint)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainCairoAnchor)->Unit(benchmark::kMillisecond);
BENCHMARK(PointerMotion)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkit(
        argc, argv, [] { wxTheApp->CallOnInit(); }, [] { thePlot.reset(); });
}
