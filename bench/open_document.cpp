// The program's main frame with generated documents of a source and then spaces and
// mirrors in turn (10^2 to 10^5 elements):
// - Open: loading the file through the open-file manager, as the open command does, until
//   the beam plot has painted it; against the libraries' own load and evaluation of the
//   same file, alternated iteration by iteration so that both see the same load. Also
//   the peak memory each open adds, per element (the median of the opens).
// - SelectAndEdit: clicking another element in the element tree, as processor time of the
//   program's thread until the tree has announced it and the program has done what that
//   sets off, paints included (the tree's 100 ms delay of the announcement is waiting,
//   not counted); and committing one parameter edit through the undo history until the
//   beam plot has painted the result.
//   The first select after the open (a kind of element not shown before, so a new
//   properties page) is reported apart from the others (another element of that kind).
// - LoopView: showing the "loop" view, which lists the document's elements and their
//   parameters, and clicking another element there, as processor time of the program's
//   thread until it is idle.
// - RemoveAll: every element selected and removed, and the removal undone, as processor
//   time of the program's thread until it is idle.
// - MoveAll: every element selected and dropped in front of the fifth, as a drag in the
//   element tree moves them, and the move undone and done again, as processor time of the
//   program's thread until it is idle.
// - CancelWait: the open again, its progress asked at every chance it gives: the longest
//   time between two asks is the longest a Cancel waits before the open takes it.
// - Cancel: a Cancel half-way through the open's chances to take it and at its last one
//   (while the beam is evaluated for the plot): the time from the Cancel until the open
//   has returned and the window is as it was, what was queued meanwhile done.
// Needs a display (xvfb-run -a -s "-screen 0 1600x1200x24"). The sizes to run are the
// benchmark arguments: --benchmark_filter='Open/elements:1000/' runs one.
#include "Documents.h"
#include "GuiMain.h"
#include "MainFrame.h"
#include "Memory.h"
#include "ProgramFrame.h"
#include "TempFolder.h"
#include "UI/ABCDTreeCtrl.h"
#include "UI/PnlABCDFile.h"
#include "UI/plot/ABCDPlotWindow.h"
#include "UI/plot/PnlPlot.h"
#include "UI/sweep/PnlLoopParam.h"
#include "edit/CMD_MoveElements.h"
#include "edit/ElementDataInfo.h"
#include "edit/ParameterChange.h"
#include "file/ABCDEvents.h"
#include "file/ABCDFileManager.h"
#include "file/OpenProgress.h"
#include "rtest/WxTest.h"

#include <ResonaraMath/FileEvaluator.h>
#include <ResonaraModel/ABCDFile.h>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <wx/uiaction.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/EventManager.h>

namespace {

using bench::Median;
using Clock = std::chrono::steady_clock;

// Milliseconds the program is given to open, paint or work through its queue: a 10^5-element
// document takes its time.
constexpr int Patience = 600000;

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}


// A source, then spaces of 10 mm in 10 steps and focusing mirrors in turn, each with a name.
std::string DocumentText(int elements)
{
    std::string text = "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<ABCDFile version=\"2.0\" creator=\"bench\">\n";
    for (int k = 0; k < elements; ++k) {
        const std::string id = std::to_string(k + 2);
        text += "<elem typeid=\"";
        if (k == 0)
            text += "Beam_Basic\" id=\"" + id + "\" name=\"Source\" R_s=\"INF\" R_t=\"INF\" />\n";
        else if (k % 2)
            text += "Elem_Space\" id=\"" + id + "\" name=\"Space " + id + "\" L=\"10\" steps=\"10\" />\n";
        else
            text += "Elem_Toroid\" id=\"" + id + "\" name=\"Mirror " + id
                + "\" R_s=\"1000\" R_t=\"1000\" alpha=\"0\" />\n";
    }
    return text + "</ABCDFile>\n";
}

std::string Folder()
{
    return bench::RunFolder("open-bench").Path();
}

// The file of a document of that size, written once.
wxString DocumentFile(int elements)
{
    static std::map<int, std::string> written;
    auto found = written.find(elements);
    if (found == written.end()) {
        const std::string path = Folder() + "/elements" + std::to_string(elements) + ".abcd";
        std::ofstream(path, std::ios::binary) << DocumentText(elements);
        found = written.emplace(elements, path).first;
    }
    return wxString::FromUTF8(found->second);
}

