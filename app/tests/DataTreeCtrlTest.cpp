/*
 * Checks how a DataTreeCtrl holding ints selects items in bulk, by value or all at once, starting
 * from a given item. The fixture builds one small tree in which 7 and 3 occur more than once and
 * one group carries no data. Each test runs a selection on it and compares the texts of the
 * selected and focused items. The focusFirst flag is passed by reference and carries state from
 * one call to the next: the call that focuses an item clears it.
 */
#include "UI/DataTreeCtrl.h"

#include "UI/rTreeCtrl.h"
#include "rtest/WxTest.h"

#include <gtest/gtest.h>
#include <string>
#include <wx/frame.h>

namespace {

using IntTree = DataTreeCtrl<int, rTreeCtrl>;

// root (7)
//   A (7)
//   G (no data, collapsed)
//     G1 (7)
//     G2 (3)
//   B (3)
class DataTreeCtrlTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "data tree");
        tree = new IntTree(
            frame, wxID_ANY, wxDefaultPosition, wxSize(200, 200), wxTR_DEFAULT_STYLE | wxTR_MULTIPLE);
        root = tree->AddRoot("root", -1, -1, new IntTree::TreeItemData(7));
        tree->AppendItem(root, "A", -1, -1, new IntTree::TreeItemData(7));
        group = tree->AppendItem(root, "G");
        tree->AppendItem(group, "G1", -1, -1, new IntTree::TreeItemData(7));
        tree->AppendItem(group, "G2", -1, -1, new IntTree::TreeItemData(3));
        tree->AppendItem(root, "B", -1, -1, new IntTree::TreeItemData(3));
        // G1 and G2 stay in the tree but are hidden, so the tests also cover items the user can't
        // see.
        tree->Collapse(group);
    }

    // The selected items' texts in tree order.
    std::string Selected() const
    {
        wxArrayTreeItemIds items;
        tree->GetSelections(items);
        std::string texts;
        // A space follows each text, so two items give "A G1 " and no selection gives an empty
        // string.
        for (size_t i = 0; i < items.size(); ++i)
            texts += tree->GetItemText(items[i]).utf8_string() + " ";
        return texts;
    }
    std::string Focused() const
    {
        const wxTreeItemId item = tree->GetFocusedItem();
        return item.IsOk() ? tree->GetItemText(item).utf8_string() : std::string();
    }

    wxFrame* frame = nullptr;
    IntTree* tree = nullptr;
    wxTreeItemId root;
    wxTreeItemId group;
};

} // namespace

TEST_F(DataTreeCtrlTest, SelectItemsOfSelectsEveryHolderButTheRootAndFocusesTheFirst)
{
    bool focusFirst = true;
    tree->SelectItemsOf(7, root, focusFirst);
    EXPECT_EQ(Selected(), "A G1 ") << "the root holds 7 too; G1 lies in a collapsed group";
    EXPECT_EQ(Focused(), "A");
    EXPECT_FALSE(focusFirst);
    EXPECT_EQ(*tree->GetData(root), 7);
    EXPECT_EQ(tree->GetData(group), nullptr);
}

TEST_F(DataTreeCtrlTest, AbsentValueSelectsNothingAndKeepsFocusFirst)
{
    bool focusFirst = true;
    tree->SelectItemsOf(99, root, focusFirst);
    EXPECT_EQ(Selected(), "");
    // With no match the flag stays set, so a later call can still focus its first hit.
    EXPECT_TRUE(focusFirst);
}

TEST_F(DataTreeCtrlTest, WalkStartsAtTheGivenItem)
{
    bool focusFirst = true;
    // Starting at G leaves out B, which also holds 3 but is a sibling of G.
    tree->SelectItemsOf(3, group, focusFirst);
    EXPECT_EQ(Selected(), "G2 ");
    EXPECT_EQ(Focused(), "G2");

    // A cleared flag stays cleared.
    tree->SelectItemsOf(3, root, focusFirst);
    EXPECT_EQ(Selected(), "G2 B ");
    EXPECT_FALSE(focusFirst);
}

TEST_F(DataTreeCtrlTest, SelectAllItemsSkipsTheRootAndWithOnlyWithDataTheBareItems)
{
    bool focusFirst = true;
    tree->SelectAllItems(root, true, focusFirst);
    EXPECT_EQ(Selected(), "A G1 G2 B ");
    EXPECT_EQ(Focused(), "A");

    // Without this, items left from the first call could hide ones the second call misses.
    tree->UnselectAll();
    focusFirst = true;
    tree->SelectAllItems(root, false, focusFirst);
    EXPECT_EQ(Selected(), "A G G1 G2 B ");
}

TEST_F(DataTreeCtrlTest, BulkSelectionIsNotedOnceAndKeptFromTheParent)
{
    int reachedParent = 0;
    frame->Bind(wxEVT_TREE_SEL_CHANGED, [&](wxTreeEvent&) { ++reachedParent; });
    tree->Bind(wxEVT_TREE_SEL_CHANGED, &IntTree::OnSelectionChanged, tree);
    // Cleared first, so that a true value afterwards comes from this bulk selection.
    tree->m_selectionChanged = false;
    bool focusFirst = true;
    tree->SelectAllItems(root, true, focusFirst);
    tree->Unbind(wxEVT_TREE_SEL_CHANGED, &IntTree::OnSelectionChanged, tree);
    EXPECT_TRUE(tree->m_selectionChanged);
    EXPECT_EQ(reachedParent, 0);
}
