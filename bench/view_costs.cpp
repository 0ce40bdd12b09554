// What the views of the plot pane cost for set-ups that the bound on one evaluation
// accepts, side by side with the largest plain chain (10^5 spaces of 100 steps) in one
// run. Each row opens its document in the program's frame as the open command does and
// then shows each view; per view the processor time of the program's thread and the peak
// of the process' resident memory above what it held before:
// - "open": the file read, its tree built, the beam plot ("waist") evaluated and painted;
//   "open held MB": what the process still holds once the open is through, the empty plot
//   of a refused set-up included;
// - "intensity", "waist": the plot's other page shown, and back, each painted, three times: the
//   least time is kept;
// - "tip": a pointer motion over the beam plot; "tip lines" and "tip px", the lines of the
//   tip and its height;
// - "click": a press and release of the left button on the beam plot, the start of a zoom
//   that goes no further, and the plot painted again;
// - "setup": the set-up drawing evaluated and painted;
// - "loop": the sweep's page shown, its lists filled for the document;
// - "info": the information rows of the document's last element (a file element holds the
//   embedded set-ups whole);
// and "peak MB", the most the process held meanwhile, the program itself included;
// "messages", the warnings, errors and message boxes the row met. A set-up whose plot shows
// no curve is refused: its row shows the open and one switch only.
//
// The rows:
// - the largest set-up of each kind the bound accepts, and "... beyond", the smallest of
//   the same kind beyond it: the sizes are found by evaluating the documents (each kind
//   grows in one number: spaces, sources, cavities, levels of embedding);
// - "recipe: ...", set-ups of a fixed size that weigh on what the bound did not count:
//   conditions, sub-beams left out by them, many curves in one switch or one tip;
// - "paste: ...", "export: ...", "sweep: ...": the select-all, copy, new and paste of the
//   plain chain, a picture export of a shipped example, a sweep of many sub-beams; the
//   paste is set against "open beside", the open of the same elements while the copied
//   ones stay open, as the paste finds the memory;
// - "per ...": the unit costs, two sizes of a set-up that grows in one unit only, the
//   difference per unit.
// At the end a table sets every row against the chain, opened and switched again just after
// the row (the machine's speed drifts by half over a run): its open against the chain's
// open, its slowest switch against the chain's slowest switch, its other views against the
// chain's open, and a refusal by the messages it gave. A row within a fifth of the line
// (its open or other views above 0.8 of the chain's open, or its switch above 1.6 of the
// chain's) is measured twice more, each time with the chain after it, and the least time
// of each view is set against the least of the chain's ("tries").
//
// Needs a display of its own: xvfb-run -a -s "-screen 0 1600x1200x24" build/bench/view_costs
// (--benchmark_filter picks rows, e.g. 'plain|recipe'; the first row of a run also pays
// for the program's start, and the chain's row is the measure of the others).
#include "Documents.h"
#include "GuiMain.h"
#include "Memory.h"
#include "ProgramFrame.h"
#include "TempFolder.h"
#include "UI/ABCDTreeCtrl.h"
#include "UI/PnlABCDFile.h"
#include "UI/PnlElemProperties.h"
#include "UI/plot/ABCDPlotWindow.h"
#include "UI/plot/PlotTipWindow.h"
#include "UI/plot/PlotWindow.h"
#include "UI/plot/PnlPlot.h"
#include "UI/plot/PnlRayTrace.h"
#include "UI/sweep/PnlLoopParam.h"
#include "file/ABCDEvents.h"
#include "rtest/WxTest.h"

#include <ResonaraMath/FileEvaluator.h>
#include <ResonaraModel/ABCDFile.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/EventManager.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/Prompt.h>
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

