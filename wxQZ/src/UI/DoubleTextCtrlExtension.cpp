/*
 * Lets the arrow keys and the mouse wheel step a number in a text field. activate() binds both
 * handlers to the control's edit window, and both end in incrementOrDecrement(), which writes the
 * stepped text back and reports it as entered.
 */
#include "wxQZ/UI/DoubleTextCtrlExtension.h"

#include "wxQZ/UI/NumberStep.h"

#include <wx/textctrl.h>
#include <wx/window.h>

namespace wxQZ {

DoubleTextCtrlExtension::DoubleTextCtrlExtension() = default;

DoubleTextCtrlExtension::~DoubleTextCtrlExtension() = default;

void DoubleTextCtrlExtension::activate(AEditCtrl& ctrl)
{
    m_ctrl = &ctrl;
    // The window that receives the input may be a child of the control, as in FilenameCtrl.
    wxWindow* window = ctrl.GetEditCtrl();
    window->Bind(wxEVT_KEY_DOWN, &DoubleTextCtrlExtension::OnKeyDown, this);
    window->Bind(wxEVT_MOUSEWHEEL, &DoubleTextCtrlExtension::OnMouseWheel, this);
}

void DoubleTextCtrlExtension::deactivate(AEditCtrl&)
{
    // Works on the control remembered by activate(), which must have run before; the argument is
    // ignored.
    wxWindow* window = m_ctrl->GetEditCtrl();
    window->Unbind(wxEVT_KEY_DOWN, &DoubleTextCtrlExtension::OnKeyDown, this);
    window->Unbind(wxEVT_MOUSEWHEEL, &DoubleTextCtrlExtension::OnMouseWheel, this);
    m_ctrl = nullptr;
}

void DoubleTextCtrlExtension::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_UP:
        incrementOrDecrement(true);
        // Without Skip() the key ends here and does not move the caret as well.
        break;
    case WXK_DOWN:
        incrementOrDecrement(false);
        break;
    default:
        event.Skip();
    }
}

void DoubleTextCtrlExtension::OnMouseWheel(wxMouseEvent& event)
{
    incrementOrDecrement(event.GetWheelRotation() > 0);
}

void DoubleTextCtrlExtension::incrementOrDecrement(bool increment)
{
    auto* text = m_ctrl ? dynamic_cast<wxTextCtrl*>(m_ctrl->GetEditCtrl()) : nullptr;
    // A field that takes no typing takes no step either: it may show only a part of its
    // text, which a step would commit.
    if (!text || !text->IsEditable())
        return;
    long from = 0;
    long to = 0;
    text->GetSelection(&from, &to);
    const NumberStep step = StepNumber(m_ctrl->GetValue(), from, to, increment);
    if (!step.changed)
        return;
    text->Freeze();
    m_ctrl->SetValue(step.text);
    // Setting the text loses the selection, so it is put back, moved by the step's shift: a caret
    // at 1 with a shift of 1 lands at 2.
    text->SetSelection(from + step.shift, to + step.shift);
    text->Thaw();
    m_ctrl->fireTextEnteredEvent();
}

} // namespace wxQZ
