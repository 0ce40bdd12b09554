// What showing an element of a 100 MB name costs: the label text cut from the name, the
// text an editor of it starts from, the properties' field showing it, and the element
// tree relabelled and rebuilt with that element in it. Each should cost about what a
// short name does, whatever the name's length, beyond copying the name once; a field
// and an editor of a text as long as they hold cost what the toolkit takes to lay it out.
// Needs a display (xvfb-run).
#include "GuiMain.h"
#include "TempFolder.h"
#include "UI/ABCDTreeCtrl.h"
#include "UI/PnlElemPropList.h"
#include "UI/ShownName.h"
#include "file/ABCDFileManager.h"

#include <ResonaraElements/StandardElements.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <benchmark/benchmark.h>
#include <string>
#include <wx/frame.h>
#include <wxQZ/Config.h>
#include <wxQZ/UI/TextCtrl.h>

namespace {

// state.range(0) bytes of name.
std::string LongName(benchmark::State& state)
{
    return "Long" + std::string(static_cast<std::size_t>(state.range(0)), 'x');
}

void LabelOfAName(benchmark::State& state)
{
    const std::string name = LongName(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ShownName(name));
}

void EditorTextOfAName(benchmark::State& state)
{
    const std::string name = LongName(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(EditedText(name));
}

// A field of the properties given the text, as each refresh gives it.
void ShowTheTextInAField(benchmark::State& state)
{
    const std::string text = LongName(state);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "field");
    auto* field = new wxQZ::TextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxSize(200, 21), 0);
    frame->Show();
    for (auto _ : state) {
        ShowStoredText(*field, text);
        field->ChangeValue(wxString());
    }
    frame->Destroy();
}

// A tree of one space of that name between two short ones.
struct Fixture {
    explicit Fixture(const std::string& name)
        : frame(new wxFrame(nullptr, wxID_ANY, "tree"))
        , tree(new ABCDTreeCtrl(frame, &file))
    {
        file.New();
        ABCD::ElementManager& registry = ABCD::ElementManager::Get();
        for (int i = 0; i < 3; ++i) {
            ABCD::Element* space = registry.Construct("Elem_Space");
            file.InsertElement(space, nullptr, nullptr);
            if (i == 1) {
                space->SetName(name);
                named = space;
            }
        }
        frame->Show();
        tree->Reload();
    }
    ~Fixture() { frame->Destroy(); }

    ABCDFile file;
    wxFrame* frame;
    ABCDTreeCtrl* tree;
    ABCD::Element* named = nullptr;
};

// A renamed element's label set again: the name compared with the one shown and cut.
void RelabelTheTree(benchmark::State& state)
{
    Fixture fixture(LongName(state));
    std::string other = LongName(state);
    for (auto _ : state) {
        other[0] = other[0] == 'L' ? 'l' : 'L';
        fixture.named->SetName(other);
        fixture.tree->RefreshLabels(fixture.tree->GetRootItem());
    }
}

void RebuildTheTree(benchmark::State& state)
{
    Fixture fixture(LongName(state));
    for (auto _ : state)
        fixture.tree->Reload();
}

void EditTheLabel(benchmark::State& state)
{
    Fixture fixture(LongName(state));
    ABCDTreeCtrl& tree = *fixture.tree;
    wxTreeItemIdValue cookie;
    tree.GetFirstChild(tree.GetRootItem(), cookie);
    const wxTreeItemId item = tree.GetNextChild(tree.GetRootItem(), cookie);
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.EditLabel(item));
        tree.EndEditLabel(item, true);
    }
}

constexpr int64_t Short = 16;
// A name as long as an editor holds, with its "Long".
constexpr int64_t Held = static_cast<int64_t>(MaxEditedBytes) - 4;
constexpr int64_t Huge = 100 << 20;

BENCHMARK(LabelOfAName)->ArgName("bytes")->Arg(Short)->Arg(Huge);
BENCHMARK(EditorTextOfAName)->ArgName("bytes")->Arg(Short)->Arg(Huge);
BENCHMARK(RelabelTheTree)->ArgName("bytes")->Arg(Short)->Arg(Huge)->Unit(benchmark::kMillisecond);
BENCHMARK(RebuildTheTree)->ArgName("bytes")->Arg(Short)->Arg(Huge)->Unit(benchmark::kMillisecond);
BENCHMARK(ShowTheTextInAField)->ArgName("bytes")->Arg(Short)->Arg(Held)->Arg(Huge)->Unit(benchmark::kMillisecond);
BENCHMARK(EditTheLabel)->ArgName("bytes")->Arg(Short)->Arg(Held)->Arg(Huge)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkit(argc, argv, [] {
        wxQZ::Config::Load(wxString::FromUTF8(bench::RunFolder("shown-name-bench").File("Resonara.config")), nullptr);
        ABCD::StandardElements::registerAllElements(ABCDFileManager::Get().GetFileProvider());
    });
}