std::string Source(std::uint32_t& id, const std::string& wavelength = "1064")
{
    return Elem("Beam_Basic", id,
        "wavelength=\"" + wavelength + "\" waist_s=\"0.5\" R_s=\"INF\" waist_t=\"0.4\" R_t=\"INF\"");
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

// A condition of `characters` characters that holds for every sub-beam ("1+0+0...") or
// for none ("wavelength>2000+0+0..."): what it costs grows with its text, what it decides
// does not.
std::string Condition(long characters, bool holds)
{
    std::string text = holds ? "1" : "wavelength>2000";
    while (static_cast<long>(text.size()) + 2 <= characters)
        text += "+0";
    return text;
}

std::string Conditioned(const std::string& condition)
{
    return "condition=\"" + condition + "\"";
}

// The plain chain, the measure of every other row.
std::string PlainChain()
{
    std::uint32_t id = 1;
    return Write("plain.abcd", Source(id) + Repeat(100000, [&] { return SpaceXml(id, 10, 100); }));
}

std::string CavitiesEmbedded(long levels)
{
    // Level 0 holds a space and a cavity, every other level embeds the one below twice.
    std::string below;
    for (long level = 0; level <= levels; ++level) {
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
}

// n sources side by side, each of its own wavelength when asked, then one space.
std::string SourcesSideBySide(const std::string& name, long n, bool ownWavelengths)
{
    std::uint32_t id = 1;
    long k = 0;
    const std::string sources = Repeat(n, [&] {
        return Source(id, ownWavelengths ? std::to_string(500 + 1e-3 * static_cast<double>(k++)) : "1064");
    });
    return Write(name, sources + SpaceXml(id, 10, 10));
}

struct Kind {
    const char* name;
    // Writes the document of size n and answers its path.
    std::function<std::string(long n)> write;
    long first; // a size the bound accepts; 0 for a kind of one size
};

const Kind Kinds[] = {
    { "plain chain 1e5 x 100", [](long) { return PlainChain(); }, 0 },
    { "long spaces",
        [](long n) {
            std::uint32_t id = 1;
            return Write("long.abcd", Source(id) + Repeat(n, [&] { return SpaceXml(id, 10, 100000); }));
        },
        10 },
    // Elements more than points: a chain of 10^6 spaces of 10 steps once took twice the
    // chain's open.
    { "short spaces",
        [](long n) {
            std::uint32_t id = 1;
            return Write("short.abcd", Source(id) + Repeat(n, [&] { return SpaceXml(id, 1, 10); }));
        },
        100000 },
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
    { "sources side by side", [](long n) { return SourcesSideBySide("side.abcd", n, false); }, 1000 },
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
    { "cavities embedded", CavitiesEmbedded, 6 },
};

// Set-ups of one size each, written as they were found to freeze a view.
struct Recipe {
    const char* name;
    std::function<std::string()> write;
};

const Recipe Recipes[] = {
    // 19 files, each embedding the one below twice, the leaf a space: 786 431 elements
    // applied, every file element and the leaf carrying a condition of 2 001 characters
    // that holds for every sub-beam.
    { "recipe: true conditions 2001 chars, 19 files embedding twice",
        [] {
            const std::string condition = Conditioned(Condition(2001, true));
            constexpr int Files = 19;
            std::string below;
            for (int level = Files; level >= 1; --level) {
                std::uint32_t id = 1;
                std::string body;
                if (level == Files)
                    body = Elem("Elem_Space", id, "L=\"1\" steps=\"1\" " + condition);
                else if (level == 1)
                    body = Source(id);
                for (int twice = 0; level < Files && twice < 2; ++twice)
                    body += Elem("File", id, "file=\"" + below + "\" " + condition);
                below = Write("conditions" + std::to_string(level) + ".abcd", body);
            }
            return below;
        } },
    // 1 000 sources and 9 900 spaces, each with a condition of 341 characters that holds
    // for none.
    { "recipe: false conditions 341 chars, 1000 sources 9900 spaces",
        [] {
            std::uint32_t id = 1;
            const std::string condition = Conditioned(Condition(341, false));
            std::string body = Repeat(1000, [&] { return Source(id); });
            body += Repeat(
                9900, [&] { return Elem("Elem_Space", id, "L=\"10\" steps=\"100\" " + condition); });
            return Write("false-conditions.abcd", body);
        } },
    // 100 sources, then a group that leaves every sub-beam out holding 10^4 spaces of
    // 10^5 steps.
    { "recipe: left out, 100 sources, group of 1e4 spaces of 1e5 steps",
        [] {
            std::uint32_t id = 1;
            std::string body = Repeat(100, [&] { return Source(id); });
            const std::string spaces = Repeat(10000, [&] { return SpaceXml(id, 10, 100000); });
            return Write("left-out-group.abcd", body + Elem("Group", id, "condition=\"0\"", spaces));
        } },
    // 78 000 sources, then 10^4 beam blocks that leave every sub-beam out.
    { "recipe: left out, 78000 sources, 1e4 blocks",
        [] {
            std::uint32_t id = 1;
            std::string body = Repeat(78000, [&] { return Source(id); });
            body += Repeat(10000, [&] { return Elem("Elem_BeamBlock", id, "condition=\"0\""); });
            return Write("left-out-blocks.abcd", body);
        } },
    // The tip over 146 376 curves.
    { "recipe: tip, 73188 sources, one space", [] { return SourcesSideBySide("tip.abcd", 73188, false); } },
    { "recipe: switch, 15 couplers in a row",
        [] {
            std::uint32_t id = 1;
            std::string body
                = Source(id) + Repeat(15, [&] { return SpaceXml(id, 100, 1) + Cavity(id, 10, true); });
            return Write("couplers15.abcd", body + SpaceXml(id, 100, 1));
        } },
    // 2^14 = 16 384 cavities, drawn whole.
    { "recipe: switch, 16384 cavities embedded hidden 0", [] { return CavitiesEmbedded(14); } },
    { "recipe: switch, 73188 sources each its own wavelength",
        [] { return SourcesSideBySide("wavelengths.abcd", 73188, true); } },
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
        // Warnings and errors of the program's log, and every message box, are counted;
        // a box is answered as its default button would be.
        messages.Bind(wxQZ::wxEVT_LOG_MESSAGE, [this](wxQZ::LogEvent& event) {
            if (event.GetContext() == wxQZ::Log::CONTEXT_APPLICATION && event.GetType() >= wxQZ::Log::WARNING)
                ++told;
        });
        wxQZ::Log::RegisterHandler(&messages);
        wxQZ::SetPromptFunction([this](const wxString&, const wxString&, long style) {
            ++told;
            if (style & wxNO_DEFAULT)
                return wxNO;
            if (style & wxYES_NO)
                return wxYES;
            return wxOK;
        });
    }

    wxABCDFrame* frame = nullptr;
    PnlPlot* plot = nullptr;
    wxWindow* chart = nullptr;
    long chartPaints = 0;
    long drawingPaints = 0;
    wxEvtHandler messages;
    long told = 0;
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
    // What the process holds once the view is through, above what it held before.
    double held = 0;
};
using Costs = std::map<std::string, Cost>;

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
    Cost cost { ThreadSeconds() - t0, (bench::StatusKilobytes("VmHWM:") - resident) / 1024, 0 };
    if (!shown)
        cost.seconds = -1;
    malloc_trim(0);
    cost.held = (bench::StatusKilobytes("VmRSS:") - resident) / 1024;
    return cost;
}

