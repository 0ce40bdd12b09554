#pragma once

#include <wx/panel.h>
#include <wx/string.h>
#include <wx/treebase.h>

class TiXmlElement;
class wxChoice;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;

// A variable of the group set-up dialog's tree: its declaration as the dialog writes it
// back on OK. The variable's name is the item's label.
class GroupVariableData : public wxTreeItemData {
public:
    // From a declaration, which must outlive the item; null for a variable being added:
    // kind "double", no caption.
    explicit GroupVariableData(const TiXmlElement* node);
    ~GroupVariableData() override;

    wxString kind;
    wxString caption;
    // The declaration as the group had it, written back with only what the user changed:
    // its default, its list mark and its choices are the variable's as much as its name.
    // Null for a variable added.
    const TiXmlElement* declared;
};

// The editor of the variable selected in the group set-up dialog: its name (bold, set by
// the dialog), its kind and its caption. One editor serves every variable and writes what
// the user chooses into the variable it shows, never into the document: a group of
// thousands of variables with an editor each would keep the toolkit busy for minutes.
class PnlGroupVariable : public wxPanel {
public:
    explicit PnlGroupVariable(wxWindow* parent);
    ~PnlGroupVariable() override;

    // Shows the variable called `name`; null shows none. A kind other than the four
    // offered is added to the choice while its variable is shown, so it is kept.
    void ShowVariable(GroupVariableData* variable, const wxString& name);
    GroupVariableData* GetVariable() const { return m_variable; }

    wxStaticText* m_name;
    wxChoice* m_type;
    wxTextCtrl* m_caption;

private:
    void OnType(wxCommandEvent& event);
    void OnCaption(wxCommandEvent& event);

    GroupVariableData* m_variable = nullptr;
};
