#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/UI/AEditCtrl.h"

#include <wx/textctrl.h>

namespace wxQZ {

// The framework's single-line text field. What the user types becomes the value only
// when it is committed: Return, keypad Enter or leaving the field; a commit that
// changed the value fires the text-changed signal. Escape puts a non-empty default
// value back (and fires). Setting a value from code never fires.
//
// Destroying the field detaches its extensions and fires nothing, even with an edit
// pending: its listeners may be gone already. A panel that wants a pending edit kept
// calls applyValueAndNotify() before it tears down its fields.
class WXQZ_API TextCtrl : public wxTextCtrl, public AEditCtrl {
public:
    TextCtrl();
    TextCtrl(
        wxWindow* parent, int id, const wxString& value, const wxPoint& pos, const wxSize& size, long style);
    ~TextCtrl() override;

    // Creates the field with style plus wxTE_PROCESS_ENTER and sets value.
    bool Create(
        wxWindow* parent, int id, const wxString& value, const wxPoint& pos, const wxSize& size, long style);

    wxWindow* GetEditCtrl() override;
    wxString GetValue() const override;
    // Restyles, makes value the applied value and sets the text with a text event.
    void SetValue(const wxString& value) override;
    // The same without the text event.
    void ChangeValue(const wxString& value) override;
    void SetValue(const wxString& value, const wxString& defaultValue) override;
    wxString GetDefaultValue() const override;
    void SetDefaultValue(const wxString& defaultValue) override;
    bool IsDefaultValue() const override;
    void SetToolTip(const wxString& tip) override;
    void SetErrorTip(const wxString& tip) override;
    Signal<void()>& textChangedSignal() const override;
    void fireTextEnteredEvent() override;

    void initStyles();
    // The style value would get, applied without touching the text.
    void applyStyle(const wxString& value);
    bool setDefaultStyle(const wxTextAttr& attr);
    // Commits: when the text differs from the applied value, it becomes the value and
    // the signal fires.
    void applyValueAndNotify();
    // Whether the text differs from the applied value: typed, and not committed yet.
    bool hasUncommittedText() const;

private:
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    mutable SignalOwner<void()> m_textChangedSignal;
    wxTextAttr m_normalStyle;
    wxTextAttr m_defaultStyle;
    wxString m_appliedValue;
    wxString m_defaultValue;
    wxString m_toolTip;
};

} // namespace wxQZ
