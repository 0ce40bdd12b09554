// What the views of the plot pane cost for the largest set-up of each kind that the bound
// on one evaluation accepts, side by side with the largest plain chain (10^5 spaces of 100
// steps) in one run. Each row opens its document in the program's frame as the open
// command does and then shows each view; per view the processor time of the program's
// thread and the peak of the process' resident memory above what it held before:
// - "open": the file read, its tree built, the beam plot ("waist") evaluated and painted;
// - "intensity", "waist": the plot's other page shown, and back, each painted;
// - "setup": the set-up drawing evaluated and painted;
// - "tip": a pointer motion over the beam plot;
// - "info": the information rows of the document's last element (a file element holds the
//   embedded set-ups whole);
// and "peak MB", the most the process held meanwhile, the program itself included. The
// rows "... beyond" open the smallest set-up of the same kind beyond the bound: the cost of
// a refusal.
//
// The sizes are found by evaluating the documents: each kind grows in one number (spaces,
// sources, cavities, levels of embedding), and the row takes the largest that computes
// whole. The rows "per ..." measure the unit costs the bound weighs: two sizes of a set-up
// that grows in one unit only, the difference per unit.
//
// Needs a display of its own: xvfb-run -a -s "-screen 0 1600x1200x24" build/bench/view_costs
// (--benchmark_filter picks rows; the first row of a run also pays for the program's start).
#include "Documents.h"
#include "GuiMain.h"
#include "Memory.h"
#include "ProgramFrame.h"
#include "TempFolder.h"
#include "UI/PnlElemProperties.h"
#include "UI/plot/ABCDPlotWindow.h"
#include "UI/plot/PnlPlot.h"
#include "UI/plot/PnlRayTrace.h"
#include "file/ABCDEvents.h"
#include "rtest/WxTest.h"

#include <ResonaraMath/FileEvaluator.h>
#include <ResonaraModel/ABCDFile.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>
#include <wxQZ/EventManager.h>
#include <wxgChart/wxgChartWindow.h>

namespace {

using bench::Elem;
using bench::SpaceXml;

// Milliseconds the program is given for one view: a plot at the bound takes its time.
constexpr int Patience = 900000;

double ThreadSeconds()
{
    return std::chrono::duration<double>(bench::ThreadClock::now().time_since_epoch()).count();
}

std::string Folder()
{
    return bench::RunFolder("view-costs-bench").Path();
}

// ---------------------------------------------------------------------------------------
// The kinds of set-up, each as the elements of its document for a size n.

std::string Source(std::uint32_t& id)
{
    return Elem(
        "Beam_Basic", id, "wavelength=\"1064\" waist_s=\"0.5\" R_s=\"INF\" waist_t=\"0.4\" R_t=\"INF\"");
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

std::string Repeat(long n, const std::function<std::string()>& part)
{
    std::string body;
    for (long i = 0; i < n; ++i)
        body += part();
    return body;
}

std::string Write(const std::string& name, const std::string& body)
{
    const std::string path = Folder() + "/" + name;
    std::ofstream(path, std::ios::binary) << bench::Document(body);
    return path;
}

struct Kind {
    const char* name;
    // Writes the document of size n and answers its path.
    std::function<std::string(long n)> write;
    long first; // a size the bound accepts; 0 for a kind of one size
};

const Kind Kinds[] = {
    { "plain chain 1e5 x 100",
        [](long) {
            std::uint32_t id = 1;
            return Write("plain.abcd", Source(id) + Repeat(100000, [&] { return SpaceXml(id, 10, 100); }));
        },
        0 },
    { "long spaces",
        [](long n) {
            std::uint32_t id = 1;
            return Write("long.abcd", Source(id) + Repeat(n, [&] { return SpaceXml(id, 10, 100000); }));
        },
        10 },
    { "1e4 sources behind a block",
        [](long n) {
            std::uint32_t id = 1;
            std::string body = Repeat(10000, [&] { return Source(id); });
            body += Elem("Elem_BeamBlock", id, "") + Source(id);
            return Write("block.abcd", body + Repeat(n, [&] { return SpaceXml(id, 10, 100000); }));
        },
        10 },
    { "sources behind a block",
        [](long n) {
            std::uint32_t id = 1;
            std::string body = Repeat(n, [&] { return Source(id); });
            body += Elem("Elem_BeamBlock", id, "") + Source(id) + SpaceXml(id, 10, 1);
            return Write("sources.abcd", body);
        },
        1000 },
    { "sources side by side",
        [](long n) {
            std::uint32_t id = 1;
            return Write("side.abcd", Repeat(n, [&] { return Source(id); }) + SpaceXml(id, 10, 10));
        },
        1000 },
    { "couplers in a row",
        [](long n) {
            std::uint32_t id = 1;
            std::string body
                = Source(id) + Repeat(n, [&] { return SpaceXml(id, 100, 1) + Cavity(id, 10, true); });
            return Write("couplers.abcd", body + SpaceXml(id, 100, 1));
        },
        4 },
    { "cavities written out",
        [](long n) {
            std::uint32_t id = 1;
            return Write("cavities.abcd",
                Source(id) + Repeat(n, [&] { return SpaceXml(id, 100, 10) + Cavity(id, 10, false); }));
        },
        1000 },
    { "cavities embedded",
        [](long n) {
            // Level 0 holds a space and a cavity, every other level embeds the one below twice.
            std::string below;
            for (long level = 0; level <= n; ++level) {
                std::uint32_t id = 1;
                std::string body;
                if (level == 0)
                    body = SpaceXml(id, 100, 10) + Cavity(id, 10, false);
                for (int twice = 0; level > 0 && twice < 2; ++twice)
                    body += Elem("File", id, "file=\"" + below + "\" hidden=\"0\"");
                below = Write("level" + std::to_string(level) + ".abcd", body);
            }
            std::uint32_t id = 1;
            return Write(
                "embedded.abcd", Source(id) + Elem("File", id, "file=\"" + below + "\" hidden=\"0\""));
        },
        6 },
};

// Whether the document computes whole, as the beam plot evaluates it.
bool Accepted(const std::string& path)
{
    ABCDFile document;
    if (!document.LoadFromFile(path))
        return false;
    ABCD::FileEvaluator evaluator(document);
    const bool whole = evaluator.evaluate();
    document.Close();
    return whole;
}

// The largest size of the kind that computes whole: doubled until beyond, then halved
// down to the last size within.
long Largest(const Kind& kind)
{
    static std::map<std::string, long> found;
    if (const auto known = found.find(kind.name); known != found.end())
        return known->second;
    if (kind.first == 0)
        return 0;
    long within = kind.first;
    long beyond = kind.first;
    if (Accepted(kind.write(within)))
        while (Accepted(kind.write(beyond *= 2)))
            within = beyond;
    else
        within = 0;
    while (beyond - within > 1) {
        const long middle = within + (beyond - within) / 2;
        (Accepted(kind.write(middle)) ? within : beyond) = middle;
    }
    return found[kind.name] = within;
}

// ---------------------------------------------------------------------------------------
// The program and its views.

struct Program {
    Program()
    {
        frame = bench::ShowProgramFrame(Patience);
        plot = frame->GetPlotPanel();
        chart = plot->GetPlotWindow()->FindWindow("wxgChartWindow");
        chart->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++chartPaints;
            event.Skip();
        });
        plot->GetRayTrace()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++drawingPaints;
            event.Skip();
        });
    }

    wxABCDFrame* frame = nullptr;
    PnlPlot* plot = nullptr;
    wxWindow* chart = nullptr;
    long chartPaints = 0;
    long drawingPaints = 0;
};

