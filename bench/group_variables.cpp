// A group of many variables (512 to 4092, the most a file reads back) in the program's
// frame, each step as the user sets it off, until what it queued is handled:
// - ShowGroup: a click on the group after one on the document: the properties pane
//   shows the group.
// - OpenSetUp: the group's set-up dialog made and closed.
// - AddVariable: "add" in the open dialog.
// - ConfirmSetUp: the set-up through the frame's action, confirmed with OK as it stands:
//   the dialog, the layout written, its undo step and the pane shown again.
// The items are the variables: their rate must not fall as the group grows (a cost per
// variable that grows with their number is what froze the window for a minute).
// Needs a display (xvfb-run -a -s "-screen 0 1600x1200x24").
#include "Documents.h"
#include "GuiMain.h"
#include "ProgramFrame.h"
#include "TempFolder.h"
#include "UI/DlgSetupGroup.h"
#include "UI/PnlElemProperties.h"
#include "file/ABCDFileManager.h"
#include "rtest/WxTest.h"

#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using bench::Median;

constexpr int Patience = 600000;

std::string Folder()
{
    return bench::RunFolder("group-bench").Path();
}

double Seconds(std::chrono::steady_clock::duration elapsed)
{
    return std::chrono::duration<double>(elapsed).count();
}

// A beam and a group of `count` variables v1, v2, ... holding 1, 2, ...
std::string GroupDocument(int count)
{
    std::string declarations;
    std::string texts;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        declarations += "<double name=\"v" + n + "\" caption=\"Variable " + n + "\"/>\n";
        texts += " v" + n + "=\"" + n + "\"";
    }
    return bench::Document("<elem typeid=\"Beam_Basic\" id=\"3\" name=\"Beam\"/>\n"
                           "<elem typeid=\"Group\" id=\"2\" name=\"G\" condition=\"\""
        + texts + ">\n<vars>\n" + declarations
        + "</vars>\n<elem typeid=\"Elem_Space\" id=\"4\" name=\"S\" L=\"v1*100\"/>\n</elem>\n");
}

struct Program {
    Program() { frame = bench::ShowProgramFrame(Patience); }

    // The group of the document of `count` variables, opened on first use and active.
    ABCD::Group* Group(int count)
    {
        auto found = documents.find(count);
        if (found == documents.end()) {
            const std::string path = Folder() + "/group" + std::to_string(count) + ".abcd";
            std::ofstream(path) << GroupDocument(count);
            wxString name = wxString::FromUTF8(path);
            if (!ABCDFileManager::Get().Load(name, true))
                return nullptr;
            found = documents.emplace(count, name).first;
        }
        ABCDFileManager::Get().Activate(found->second);
        ABCDFile* file = ABCDFileManager::Get().GetFile(found->second);
        return file ? dynamic_cast<ABCD::Group*>(file->FindElementById(2)) : nullptr;
    }

    // Shows the document, then the group, as two clicks in its tree do.
    void Show(ABCD::Group& group)
    {
        PnlElemProperties& pane = *frame->GetPropertiesPanel();
        pane.SetElement(group.GetOwner(), nullptr, false);
        pane.SetElement(group.GetOwner(), &group, false);
        rtest::PumpQueued(Patience);
    }

    wxABCDFrame* frame = nullptr;
    std::map<int, wxString> documents;
};

Program* theProgram = nullptr;

Program& TheProgram()
{
    if (!theProgram)
        theProgram = new Program;
    return *theProgram;
}

// The group of the benchmark's number of variables; null, with the run marked failed,
// when its document did not open.
ABCD::Group* GroupOf(benchmark::State& state)
{
    ABCD::Group* group = TheProgram().Group(static_cast<int>(state.range(0)));
    if (!group)
        state.SkipWithError("the document did not open");
    return group;
}

// Runs `step` once per iteration, timed on the wall clock (the toolkit's server works
// for the program too), with `undo` after it untimed.
template<class Step, class Undo>
void Timed(benchmark::State& state, Step step, Undo undo)
{
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        step();
        const double elapsed = Seconds(std::chrono::steady_clock::now() - t0);
        undo();
        times.push_back(elapsed);
        state.SetIterationTime(elapsed);
    }
    state.counters["ms"] = Median(times) * 1e3;
    state.counters["us_per_variable"] = Median(times) * 1e6 / static_cast<double>(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void ShowGroup(benchmark::State& state)
{
    Program& program = TheProgram();
    ABCD::Group* group = GroupOf(state);
    if (!group)
        return;
    Timed(
        state, [&] { program.Show(*group); }, [] {});
}

void OpenSetUp(benchmark::State& state)
{
    Program& program = TheProgram();
    ABCD::Group* group = GroupOf(state);
    if (!group)
        return;
    Timed(
        state,
        [&] {
            auto* dialog = new DlgSetupGroup(program.frame, group);
            dialog->Destroy();
            rtest::PumpQueued(Patience);
        },
        [] {});
}

void AddVariable(benchmark::State& state)
{
    Program& program = TheProgram();
    ABCD::Group* group = GroupOf(state);
    if (!group)
        return;
    auto* dialog = new DlgSetupGroup(program.frame, group);
    wxTreeCtrl& tree = *dialog->GetTree();
    // Room for one more at the bound.
    wxTreeItemIdValue cookie;
    tree.Delete(tree.GetFirstChild(tree.GetRootItem(), cookie));
    wxCommandEvent press(wxEVT_BUTTON);
    Timed(
        state,
        [&] {
            tree.SelectItem(tree.GetRootItem());
            dialog->OnBtnAdd(press);
            rtest::PumpQueued(Patience);
        },
        [&] { tree.Delete(tree.GetSelection()); });
    dialog->Destroy();
    rtest::PumpQueued(Patience);
}

void ConfirmSetUp(benchmark::State& state)
{
    Program& program = TheProgram();
    ABCD::Group* group = GroupOf(state);
    if (!group)
        return;
    program.Show(*group);
    wxCommandEvent event;
    Timed(
        state,
        [&] {
            rtest::DialogScript::Get().Push(wxID_OK);
            program.frame->OnSetupGroup(event);
            rtest::PumpQueued(Patience);
        },
        [] {});
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("variables")->Arg(512)->Arg(1024)->Arg(2048)->Arg(4092);
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(ShowGroup)->Apply(Sizes);
BENCHMARK(OpenSetUp)->Apply(Sizes);
BENCHMARK(AddVariable)->Apply(Sizes);
BENCHMARK(ConfirmSetUp)->Apply(Sizes)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkit(argc, argv, [] { bench::SetUpProgram(Folder()); });
}
