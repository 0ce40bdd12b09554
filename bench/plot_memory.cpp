// What the beam plot's memory goes into: a document of a source and spaces of 100 000
// steps each, taken into the program's beam plot window (evaluation and curves) and a
// pointer moved over it (the tip), with the peak of the process' resident memory over
// that, per point of the beam the evaluation computes. The argument is the points in
// thousands: up to the last space within the bound on the points of one run
// (Beam::MaxPoints), and one space beyond it, which the plot refuses once it gets there. The counters:
// "points", "peak MB" (above what the process held before) and "bytes per point". Also the
// plot's data export of many long curves, in time and peak memory. Needs a display: xvfb-run
// -s "-screen 0 1600x1000x24" build/bench/plot_memory
#include "GuiMain.h"
#include "ResonaraElements/StandardElements.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "TempFolder.h"
#include "UI/plot/ABCDPlotWindow.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tinyxml.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wxQZ/Config.h>
#include <wxgChart/wxgChartWindow.h>

namespace {

constexpr long StepsPerSpace = 100000;

// Resident kilobytes of the process by the name of the line in /proc/self/status.
long StatusKilobytes(const std::string& name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::stol(line.substr(name.size() + 1));
    return -1;
}

// The peak so far becomes what the process holds now.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A source, spaces of that many steps and more sources behind them.
std::string DocumentWith(long spaces, long steps = StepsPerSpace, long sourcesBehind = 0)
{
    const std::string source
        = "\" wavelength=\"1064\" waist_s=\"0.5\" R_s=\"INF\" waist_t=\"0.4\" R_t=\"INF\"/>\n";
    std::string text
        = "<ABCDFile version=\"2.0\" creator=\"bench\">\n<elem typeid=\"Beam_Basic\" id=\"2" + source;
    long id = 3;
    for (long i = 0; i < spaces; ++i)
        text += "<elem typeid=\"Elem_Space\" id=\"" + std::to_string(id++) + "\" L=\"10\" steps=\""
            + std::to_string(steps) + "\"/>\n";
    for (long i = 0; i < sourcesBehind; ++i)
        text += "<elem typeid=\"Beam_Basic\" id=\"" + std::to_string(id++) + source;
    return text + "</ABCDFile>\n";
}

struct Window {
    Window()
    {
        wxQZ::Config::Load(
            wxString::FromUTF8(bench::RunFolder("plot-memory-bench").File("Resonara.config")), nullptr);
        ABCD::StandardElements::registerAllElements(nullptr);
        ABCD::ElementManager::Get().LoadLayout(RESONARA_DATA_DIR "/layouts.xml");
        frame = new wxFrame(nullptr, wxID_ANY, "beam plot", wxDefaultPosition, wxDefaultSize);
        plot = new ABCDPlotWindow(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(plot, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->SetClientSize(1500, 900);
        frame->Show();
        frame->Layout();
        chart = dynamic_cast<wxgChart::wxgChartWindow*>(plot->FindWindow("wxgChartWindow"));
        for (int i = 0; i < 100 && wxTheApp->Pending(); ++i)
            wxTheApp->Dispatch();
    }
    ~Window() { frame->Destroy(); }

    wxFrame* frame = nullptr;
    ABCDPlotWindow* plot = nullptr;
    wxgChart::wxgChartWindow* chart = nullptr;
};

std::unique_ptr<Window> theWindow;

// Takes the document of `text` into the plot and moves the pointer over it, once per
// iteration; sets the counters "shown" and "peak MB" and returns the peak in kilobytes.
long TakeIntoThePlot(benchmark::State& state, const std::string& text)
{
    if (!theWindow)
        theWindow = std::make_unique<Window>();
    Window& window = *theWindow;
    ABCDFile file;
    TiXmlDocument xml;
    xml.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    file.Load(xml.RootElement());
    long peak = 0;
    bool shown = false;
    for (auto _ : state) {
        state.PauseTiming();
        window.plot->ForgetFile();
        ResetPeak();
        const long before = StatusKilobytes("VmRSS");
        state.ResumeTiming();
        window.plot->SetFile(&file);
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetEventObject(window.chart);
        motion.SetPosition(wxPoint(700, 300));
        window.chart->GetEventHandler()->ProcessEvent(motion);
        state.PauseTiming();
        peak = StatusKilobytes("VmHWM") - before;
        shown = window.chart->GetDataCount() > 0;
        state.ResumeTiming();
    }
    window.plot->ForgetFile();
    state.counters["shown"] = shown ? 1 : 0;
    state.counters["peak MB"] = static_cast<double>(peak) / 1024.0;
    return peak;
}

void PointsIntoThePlot(benchmark::State& state)
{
    const long spaces = (state.range(0) * 1000 + StepsPerSpace - 1) / StepsPerSpace;
    const long peak = TakeIntoThePlot(state, DocumentWith(spaces));
    const double points = 1.0 + static_cast<double>(spaces) * StepsPerSpace;
    state.counters["points"] = points;
    state.counters["bytes per point"]
        = static_cast<double>(peak) * 1024.0 / std::min<double>(points, ABCD::Beam::MaxPoints);
}

BENCHMARK(PointsIntoThePlot)
    ->ArgName("kpoints")
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(10000)
    ->Arg(10100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same per sub-beam: a document of that many sources (in thousands), each starting a
// sub-beam that a short space then takes on in one step. The counters: "sub-beams" and
// "bytes per sub-beam", what a sub-beam costs with its few points.
void SubBeamsIntoThePlot(benchmark::State& state)
{
    const long sources = state.range(0) * 1000;
    std::string text = "<ABCDFile version=\"2.0\" creator=\"bench\">\n";
    for (long i = 0; i < sources; ++i)
        text += "<elem typeid=\"Beam_Basic\" id=\"" + std::to_string(i + 2)
            + "\" wavelength=\"1064\" waist_s=\"0.5\" R_s=\"INF\" waist_t=\"0.4\" R_t=\"INF\"/>\n";
    text += "<elem typeid=\"Elem_Space\" id=\"" + std::to_string(sources + 2) + "\" L=\"10\" steps=\"1\"/>\n";
    const long peak = TakeIntoThePlot(state, text + "</ABCDFile>\n");
    state.counters["sub-beams"] = static_cast<double>(sources);
    state.counters["bytes per sub-beam"] = static_cast<double>(peak) * 1024.0 / static_cast<double>(sources);
}

BENCHMARK(SubBeamsIntoThePlot)
    ->ArgName("ksub-beams")
    ->Arg(10)
    ->Arg(100)
    ->Arg(150)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The beam plot's data export: a document of `spaces` spaces of `steps` steps and `sources`
// more sources behind them (each a curve pair of one point, which still fills its two columns
// of every row), shown in the plot, then its chart exported as text to a file. Measured per
// export: the time and the peak of the resident memory above what the process held with the
// plot shown ("peak MB"), beside the file's size ("file MB") and the chart's curves.
void DataExportOfThePlot(benchmark::State& state)
{
    if (!theWindow)
        theWindow = std::make_unique<Window>();
    Window& window = *theWindow;
    ABCDFile file;
    TiXmlDocument xml;
    xml.Parse(
        DocumentWith(state.range(0), state.range(1), state.range(2)).c_str(), nullptr, TIXML_ENCODING_UTF8);
    file.Load(xml.RootElement());
    window.plot->SetFile(&file);
    const std::string target = bench::RunFolder("plot-memory-bench").File("plot.txt");
    long peak = 0;
    bool written = false;
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(target);
        ResetPeak();
        const long before = StatusKilobytes("VmRSS");
        state.ResumeTiming();
        written = window.chart->ExportAscii(wxString::FromUTF8(target));
        state.PauseTiming();
        peak = StatusKilobytes("VmHWM") - before;
        state.ResumeTiming();
    }
    std::error_code ignored;
    const double bytes = written ? static_cast<double>(std::filesystem::file_size(target, ignored)) : 0;
    std::filesystem::remove(target, ignored);
    state.counters["curves"] = static_cast<double>(window.chart->GetDataCount());
    state.counters["file MB"] = bytes / (1024.0 * 1024.0);
    state.counters["peak MB"] = static_cast<double>(peak) / 1024.0;
    window.plot->ForgetFile();
}

BENCHMARK(DataExportOfThePlot)
    ->ArgNames({ "spaces", "steps", "sources" })
    ->Args({ 10, 100000, 100 })
    ->Args({ 100000, 100, 0 })
    ->Args({ 10, 10000, 1000 })
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkit(
        argc, argv, [] { wxTheApp->CallOnInit(); }, [] { theWindow.reset(); });
}
