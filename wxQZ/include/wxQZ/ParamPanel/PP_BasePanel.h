#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/ParamPanel/PP_Element.h"

#include <list>
#include <wx/panel.h>
#include <wx/scrolwin.h>

class wxSizer;

namespace wxQZ {

class ParamPanelEvent;

// A container of a parameter panel: a window that turns the children of one layout
// node into laid-out child windows and answers the element operations for them. Runs
// of "column" nodes become rows of side-by-side sub-panels ("break" ends a run),
// "group" nodes framed sub-panels, and every other node is asked for over the event bus
// (ppEVT_CREATE) and placed by its "flags" and "space". Nodes whose "filter" no panel
// allows (ppEVT_FILTER) are left out. The label and value widths of the direct
// children are aligned.
//
// T is wxScrolledWindow (the page of a panel) or wxPanel (columns, groups and the
// cases of a choice panel).
template<class T>
class WXQZ_API PP_BasePanel : public T, public PP_Element {
public:
    // Containers nest no deeper: each level is a window inside the one before.
    static constexpr int MaxNesting = 64;

    explicit PP_BasePanel(AParamSource* params);
    ~PP_BasePanel() override;

    // Creates the window under parent and builds the children of layout with the base
    // path formed from path and the node's "path"; false when the window cannot be made,
    // it would nest deeper than MaxNesting containers, or a nested container fails.
    bool Create(wxWindow* parent, const IParamLayout* layout, wxString path);

    static bool ReadFlags(wxString flags, int orientation, int& proportion, int& sizerFlags);
    // Whether the node is shown: no "filter", or a panel allows the expression.
    bool checkFilter(const IParamLayout* layout);
    // A choice panel inside changed size: lay out again and pass the request upwards.
    void OnNeedLayout(ParamPanelEvent& event);

    bool IsSane() override;
    bool Apply() override;
    bool Reset() override;
    void ReplaceParamSource(AParamSource* params) override;
    bool GetParamValue(const wxString& path, wxString& value) const override;

    const wxString& GetBasePath() const { return m_path; }
    const std::list<PP_Element*>& GetElements() const { return m_elements; }

protected:
    std::list<PP_Element*> m_elements;
    wxString m_path;

private:
    bool CreateWindow(wxWindow* parent);
    // Adds a run of columns as one row; node moves to the last node the run consumed.
    bool AddColumns(const IParamLayout*& node, wxSizer* sizer, int orientation);
    bool AddGroup(const IParamLayout* node, wxSizer* sizer, int orientation);
    void AddElement(const IParamLayout* node, wxSizer* sizer, int orientation);
    void AlignWidths();
};

// A plain container: a column, a group, or the case of a choice panel.
class WXQZ_API PP_Panel : public PP_BasePanel<wxPanel> {
public:
    explicit PP_Panel(AParamSource* params);
    ~PP_Panel() override;
};

extern template class PP_BasePanel<wxPanel>;
extern template class PP_BasePanel<wxScrolledWindow>;

} // namespace wxQZ
