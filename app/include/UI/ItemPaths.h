#pragma once

#include <unordered_set>
#include <wx/arrstr.h>
#include <wx/string.h>

// Which tree items are collapsed, kept by item path across a rebuild of the tree. A path
// is a slash followed by the texts of the items on the way down from the root, joined by
// slashes; the root's own path is empty and never kept. Siblings of the same text share
// their path, and so their kept state.
//
// Tree is an adapter with the type Item and the operations
//   template<class F> void ForEachChild(const Item&, F) const   (first to last)
//   wxString Text(const Item&) const
//   bool HasChildren(const Item&) const
//   bool IsExpanded(const Item&) const
//   void SetExpanded(const Item&, bool)                          (RestoreCollapsed only)
namespace ItemPaths {

// Visits every item below `item` depth first, each before its children, with its path.
template<class Tree, class Visit>
void Walk(Tree& tree, const typename Tree::Item& item, const wxString& path, Visit& visit)
{
    tree.ForEachChild(item, [&](const typename Tree::Item& child) {
        const wxString childPath = path + "/" + tree.Text(child);
        visit(child, childPath);
        Walk(tree, child, childPath, visit);
    });
}

// Appends the path of every collapsed item below root that has children.
template<class Tree>
void Collapsed(const Tree& tree, const typename Tree::Item& root, wxArrayString& paths)
{
    auto visit = [&](const typename Tree::Item& item, const wxString& path) {
        if (tree.HasChildren(item) && !tree.IsExpanded(item))
            paths.Add(path);
    };
    Walk(tree, root, wxString(), visit);
}

// Collapses every item below root whose path is listed (exact, case-sensitive) and
// expands every other one, with or without children.
template<class Tree>
void RestoreCollapsed(Tree& tree, const typename Tree::Item& root, const wxArrayString& paths)
{
    // A tree of thousands of groups, many collapsed, asks once per item.
    const std::unordered_set<wxString> collapsed(paths.begin(), paths.end());
    auto visit = [&](const typename Tree::Item& item, const wxString& path) {
        tree.SetExpanded(item, collapsed.count(path) == 0);
    };
    Walk(tree, root, wxString(), visit);
}

} // namespace ItemPaths
