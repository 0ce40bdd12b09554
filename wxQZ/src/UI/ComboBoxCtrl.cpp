/*
 * Combo box whose look shows whether its text equals a default value, and whose signal reports a
 * value the user has committed. SetValue() picks the look by comparing with m_defaultValue, so the
 * handlers feed the control its own text to refresh the look after an edit. The signal fires on
 * Enter, on Escape back to a default, on a choice from the list and on losing focus with changed
 * text. IndexComboBoxCtrl exchanges the selected position as decimal text instead of the label.
 */
#include "wxQZ/UI/ComboBoxCtrl.h"

#include <cwchar>

namespace wxQZ {

ComboBoxCtrl::ComboBoxCtrl() = default;

ComboBoxCtrl::ComboBoxCtrl(wxWindow* parent, int id, const wxString& value, const wxPoint& pos,
    const wxSize& size, const wxArrayString& choices, long style)
{
    Create(parent, id, value, pos, size, choices, style);
}

ComboBoxCtrl::~ComboBoxCtrl()
{
    clearExtensions();
}

bool ComboBoxCtrl::Create(wxWindow* parent, int id, const wxString& value, const wxPoint& pos,
    const wxSize& size, const wxArrayString& choices, long style)
{
    // The box starts empty; the value follows through SetValue() once initStyles() has filled the
    // two looks it chooses from. wxTE_PROCESS_ENTER keeps Enter for this control instead of the
    // dialog's default button.
    if (!wxComboBox::Create(parent, id, wxEmptyString, pos, size, choices, style | wxTE_PROCESS_ENTER))
        return false;
    initStyles();
    Bind(wxEVT_SET_FOCUS, &ComboBoxCtrl::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &ComboBoxCtrl::OnKillFocus, this);
    Bind(wxEVT_KEY_DOWN, &ComboBoxCtrl::OnKeyDown, this);
    Bind(wxEVT_COMBOBOX, &ComboBoxCtrl::OnValueChanged, this);
    Bind(wxEVT_COMBOBOX_DROPDOWN, &ComboBoxCtrl::OnDropDown, this);
    Bind(wxEVT_COMBOBOX_CLOSEUP, &ComboBoxCtrl::OnCloseUp, this);
    SetValue(value);
    return true;
}

wxWindow* ComboBoxCtrl::GetEditCtrl()
{
    return this;
}

wxString ComboBoxCtrl::GetValue() const
{
    return wxComboBox::GetValue();
}

void ComboBoxCtrl::SetValue(const wxString& value)
{
    applyStyle(value);
    wxComboBox::SetValue(value);
}

void ComboBoxCtrl::SetValue(const wxString& value, const wxString& defaultValue)
{
    // Stored first, because SetValue() compares the text with the default to choose the look.
    m_defaultValue = defaultValue;
    SetValue(value);
}

wxString ComboBoxCtrl::GetDefaultValue() const
{
    return m_defaultValue;
}

void ComboBoxCtrl::SetDefaultValue(const wxString& value)
{
    // Setting the present text again restyles it against the new default.
    SetValue(GetValue(), value);
}

bool ComboBoxCtrl::IsDefaultValue() const
{
    return GetValue() == m_defaultValue;
}

void ComboBoxCtrl::SetToolTip(const wxString& text)
{
    m_toolTip = text;
    wxComboBox::SetToolTip(text);
}

void ComboBoxCtrl::SetErrorTip(const wxString& text)
{
    ShowErrorTip(*this, text, m_toolTip);
}

Signal<void()>& ComboBoxCtrl::textChangedSignal() const
{
    return m_textChangedSignal;
}

void ComboBoxCtrl::fireTextEnteredEvent()
{
    m_textChangedSignal();
}

void ComboBoxCtrl::initStyles()
{
    m_style = NormalStyle();
    m_defaultStyle = DefaultStyle();
}

void ComboBoxCtrl::applyStyle(const wxString& value)
{
    ApplyLook(*this, value == m_defaultValue ? m_defaultStyle : m_style);
}

bool ComboBoxCtrl::setDefaultStyle(const wxTextAttr& attr)
{
    // The look is applied but not stored, so the next applyStyle() goes back to choosing between
    // m_style and m_defaultStyle.
    ApplyLook(*this, attr);
    return true;
}

void ComboBoxCtrl::OnSetFocus(wxFocusEvent& event)
{
    m_focusValue = GetValue();
    event.Skip();
}

void ComboBoxCtrl::OnKillFocus(wxFocusEvent& event)
{
    SetValue(GetValue());
    // Merely passing through the field reports nothing: only text that differs from what
    // OnSetFocus() noted counts as entered.
    if (GetValue() != m_focusValue)
        fireTextEnteredEvent();
    event.Skip();
}

void ComboBoxCtrl::OnKeyDown(wxKeyEvent& event)
{
    // While the list is open, Enter and Escape belong to it, so every key is passed on.
    if (!m_dropDownOpen) {
        switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
        case WXK_NUMPAD_EQUAL:
            SetValue(GetValue());
            fireTextEnteredEvent();
            return;
        case WXK_ESCAPE:
            // Escape restores the default, not the text from before the edit. Without a default
            // the key is passed on, so that a surrounding dialog can still react to it.
            if (!m_defaultValue.empty()) {
                SetValue(m_defaultValue);
                fireTextEnteredEvent();
                return;
            }
            break;
        default:
            break;
        }
    }
    event.Skip();
}

void ComboBoxCtrl::OnValueChanged(wxCommandEvent& event)
{
    SetValue(GetValue());
    fireTextEnteredEvent();
    event.Skip();
}

void ComboBoxCtrl::OnDropDown(wxCommandEvent& event)
{
    m_dropDownOpen = true;
    event.Skip();
}

void ComboBoxCtrl::OnCloseUp(wxCommandEvent& event)
{
    m_dropDownOpen = false;
    event.Skip();
}

IndexComboBoxCtrl::IndexComboBoxCtrl() = default;

IndexComboBoxCtrl::IndexComboBoxCtrl(wxWindow* parent, int id, const wxString& value, const wxPoint& pos,
    const wxSize& size, const wxArrayString& choices, long style)
{
    Create(parent, id, value, pos, size, choices, style);
}

bool IndexComboBoxCtrl::Create(wxWindow* parent, int id, const wxString& value, const wxPoint& pos,
    const wxSize& size, const wxArrayString& choices, long style)
{
    return ComboBoxCtrl::Create(
        parent, id, value, pos, size, choices, style | wxCB_READONLY | wxTE_PROCESS_ENTER);
}

wxString IndexComboBoxCtrl::GetValue() const
{
    // With nothing selected this gives "-1", which SetValue() turns back into no selection.
    return wxString::Format("%d", GetSelection());
}

void IndexComboBoxCtrl::SetValue(const wxString& value)
{
    applyStyle(value);
    SetSelection(IndexOfText(value, GetCount()));
}

// Accepts only positions below count: with 3 items "2" gives 2, while "3", "-1" and "abc" give
// wxNOT_FOUND. Parsing stops at the first character that is no digit, so "1x" gives 1.
int IndexOfText(const wxString& text, unsigned count)
{
    const wchar_t* begin = text.wc_str();
    wchar_t* end = nullptr;
    const long index = std::wcstol(begin, &end, 10);
    if (end == begin || index < 0 || static_cast<unsigned long>(index) >= count)
        return wxNOT_FOUND;
    return static_cast<int>(index);
}

} // namespace wxQZ