Program& TheProgram()
{
    static Program* program = new Program;
    return *program;
}

// One view's figures.
struct Cost {
    double seconds = 0;
    double megabytes = 0;
};

// Runs `show` and waits until the window counted by `paints` has painted.
Cost Measure(const std::function<bool()>& show, const long* paints)
{
    rtest::PumpQueued(Patience);
    // What earlier views freed goes back to the system, so that it is not taken for room
    // this one needs no more of.
    malloc_trim(0);
    const double resident = bench::StatusKilobytes("VmRSS:");
    const long before = paints ? *paints : 0;
    bench::ResetPeak();
    const double t0 = ThreadSeconds();
    bool shown = show();
    if (paints)
        shown = rtest::PumpUntil([&] { return *paints > before; }, Patience) && shown;
    rtest::PumpQueued(Patience);
    Cost cost { ThreadSeconds() - t0, (bench::StatusKilobytes("VmHWM:") - resident) / 1024 };
    if (!shown)
        cost.seconds = -1;
    return cost;
}

// Opens the file, shows every view and closes it again; the figures by view.
std::map<std::string, Cost> ShowEveryView(const std::string& path, bool refused)
{
    Program& program = TheProgram();
    std::map<std::string, Cost> costs;
    malloc_trim(0);
    bench::ResetPeak();
    wxString name = wxString::FromUTF8(path);
    program.plot->UpdateView(PnlPlot::WAIST);
    costs["open"] = Measure([&] { return ABCDFileManager::Get().Load(name, true); }, &program.chartPaints);
    // What the plot shows: its curves, none for a set-up it refuses.
    costs["curves"] = Cost { 0,
        static_cast<double>(dynamic_cast<wxgChart::wxgChartWindow&>(*program.chart).GetDataCount()) };
    // Shows a page of the plot pane as its tab does.
    const auto page = [&program](int view) {
        return [&program, view] {
            program.plot->UpdateView(view);
            return true;
        };
    };
    costs["intensity"] = Measure(page(PnlPlot::INTENSITY), &program.chartPaints);
    if (!refused) {
        costs["waist"] = Measure(page(PnlPlot::WAIST), &program.chartPaints);
        costs["tip"] = Measure(
            [&] {
                wxMouseEvent motion(wxEVT_MOTION);
                motion.SetEventObject(program.chart);
                motion.SetPosition(
                    wxPoint(program.chart->GetClientSize().x / 2, program.chart->GetClientSize().y / 3));
                program.chart->GetEventHandler()->ProcessEvent(motion);
                return true;
            },
            nullptr);
        costs["setup"] = Measure(page(PnlPlot::SETUP), &program.drawingPaints);
        costs["info"] = Measure(
            [&] {
                ABCDFile* file = ABCDFileManager::Get().GetFile(name);
                if (!file || file->elements().empty())
                    return false;
                ABCDElementEvent select(wxEVT_ABCDELEMENT_SELECT, 0);
                select.file = file;
                select.element = file->elements().back();
                wxQZ::EventManager::Get().ProcessEvent(select);
                return true;
            },
            nullptr);
    }
    costs["peak"] = Cost { 0, bench::StatusKilobytes("VmHWM:") / 1024 };
    ABCDFileManager::Get().Close(name, ABCDFileManager::CLOSE_FORCE);
    rtest::PumpQueued(Patience);
    program.plot->UpdateView(PnlPlot::WAIST);
    return costs;
}

