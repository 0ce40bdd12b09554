#pragma once

#include <map>
#include <vector>
#include <wx/panel.h>

class ABCDElementEvent;
class ABCDTreeCtrl;
class wxAuiNotebook;
class wxAuiNotebookEvent;
namespace ABCD {
class Element;
}

// A document's page title: the file name without folder and extension, and " [*]" while
// the document has unsaved changes.
wxString DocumentPageTitle(const wxString& name, bool modified);

// The file pane: a notebook with one page per open document, each page the document's
// element tree. It follows the open-file manager's announcements (pages come and go,
// titles show the base name and " [*]" while modified, the active document's page is
// selected, trees are rebuilt or relabelled after changes, selections made elsewhere are
// mirrored) and turns closing and switching tabs into requests to the manager, which
// alone decides what is open and active. The element commands reach the active tree
// through the operations below.
class PnlABCDFile : public wxPanel {
public:
    PnlABCDFile(wxWindow* parent, wxWindowID id);
    ~PnlABCDFile() override;

    // The active document's tree; null without one.
    ABCDTreeCtrl* GetActiveTree() const;
    // The tree of the named document (a normalised name as the manager sends it).
    ABCDTreeCtrl* GetTree(const wxString& name) const;
    wxAuiNotebook* GetNotebook() const { return m_notebook; }

    void EditFocusedLabel();
    unsigned int GetSelectionCount() const;
    // Whether the active tree has a selected item: GetSelectionCount() > 0 without counting.
    bool HasSelection() const;
    void GetSelectedElements(std::vector<ABCD::Element*>& elements, bool topMostOnly) const;
    ABCD::Element* GetFocusedElement() const;
    void SelectAll();
    bool Reload(const wxString& name);

    // Announces that no element is selected, before elements go away.
    static void SendNoSelection();

    void OnFile_Opened(wxCommandEvent& event);
    void OnFile_Closed(wxCommandEvent& event);
    void OnFile_SavedAs(wxCommandEvent& event);
    void OnFile_Activated(wxCommandEvent& event);
    void OnFile_Modified(wxCommandEvent& event);
    void OnElem_Select(ABCDElementEvent& event);
    void OnPageClose(wxAuiNotebookEvent& event);
    void OnPageChanging(wxAuiNotebookEvent& event);

private:
    // The name whose page is `page`; empty when none.
    wxString NameOf(const wxWindow* page) const;
    void SetPageTitle(ABCDTreeCtrl* tree, const wxString& title);

    wxAuiNotebook* m_notebook;
    std::map<wxString, ABCDTreeCtrl*> m_pages;
    // Set while the panel adds or deletes a page itself: the notebook's own change of
    // selection then is no user's tab switch.
    bool m_changingPages = false;
};
