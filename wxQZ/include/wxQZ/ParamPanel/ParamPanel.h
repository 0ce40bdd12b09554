#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/ParamPanel/PP_BasePanel.h"

#include <list>
#include <wx/arrstr.h>
#include <wx/panel.h>
#include <wx/treebase.h>

class wxAuiNotebook;
class wxSplitterWindow;
class wxTreeCtrl;
class wxTreeEvent;

namespace wxQZ {

class AParamSource;
class IParamLayout;
class ParamPanelEvent;

// Shows and edits the values of a parameter source through controls built from a
// layout whose root is "config_layout". Its "page" children become the tabs of a
// notebook, or with "treemode" the items of a tree beside the selected page. Every
// element is asked for over the event bus; the panel creates the built-in kinds
// ("string", "int", "double", "filename", "bool", "choice", "choice_panel") for
// requests that come from inside itself, on the source the request carries. Values are
// written back only by Apply.
class WXQZ_API ParamPanel : public wxPanel {
public:
    // A page: a scrolled container with its title and, in tree mode, its tree item.
    class WXQZ_API PP_Page : public PP_BasePanel<wxScrolledWindow> {
    public:
        PP_Page(AParamSource* params, const wxString& title);
        ~PP_Page() override;

        // Ends a choice panel's request for a new layout: the page scrolls what it holds.
        void OnNeedLayout(ParamPanelEvent& event);

        const wxString& GetTitle() const { return m_title; }
        wxTreeItemId m_treeItem;

    private:
        wxString m_title;
    };

    explicit ParamPanel(AParamSource* params);
    ParamPanel(AParamSource* params, wxWindow* parent, const IParamLayout* layout, int id = wxID_ANY,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
        long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);
    ParamPanel(AParamSource* params, wxWindow* parent, const wxString& layout, int id = wxID_ANY,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
        long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);
    ~ParamPanel() override;

    // Builds the panel from a layout tree, which is only read during the call.
    bool Create(wxWindow* parent, const IParamLayout* layout, int id = wxID_ANY,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
        long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);
    // The same from XML text (starting with "<") or the name of a layout file; a layout
    // that cannot be read or has another root is logged and gives false.
    bool Create(wxWindow* parent, const wxString& layout, int id = wxID_ANY,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
        long style = wxTAB_TRAVERSAL, const wxString& name = wxPanelNameStr);

    // Writes the values of all pages when every page is sane; otherwise selects the
    // first page that is not (in a notebook) and writes nothing. A page that fails to
    // write is reported; the other pages are still written, and the result is false.
    bool Apply();
    // Every element reloads its value from the source.
    void Reset();
    // Binds the panel and all elements to another source (not null); nothing reloads.
    void ReplaceParamSource(AParamSource* params);
    // The value shown by the first element, in page order, that edits path.
    bool GetParamValue(const wxString& path, wxString& value) const;
    // Adds comma-separated filter names (kept as written) to the allowed ones; filters
    // are judged while pages are built, so call it before Create.
    void AllowFilter(const wxString& names);

    void OnCreateElement(ParamPanelEvent& event);
    void OnFilter(ParamPanelEvent& event);
    void OnSelectTreeItem(wxTreeEvent& event);

    AParamSource* GetParamSource() const { return m_params; }
    const std::list<PP_Page*>& GetPages() const { return m_pages; }
    const wxArrayString& GetAllowedFilters() const { return m_filters; }
    bool IsBuilt() const { return m_built; }
    wxAuiNotebook* GetNotebook() const { return m_book; }
    wxTreeCtrl* GetTree() const { return m_tree; }
    wxSplitterWindow* GetSplitter() const { return m_splitter; }
    wxPanel* GetEmptyPanel() const { return m_emptyPanel; }

protected:
    AParamSource* m_params;
    std::list<PP_Page*> m_pages;
    int m_untitledPages = 0;
    bool m_built = false;
    wxArrayString m_filters;
    wxSplitterWindow* m_splitter = nullptr;
    wxTreeCtrl* m_tree = nullptr;
    wxPanel* m_emptyPanel = nullptr;
    wxAuiNotebook* m_book = nullptr;

private:
    // Whether a request comes from a window inside this panel.
    bool IsInside(wxObject* object) const;
    void CreatePage(ParamPanelEvent& event);
};

} // namespace wxQZ