// The program's frame, shown, with counters of the beam plot's paints and of the
// selections announced to the program.
struct Program {
    Program()
    {
        wxQZ::EventManager::Get().Connect(wxEVT_ABCDELEMENT_SELECT,
            new wxQZ::EventManager::Handler<Program, ABCDElementEvent>(this, &Program::OnSelection));
        frame = bench::ShowProgramFrame(Patience);
        chart = frame->GetPlotPanel()->GetPlotWindow()->FindWindow("wxgChartWindow");
        chart->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
    }

    // Opens the file as the open command does and waits until the plot has painted.
    bool Open(const wxString& file)
    {
        wxString name = file;
        const long before = paints;
        if (!ABCDFileManager::Get().Load(name, true))
            return false;
        open = name;
        return rtest::PumpUntil([&] { return paints > before; }, Patience);
    }

    void Close()
    {
        if (!open.empty())
            ABCDFileManager::Get().Close(open, ABCDFileManager::CLOSE_FORCE);
        open.clear();
        rtest::PumpQueued(Patience);
    }

    // The open document and its element tree.
    ABCDFile* File() const { return ABCDFileManager::Get().GetFile(open); }
    ABCDTreeCtrl* Tree() const { return frame->GetFilePanel()->GetTree(open); }

    void OnSelection(ABCDElementEvent& event)
    {
        ++selections;
        event.Skip();
    }

    wxABCDFrame* frame = nullptr;
    wxWindow* chart = nullptr;
    long paints = 0;
    long selections = 0;
    wxString open;
};

Program* TheProgram()
{
    static Program* program = new Program;
    return program;
}

void Open(benchmark::State& state)
{
    const int elements = static_cast<int>(state.range(0));
    const wxString file = DocumentFile(elements);
    Program& program = *TheProgram();
    std::vector<double> opens, anchors, peaks;
    for (auto _ : state) {
        const double resident = bench::StatusKilobytes("VmRSS:");
        bench::ResetPeak();
        const auto t0 = Clock::now();
        if (!program.Open(file)) {
            state.SkipWithError("the document did not open and paint");
            break;
        }
        const auto t1 = Clock::now();
        peaks.push_back((bench::StatusKilobytes("VmHWM:") - resident) * 1024);
        program.Close();
        const auto t2 = Clock::now();
        {
            ABCDFile document;
            document.LoadFromFile(file.utf8_string());
            ABCD::FileEvaluator evaluator(document);
            evaluator.evaluate();
            benchmark::DoNotOptimize(evaluator.getBeamTraces().data());
        }
        const auto t3 = Clock::now();
        opens.push_back(Seconds(t0, t1));
        anchors.push_back(Seconds(t2, t3));
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.counters["open_ms"] = Median(opens) * 1e3;
    state.counters["load_evaluate_ms"] = Median(anchors) * 1e3;
    state.counters["ratio"] = Median(opens) / Median(anchors);
    state.counters["open_us_per_element"] = Median(opens) * 1e6 / elements;
    state.counters["peak_B_per_element"] = Median(peaks) / elements;
}

// The tree item of the element with that id, found depth first.
wxTreeItemId ItemOf(ABCDTreeCtrl& tree, const wxTreeItemId& item, std::uint32_t id)
{
    if (const ABCD::Element* element = tree.GetElement(item); element && element->GetId() == id)
        return item;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk(); child = tree.GetNextChild(item, cookie))
        if (const wxTreeItemId found = ItemOf(tree, child, id); found.IsOk())
            return found;
    return wxTreeItemId();
}

// Clicks the item as a user does and waits until the tree has announced the selection
// and the program has done what that sets off, paints included; answers the processor
// time this thread spent meanwhile (the tree's delay of the announcement is waiting, not
// work), or a negative number when the click was not announced.
double ClickSeconds(Program& program, ABCDTreeCtrl& tree, const wxTreeItemId& item)
{
    tree.EnsureVisible(item);
    rtest::PumpQueued(Patience);
    wxRect line;
    if (!tree.GetBoundingRect(item, line, true))
        return -1;
    const wxPoint at = tree.ClientToScreen(wxPoint(line.x + line.width / 2, line.y + line.height / 2));
    wxUIActionSimulator mouse;
    mouse.MouseMove(at);
    rtest::PumpQueued(Patience);
    const long before = program.selections;
    const auto t0 = bench::ThreadClock::now();
    mouse.MouseClick();
    if (!rtest::PumpUntil([&] { return program.selections > before && tree.IsSelected(item); }, Patience))
        return -1;
    rtest::PumpQueued(Patience);
    // The paints and the idle work the selection leaves behind.
    rtest::PumpEvents(100);
    return std::chrono::duration<double>(bench::ThreadClock::now() - t0).count();
}

