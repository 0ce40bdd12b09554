#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/UI/AEditCtrl.h"

#include <wx/combobox.h>

namespace wxQZ {

// An editable combo box whose value is its text. The value is committed (the signal
// fires) by Return or keypad Enter, by the keypad "=" key, by a pick from the list and
// by leaving the control after a change; Escape puts a non-empty default value back.
// While the list is open the keys work the list.
class WXQZ_API ComboBoxCtrl : public wxComboBox, public AEditCtrl {
public:
    ComboBoxCtrl();
    ComboBoxCtrl(wxWindow* parent, int id, const wxString& value, const wxPoint& pos, const wxSize& size,
        const wxArrayString& choices, long style);
    ~ComboBoxCtrl() override;

    bool Create(wxWindow* parent, int id, const wxString& value, const wxPoint& pos, const wxSize& size,
        const wxArrayString& choices, long style);

    wxWindow* GetEditCtrl() override;
    wxString GetValue() const override;
    void SetValue(const wxString& value) override;
    void SetValue(const wxString& value, const wxString& defaultValue) override;
    wxString GetDefaultValue() const override;
    void SetDefaultValue(const wxString& value) override;
    bool IsDefaultValue() const override;
    void SetToolTip(const wxString& text) override;
    void SetErrorTip(const wxString& text) override;
    Signal<void()>& textChangedSignal() const override;
    void fireTextEnteredEvent() override;

    void initStyles();
    void applyStyle(const wxString& value);
    bool setDefaultStyle(const wxTextAttr& attr);

private:
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnValueChanged(wxCommandEvent& event);
    void OnDropDown(wxCommandEvent& event);
    void OnCloseUp(wxCommandEvent& event);

    mutable SignalOwner<void()> m_textChangedSignal;
    wxTextAttr m_style;
    wxTextAttr m_defaultStyle;
    wxString m_focusValue;
    wxString m_defaultValue;
    wxString m_toolTip;
    bool m_dropDownOpen = false;
};

// A read-only combo box whose value is the index of the chosen entry, as text ("-1":
// none). A text that starts with an index selects that entry ("2x" selects entry 2);
// any other text, or an index outside the list, selects none.
class WXQZ_API IndexComboBoxCtrl : public ComboBoxCtrl {
public:
    IndexComboBoxCtrl();
    IndexComboBoxCtrl(wxWindow* parent, int id, const wxString& value, const wxPoint& pos, const wxSize& size,
        const wxArrayString& choices, long style);

    bool Create(wxWindow* parent, int id, const wxString& value, const wxPoint& pos, const wxSize& size,
        const wxArrayString& choices, long style);

    wxString GetValue() const override;
    void SetValue(const wxString& value) override;
    using ComboBoxCtrl::SetValue;
};

// The entry an index text selects among count entries; -1 for none.
WXQZ_API int IndexOfText(const wxString& text, unsigned count);

} // namespace wxQZ
