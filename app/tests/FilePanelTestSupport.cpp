/*
 * Puts a file panel on screen for tests and translates between the three ways they refer to an
 * element: its name, the element object and its tree item. Named leads from a name to the element
 * and ItemOf from the element to its item, and Select chains the two to set up a selection. Items
 * turns what the tree shows into text, while RepeatedIds checks the document behind it. Loading
 * and window destruction finish through the event loop, so the fixture pumps events before it
 * relies on either.
 */
#include "FilePanelTestSupport.h"

#include "TestSettings.h"

#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <algorithm>
#include <functional>
#include <wx/sizer.h>

namespace filetest {

namespace {

// Marks follow the label in a fixed order, so a focused, selected and collapsed group reads
// "G*^-(G1 E G2)": children are listed even when collapsed. An item without children gets no
// brackets, so an empty group looks like a plain element here, unlike in Structure.
std::string ItemsBelow(const ABCDTreeCtrl& tree, const wxTreeItemId& parent)
{
    std::string text;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk();
         item = tree.GetNextChild(parent, cookie)) {
        if (!text.empty())
            text += " ";
        text += tree.GetItemText(item).utf8_string();
        if (tree.IsSelected(item))
            text += "*";
        if (tree.GetFocusedItem() == item)
            text += "^";
        if (tree.ItemHasChildren(item)) {
            if (!tree.IsExpanded(item))
                text += "-";
            text += "(" + ItemsBelow(tree, item) + ")";
        }
    }
    return text;
}

// Searches depth first and compares pointers, not labels, so elements that share a name are told
// apart. An invalid item means that nothing below the parent matched.
wxTreeItemId Find(const ABCDTreeCtrl& tree, const wxTreeItemId& parent, const ABCD::Element* element)
{
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk();
         item = tree.GetNextChild(parent, cookie)) {
        if (tree.GetElement(item) == element)
            return item;
        const wxTreeItemId inner = Find(tree, item, element);
        if (inner.IsOk())
            return inner;
    }
    return wxTreeItemId();
}

} // namespace

std::string Items(const ABCDTreeCtrl& tree)
{
    // The root item only anchors the search and is not part of the text; a tree without one gives
    // an empty string.
    const wxTreeItemId root = tree.GetRootItem();
    return root.IsOk() ? ItemsBelow(tree, root) : std::string();
}

ABCD::Element* Named(ABCD::Group& group, const std::string& name)
{
    for (ABCD::Element* element : group.elements()) {
        // A group is tested before its contents, and its contents before its later siblings, which
        // decides the winner among equal names. The group passed in is not itself tested.
        if (element->GetName() == name)
            return element;
        if (auto* inner = dynamic_cast<ABCD::Group*>(element))
            if (ABCD::Element* found = Named(*inner, name))
                return found;
    }
    return nullptr;
}

wxTreeItemId ItemOf(const ABCDTreeCtrl& tree, const ABCD::Element* element)
{
    const wxTreeItemId root = tree.GetRootItem();
    return root.IsOk() ? Find(tree, root, element) : wxTreeItemId();
}

std::vector<std::uint32_t> RepeatedIds(const ABCDFile& file)
{
    std::vector<std::uint32_t> ids { file.GetId() };
    // A std::function, because the lambda has to call itself by name.
    std::function<void(const ABCD::Group&)> walk = [&](const ABCD::Group& group) {
        for (const ABCD::Element* element : group.elements()) {
            ids.push_back(element->GetId());
            if (const auto* inner = dynamic_cast<const ABCD::Group*>(element))
                walk(*inner);
        }
    };
    walk(file);
    std::sort(ids.begin(), ids.end());
    std::vector<std::uint32_t> repeated;
    // Sorting has put equal ids side by side. For 1 3 3 3 5 5 the second 3 is recorded, the third
    // is skipped because 3 is already last in the result, and the second 5 is recorded, giving 3
    // 5.
    for (std::size_t i = 1; i < ids.size(); ++i)
        if (ids[i] == ids[i - 1] && (repeated.empty() || repeated.back() != ids[i]))
            repeated.push_back(ids[i]);
    return repeated;
}

void FilePanelTest::SetUpTestSuite()
{
    UseTestSettings();
}

void FilePanelTest::SetUp()
{
    FileManagerTest::SetUp();
    frame = new wxFrame(nullptr, wxID_ANY, "file panel", wxDefaultPosition, wxSize(300, 400));
    panel = new PnlABCDFile(frame, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(panel, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Show();
    // The document loaded last ends up active, so "a.abcd" comes second.
    for (const char* file : { "b.abcd", "a.abcd" }) {
        wxString name = wxString::FromUTF8(WriteSetup(file, SampleElements));
        ASSERT_TRUE(manager().Load(name, true));
    }
    frame->Layout();
    ASSERT_TRUE(rtest::PumpUntil([&] { return TreeOf("a.abcd")->IsShownOnScreen(); }));
    // Discards the events of the set-up, so a test reads only those it causes.
    events->Take();
}

void FilePanelTest::TearDown()
{
    // The panel goes before the documents: a forced close announces nothing.
    frame->Destroy();
    // Destroy only schedules a frame for deletion; the toolkit deletes it, and the panel with it,
    // once the event loop runs. The pointer is merely compared here, not followed.
    ASSERT_TRUE(rtest::PumpUntil([&] { return !wxTopLevelWindows.Find(frame); }));
    FileManagerTest::TearDown();
}

ABCDTreeCtrl* FilePanelTest::OpenSpaces(int count, bool activate)
{
    WriteSetup("c.abcd", ManySpaces(count));
    wxString c = wxString::FromUTF8(Path("c.abcd"));
    // Queued events are handled before the tree is asked for; a failed load or pump gives null.
    if (!manager().Load(c, activate) || !rtest::PumpQueued())
        return nullptr;
    return TreeOf("c.abcd");
}

void FilePanelTest::Select(const std::string& file, std::initializer_list<const char*> names)
{
    ABCDTreeCtrl* tree = TreeOf(file);
    tree->UnselectAll();
    ABCDFile* document = Document(file);
    std::vector<wxTreeItemId> items;
    for (const char* name : names)
        items.push_back(ItemOf(*tree, Named(*document, name)));
    // The toolkit's tree focuses each item it selects; the first is selected last.
    for (size_t i = items.size(); i-- > 0;)
        tree->SelectItem(items[i], true);
    // Sets the focus explicitly, whatever the selecting did to it. With no names the selection is
    // just cleared, and front() must not be called on the empty vector.
    if (!items.empty())
        tree->SetFocusedItem(items.front());
}

} // namespace filetest
