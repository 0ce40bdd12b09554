/*
 * A text control that tells an edit in progress from a value already applied. Typed text is
 * compared with m_appliedValue when Enter is pressed or the focus leaves, and only a difference is
 * set again and signalled. Setting a value also picks the look, one for the default value and
 * another for other text.
 */
#include "wxQZ/UI/TextCtrl.h"

namespace wxQZ {

TextCtrl::TextCtrl() = default;

TextCtrl::TextCtrl(
    wxWindow* parent, int id, const wxString& value, const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, value, pos, size, style);
}

TextCtrl::~TextCtrl()
{
    clearExtensions();
}

bool TextCtrl::Create(
    wxWindow* parent, int id, const wxString& value, const wxPoint& pos, const wxSize& size, long style)
{
    if (!wxTextCtrl::Create(parent, id, value, pos, size, style | wxTE_PROCESS_ENTER))
        return false;
    // The looks must exist before SetValue below, which picks one of them.
    initStyles();
    Bind(wxEVT_SET_FOCUS, &TextCtrl::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &TextCtrl::OnKillFocus, this);
    Bind(wxEVT_KEY_DOWN, &TextCtrl::OnKeyDown, this);
    SetValue(value);
    return true;
}

wxWindow* TextCtrl::GetEditCtrl()
{
    return this;
}

wxString TextCtrl::GetValue() const
{
    return wxTextCtrl::GetValue();
}

void TextCtrl::SetValue(const wxString& value)
{
    applyStyle(value);
    // Recorded before the base call, because wxTextCtrl::SetValue sends a text event and a handler
    // asking hasUncommittedText must see the new value as applied.
    m_appliedValue = value;
    wxTextCtrl::SetValue(value);
}

void TextCtrl::ChangeValue(const wxString& value)
{
    applyStyle(value);
    m_appliedValue = value;
    wxTextCtrl::ChangeValue(value);
}

void TextCtrl::SetValue(const wxString& value, const wxString& defaultValue)
{
    // Set first, since SetValue compares against it: with default "0", the value "0" gets the
    // default look and "5" the normal one.
    m_defaultValue = defaultValue;
    SetValue(value);
}

wxString TextCtrl::GetDefaultValue() const
{
    return m_defaultValue;
}

void TextCtrl::SetDefaultValue(const wxString& defaultValue)
{
    SetValue(GetValue(), defaultValue);
}

bool TextCtrl::IsDefaultValue() const
{
    return GetValue() == m_defaultValue;
}

void TextCtrl::SetToolTip(const wxString& tip)
{
    m_toolTip = tip;
    wxTextCtrl::SetToolTip(tip);
}

void TextCtrl::SetErrorTip(const wxString& tip)
{
    ShowErrorTip(*this, tip, m_toolTip);
}

Signal<void()>& TextCtrl::textChangedSignal() const
{
    return m_textChangedSignal;
}

void TextCtrl::fireTextEnteredEvent()
{
    m_textChangedSignal();
}

void TextCtrl::initStyles()
{
    m_normalStyle = NormalStyle();
    m_defaultStyle = DefaultStyle();
}

void TextCtrl::applyStyle(const wxString& value)
{
    ApplyLook(*this, value == m_defaultValue ? m_defaultStyle : m_normalStyle);
}

bool TextCtrl::setDefaultStyle(const wxTextAttr& attr)
{
    ApplyLook(*this, attr);
    return true;
}

void TextCtrl::applyValueAndNotify()
{
    const wxString text = GetValue();
    if (text == m_appliedValue)
        return;
    // SetValue updates m_appliedValue before the signal, so a listener that moves the focus away
    // does not cause a second notification from OnKillFocus.
    SetValue(text);
    fireTextEnteredEvent();
}

bool TextCtrl::hasUncommittedText() const
{
    return GetValue() != m_appliedValue;
}

void TextCtrl::OnSetFocus(wxFocusEvent& event)
{
    m_appliedValue = GetValue();
    event.Skip();
}

void TextCtrl::OnKillFocus(wxFocusEvent& event)
{
    applyValueAndNotify();
    event.Skip();
}

void TextCtrl::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        applyValueAndNotify();
        return;
    case WXK_ESCAPE:
        // Without a default value Escape is passed on, so that a dialog can still close by it.
        if (!m_defaultValue.empty()) {
            SetValue(m_defaultValue);
            fireTextEnteredEvent();
            return;
        }
        break;
    default:
        break;
    }
    event.Skip();
}

} // namespace wxQZ
