#pragma once

#include <vector>
#include <wx/treectrl.h>

// A tree control B whose items may each carry one value of type T (for the document
// trees, the element an item shows; the tree does not own it), with selection by value.
// Both selecting walks visit the subtree of `start` depth first, each item before its
// children, collapsed groups included; they never select the tree's root and deselect
// nothing (callers deselect first). The first item they select becomes the focused one
// while focusFirst is true, which is then cleared.
//
//   using ElementTree = DataTreeCtrl<ABCD::Element*, rTreeCtrl>;
//   tree->AppendItem(parent, "Lens", -1, -1, new ElementTree::TreeItemData(lens));
//   tree->UnselectAll();
//   bool focusFirst = true;
//   tree->SelectItemsOf(lens, tree->GetRootItem(), focusFirst);
template<class T, class B>
class DataTreeCtrl : public B {
public:
    using B::B;

    class TreeItemData : public wxTreeItemData {
    public:
        explicit TreeItemData(const T& data)
            : m_data(data)
        {
        }
        T m_data;
    };

    // The value of the item; null for an item without one.
    const T* GetData(const wxTreeItemId& item) const
    {
        const auto* data = static_cast<const TreeItemData*>(this->GetItemData(item));
        return data ? &data->m_data : nullptr;
    }

    // Selects every item below and including start whose value equals value.
    void SelectItemsOf(const T& value, const wxTreeItemId& start, bool& focusFirst)
    {
        Select(
            start,
            [&](const wxTreeItemId& item) {
                const T* data = GetData(item);
                return data && *data == value;
            },
            focusFirst);
    }

    // Selects every item below and including start; with onlyWithData only those that
    // carry a value.
    void SelectAllItems(const wxTreeItemId& start, bool onlyWithData, bool& focusFirst)
    {
        Select(
            start, [&](const wxTreeItemId& item) { return !onlyWithData || GetData(item); }, focusFirst);
    }

    // Bound only during a bulk selection: notes that the selection changed and keeps the
    // single changes from going further.
    void OnSelectionChanged(wxTreeEvent&) { m_selectionChanged = true; }

    bool m_selectionChanged = false;

private:
    template<class Wanted>
    void Select(const wxTreeItemId& start, const Wanted& wanted, bool& focusFirst)
    {
        std::vector<wxTreeItemId> items;
        Collect(start, wanted, items);
        if (items.empty())
            return;
        // The toolkit's tree moves the focus to every item it selects: the first one is
        // selected last when it is to keep the focus.
        const bool focus = focusFirst;
        for (size_t i = focus ? 1 : 0; i < items.size(); ++i)
            this->SelectItem(items[i], true);
        if (focus) {
            this->SelectItem(items.front(), true);
            this->SetFocusedItem(items.front());
            focusFirst = false;
        }
    }

    template<class Wanted>
    void Collect(const wxTreeItemId& item, const Wanted& wanted, std::vector<wxTreeItemId>& items) const
    {
        if (!item.IsOk())
            return;
        if (item != this->GetRootItem() && wanted(item))
            items.push_back(item);
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = this->GetFirstChild(item, cookie); child.IsOk();
             child = this->GetNextChild(item, cookie))
            Collect(child, wanted, items);
    }
};
