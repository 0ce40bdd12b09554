// The beam plot's data export of many long curves: a document of a source, spaces of many
// steps and more sources behind them (each a curve pair of one point, which still fills its
// two columns of every row) taken into the program's beam plot window, then its chart
// exported as text to a file. Measured per export: the time and the peak of the process'
// resident memory above what it held with the plot shown ("peak MB"), beside the file's size
// ("file MB"), its rows and its curves. Arguments: spaces, steps per space, sources behind.
// Needs a display: xvfb-run -s "-screen 0 1600x1000x24" build/bench/data_export
#include "GuiMain.h"
#include "ResonaraElements/StandardElements.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "TempFolder.h"
#include "UI/plot/ABCDPlotWindow.h"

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

// Kilobytes of the process by the name of the line in /proc/self/status.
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

std::string DocumentWith(long spaces, long steps, long sources)
{
    std::string text = "<ABCDFile version=\"2.0\" creator=\"bench\">\n";
    const std::string source
        = "\" wavelength=\"1064\" waist_s=\"0.5\" R_s=\"INF\" waist_t=\"0.4\" R_t=\"INF\"/>\n";
    long id = 2;
    text += "<elem typeid=\"Beam_Basic\" id=\"" + std::to_string(id++) + source;
    for (long i = 0; i < spaces; ++i)
        text += "<elem typeid=\"Elem_Space\" id=\"" + std::to_string(id++) + "\" L=\"10\" steps=\""
            + std::to_string(steps) + "\"/>\n";
    for (long i = 0; i < sources; ++i)
        text += "<elem typeid=\"Beam_Basic\" id=\"" + std::to_string(id++) + source;
    return text + "</ABCDFile>\n";
}

struct Window {
    Window()
        : folder("data-export-bench")
    {
        wxQZ::Config::Load(wxString::FromUTF8(folder.File("Resonara.config")), nullptr);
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

    bench::TempFolder folder;
    wxFrame* frame = nullptr;
    ABCDPlotWindow* plot = nullptr;
    wxgChart::wxgChartWindow* chart = nullptr;
};

std::unique_ptr<Window> theWindow;

void ExportOfTheBeamPlot(benchmark::State& state)
{
    if (!theWindow)
        theWindow = std::make_unique<Window>();
    Window& window = *theWindow;
    ABCDFile file;
    TiXmlDocument xml;
    xml.Parse(DocumentWith(state.range(0), state.range(1), state.range(2)).c_str(), nullptr,
        TIXML_ENCODING_UTF8);
    file.Load(xml.RootElement());
    window.plot->SetFile(&file);
    const std::string target = window.folder.File("beam.txt");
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

BENCHMARK(ExportOfTheBeamPlot)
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
