// The paste of many elements against the open of the same elements, in the program's own
// frame: the plain chain (one source, then spaces of 10 mm in 100 steps), opened as the
// open command does until the beam plot has painted it, and every one of its elements
// copied and pasted into a new document (Ctrl-A, Ctrl-C, Ctrl-N, Ctrl-V) until the
// program is idle again, the beam plot of the pasted document painted. Both as processor
// time of the program's thread, alternated iteration by iteration so that both see the
// same load of the machine; and the peak memory each adds.
// Needs a display (xvfb-run -a -s "-screen 0 1600x1200x24"). The sizes are the benchmark
// arguments: --benchmark_filter='PasteAgainstOpen/elements:100000' runs the largest.
#include "Documents.h"
#include "GuiMain.h"
#include "MainFrame.h"
#include "Memory.h"
#include "ProgramFrame.h"
#include "TempFolder.h"
#include "UI/ElementDataObject.h"
#include "UI/plot/ABCDPlotWindow.h"
#include "UI/plot/PnlPlot.h"
#include "file/ABCDFileManager.h"
#include "rtest/WxTest.h"

#include <ResonaraModel/ABCDFile.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>
#include <wx/clipbrd.h>
#include <wxQZ/ActionManager.h>

namespace {

using bench::Median;

// Milliseconds the program is given to open, paste or paint: 10^5 elements take their time.
constexpr int Patience = 600000;

std::string Folder()
{
    return bench::RunFolder("paste-bench").Path();
}

// The plain chain of that many spaces after its source, written once.
wxString ChainFile(int spaces)
{
    static std::map<int, std::string> written;
    auto found = written.find(spaces);
    if (found == written.end()) {
        std::uint32_t id = 1;
        std::string body = bench::Elem("Beam_Basic", id, "name=\"Source\" R_s=\"INF\" R_t=\"INF\"");
        for (int k = 0; k < spaces; ++k)
            body += bench::SpaceXml(id, 10, 100);
        const std::string path = Folder() + "/chain" + std::to_string(spaces) + ".abcd";
        std::ofstream(path, std::ios::binary) << bench::Document(body);
        found = written.emplace(spaces, path).first;
    }
    return wxString::FromUTF8(found->second);
}

// The program's frame, shown, with a counter of the beam plot's paints.
struct Program {
    Program()
    {
        frame = bench::ShowProgramFrame(Patience);
        chart = frame->GetPlotPanel()->GetPlotWindow()->FindWindow("wxgChartWindow");
        chart->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            ++paints;
            event.Skip();
        });
    }

    // Waits until the plot has painted since `before` and nothing is left queued.
    bool Painted(long before)
    {
        const bool painted = rtest::PumpUntil([&] { return paints > before; }, Patience);
        rtest::PumpQueued(Patience);
        return painted;
    }

    wxABCDFrame* frame = nullptr;
    wxWindow* chart = nullptr;
    long paints = 0;
};

Program& TheProgram()
{
    static Program* program = new Program;
    return *program;
}

double CpuSince(bench::ThreadClock::time_point from)
{
    return std::chrono::duration<double>(bench::ThreadClock::now() - from).count();
}

// Every top-level element of the document on the clipboard, as Ctrl-A and Ctrl-C put
// them there.
bool CopyAll(ABCDFile& file)
{
    if (!wxTheClipboard->Open())
        return false;
    wxTheClipboard->UsePrimarySelection(false);
    auto* data = new ElementDataObject;
    data->GetInfo().SetFile(&file);
    data->GetInfo().SetElements(std::vector<ABCD::Element*>(file.elements().begin(), file.elements().end()));
    data->GetInfo().sourceKind = 2;
    data->GetInfo().result = 1;
    wxTheClipboard->SetData(data);
    wxTheClipboard->Close();
    return true;
}

void PasteAgainstOpen(benchmark::State& state)
{
    const int spaces = static_cast<int>(state.range(0));
    const wxString file = ChainFile(spaces);
    Program& program = TheProgram();
    ABCDFileManager& files = ABCDFileManager::Get();
    std::vector<double> opens, pastes, openPeaks, pastePeaks;
    for (auto _ : state) {
        double resident = bench::StatusKilobytes("VmRSS:");
        bench::ResetPeak();
        auto t0 = bench::ThreadClock::now();
        wxString opened = file;
        long before = program.paints;
        if (!files.Load(opened, true) || !program.Painted(before)) {
            state.SkipWithError("the chain did not open and paint");
            break;
        }
        opens.push_back(CpuSince(t0));
        openPeaks.push_back((bench::StatusKilobytes("VmHWM:") - resident) * 1024);
        ABCDFile* chain = files.GetFile(opened);
        if (!CopyAll(*chain)) {
            state.SkipWithError("the clipboard did not open");
            break;
        }
        wxQZ::ActionManager::Get().Call("FileNew");
        rtest::PumpQueued(Patience);
        const wxString pastedInto = files.GetActiveName();

        resident = bench::StatusKilobytes("VmRSS:");
        bench::ResetPeak();
        t0 = bench::ThreadClock::now();
        before = program.paints;
        wxQZ::ActionManager::Get().Call("PasteElements");
        const bool painted = program.Painted(before);
        const double paste = CpuSince(t0);
        ABCDFile* pasted = files.GetFile(pastedInto);
        if (!painted || !pasted || pasted->elements().size() != chain->elements().size()) {
            state.SkipWithError("the paste did not put every element in and paint");
            break;
        }
        pastes.push_back(paste);
        pastePeaks.push_back((bench::StatusKilobytes("VmHWM:") - resident) * 1024);
        state.SetIterationTime(paste);

        files.Close(pastedInto, ABCDFileManager::CLOSE_FORCE);
        files.Close(opened, ABCDFileManager::CLOSE_FORCE);
        rtest::PumpQueued(Patience);
    }
    if (opens.empty() || pastes.empty())
        return;
    state.counters["open_cpu_s"] = Median(opens);
    state.counters["paste_cpu_s"] = Median(pastes);
    state.counters["paste_per_open"] = Median(pastes) / Median(opens);
    state.counters["open_peak_bytes"] = Median(openPeaks);
    state.counters["paste_peak_bytes"] = Median(pastePeaks);
}

BENCHMARK(PasteAgainstOpen)
    ->ArgName("elements")
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkit(argc, argv, [] { bench::SetUpProgram(Folder()); });
}