// Opens the document of that size for clicks in its tree, or tells the benchmark why not.
// What the open left to do (its log lines, which the toolkit lays out when idle) is the
// open's, not the first click's: a user looks at the document before clicking.
bool OpenForClicks(benchmark::State& state, Program& program, int elements)
{
    if (!program.Open(DocumentFile(elements))) {
        state.SkipWithError("the document did not open and paint");
        return false;
    }
    rtest::PumpQueued(Patience);
    rtest::PumpEvents(500);
    return true;
}

// The ids of two spaces in the middle of a document of that size, clicked in turn.
std::array<std::uint32_t, 2> MiddleSpaces(int elements)
{
    const auto first = static_cast<std::uint32_t>(elements / 2 + 1 - (elements / 2) % 2 + 1);
    return { first, first + 2 };
}

void SelectAndEdit(benchmark::State& state)
{
    const int elements = static_cast<int>(state.range(0));
    Program& program = *TheProgram();
    if (!OpenForClicks(state, program, elements))
        return;
    ABCDFile* file = program.File();
    ABCDTreeCtrl* tree = program.Tree();
    // The edit goes to the space just selected.
    const std::array<std::uint32_t, 2> ids = MiddleSpaces(elements);
    std::vector<double> selects, edits;
    double firstSelect = 0;
    int turn = 0;
    for (auto _ : state) {
        const std::uint32_t id = ids[turn % 2];
        ABCD::Element* element = file->FindElementById(id);
        const wxTreeItemId item = ItemOf(*tree, tree->GetRootItem(), id);
        if (!element || !item.IsOk()) {
            state.SkipWithError("no element to select");
            break;
        }
        const double select = ClickSeconds(program, *tree, item);
        if (select < 0) {
            state.SkipWithError("the click selected nothing");
            break;
        }

        std::string length;
        element->GetParameter("L", length, true);
        const std::vector<ParameterChange> changes { { "L", wxString::FromUTF8(length),
            turn % 4 < 2 ? "11" : "10" } };
        const long before = program.paints;
        const auto t2 = Clock::now();
        ParameterChangeCommand::Submit(new ParameterChangeCommand(file, id, changes));
        ParameterChangeCommand::Write(*element, changes, true);
        if (!rtest::PumpUntil([&] { return program.paints > before; }, Patience)) {
            state.SkipWithError("the plot did not repaint");
            break;
        }
        const auto t3 = Clock::now();
        // The first select shows a kind of element the properties page did not show
        // before; later ones only another element of its kind.
        if (turn == 0)
            firstSelect = select;
        else
            selects.push_back(select);
        edits.push_back(Seconds(t2, t3));
        state.SetIterationTime(select + Seconds(t2, t3));
        ++turn;
    }
    program.Close();
    state.counters["first_select_ms"] = firstSelect * 1e3;
    state.counters["select_ms"] = Median(selects) * 1e3;
    state.counters["edit_ms"] = Median(edits) * 1e3;
}

// Processor time of the program's thread for `work` and what it leaves to do, paints
// included.
double SecondsUntilIdle(const std::function<void()>& work)
{
    const auto t0 = bench::ThreadClock::now();
    work();
    rtest::PumpQueued(Patience);
    rtest::PumpEvents(100);
    return std::chrono::duration<double>(bench::ThreadClock::now() - t0).count();
}

// The "loop" view shown, from the waist view, until the program is idle: processor time
// of the program's thread, the lists of elements and parameters built; then a click on
// another element there, with the sweep's automatic run off.
void LoopView(benchmark::State& state)
{
    const int elements = static_cast<int>(state.range(0));
    Program& program = *TheProgram();
    if (!OpenForClicks(state, program, elements))
        return;
    wxQZ::ActionManager& actions = wxQZ::ActionManager::Get();
    const auto showLoop = [&] {
        actions.Call("ViewWaist");
        rtest::PumpQueued(Patience);
        return SecondsUntilIdle([&] { actions.Call("ViewLoop"); });
    };
    showLoop();
    program.frame->GetPlotPanel()->GetLoopPanel()->GetAutoRunBox()->SetValue(false);
    ABCDTreeCtrl* tree = program.Tree();
    const std::array<std::uint32_t, 2> ids = MiddleSpaces(elements);
    std::vector<double> shows, selects;
    int turn = 0;
    for (auto _ : state) {
        const double show = showLoop();
        const wxTreeItemId item = ItemOf(*tree, tree->GetRootItem(), ids[turn++ % 2]);
        const double select = item.IsOk() ? ClickSeconds(program, *tree, item) : -1;
        if (select < 0) {
            state.SkipWithError("the click selected nothing");
            break;
        }
        shows.push_back(show);
        selects.push_back(select);
        state.SetIterationTime(show + select);
    }
    actions.Call("ViewWaist");
    program.Close();
    state.counters["show_ms"] = Median(shows) * 1e3;
    state.counters["select_ms"] = Median(selects) * 1e3;
}

