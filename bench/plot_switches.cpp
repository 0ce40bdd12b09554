// What the beam plot costs for the set-ups that draw many curves, against the largest plain
// chain (10^5 spaces of 100 steps) in one run: each row opens its document in the program's
// frame and then switches between the plot's pages and moves the pointer over it. Per view
// the processor time of the program's thread; per row the resident memory while the last
// view is shown, the size of the pointer's tip and the number of curves.
// - "open": the file read, its tree built, the beam plot ("waist") evaluated and painted;
// - "intensity", "waist": the plot's other page shown, and back, each painted;
// - "tip": the first pointer motion over the plot after a paint, "tip again" the next one;
// - "resident MB": what the process holds while the plot is shown, after the switches.
// The row "long spaces beyond" is a set-up the bound refuses: its plot shows nothing, and
// what it holds then is what a refusal keeps.
//
// Needs a display of its own: xvfb-run -a -s "-screen 0 1600x1200x24" build/bench/plot_switches
// (--benchmark_filter picks rows; the first row of a run also pays for the program's start).
#include "Documents.h"
#include "GuiMain.h"
#include "Memory.h"
#include "ProgramFrame.h"
#include "TempFolder.h"
#include "UI/plot/ABCDPlotWindow.h"
#include "UI/plot/PlotTipWindow.h"
#include "UI/plot/PnlPlot.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <string>
#include <wxgChart/wxgChartWindow.h>

namespace {

using bench::Elem;
using bench::SpaceXml;

// Milliseconds the program is given for one view.
constexpr int Patience = 900000;

double ThreadSeconds()
{
    return std::chrono::duration<double>(bench::ThreadClock::now().time_since_epoch()).count();
}

std::string Folder()
{
    return bench::RunFolder("plot-switches-bench").Path();
}

std::string Source(std::uint32_t& id, double nm = 1064)
{
    return Elem("Beam_Basic", id,
        "wavelength=\"" + std::to_string(nm) + "\" waist_s=\"0.5\" R_s=\"INF\" waist_t=\"0.4\" R_t=\"INF\"");
}

// A folded two-mirror cavity of a flat and a curved mirror, its arm in `steps` steps, with
// an output coupler in the arm when asked.
std::string Cavity(std::uint32_t& id, int steps, bool coupler)
{
    std::string inner
        = "<vars><choice name=\"type\" caption=\"cavity type\" choices=\"standing wave (folded),"
          "standing wave (unfolded),ring cavity\" /></vars>\n";
    inner += Elem("CavityBeam", id, "wavelength=\"1064\" power=\"1\"");
    inner += bench::MirrorXml(id, "INF");
    inner += SpaceXml(id, 250, steps);
    if (coupler)
        inner += Elem("CavityOutputCoupler", id, "");
    inner += bench::MirrorXml(id, "500");
    return Elem("Cavity", id, "type=\"standing wave (folded)\"", inner);
}

std::string Repeat(long n, const std::function<std::string(long)>& part)
{
    std::string body;
    for (long i = 0; i < n; ++i)
        body += part(i);
    return body;
}

std::string Write(const std::string& name, const std::string& body)
{
    const std::string path = Folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << bench::Document(body);
    return path;
}

// As many sources as the bound accepts before one short space.
constexpr long SidebySide = 73188;

struct SetUp {
    const char* name;
    std::function<std::string()> write;
    bool refused;
};

const SetUp SetUps[] = {
    { "plain chain 1e5 x 100",
        [] {
            std::uint32_t id = 1;
            return Write("plain.abcd", Source(id) + Repeat(100000, [&](long) { return SpaceXml(id, 10, 100); }));
        },
        false },
    { "73188 sources side by side",
        [] {
            std::uint32_t id = 1;
            return Write("side.abcd", Repeat(SidebySide, [&](long) { return Source(id); }) + SpaceXml(id, 10, 10));
        },
        false },
    { "73188 sources each its own wavelength",
        [] {
            std::uint32_t id = 1;
            return Write("colours.abcd",
                Repeat(SidebySide, [&](long i) { return Source(id, 400 + 700.0 * i / SidebySide); })
                    + SpaceXml(id, 10, 10));
        },
        false },
    { "15 coupler cavities",
        [] {
            std::uint32_t id = 1;
            std::string body = Source(id)
                + Repeat(15, [&](long) { return SpaceXml(id, 100, 1) + Cavity(id, 10, true); });
            return Write("couplers.abcd", body + SpaceXml(id, 100, 1));
        },
        false },
    { "16384 cavities embedded",
        [] {
            // Level 0 holds a space and a cavity, every other level embeds the one below twice.
            std::string below;
            for (long level = 0; level <= 14; ++level) {
                std::uint32_t id = 1;
                std::string body;
                if (level == 0)
                    body = SpaceXml(id, 100, 10) + Cavity(id, 10, false);
                for (int twice = 0; level > 0 && twice < 2; ++twice)
                    body += Elem("File", id, "file=\"" + below + "\" hidden=\"0\"");
                below = Write("level" + std::to_string(level) + ".abcd", body);
            }
            std::uint32_t id = 1;
            return Write("embedded.abcd", Source(id) + Elem("File", id, "file=\"" + below + "\" hidden=\"0\""));
        },
        false },
    { "long spaces beyond",
        [] {
            std::uint32_t id = 1;
            return Write("long.abcd", Source(id) + Repeat(101, [&](long) { return SpaceXml(id, 10, 100000); }));
        },
        true },
};

struct Program {
    Program()
    {
        frame = bench::ShowProgramFrame(Patience);
        plot = frame->GetPlotPanel();
        chart = plot->GetPlotWindow()->FindWindow("wxgChartWindow");
        chart->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
    }

