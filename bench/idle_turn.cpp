// The program's main frame with many new documents open, as a message of "new" commands
// from another program leaves it (10 to 1000 documents):
// - IdleTurn: one turn of the toolkit's idle processing with nothing else to do, the
//   turn that follows every command and every event the user sets off: processor time of
//   the program's thread, the update-UI events that reach the frame in it and the passes
//   that bring the actions in step.
// - NewDocument: ten more new documents asked for in one message through the remote
//   command handler, as another program asks, until the last is made and its events are
//   handled; the time per document.
// Needs a display (xvfb-run -a -s "-screen 0 1600x1200x24"). The numbers of open documents
// are the benchmark arguments: --benchmark_filter='IdleTurn/documents:100/' runs one.
#include "Documents.h"
#include "GuiMain.h"
#include "ProgramFrame.h"
#include "TempFolder.h"
#include "file/ABCDEvents.h"
#include "file/ABCDFileManager.h"
#include "remote/DDECommandHandler.h"
#include "rtest/WxTest.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/DDEManager.h>
#include <wxQZ/EventManager.h>

namespace {

using bench::Median;

// Milliseconds the program is given to work through its queue: a thousand documents
// take their time in a sanitized build.
constexpr int Patience = 600000;

// The documents one timed message asks for.
constexpr int Batch = 10;

double Seconds(bench::ThreadClock::duration elapsed)
{
    return std::chrono::duration<double>(elapsed).count();
}

std::string Folder()
{
    return bench::RunFolder("idle-bench").Path();
}

// Counts the update-UI events that reach the frame: pushed on it, it sees each first.
class UpdateCounter : public wxEvtHandler {
public:
    UpdateCounter() { Bind(wxEVT_UPDATE_UI, &UpdateCounter::OnUpdate, this); }

    long count = 0;

private:
    void OnUpdate(wxUpdateUIEvent& event)
    {
        ++count;
        event.Skip();
    }
};

// The program's frame, shown, serving remote commands with the program's handler, with
// the names of the documents it holds open.
struct Program {
    Program()
    {
        wxQZ::EventManager::Get().Connect(wxEVT_ABCDFILE_OPENED,
            new wxQZ::EventManager::Handler<Program, wxCommandEvent>(this, &Program::OnOpened));
        frame = bench::ShowProgramFrame(Patience);
        frame->PushEventHandler(&updates);
        handler.BindTo(wxQZ::Manager<wxQZ::DDEManager>::Get());
        wxQZ::ActionManager::Get().updateUiSignal().connect([this] { ++passes; });
    }

    // Makes new documents, as quickly as the manager does it, until `count` are open.
    void OpenUntil(size_t count)
    {
        while (documents.size() < count)
            if (ABCDFileManager::Get().New(true).empty())
                return;
        rtest::PumpQueued(Patience);
    }

    // Asks for `count` new documents in one message, as another program does, and waits
    // until they are made and what that set off is done.
    bool AskForNew(int count)
    {
        std::wstring message;
        for (int k = 0; k < count; ++k)
            message += L"[new()]";
        const size_t wanted = documents.size() + static_cast<size_t>(count);
        wxQZ::Manager<wxQZ::DDEManager>::Get().ServerExecute(message.c_str());
        return rtest::PumpUntil([&] { return documents.size() >= wanted; }, Patience)
            && rtest::PumpQueued(Patience);
    }

    // Closes the documents opened last until `count` are left.
    void CloseUntil(size_t count)
    {
        while (documents.size() > count) {
            const wxString name = documents.back();
            documents.pop_back();
            ABCDFileManager::Get().Close(name, ABCDFileManager::CLOSE_FORCE);
        }
        rtest::PumpQueued(Patience);
    }

    void OnOpened(wxCommandEvent& event)
    {
        documents.push_back(event.GetString());
        event.Skip();
    }

    wxABCDFrame* frame = nullptr;
    UpdateCounter updates;
    long passes = 0;
    DDECommandHandler handler;
    std::vector<wxString> documents;
};

Program* theProgram = nullptr;

Program& TheProgram()
{
    if (!theProgram)
        theProgram = new Program;
    return *theProgram;
}

void IdleTurn(benchmark::State& state)
{
    Program& program = TheProgram();
    program.OpenUntil(static_cast<size_t>(state.range(0)));
    // The turns that the documents' own work asked for are not the one measured.
    rtest::PumpEvents(200);
    std::vector<double> turns;
    long events = 0, passes = 0;
    for (auto _ : state) {
        const long before = program.updates.count, passesBefore = program.passes;
        const auto t0 = bench::ThreadClock::now();
        wxTheApp->ProcessIdle();
        const double turn = Seconds(bench::ThreadClock::now() - t0);
        events = program.updates.count - before;
        passes = program.passes - passesBefore;
        turns.push_back(turn);
        state.SetIterationTime(turn);
    }
    state.counters["turn_us"] = Median(turns) * 1e6;
    state.counters["updates_per_turn"] = static_cast<double>(events);
    state.counters["passes_per_turn"] = static_cast<double>(passes);
}

void NewDocument(benchmark::State& state)
{
    Program& program = TheProgram();
    const size_t open = static_cast<size_t>(state.range(0));
    program.OpenUntil(open);
    std::vector<double> perDocument, processor;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto c0 = bench::ThreadClock::now();
        if (!program.AskForNew(Batch)) {
            state.SkipWithError("the new documents were not made");
            break;
        }
        const double cpu = Seconds(bench::ThreadClock::now() - c0);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        program.CloseUntil(open);
        perDocument.push_back(wall / Batch);
        processor.push_back(cpu / Batch);
        state.SetIterationTime(wall / Batch);
    }
    state.counters["new_ms"] = Median(perDocument) * 1e3;
    state.counters["new_cpu_ms"] = Median(processor) * 1e3;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("documents")->Arg(10)->Arg(100)->Arg(500)->Arg(1000);
    b->UseManualTime();
}

BENCHMARK(IdleTurn)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(NewDocument)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkit(
        argc, argv,
        [] { bench::SetUpProgram(Folder()); },
        [] {
            // The frame goes with the toolkit; the counter pushed on it goes first.
            if (theProgram)
                theProgram->frame->RemoveEventHandler(&theProgram->updates);
        });
}