void Report(benchmark::State& state, const std::map<std::string, Cost>& costs)
{
    for (const auto& [view, cost] : costs) {
        if (view == "curves") {
            state.counters[view] = cost.megabytes;
            continue;
        }
        if (view != "peak")
            state.counters[view + " s"] = cost.seconds;
        state.counters[view + " MB"] = cost.megabytes;
    }
}

void LargestOfAKind(benchmark::State& state, const Kind& kind, bool beyond)
{
    TheProgram();
    const long n = Largest(kind) + (beyond ? 1 : 0);
    const std::string path = kind.write(n);
    std::map<std::string, Cost> costs;
    for (auto _ : state)
        costs = ShowEveryView(path, beyond);
    state.counters["size"] = static_cast<double>(n);
    Report(state, costs);
}

// ---------------------------------------------------------------------------------------
// Unit costs: a set-up grown by `grown` units, against the same set-up at `base` units.

struct Unit {
    const char* name;
    std::function<std::string(long n)> write;
    long base;
    long grown;
    double unitsPerSize; // units the set-up grows by with its size
};

const Unit Units[] = {
    { "per point (1e6 steps)",
        [](long n) {
            std::uint32_t id = 1;
            return Write("points.abcd", Source(id) + Repeat(n, [&] { return SpaceXml(id, 10, 100000); }));
        },
        10, 20, 0.1 },
    { "per sub-beam",
        [](long n) {
            std::uint32_t id = 1;
            return Write("subbeams.abcd", Repeat(n, [&] { return Source(id); }) + SpaceXml(id, 10, 10));
        },
        20000, 40000, 1 },
    { "per element",
        [](long n) {
            std::uint32_t id = 1;
            return Write(
                "elements.abcd", Source(id) + Repeat(n, [&] { return bench::MirrorXml(id, "INF"); }));
        },
        50000, 100000, 1 },
    { "per cavity",
        [](long n) {
            std::uint32_t id = 1;
            return Write("percavity.abcd",
                Source(id) + Repeat(n, [&] { return SpaceXml(id, 100, 10) + Cavity(id, 10, false); }));
        },
        5000, 10000, 1 },
};

void PerUnit(benchmark::State& state, const Unit& unit)
{
    TheProgram();
    std::map<std::string, Cost> base, grown;
    for (auto _ : state) {
        base = ShowEveryView(unit.write(unit.base), false);
        grown = ShowEveryView(unit.write(unit.grown), false);
    }
    const double units = static_cast<double>(unit.grown - unit.base) * unit.unitsPerSize;
    std::map<std::string, Cost> per;
    for (const auto& [view, cost] : grown)
        per[view] = Cost { (cost.seconds - base[view].seconds) / units * 1e6,
            (cost.megabytes - base[view].megabytes) / units * 1024 * 1024 };
    per.erase("peak");
    per.erase("curves");
    for (const auto& [view, cost] : per) {
        state.counters[view + " us"] = cost.seconds;
        state.counters[view + " B"] = cost.megabytes;
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkit(
        argc, argv,
        [] {
            bench::SetUpProgram(Folder());
            for (const Kind& kind : Kinds) {
                benchmark::RegisterBenchmark(
                    kind.name, [&kind](benchmark::State& state) { LargestOfAKind(state, kind, false); })
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
                if (kind.first > 0)
                    benchmark::RegisterBenchmark((std::string(kind.name) + " beyond").c_str(),
                        [&kind](benchmark::State& state) { LargestOfAKind(state, kind, true); })
                        ->Iterations(1)
                        ->Unit(benchmark::kMillisecond);
            }
            for (const Unit& unit : Units)
                benchmark::RegisterBenchmark(
                    unit.name, [&unit](benchmark::State& state) { PerUnit(state, unit); })
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
        },
        [] {
            ABCDFileManager::Get().CloseAll(true);
            rtest::PumpQueued(Patience);
        });
}