    wxABCDFrame* frame = nullptr;
    PnlPlot* plot = nullptr;
    wxWindow* chart = nullptr;
    long paints = 0;
};

Program& TheProgram()
{
    static Program* program = new Program;
    return *program;
}

// The processor seconds of `show` and of the paint it asks for; -1 when it failed.
double Measure(const std::function<bool()>& show, bool painted)
{
    Program& program = TheProgram();
    rtest::PumpQueued(Patience);
    malloc_trim(0);
    const long before = program.paints;
    const double t0 = ThreadSeconds();
    bool shown = show();
    if (painted)
        shown = rtest::PumpUntil([&] { return program.paints > before; }, Patience) && shown;
    rtest::PumpQueued(Patience);
    return shown ? ThreadSeconds() - t0 : -1;
}

void Row(benchmark::State& state, const SetUp& setUp)
{
    Program& program = TheProgram();
    const std::string path = setUp.write();
    wxString name = wxString::FromUTF8(path);
    std::map<std::string, double> figures;
    const auto page = [&program](int view) {
        return [&program, view] {
            program.plot->UpdateView(view);
            return true;
        };
    };
    const auto motion = [&program](int dx) {
        return [&program, dx] {
            wxMouseEvent event(wxEVT_MOTION);
            event.SetEventObject(program.chart);
            const wxSize size = program.chart->GetClientSize();
            event.SetPosition(wxPoint(size.x / 2 + dx, size.y / 3));
            program.chart->GetEventHandler()->ProcessEvent(event);
            return true;
        };
    };
    for (auto _ : state) {
        program.plot->UpdateView(PnlPlot::WAIST);
        figures["open s"] = Measure([&] { return ABCDFileManager::Get().Load(name, true); }, true);
        figures["curves"] = static_cast<double>(
            dynamic_cast<wxgChart::wxgChartWindow&>(*program.chart).GetDataCount());
        figures["intensity s"] = Measure(page(PnlPlot::INTENSITY), true);
        figures["waist s"] = Measure(page(PnlPlot::WAIST), true);
        figures["intensity again s"] = Measure(page(PnlPlot::INTENSITY), true);
        figures["waist again s"] = Measure(page(PnlPlot::WAIST), true);
        if (!setUp.refused) {
            figures["tip s"] = Measure(motion(0), false);
            figures["tip again s"] = Measure(motion(7), false);
            PlotTipWindow* tip = program.plot->GetPlotWindow()->GetTip();
            figures["tip height"] = tip ? tip->GetSize().y : 0;
            figures["tip lines"] = tip ? static_cast<double>(tip->GetShownText().Freq('\n') + 1) : 0;
        }
        rtest::PumpQueued(Patience);
        malloc_trim(0);
        figures["resident MB"] = bench::StatusKilobytes("VmRSS:") / 1024;
        ABCDFileManager::Get().Close(name, ABCDFileManager::CLOSE_FORCE);
        rtest::PumpQueued(Patience);
        program.plot->UpdateView(PnlPlot::WAIST);
    }
    for (const auto& [key, value] : figures)
        state.counters[key] = value;
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkit(
        argc, argv,
        [] {
            bench::SetUpProgram(Folder());
            for (const SetUp& setUp : SetUps)
                benchmark::RegisterBenchmark(setUp.name, [&setUp](benchmark::State& state) { Row(state, setUp); })
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
        },
        [] {
            ABCDFileManager::Get().CloseAll(true);
            rtest::PumpQueued(Patience);
        });
}