// Every element of the tree selected, and the selection announced.
void SelectAll(ABCDTreeCtrl& tree)
{
    tree.SelectAllElements();
    rtest::PumpQueued(Patience);
    // The selection is announced, and the actions brought in step, after the tree's delay.
    rtest::PumpEvents(300);
}

// Every element selected and removed through the program's action, until the program is
// idle, and the removal undone: processor time of the program's thread for each.
void RemoveAll(benchmark::State& state)
{
    const int elements = static_cast<int>(state.range(0));
    Program& program = *TheProgram();
    if (!OpenForClicks(state, program, elements))
        return;
    wxQZ::ActionManager& actions = wxQZ::ActionManager::Get();
    ABCDFile* file = program.File();
    ABCDTreeCtrl* tree = program.Tree();
    std::vector<double> removes, undos;
    for (auto _ : state) {
        SelectAll(*tree);
        const double remove = SecondsUntilIdle([&] { actions.Call("RemoveElements"); });
        const bool emptied = file->elements().empty();
        const double undo = SecondsUntilIdle([&] { actions.Call("EditUndo"); });
        if (!emptied || file->elements().size() != static_cast<std::size_t>(elements)) {
            state.SkipWithError("the elements were not removed and brought back");
            break;
        }
        removes.push_back(remove);
        undos.push_back(undo);
        state.SetIterationTime(remove + undo);
    }
    program.Close();
    state.counters["remove_ms"] = Median(removes) * 1e3;
    state.counters["undo_ms"] = Median(undos) * 1e3;
}

// The ids of a document's elements, in their order.
std::vector<std::uint32_t> Order(const ABCDFile& file)
{
    std::vector<std::uint32_t> ids;
    for (const ABCD::Element* element : file.elements())
        ids.push_back(element->GetId());
    return ids;
}

// Every element selected and dropped in front of the fifth (the fifth itself stays), the
// move the drop target makes, until the program is idle; the move undone, and done again:
// processor time of the program's thread for each.
void MoveAll(benchmark::State& state)
{
    const int elements = static_cast<int>(state.range(0));
    Program& program = *TheProgram();
    if (!OpenForClicks(state, program, elements))
        return;
    wxQZ::ActionManager& actions = wxQZ::ActionManager::Get();
    ABCDFileManager& files = ABCDFileManager::Get();
    ABCDFile* file = program.File();
    ABCDTreeCtrl* tree = program.Tree();
    std::vector<double> moves, undos, redos;
    for (auto _ : state) {
        SelectAll(*tree);
        const std::vector<std::uint32_t> before = Order(*file);
        ABCD::Element* fifth = *std::next(file->elements().begin(), 4);
        std::vector<ABCD::Element*> dragged(file->elements().begin(), file->elements().end());
        dragged.erase(dragged.begin() + 4);
        ElementDataInfo info;
        info.SetFile(file);
        info.SetElements(dragged);
        const double move = SecondsUntilIdle(
            [&] { files.PushCommand(new CMD_MoveElements(info, fifth, true), program.open); });
        const std::vector<std::uint32_t> moved = Order(*file);
        const double undo = SecondsUntilIdle([&] { actions.Call("EditUndo"); });
        const bool undone = Order(*file) == before;
        const double redo = SecondsUntilIdle([&] { actions.Call("EditRedo"); });
        // The fifth element ends up last; the history is left as it was found.
        const bool redone = Order(*file) == moved && moved.back() == before[4];
        actions.Call("EditUndo");
        rtest::PumpQueued(Patience);
        if (!undone || !redone) {
            state.SkipWithError("the elements were not moved, brought back and moved again");
            break;
        }
        moves.push_back(move);
        undos.push_back(undo);
        redos.push_back(redo);
        state.SetIterationTime(move + undo + redo);
    }
    program.Close();
    state.counters["move_ms"] = Median(moves) * 1e3;
    state.counters["undo_ms"] = Median(undos) * 1e3;
    state.counters["redo_ms"] = Median(redos) * 1e3;
}