// Shows a page of the plot pane as its tab does.
std::function<bool()> Page(int view)
{
    return [view] {
        TheProgram().plot->UpdateView(view);
        return true;
    };
}

long Curves()
{
    return dynamic_cast<wxgChart::wxgChartWindow&>(*TheProgram().chart).GetDataCount();
}

// Opens the file; the figures of the open.
Cost Open(const std::string& path)
{
    Program& program = TheProgram();
    program.plot->UpdateView(PnlPlot::WAIST);
    wxString name = wxString::FromUTF8(path);
    return Measure([&] { return ABCDFileManager::Get().Load(name, true); }, &program.chartPaints);
}

void Close(const std::string& path)
{
    ABCDFileManager::Get().Close(wxString::FromUTF8(path), ABCDFileManager::CLOSE_FORCE);
    rtest::PumpQueued(Patience);
    TheProgram().plot->UpdateView(PnlPlot::WAIST);
}

// A pointer motion over the beam plot, and the tip it shows.
Cost Tip(Costs& costs)
{
    Program& program = TheProgram();
    const Cost cost = Measure(
        [&] {
            wxMouseEvent motion(wxEVT_MOTION);
            motion.SetEventObject(program.chart);
            motion.SetPosition(
                wxPoint(program.chart->GetClientSize().x / 2, program.chart->GetClientSize().y / 3));
            program.chart->GetEventHandler()->ProcessEvent(motion);
            return true;
        },
        nullptr);
    const PlotTipWindow* tip = program.plot->GetPlotWindow()->GetTip();
    costs["tip lines"] = Cost { 0, tip ? static_cast<double>(tip->GetText().Freq('\n') + 1) : 0, 0 };
    costs["tip px"] = Cost { 0, tip ? static_cast<double>(tip->GetSize().y) : 0, 0 };
    return cost;
}

Cost Click()
{
    Program& program = TheProgram();
    return Measure(
        [&] {
            const wxPoint at(program.chart->GetClientSize().x / 2, program.chart->GetClientSize().y / 3);
            for (const wxEventType type : { wxEVT_LEFT_DOWN, wxEVT_LEFT_UP }) {
                wxMouseEvent press(type);
                press.SetEventObject(program.chart);
                press.SetPosition(at);
                press.SetLeftDown(type == wxEVT_LEFT_DOWN);
                program.chart->GetEventHandler()->ProcessEvent(press);
            }
            return true;
        },
        &program.chartPaints);
}

