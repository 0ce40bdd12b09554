#pragma once

#include "wxQZ/Action.h"
#include "wxQZ/BitmapArchive.h"
#include "wxQZ/Export.h"
#include "wxQZ/Manager.h"
#include "wxQZ/Signal.h"

#include <functional>
#include <memory>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/event.h>
#include <wx/string.h>
#include <wx/textctrl.h>
#include <wx/validate.h>

namespace wxQZ {

// The process-wide registry of named actions and the program's icon store. Its
// event-handling switch is the global enable switch of all actions.
class WXQZ_API ActionManager : public wxEvtHandler, public Manager<ActionManager>, public BitmapArchive {
public:
    ActionManager();
    ~ActionManager() override;

    // Takes ownership; false (and action destroyed) when the name is taken.
    bool RegisterAction(Action* action);
    Action* RegisterAction(const wxString& name, wxEvtHandler* handler, Action::Method method);
    Action* RegisterAction(const wxString& name, std::function<void()> function);
    Action* RegisterAction(
        const wxString& name, const wxString& extendedLabel, wxEvtHandler* handler, Action::Method method);
    Action* RegisterAction(
        const wxString& name, const wxString& extendedLabel, std::function<void()> function);
    Action* RegisterText(
        const wxString& name, const wxString& label, wxEvtHandler* handler, Action::Method method);
    bool UnRegisterAction(const wxString& name);
    bool UnRegisterActionsFor(wxEvtHandler* handler);

    Action* GetAction(const wxString& name) const;
    Action* GetAction(int id) const;
    wxString GetLabel(const wxString& name) const;
    void Enable(const wxString& name, bool enable);
    void Check(const wxString& name, bool check);
    bool IsChecked(const wxString& name) const;
    void SetLabel(const wxString& name, const wxString& label);
    void SetLabelNotify(const wxString& name, const wxString& text);
    bool Call(const wxString& name);
    bool PostCall(const wxString& name);
    void EnableAll(bool enable);

    bool HandleButton(wxButton* button, const wxString& name);
    bool HandleCheckBox(wxCheckBox* checkBox, const wxString& name);
    bool HandleTextControl(wxTextCtrl* text, const wxString& name);
    bool ReleaseButton(wxButton* button, const wxString& name);
    bool ReleaseCheckBox(wxCheckBox* checkBox, const wxString& name);
    bool ReleaseTextControl(wxTextCtrl* text, const wxString& name);
    void ReleaseAllFor(wxWindow* parent);
    // A new control with the action's identifier and label, bound to the named action;
    // null (and nothing created) for a name that is not registered.
    wxButton* CreateHandledButton(wxWindow* parent, const wxString& name,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxValidator& validator = wxDefaultValidator, const wxString& controlName = wxButtonNameStr);
    wxCheckBox* CreateHandledCheckBox(wxWindow* parent, const wxString& name,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxValidator& validator = wxDefaultValidator, const wxString& controlName = wxCheckBoxNameStr);
    wxTextCtrl* CreateHandledTextCtrl(wxWindow* parent, const wxString& name,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
        const wxValidator& validator = wxDefaultValidator, const wxString& controlName = wxTextCtrlNameStr);
    // Events of eventType with identifier id on handler reach the named action.
    void Connect(const wxString& name, wxEvtHandler* handler, long id, int eventType);
    void ReleaseMenu(wxMenu* menu);
    void ReleaseToolBar(wxToolBar* toolBar);

    void RegisterEventHandler(wxEvtHandler* handler);
    void UnregisterEventHandler(wxEvtHandler* handler);
    // Each distinct handler sees the event at most once, global handlers first; with
    // toAll false the first handler that handles it ends the round.
    bool ProcessGlobalEvent(wxEvent& event, bool toAll);
    void UpdateUI();
    Signal<void()>& updateUiSignal() const;

protected:
    bool TryAfter(wxEvent& event) override;

private:
    // Takes the manager out of the handler's event chain.
    void Detach(wxEvtHandler* handler);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace wxQZ

WXQZ_DECLARE_SINGLETON(WXQZ_API, wxQZ::ActionManager)