// What the progress of the opens saw: its asks, the longest time between two (the first
// counted from the open's start), and when it answered Cancel, at the `cancelAt`-th ask.
struct Asks {
    long cancelAt = std::numeric_limits<long>::max();
    long count = 0;
    double longest = 0;
    Clock::time_point last;
    Clock::time_point cancelled;
};

// While it lives, every open asks a progress that answers from `asks` at every chance
// the open gives, and keeps there what it saw.
class WatchedOpens {
public:
    explicit WatchedOpens(Asks& asks)
    {
        class Watch : public Progress {
        public:
            explicit Watch(Asks& asks)
                : m_asks(asks)
            {
                m_asks.last = Clock::now();
            }

            bool Update(long) override
            {
                const auto now = Clock::now();
                m_asks.longest = std::max(m_asks.longest, Seconds(m_asks.last, now));
                m_asks.last = now;
                if (++m_asks.count < m_asks.cancelAt)
                    return true;
                m_asks.cancelled = now;
                return false;
            }

        private:
            Asks& m_asks;
        };
        OpenProgress::SetFactory([&asks](const Progress::Request&) { return std::make_unique<Watch>(asks); }, 0, 0);
    }
    ~WatchedOpens() { OpenProgress::SetDefaultFactory(); }
    WatchedOpens(const WatchedOpens&) = delete;
    WatchedOpens& operator=(const WatchedOpens&) = delete;
};

void CancelWait(benchmark::State& state)
{
    const wxString file = DocumentFile(static_cast<int>(state.range(0)));
    Program& program = *TheProgram();
    Asks asks;
    const WatchedOpens watched(asks);
    std::vector<double> waits;
    for (auto _ : state) {
        asks = Asks();
        if (!program.Open(file)) {
            state.SkipWithError("the document did not open and paint");
            break;
        }
        program.Close();
        waits.push_back(asks.longest);
        state.SetIterationTime(asks.longest);
    }
    state.counters["longest_wait_ms"] = Median(waits) * 1e3;
}

void Cancel(benchmark::State& state)
{
    const wxString file = DocumentFile(static_cast<int>(state.range(0)));
    Program& program = *TheProgram();
    Asks asks;
    const WatchedOpens watched(asks);
    // A whole open first, to count the chances it gives.
    if (!program.Open(file)) {
        state.SkipWithError("the document did not open and paint");
        return;
    }
    program.Close();
    const long cancelAt = std::max(1L, asks.count * state.range(1) / 100);
    std::vector<double> undos;
    for (auto _ : state) {
        asks = Asks();
        asks.cancelAt = cancelAt;
        wxString name = file;
        const bool opened = ABCDFileManager::Get().Load(name, true);
        rtest::PumpQueued(Patience);
        if (opened || asks.cancelled == Clock::time_point()) {
            ABCDFileManager::Get().Close(name, ABCDFileManager::CLOSE_FORCE);
            state.SkipWithError("the open was not cancelled");
            break;
        }
        const double undo = Seconds(asks.cancelled, Clock::now());
        undos.push_back(undo);
        state.SetIterationTime(undo);
    }
    state.counters["cancel_to_as_before_ms"] = Median(undos) * 1e3;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("elements")->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(Open)->Apply(Sizes);
BENCHMARK(SelectAndEdit)->Apply(Sizes);
BENCHMARK(LoopView)->Apply(Sizes)->Iterations(3);
// Up to 10^4: in this harness the select-all of the 10^5 document selects nothing.
BENCHMARK(RemoveAll)
    ->ArgName("elements")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// Up to 10^4, as RemoveAll.
BENCHMARK(MoveAll)
    ->ArgName("elements")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
// Up to the size at which a late Cancel was first seen.
BENCHMARK(Cancel)->ArgNames({ "elements", "at_percent" })->Args({ 100000, 50 })->Args({ 100000, 100 })->Args({ 300000, 50 })->Args({ 300000, 100 })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(CancelWait)->ArgName("elements")->Arg(10000)->Arg(100000)->Arg(300000)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkit(argc, argv, [] { bench::SetUpProgram(Folder()); });
}