// The machine's speed drifts by half between one minute and the next: each switch is made
// three times and its least time kept, as the chain's is, so that the table sets what the
// views cost side by side and not the moments they were measured at. `costs` holds the
// first switch each way; two more are made.
void SwitchAgain(Costs& costs)
{
    Program& program = TheProgram();
    for (int again = 0; again < 2; ++again)
        for (const auto& [view, page] :
            { std::pair("intensity", PnlPlot::INTENSITY), std::pair("waist", PnlPlot::WAIST) }) {
            const Cost cost = Measure(Page(page), &program.chartPaints);
            Cost& kept = costs[view];
            if (cost.seconds >= 0 && cost.seconds < kept.seconds)
                kept.seconds = cost.seconds;
            kept.megabytes = std::max(kept.megabytes, cost.megabytes);
        }
}

// Opens the file, shows every view and closes it again; the figures by view. A set-up
// whose plot shows no curve is refused, and only its open and one switch are shown.
Costs ShowEveryView(const std::string& path)
{
    Program& program = TheProgram();
    Costs costs;
    malloc_trim(0);
    bench::ResetPeak();
    const long toldBefore = program.told;
    costs["open"] = Open(path);
    // What the plot shows: its curves, none for a set-up it refuses.
    const long curves = Curves();
    costs["curves"] = Cost { 0, static_cast<double>(curves), 0 };
    costs["refused"] = Cost { 0, curves > 0 ? 0.0 : 1.0, 0 };
    costs["intensity"] = Measure(Page(PnlPlot::INTENSITY), &program.chartPaints);
    if (curves > 0) {
        costs["waist"] = Measure(Page(PnlPlot::WAIST), &program.chartPaints);
        SwitchAgain(costs);
        costs["tip"] = Tip(costs);
        costs["click"] = Click();
        costs["setup"] = Measure(Page(PnlPlot::SETUP), &program.drawingPaints);
        costs["loop"] = Measure(Page(PnlPlot::LOOP), nullptr);
        costs["info"] = Measure(
            [&] {
                ABCDFile* file = ABCDFileManager::Get().GetFile(wxString::FromUTF8(path));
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
    costs["peak"] = Cost { 0, bench::StatusKilobytes("VmHWM:") / 1024, 0 };
    costs["messages"] = Cost { 0, static_cast<double>(program.told - toldBefore), 0 };
    Close(path);
    return costs;
}

// ---------------------------------------------------------------------------------------
// The rows' figures, kept for the table against the chain at the end.

struct Row {
    std::string name;
    Costs costs;
    // How often the row and the chain after it were measured: a row near the line is
    // measured again, and judged by the least of each.
    int tries = 1;
    // The chain's open and slowest switch measured just after the row, the measure of it:
    // over a run of half an hour the chain's own open took from 10 to 15 s.
    double chainOpen = 0;
    double chainSwitch = 0;
};

std::vector<Row>& Rows()
{
    static std::vector<Row> rows;
    return rows;
}

// Figures that are counts or sizes, not a view's time and memory.
bool IsCount(const std::string& view)
{
    return view == "curves" || view == "messages" || view == "refused" || view == "tip lines"
        || view == "tip px" || view == "size" || view == "pixels" || view == "steps" || view == "elements";
}

// The chain opened and switched as a row's are.
std::pair<double, double> ChainNow()
{
    const std::string path = PlainChain();
    Program& program = TheProgram();
    Costs costs;
    costs["open"] = Open(path);
    costs["intensity"] = Measure(Page(PnlPlot::INTENSITY), &program.chartPaints);
    costs["waist"] = Measure(Page(PnlPlot::WAIST), &program.chartPaints);
    SwitchAgain(costs);
    Close(path);
    return { costs["open"].seconds, std::max(costs["intensity"].seconds, costs["waist"].seconds) };
}

// The seconds of a row's slowest switch, its open and its slowest other work.
struct Verdict {
    double open = 0;
    double switched = 0;
    double other = 0;
    std::string slowest;
};

Verdict Judged(const Costs& c)
{
    Verdict v;
    const auto seconds = [&c](const char* view) {
        const auto found = c.find(view);
        return found == c.end() ? 0.0 : found->second.seconds;
    };
    v.open = seconds("open");
    v.switched = std::max(seconds("intensity"), seconds("waist"));
    for (const auto& [view, cost] : c)
        if (!IsCount(view) && view != "peak" && view != "open" && view != "intensity" && view != "waist"
            && cost.seconds > v.other) {
            v.other = cost.seconds;
            v.slowest = view;
        }
    return v;
}

// Whether a row measured once lies near enough to the line that one run cannot tell it
// from the chain: within a fifth of the chain's open, or of twice its switch.
bool NearTheLine(const Costs& c, double chainOpen, double chainSwitch)
{
    if (chainOpen <= 0 || chainSwitch <= 0)
        return false;
    const auto refused = c.find("refused");
    if (refused != c.end() && refused->second.megabytes > 0)
        return false;
    const Verdict v = Judged(c);
    return v.open > 0.8 * chainOpen || v.other > 0.8 * chainOpen || v.switched > 1.6 * chainSwitch;
}

// The least seconds of each view over two measurements; the rest of the first.
void KeepLeast(Costs& kept, const Costs& again)
{
    for (auto& [view, cost] : kept) {
        const auto other = again.find(view);
        if (IsCount(view) || view == "peak" || other == again.end() || other->second.seconds < 0)
            continue;
        if (cost.seconds < 0 || other->second.seconds < cost.seconds)
            cost.seconds = other->second.seconds;
    }
}

void Report(
    benchmark::State& state, const std::string& row, Costs costs, const std::function<Costs()>& again = {})
{
    Row kept { row, costs };
    if (row != Kinds[0].name) {
        std::tie(kept.chainOpen, kept.chainSwitch) = ChainNow();
        // Over a run of half an hour the machine's speed drifts by a fifth and more: a row
        // near the line is measured twice more, each time followed by the chain, and the
        // least of each is set side by side.
        if (again && NearTheLine(costs, kept.chainOpen, kept.chainSwitch))
            for (; kept.tries < 3; ++kept.tries) {
                KeepLeast(costs, again());
                const auto [open, switched] = ChainNow();
                kept.chainOpen = std::min(kept.chainOpen, open);
                kept.chainSwitch = std::min(kept.chainSwitch, switched);
            }
        kept.costs = costs;
    }
    state.counters["tries"] = kept.tries;
    for (const auto& [view, cost] : costs) {
        if (IsCount(view)) {
            state.counters[view] = cost.megabytes;
            continue;
        }
        if (view != "peak")
            state.counters[view + " s"] = cost.seconds;
        state.counters[view + " MB"] = cost.megabytes;
        if (view == "open" || view == "sweep" || view == "export" || view == "paste")
            state.counters[view + " held MB"] = cost.held;
    }
    Rows().push_back(kept);
}

void LargestOfAKind(benchmark::State& state, const Kind& kind, bool beyond)
{
    TheProgram();
    const long n = Largest(kind) + (beyond ? 1 : 0);
    const std::string path = kind.write(n);
    Costs costs;
    for (auto _ : state)
        costs = ShowEveryView(path);
    costs["size"] = Cost { 0, static_cast<double>(n), 0 };
    Report(state, std::string(kind.name) + (beyond ? " beyond" : ""), costs,
        [&path] { return ShowEveryView(path); });
}

void OfARecipe(benchmark::State& state, const Recipe& recipe)
{
    TheProgram();
    const std::string path = recipe.write();
    Costs costs;
    for (auto _ : state)
        costs = ShowEveryView(path);
    Report(state, recipe.name, costs, [&path] { return ShowEveryView(path); });
}

// ---------------------------------------------------------------------------------------
// Work beyond showing a document: the paste, the picture export, the sweep. Each reaches
// the program through one small function, which follows the program's interface.

// Select all, copy, new, paste, as Ctrl-A, Ctrl-C, Ctrl-N and Ctrl-V do in the tree, which
// has the keyboard focus for the first two.
Costs PasteIntoANewDocument(const std::string& path)
{
    Program& program = TheProgram();
    Costs costs;
    const long toldBefore = program.told;
    costs["open"] = Open(path);
    wxQZ::ActionManager& actions = wxQZ::ActionManager::Get();
    const auto call = [&](const char* action) {
        program.frame->UpdateActions();
        return actions.Call(action);
    };
    wxWindow* tree = program.frame->GetFilePanel()->GetTree(wxString::FromUTF8(path));
    if (tree) {
        tree->SetFocus();
        rtest::PumpUntil([tree] { return wxWindow::FindFocus() == tree; }, 10000);
    }
    costs["copy"]
        = Measure([&] { return tree && call("SelectAllElements") && call("CopyElements"); }, nullptr);
    costs["new"] = Measure([&] { return call("FileNew"); }, nullptr);
    costs["paste"] = Measure([&] { return call("PasteElements"); }, &program.chartPaints);
    ABCDFile* pasted = ABCDFileManager::Get().GetFile(wxString());
    const double elements = pasted && pasted != ABCDFileManager::Get().GetFile(wxString::FromUTF8(path))
        ? static_cast<double>(pasted->elements().size())
        : 0;
    costs["elements"] = Cost { 0, elements, 0 };
    costs["refused"] = Cost { 0, elements > 0 ? 0.0 : 1.0, 0 };
    costs["peak"] = Cost { 0, bench::StatusKilobytes("VmHWM:") / 1024, 0 };
    costs["messages"] = Cost { 0, static_cast<double>(program.told - toldBefore), 0 };
    // The same elements opened beside the copied ones, once the pasted document is gone:
    // the open the paste is set against, in the memory the paste found (the copied
    // document holding its own).
    if (elements > 0) {
        ABCDFileManager::Get().Close(ABCDFileManager::Get().GetName(pasted), ABCDFileManager::CLOSE_FORCE);
        rtest::PumpQueued(Patience);
        const std::string beside = path + "-beside.abcd";
        std::filesystem::copy_file(path, beside, std::filesystem::copy_options::overwrite_existing);
        costs["open beside"] = Open(beside);
        Close(beside);
        std::filesystem::remove(beside);
    }
    ABCDFileManager::Get().CloseAll(true);
    Close(path);
    return costs;
}

// The beam plot written as a picture file of width x height pixels.
bool ExportPicture(const std::string& name, int width, int height)
{
    auto& chart = dynamic_cast<wxgChart::wxgChartWindow&>(*TheProgram().chart);
    return chart.Export(wxString::FromUTF8(name), width, height);
}

Costs ExportOfADocument(const std::string& path, const std::string& picture, int width, int height)
{
    Program& program = TheProgram();
    Costs costs;
    const long toldBefore = program.told;
    costs["open"] = Open(path);
    costs["export"] = Measure([&] { return ExportPicture(picture, width, height); }, nullptr);
    costs["refused"] = Cost { 0, costs["export"].seconds < 0 ? 1.0 : 0.0, 0 };
    std::remove(picture.c_str());
    costs["pixels"] = Cost { 0, static_cast<double>(width) * height, 0 };
    costs["peak"] = Cost { 0, bench::StatusKilobytes("VmHWM:") / 1024, 0 };
    costs["messages"] = Cost { 0, static_cast<double>(program.told - toldBefore), 0 };
    Close(path);
    return costs;
}

// The user's own run of a sweep of the element's length over `steps` steps, plotting the
// waist of every sub-beam.
void RunSweep(PnlLoopParam& loop, ABCD::Element* swept, long steps)
{
    constexpr int Waist = 4;
    loop.GetAutoRunBox()->SetValue(false);
    loop.SetTarget(swept, "L");
    loop.GetFunctionChoice()->SetSelection(Waist);
    loop.GetStartCtrl()->ChangeValue("10");
    loop.GetStopCtrl()->ChangeValue("1000");
    loop.GetStepsCtrl()->ChangeValue(std::to_string(steps));
    wxCommandEvent run;
    loop.OnRun(run);
}

// Opens the document, shows the sweep's page and sweeps its last element's length.
Costs SweepOfADocument(const std::string& path, long steps)
{
    Program& program = TheProgram();
    Costs costs;
    const long toldBefore = program.told;
    costs["open"] = Open(path);
    costs["loop"] = Measure(Page(PnlPlot::LOOP), nullptr);
    costs["sweep"] = Measure(
        [&] {
            ABCDFile* file = ABCDFileManager::Get().GetFile(wxString::FromUTF8(path));
            if (!file || file->elements().empty())
                return false;
            RunSweep(*program.plot->GetLoopPanel(), file->elements().back(), steps);
            return true;
        },
        nullptr);
    const long curves = program.plot->GetLoopPanel()->GetPlot()->GetDataCount();
    costs["curves"] = Cost { 0, static_cast<double>(curves), 0 };
    costs["refused"] = Cost { 0, curves > 0 ? 0.0 : 1.0, 0 };
    costs["steps"] = Cost { 0, static_cast<double>(steps), 0 };
    costs["peak"] = Cost { 0, bench::StatusKilobytes("VmHWM:") / 1024, 0 };
    costs["messages"] = Cost { 0, static_cast<double>(program.told - toldBefore), 0 };
    Close(path);
    return costs;
}

std::string CavityExample()
{
    return RESONARA_DATA_DIR "/examples/cavity.abcd";
}

struct Task {
    const char* name;
    std::function<Costs()> run;
};

const Task Tasks[] = {
    { "paste: plain chain, select all, copy, new, paste",
        [] { return PasteIntoANewDocument(PlainChain()); } },
    { "export: cavity.abcd as JPG 20000 x 15000",
        [] { return ExportOfADocument(CavityExample(), Folder() + "/cavity.jpg", 20000, 15000); } },
    { "sweep: 1000 sources, one space's length in 150000 steps",
        [] { return SweepOfADocument(SourcesSideBySide("swept.abcd", 1000, false), 150000); } },
};

void OfATask(benchmark::State& state, const Task& task)
{
    TheProgram();
    Costs costs;
    for (auto _ : state)
        costs = task.run();
    Report(state, task.name, costs, task.run);
}

// ---------------------------------------------------------------------------------------
// Unit costs: a set-up grown by `grown` units, against the same set-up at `base` units.

struct Unit {
    const char* name;
    // The figures of the set-up of size n; ShowEveryView of `write`'s document unless
    // `measure` is given.
    std::function<std::string(long n)> write;
    long base;
    long grown;
    double unitsPerSize; // units the set-up grows by with its size
    std::function<Costs(long n)> measure = {};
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
    // 100 sources and 1 000 spaces of one step, each space with a condition of n
    // characters that holds: per character of one element's condition as it acts.
    { "per condition character",
        [](long n) {
            std::uint32_t id = 1;
            const std::string condition = Conditioned(Condition(n, true));
            std::string body = Repeat(100, [&] { return Source(id); });
            body += Repeat(1000, [&] { return Elem("Elem_Space", id, "L=\"10\" steps=\"1\" " + condition); });
            return Write("condition-characters.abcd", body);
        },
        101, 2001, 1000 },
    // 100 sources, then a group that leaves every sub-beam out holding 100 spaces of n
    // steps: per sub-beam and step of a space that the run walks.
    { "per sub-beam per step walked",
        [](long n) {
            std::uint32_t id = 1;
            std::string body = Repeat(100, [&] { return Source(id); });
            const std::string spaces = Repeat(100, [&] { return SpaceXml(id, 10, static_cast<int>(n)); });
            return Write("walked.abcd", body + Elem("Group", id, "condition=\"0\"", spaces));
        },
        1000, 100000, 100 * 100 },
    // Sources of their own wavelengths, two curves each.
    { "per curve drawn", [](long n) { return SourcesSideBySide("curves.abcd", n, true); }, 20000, 40000, 2 },
    // The export of a picture of n x 3n/4 pixels: the units are the difference of the areas.
    { "per pixel exported", {}, 2000, 4000, 0,
        [](long n) {
            return ExportOfADocument(
                CavityExample(), Folder() + "/pixels.jpg", static_cast<int>(n), static_cast<int>(n * 3 / 4));
        } },
};

void PerUnit(benchmark::State& state, const Unit& unit)
{
    TheProgram();
    const auto measure
        = [&unit](long n) { return unit.measure ? unit.measure(n) : ShowEveryView(unit.write(n)); };
    Costs base, grown;
    for (auto _ : state) {
        base = measure(unit.base);
        grown = measure(unit.grown);
    }
    const double units = unit.measure ? grown["pixels"].megabytes - base["pixels"].megabytes
                                      : static_cast<double>(unit.grown - unit.base) * unit.unitsPerSize;
    for (const auto& [view, cost] : grown) {
        if (view == "peak" || IsCount(view))
            continue;
        state.counters[view + " us"] = (cost.seconds - base[view].seconds) / units * 1e6;
        state.counters[view + " B"] = (cost.megabytes - base[view].megabytes) / units * 1024 * 1024;
    }
}

// ---------------------------------------------------------------------------------------
// The table against the chain.

void PrintAgainstTheChain()
{
    const std::vector<Row>& rows = Rows();
    const auto chain
        = std::find_if(rows.begin(), rows.end(), [](const Row& row) { return row.name == Kinds[0].name; });
    if (rows.empty())
        return;
    const double firstOpen = chain == rows.end() ? 0 : Judged(chain->costs).open;
    const double firstSwitch = chain == rows.end() ? 0 : Judged(chain->costs).switched;
    std::printf(
        "\nAgainst the plain chain measured just after each row (first: open %.2f s, switch %.2f s):\n",
        firstOpen, firstSwitch);
    std::printf("%-66s %8s %8s %8s %8s %9s %9s %5s %8s %8s %5s  %s\n", "row", "open s", "switch s", "other s",
        "peak MB", "held MB", "curves", "told", "chain o", "chain s", "tries", "verdict");
    for (const Row& row : rows) {
        const double chainOpen = row.chainOpen > 0 ? row.chainOpen : firstOpen;
        const double chainSwitch = row.chainSwitch > 0 ? row.chainSwitch : firstSwitch;
        const Costs& c = row.costs;
        // The slowest view other than the open and the switches, and which it is.
        const auto [open, switched, other, slowest] = Judged(c);
        const auto count = [&c](const char* view) {
            const auto found = c.find(view);
            return found == c.end() ? 0.0 : found->second.megabytes;
        };
        const bool refused = count("refused") > 0;
        // A row that shows a document is judged by its open and switches too; a row of
        // other work by that work.
        const bool shown = c.count("intensity") > 0;
        std::string verdict;
        if (chainOpen <= 0 || chainSwitch <= 0) {
            verdict = "no chain in this run";
        } else if (refused) {
            char text[160];
            std::snprintf(text, sizeof text, "refused, %.0f message(s), open %.2f x the chain's",
                count("messages"), open / chainOpen);
            verdict = text;
        } else if (c.count("open beside") > 0 && c.count("paste") > 0) {
            // A paste of the chain is the open of the chain without the file's parse and
            // with a trace line per element: it is set against the open of the same
            // elements in the memory it found, within what two measurements a minute
            // apart differ by.
            const double paste = c.at("paste").seconds;
            const double beside = c.at("open beside").seconds;
            char text[160];
            std::snprintf(text, sizeof text,
                "%s: paste %.2f x the same elements' open beside them, %.2f x the chain's open",
                paste <= 1.05 * beside ? "within" : "BEYOND", paste / beside, paste / chainOpen);
            verdict = text;
        } else {
            const bool within
                = (!shown || (open <= chainOpen && switched <= 2 * chainSwitch)) && other <= chainOpen;
            char text[160];
            if (shown)
                std::snprintf(text, sizeof text, "%s: open %.2f x, switch %.2f x, %s %.2f x the chain's open",
                    within ? "within" : "BEYOND", open / chainOpen, switched / chainSwitch,
                    slowest.empty() ? "-" : slowest.c_str(), other / chainOpen);
            else
                std::snprintf(text, sizeof text, "%s: %s %.2f x the chain's open",
                    within ? "within" : "BEYOND", slowest.empty() ? "-" : slowest.c_str(), other / chainOpen);
            verdict = text;
        }
        std::printf("%-66s %8.2f %8.2f %8.2f %8.0f %9.0f %9.0f %5.0f %8.2f %8.2f %5d  %s\n", row.name.c_str(),
            open, switched, other, count("peak"), c.count("open") ? c.at("open").held : 0.0, count("curves"),
            count("messages"), chainOpen, chainSwitch, row.tries, verdict.c_str());
    }
    std::fflush(stdout);
}

void Register(const std::string& name, const std::function<void(benchmark::State&)>& run)
{
    benchmark::RegisterBenchmark(name.c_str(), run)->Iterations(1)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkit(
        argc, argv,
        [] {
            bench::SetUpProgram(Folder());
            for (const Kind& kind : Kinds) {
                Register(kind.name, [&kind](benchmark::State& state) { LargestOfAKind(state, kind, false); });
                if (kind.first > 0)
                    Register(std::string(kind.name) + " beyond",
                        [&kind](benchmark::State& state) { LargestOfAKind(state, kind, true); });
            }
            for (const Recipe& recipe : Recipes)
                Register(recipe.name, [&recipe](benchmark::State& state) { OfARecipe(state, recipe); });
            for (const Task& task : Tasks)
                Register(task.name, [&task](benchmark::State& state) { OfATask(state, task); });
            for (const Unit& unit : Units)
                Register(unit.name, [&unit](benchmark::State& state) { PerUnit(state, unit); });
        },
        [] {
            PrintAgainstTheChain();
            ABCDFileManager::Get().CloseAll(true);
            rtest::PumpQueued(Patience);
        });
}
