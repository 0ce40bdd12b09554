#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/ParamPanel/PP_Element.h"

#include <memory>
#include <vector>
#include <wx/arrstr.h>
#include <wx/panel.h>

class wxChoice;
class wxStaticText;

namespace wxQZ {

class PP_Panel;
class ParamPanelEvent;

// A label and a drop-down list bound to one parameter ("choice"). "choices" holds the
// entries, split at the first character of "choice_sep" (default ","); with
// "value_sep" each entry is "value" + separator + "caption". Before the list is made,
// "@default" is replaced by the entries the element already holds and the text is
// offered over the event bus (ppEVT_CHOICE_STRING) for rewriting.
class WXQZ_API PP_Choice : public wxPanel, public PP_SimpleElement {
public:
    explicit PP_Choice(AParamSource* params);
    ~PP_Choice() override;

    wxWindow* Create(wxWindow* parent, const IParamLayout* layout, const wxString& basePath) override;
    bool Apply() override;
    bool Reset() override;
    bool GetParamValue(const wxString& path, wxString& value) const override;
    void SetLabelWidth(int width) override;
    void SetValueWidth(int width) override;
    int GetLabelWidth() override;
    int GetValueWidth() override;

    // The value of the selected entry (its caption without values); empty without one.
    wxString GetValue() const;
    // The value of entry i, or its caption where there are no values.
    wxString GetValue(unsigned int i) const;
    unsigned int GetValueCount() const;
    // The entry of a value (exactly), or of a caption (any case) without values; -1.
    int GetValueIndex(const wxString& value) const;

    wxChoice* GetChoiceCtrl() const { return m_choice; }
    const wxArrayString& GetChoices() const { return m_choices; }
    const wxArrayString& GetValues() const { return m_values; }

private:
    void OnSelect(wxCommandEvent& event);

    wxString m_default;
    wxStaticText* m_label = nullptr;
    wxChoice* m_choice = nullptr;
    wxArrayString m_choices;
    wxString m_value;
    wxArrayString m_values;
};

// A framed choice ("choice_panel") with a sub-panel below it that depends on the chosen
// value: the "case" child whose "value" is the choice's value. The choice edits the
// parameter at the element's path; the sub-panel's elements take the folder of that
// path as their base path. With "cached" every case is built at once and only shown or
// hidden (values typed into hidden cases stay and take part in every operation);
// otherwise the shown case is rebuilt on every change.
class WXQZ_API PP_ChoicePanel : public wxPanel, public PP_SimpleElement {
public:
    explicit PP_ChoicePanel(AParamSource* params);
    ~PP_ChoicePanel() override;

    // A new sub-panel for the first case of that value; null without one.
    virtual PP_Panel* SelectSubPanel(const wxString& value);
    wxWindow* Create(wxWindow* parent, const IParamLayout* layout, const wxString& basePath) override;
    bool IsSane() override;
    bool Apply() override;
    bool Reset() override;
    void ReplaceParamSource(AParamSource* params) override;
    bool GetParamValue(const wxString& path, wxString& value) const override;

    // Shows the sub-panel of the choice's value, when that changed.
    bool UpdatePanel();
    PP_Panel* CreateSubPanel(const IParamLayout* node);

    PP_Choice* GetChoice() const { return m_choice; }
    PP_Panel* GetSubPanel() const { return m_subPanel; }

    void OnChoiceChanged(wxCommandEvent& event);
    void OnNeedLayout(ParamPanelEvent& event);

private:
    PP_Choice* m_choice = nullptr;
    PP_Panel* m_subPanel = nullptr;
    std::vector<PP_Panel*> m_subPanels;
    bool m_cached = false;
    wxString m_value;
    std::unique_ptr<const IParamLayout> m_layout;
};

} // namespace wxQZ
