#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>
#include <wx/dialog.h>
#include <wx/treectrl.h>

class GroupVariableData;
class PnlGroupVariable;
class TiXmlElement;
class wxSplitterWindow;
namespace ABCD {
class Group;
}

// Edits the user variables of one group: the entries of its "vars" node as a tree of
// variables and sub-groups, one editor panel per variable. Nothing changes in the group
// until Apply, which the caller runs after OK; Cancel needs no undo.
class DlgSetupGroup : public wxDialog {
public:
    DlgSetupGroup(wxWindow* parent, ABCD::Group* group);
    ~DlgSetupGroup() override;

    // Rewrites the group's "vars" node from the tree and lets the group re-read it;
    // false, with nothing changed, when the group has no parameter node. What the tree
    // does not show or the user did not change is written as the group had it; the text
    // of a renamed variable goes with it, that of a removed one leaves the group's node.
    bool Apply();

    // Whether a variable or an empty sub-group below `item` is labelled `name`.
    static bool NameExists(const wxTreeCtrl& tree, const wxTreeItemId& item, const wxString& name);

    void OnSelChanged(wxTreeEvent& event);
    void OnEndLabelEdit(wxTreeEvent& event);
    void OnBtnAdd(wxCommandEvent& event);
    void OnBtnAddGroup(wxCommandEvent& event);
    void OnBtnDelete(wxCommandEvent& event);

    wxTreeCtrl* GetTree() const { return m_tree; }
    // The variable of an item; null for the root and sub-groups.
    GroupVariableData* GetVariable(const wxTreeItemId& item) const;
    // The editor of the selected variable.
    PnlGroupVariable* GetEditor() const { return m_editor; }

private:
    void AddLayoutNode(const TiXmlElement* node, const wxTreeItemId& parent);
    // The declaration an item was made from, in m_layout; null for the root and for
    // what the user added.
    const TiXmlElement* Declared(const wxTreeItemId& item) const;
    // Writes the entries below `item` into `node`, among the nodes of `declared`, the
    // item's declaration, that the tree does not show.
    void WriteEntries(const wxTreeItemId& item, const TiXmlElement* declared, TiXmlElement& node) const;
    void WriteItem(const wxTreeItemId& item, TiXmlElement& parent) const;
    // The variables below `item` the user renamed, old name to the new ones (a name
    // declared twice may be renamed twice).
    void CollectRenames(
        const wxTreeItemId& item, std::map<std::string, std::vector<std::string>>& renamed) const;
    // Moves the texts of renamed variables in the group's node to their new names (copies
    // them where the old name is still read) and takes out those of variables `vars` no
    // longer declares, but the group's own.
    void CarryTexts(TiXmlElement& node, const TiXmlElement& vars) const;
    // The item new entries go under: the selection, or a selected variable's sub-group.
    wxTreeItemId InsertionParent() const;
    // The variables below `item` that take room of their own on the group's node.
    std::size_t CountVariables(const wxTreeItemId& item) const;
    // The labels NameExists compares, below `item`.
    void CollectNames(const wxTreeItemId& item, std::set<wxString>& names) const;
    // Puts `panel` right of the tree.
    void ShowPanel(wxWindow* panel);

    ABCD::Group* m_group;
    // The group's "vars" node as the dialog found it; the tree's items point into it.
    std::unique_ptr<TiXmlElement> m_layout;
    // The parameters the group reads itself: no variable may take their names.
    std::unordered_set<std::string> m_own;
    wxSplitterWindow* m_splitter;
    wxTreeCtrl* m_tree;
    wxPanel* m_empty;
    PnlGroupVariable* m_editor;
    // The texts the group's node keeps whatever its variables.
    std::unordered_set<std::string> m_kept;
    // The most variables the group can hold: each is an attribute of its node, beside the
    // texts it keeps, and a file is read back with no more than so many.
    std::size_t m_room = 0;
};
