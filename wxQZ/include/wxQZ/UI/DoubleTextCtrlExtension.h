#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/UI/AEditCtrl.h"

#include <wx/event.h>

namespace wxQZ {

// Steps the number in a text control by one unit of the digit at the caret: the Up
// key and a forward wheel turn step up, Down and a backward turn step down. Each step
// sets the new text and fires the control's text-changed signal. On a control whose
// input window is not a text control the keys and the wheel are swallowed.
class WXQZ_API DoubleTextCtrlExtension : public wxEvtHandler, public AEditCtrl::IExtension {
public:
    DoubleTextCtrlExtension();
    ~DoubleTextCtrlExtension() override;

    void activate(AEditCtrl& ctrl) override;
    void deactivate(AEditCtrl& ctrl) override;

    void incrementOrDecrement(bool increment);

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnMouseWheel(wxMouseEvent& event);

    AEditCtrl* m_ctrl = nullptr;
};

} // namespace wxQZ
