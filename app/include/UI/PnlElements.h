#pragma once

#include <list>
#include <vector>
#include <wx/arrstr.h>
#include <wx/panel.h>

class rListCtrl;
class wxAuiNotebook;
class wxListEvent;
namespace ABCD {
class ElementConstructor;
}

// The names of a list text: commas and white space separate, so runs of them give no
// empty names and no name holds either.
wxArrayString SplitNames(const wxString& text);

// Where a new page of `category` goes among the pages captioned `pages` (in order) for
// the configured category order `configured`: categories named there keep its order,
// others follow the existing pages. Names compare ignoring case.
size_t CategoryPagePosition(
    const std::vector<wxString>& pages, const wxArrayString& configured, const wxString& category);

// The element palette: every registered element type, except groups, cavities and
// embedded documents, as an entry with icon and caption on the page of its category.
// A double click adds an element of that type at the end of the active document. When
// the pane is too narrow for every tab, arrows scroll the tabs and a button lists them.
class PnlElements : public wxPanel {
public:
    PnlElements(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize);
    ~PnlElements() override;

    // The list of the selected page; null without pages.
    rListCtrl* GetActiveList() const;
    // The caption of the selected page; empty without pages.
    wxString GetActiveCategory() const;
    int GetSelectedCount() const;
    // The types of the selected entries of the active list, in index order.
    void GetSelectedConstructors(std::list<ABCD::ElementConstructor*>& out) const;
    void SelectAll();
    // Lists every registered type again; pages stay, also when they end up empty.
    void FillLists();
    void AddElement(const ABCD::ElementConstructor* e);
    // The list of a category ("Misc" when empty, written back), made when missing.
    rListCtrl* GetCategoryList(wxString& category, bool select);

    wxAuiNotebook* GetNotebook() const { return m_notebook; }
    // The width at which the tab strip shows every category's tab.
    int GetWidthForAllTabs() const;

    void OnItemActivated(wxListEvent& event);
    // Drags placeholders of the selected types, to be copied into a document.
    void OnBeginDrag(wxListEvent& event);

private:
    wxAuiNotebook* m_notebook = nullptr;
};
