/*
 * Tests how the collapsed items of a tree are saved as text paths and applied again. ItemPaths
 * works on any tree type that offers the few operations PlainTree has, so no tree control is
 * needed here. Collapsed() walks the items below the root and lists paths such as "/A/A2";
 * RestoreCollapsed() walks them again and sets the state of each from that list. Paths are made of
 * item texts, not positions, which is why equal siblings cannot be told apart.
 */
#include "UI/ItemPaths.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Children are held by value, so copying a node copies its whole subtree. Item pointers lead into
// these vectors and stay valid only while no children are added or removed.
struct Node {
    std::string text;
    bool expanded;
    std::vector<Node> children;
};

// A tree of plain nodes as ItemPaths sees a tree control.
struct PlainTree {
    using Item = Node*;
    template<class F>
    void ForEachChild(Node* node, F visit) const
    {
        for (Node& child : node->children)
            visit(&child);
    }
    wxString Text(Node* node) const { return wxString::FromUTF8(node->text); }
    bool HasChildren(Node* node) const { return !node->children.empty(); }
    bool IsExpanded(Node* node) const { return node->expanded; }
    void SetExpanded(Node* node, bool expanded) { node->expanded = expanded; }
};

// Takes a copy because the walk needs a pointer to a changeable node, while the case tables are
// const.
std::vector<std::string> Collapsed(Node root)
{
    wxArrayString paths;
    ItemPaths::Collapsed(PlainTree(), &root, paths);
    std::vector<std::string> out;
    for (const wxString& path : paths)
        out.push_back(path.utf8_string());
    return out;
}

// "text+" expanded, "text-" collapsed, depth first.
void States(const Node& node, std::string& out)
{
    for (const Node& child : node.children) {
        out += child.text + (child.expanded ? "+ " : "- ");
        States(child, out);
    }
}

} // namespace

TEST(ItemPathsTest, OnlyCollapsedItemsWithChildrenBelowTheRootAreListed)
{
    // In the nested case B is expanded and only lends its text to "/B/B1"; A1, Y and C are
    // collapsed but have no children, so they are not listed.
    const struct {
        const char* name;
        Node root;
        std::vector<std::string> paths;
    } cases[] = {
        { "empty tree", { "root", false, {} }, {} },
        // The collapsed root is never listed; nor is a collapsed leaf.
        { "leaves only", { "root", false, { { "A", false, {} }, { "B", true, {} } } }, {} },
        { "nested",
            { "root", false,
                { { "A", false, { { "A1", false, {} }, { "A2", false, { { "X", true, {} } } } } },
                    { "B", true, { { "B1", false, { { "Y", false, {} } } } } }, { "C", false, {} } } },
            // A2 lies inside the collapsed A and is listed all the same.
            { "/A", "/A/A2", "/B/B1" } },
        { "texts with blanks", { "root", true, { { "Cavity 1", false, { { "M1", false, {} } } } } },
            { "/Cavity 1" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Collapsed(c.root), c.paths) << c.name;
}

TEST(ItemPathsTest, RestoreCollapsesListedPathsAndExpandsTheRest)
{
    // The start states differ from the expected ones where it matters: A must close, B must open,
    // and the childless Y and C are opened too, as they are not in the list.
    Node root { "root", false,
        { { "A", true, { { "A1", true, {} } } }, { "B", false, { { "B1", true, { { "Y", false, {} } } } } },
            { "C", false, {} } } };
    wxArrayString paths;
    paths.Add("/A");
    paths.Add("/B/B1");
    paths.Add("/c"); // case matters: C is not listed
    PlainTree tree;
    ItemPaths::RestoreCollapsed(tree, &root, paths);
    std::string states;
    States(root, states);
    EXPECT_EQ(states, "A- A1+ B+ B1- Y+ C+ ");
    EXPECT_FALSE(root.expanded) << "the root is left alone";
}

TEST(ItemPathsTest, SiblingsOfTheSameTextShareOnePath)
{
    Node root { "root", true,
        { { "S", false, { { "a", true, {} } } }, { "S", true, { { "b", true, {} } } } } };
    // Only the first S is collapsed, so the path is there once, yet on restoring it matches both.
    EXPECT_EQ(Collapsed(root), std::vector<std::string> { "/S" });
    wxArrayString paths;
    ItemPaths::Collapsed(PlainTree(), &root, paths);
    PlainTree tree;
    ItemPaths::RestoreCollapsed(tree, &root, paths);
    EXPECT_FALSE(root.children[0].expanded);
    EXPECT_FALSE(root.children[1].expanded) << "the second S takes the first one's state";
}
