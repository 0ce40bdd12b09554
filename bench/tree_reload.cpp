// Rebuilding the element tree of a 5000-element document (groups three deep) with every
// element selected, which keeps the selection, the focus and the collapsed groups, against
// appending the same items to the same tree and opening the groups, as the rebuilt tree shows
// them, without any of that bookkeeping; also with every group collapsed. The rebuild
// should stay within twice the plain appending. Needs a display (xvfb-run).
#include "GuiMain.h"
#include "TempFolder.h"
#include "UI/ABCDTreeCtrl.h"
#include "file/ABCDFileManager.h"

#include <ResonaraElements/StandardElements.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wxQZ/Config.h>

namespace {

constexpr int Elements = 5000;

// Ten top-level groups of ten groups of ten groups of four spaces each: 10 + 100 + 1000
// groups and 4000 spaces, 5110 elements; the last few spaces are left out to make 5000.
void Fill(ABCDFile& file)
{
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    int count = 0;
    auto add = [&](const char* type, ABCD::Group* parent) -> ABCD::Element* {
        if (count == Elements)
            return nullptr;
        ++count;
        ABCD::Element* element = registry.Construct(type);
        file.InsertElement(element, parent, nullptr);
        return element;
    };
    for (int i = 0; i < 10; ++i) {
        auto* outer = static_cast<ABCD::Group*>(add("Group", nullptr));
        for (int j = 0; outer && j < 10; ++j) {
            auto* middle = static_cast<ABCD::Group*>(add("Group", outer));
            for (int k = 0; middle && k < 10; ++k) {
                auto* inner = static_cast<ABCD::Group*>(add("Group", middle));
                for (int l = 0; inner && l < 4; ++l)
                    add("Elem_Space", inner);
            }
        }
    }
}

void AppendItems(ABCDTreeCtrl& tree, const wxTreeItemId& parent, const ABCD::Group& group)
{
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    for (ABCD::Element* element : group.elements()) {
        const int image = registry.GetImageId(element->GetConstructor());
        const wxTreeItemId item = tree.AppendItem(parent, wxString::FromUTF8(element->GetName()), image,
            image, new ABCDTreeCtrl::TreeItemData(element));
        if (const auto* inner = dynamic_cast<const ABCD::Group*>(element)) {
            AppendItems(tree, item, *inner);
            // Open, as the rebuilt tree shows its groups: the tree measures the label of every
            // row it shows, which is most of the cost of showing 5000 new rows.
            if (tree.ItemHasChildren(item))
                tree.Expand(item);
        }
    }
}

struct Fixture {
    Fixture()
        : frame(new wxFrame(nullptr, wxID_ANY, "tree"))
        , tree(new ABCDTreeCtrl(frame, &file))
    {
        file.New();
        Fill(file);
        tree->Reload();
    }
    ~Fixture() { frame->Destroy(); }

    ABCDFile file;
    wxFrame* frame;
    ABCDTreeCtrl* tree;
};

void CollapseGroups(ABCDTreeCtrl& tree, const wxTreeItemId& item)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk(); child = tree.GetNextChild(item, cookie))
        if (tree.ItemHasChildren(child)) {
            CollapseGroups(tree, child);
            tree.Collapse(child);
        }
}

// With state.range(0) every element is selected; without, nothing is. With
// state.range(1) every group is collapsed, as a user keeps a long document folded.
void Reload(benchmark::State& state)
{
    Fixture fixture;
    bool focusFirst = true;
    if (state.range(0))
        fixture.tree->SelectAllItems(fixture.tree->GetRootItem(), true, focusFirst);
    if (state.range(1))
        CollapseGroups(*fixture.tree, fixture.tree->GetRootItem());
    for (auto _ : state)
        fixture.tree->Reload();
    state.SetItemsProcessed(state.iterations() * Elements);
}

void AppendAnchor(benchmark::State& state)
{
    Fixture fixture;
    ABCDTreeCtrl& tree = *fixture.tree;
    for (auto _ : state) {
        tree.Freeze();
        tree.DeleteAllItems();
        AppendItems(tree, tree.AddRoot("/"), fixture.file);
        tree.Thaw();
    }
    state.SetItemsProcessed(state.iterations() * Elements);
}

BENCHMARK(Reload)
    ->ArgNames({ "selected", "collapsed" })
    ->ArgsProduct({ { 1, 0 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(AppendAnchor)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithToolkit(argc, argv, [] {
        wxQZ::Config::Load(wxString::FromUTF8(bench::RunFolder("tree-bench").File("Resonara.config")), nullptr);
        ABCD::StandardElements::registerAllElements(ABCDFileManager::Get().GetFileProvider());
    });
}
