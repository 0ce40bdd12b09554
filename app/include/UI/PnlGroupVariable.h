#pragma once

#include <memory>
#include <wx/panel.h>
#include <wx/treebase.h>

class TiXmlElement;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

// The editor of one group variable in the group set-up dialog: its name (bold, set by
// the dialog), its kind and its caption. It writes nothing into the document; the dialog
// reads the three fields back on OK.
class PnlGroupVariable : public wxPanel {
public:
    // With a declaration node the fields show it; without (a variable being added) the
    // name is empty, the kind "double" and the caption empty. A kind other than the
    // four offered is added to the choice, so it is shown and written back unchanged.
    PnlGroupVariable(wxWindow* parent, const TiXmlElement* node);
    ~PnlGroupVariable() override;

    // The declaration as the group had it, kept for a kind that has no editor here: the
    // dialog writes it back with only name and caption changed.
    const TiXmlElement* GetKeptDeclaration() const { return m_kept.get(); }

    wxStaticText* m_name;
    wxChoice* m_type;
    wxTextCtrl* m_caption;

private:
    std::unique_ptr<TiXmlElement> m_kept;
};

// Ties a variable item of the dialog's tree to its panel, which belongs to its parent
// window.
class GroupVariableData : public wxTreeItemData {
public:
    explicit GroupVariableData(PnlGroupVariable* panel)
        : m_panel(panel)
    {
    }

    PnlGroupVariable* m_panel;
};
