/*
 * Owns the actions under their names, so that other code can change, run or attach them to widgets
 * without holding a pointer. RegisterAction takes an action in and lays the user's settings over
 * its texts and icons. The manager is itself an event handler, linked to those given to
 * RegisterEventHandler, so a command that reaches it runs the action bound to its identifier.
 * UpdateUI goes the other way: it sends an update event to those handlers and to the owners of
 * actions, then fires a signal.
 */
#include "wxQZ/ActionManager.h"

#include "wxQZ/Config.h"
#include "wxQZ/Log/Log.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <vector>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/stdpaths.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/window.h>

WXQZ_SINGLETON_INSTANCE(wxQZ::ActionManager)

namespace wxQZ {

namespace {

struct NameHash {
    size_t operator()(const wxString& s) const { return std::hash<std::wstring>()(s.ToStdWstring()); }
};

} // namespace

struct ActionManager::Impl {
    std::vector<wxEvtHandler*> m_globalHandlers;
    std::unordered_map<wxString, Action*, NameHash> m_actions { 100 };
    SignalOwner<void()> m_updateUiSignal;
};

ActionManager::ActionManager()
    : m_impl(std::make_unique<Impl>())
{
    RegisterBitmap("default", [] { return wxArtProvider::GetBitmap(wxART_NORMAL_FILE, wxART_TOOLBAR); });

    // A settings value "icons.zip" also finds a file named "icons".
    wxFileName icons(Manager<Config>::Get().getFilename("/actions/icons", wxString("icons.zip")));
    if (!icons.FileExists())
        icons.ClearExt();
    // A missing archive is no error; the message is logged when the file exists and cannot be
    // loaded.
    if (icons.FileExists() && !LoadBitmapsFromArchive(icons.GetFullPath())) {
        Log::Get().Message(Log::CONTEXT_APPLICATION, Log::ERROR,
            wxString::Format(_("ActionManager: unable to load icons from archive '%s'"), icons.GetFullPath()),
            0, Log::STYLE_BY_SEVERITY);
    }
}

ActionManager::~ActionManager()
{
    // The manager owns its actions; each lets go of the controls it still serves.
    const auto actions = std::move(m_impl->m_actions);
    // A moved-from map has no promised content. Emptied, it offers no half-destroyed action to a
    // lookup made while the actions are being deleted.
    m_impl->m_actions.clear();
    for (const auto& entry : actions)
        delete entry.second;
    // Leave no handler chain pointing at a freed manager.
    std::set<wxEvtHandler*> detached;
    for (wxEvtHandler* handler : m_impl->m_globalHandlers)
        if (detached.insert(handler).second)
            Detach(handler);
    SetPreviousHandler(nullptr);
    SetNextHandler(nullptr);
}

// The base class would offer an event left unhandled to the next handler and at last to the
// application object; here that step is cut off.
bool ActionManager::TryAfter(wxEvent&)
{
    return false;
}

// Takes ownership in either case: an action whose name is taken is deleted, so after false the
// caller must not touch its pointer.
bool ActionManager::RegisterAction(Action* action)
{
    auto& actions = m_impl->m_actions;
    const wxString name = action->GetName();
    auto it = actions.find(name);
    if (it != actions.end() && it->second) {
        delete action;
        return false;
    }
    actions[name] = action;

    // The user's overrides reach the widgets in one pass.
    Action::UpdateLock lock(*action);
    const Config& config = Manager<Config>::Get();
    const wxString base = "/actions/" + name;
    // A setting falls back to the present value, and the setters ignore an equal one, so an action
    // without settings keeps its texts.
    action->SetLabel(config.getString(base + "/label", action->GetLabel()));
    action->SetTip(config.getString(base + "/tip", action->GetTip()));
    action->SetAccelerator(config.getString(base + "/key", action->GetAccelerator()));
    // With no settings, the action "open" asks for the icon "open" and the bad icon "#open"; with
    // "/actions/open/icon" set to "folder" they become "folder" and "#folder". An empty icon
    // setting leaves the present icon, and the bad icon too unless it has its own setting.
    const wxString icon = config.getString(base + "/icon", name);
    if (!icon.empty())
        action->SetIcon(icon);
    const wxString badIcon = config.getString(base + "/badicon", icon.empty() ? wxString() : "#" + icon);
    if (!badIcon.empty())
        action->SetBadIcon(badIcon);
    return true;
}

Action* ActionManager::RegisterAction(const wxString& name, wxEvtHandler* handler, Action::Method method)
{
    auto* action = new Action(name, handler, method, -1);
    return RegisterAction(action) ? action : nullptr;
}

Action* ActionManager::RegisterAction(const wxString& name, std::function<void()> function)
{
    auto* action = new Action(name, std::move(function), -1);
    return RegisterAction(action) ? action : nullptr;
}

Action* ActionManager::RegisterAction(
    const wxString& name, const wxString& extendedLabel, wxEvtHandler* handler, Action::Method method)
{
    auto* action = new Action(name, handler, method, -1);
    // The label is split before registration, so the user's settings can still replace its parts.
    action->SetExtendedLabel(extendedLabel);
    return RegisterAction(action) ? action : nullptr;
}

Action* ActionManager::RegisterAction(
    const wxString& name, const wxString& extendedLabel, std::function<void()> function)
{
    auto* action = new Action(name, std::move(function), -1);
    action->SetExtendedLabel(extendedLabel);
    return RegisterAction(action) ? action : nullptr;
}

// The label is set after registration and so wins over one from the settings. Without a complete
// handler the action would be disabled and its control could not be edited, hence the force.
Action* ActionManager::RegisterText(
    const wxString& name, const wxString& label, wxEvtHandler* handler, Action::Method method)
{
    Action* action = RegisterAction(name, handler, method);
    if (action) {
        action->SetLabel(label);
        action->ForceEnabled(!handler || !method);
    }
    return action;
}

bool ActionManager::UnRegisterAction(const wxString& name)
{
    auto it = m_impl->m_actions.find(name);
    if (it == m_impl->m_actions.end())
        return false;
    Action* action = it->second;
    m_impl->m_actions.erase(it);
    delete action;
    return true;
}

// To be called before the handler is destroyed, as its actions keep a plain pointer to it. An
// action leaves the map before it is deleted, and erase returns the entry to go on from.
bool ActionManager::UnRegisterActionsFor(wxEvtHandler* handler)
{
    bool removed = false;
    auto& actions = m_impl->m_actions;
    for (auto it = actions.begin(); it != actions.end();) {
        if (it->second->GetHandler() == handler) {
            Action* action = it->second;
            it = actions.erase(it);
            delete action;
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

Action* ActionManager::GetAction(const wxString& name) const
{
    auto it = m_impl->m_actions.find(name);
    return it == m_impl->m_actions.end() ? nullptr : it->second;
}

Action* ActionManager::GetAction(int id) const
{
    for (const auto& [name, action] : m_impl->m_actions)
        if (action->GetId() == id)
            return action;
    return nullptr;
}

wxString ActionManager::GetLabel(const wxString& name) const
{
    const Action* action = GetAction(name);
    return action ? action->GetLabel() : wxString();
}

void ActionManager::Enable(const wxString& name, bool enable)
{
    if (Action* action = GetAction(name))
        action->Enable(enable);
}

void ActionManager::Check(const wxString& name, bool check)
{
    if (Action* action = GetAction(name))
        action->Check(check);
}

bool ActionManager::IsChecked(const wxString& name) const
{
    const Action* action = GetAction(name);
    return action && action->IsChecked();
}

void ActionManager::SetLabel(const wxString& name, const wxString& label)
{
    if (Action* action = GetAction(name))
        action->SetLabel(label);
}

// Does what typing in an attached text control would do: the label changes and the handler runs,
// whereas SetLabel changes the label alone. No control needs to exist for it.
void ActionManager::SetLabelNotify(const wxString& name, const wxString& text)
{
    if (Action* action = GetAction(name)) {
        wxCommandEvent event(wxEVT_TEXT, action->GetId());
        event.SetString(text);
        action->OnTextUpdate(event);
    }
}

// True means that the name is known; a disabled action runs nothing and still gives true.
bool ActionManager::Call(const wxString& name)
{
    Action* action = GetAction(name);
    if (!action)
        return false;
    action->Call();
    return true;
}

// The event waits in the manager's queue and finds the action by its identifier through the
// binding made in Action::Init. The handler thus runs later, from the event loop, and an action
// unregistered by then is no longer reached.
bool ActionManager::PostCall(const wxString& name)
{
    Action* action = GetAction(name);
    if (!action)
        return false;
    wxCommandEvent event(wxEVT_MENU, action->GetId());
    AddPendingEvent(event);
    return true;
}

void ActionManager::EnableAll(bool enable)
{
    // Switched first, because EffectiveEnabled works out the widgets' state from it. The actions'
    // own enabled flags do not change.
    SetEvtHandlerEnabled(enable);
    for (const auto& [name, action] : m_impl->m_actions)
        action->Update(Action::UPDATE_NEW_ITEM);
}

bool ActionManager::HandleButton(wxButton* button, const wxString& name)
{
    Action* action = GetAction(name);
    return action && action->HandleButton(button);
}

bool ActionManager::HandleCheckBox(wxCheckBox* checkBox, const wxString& name)
{
    Action* action = GetAction(name);
    return action && action->HandleCheckBox(checkBox);
}

bool ActionManager::HandleTextControl(wxTextCtrl* text, const wxString& name)
{
    Action* action = GetAction(name);
    return action && action->HandleTextControl(text);
}

// True tells that the name is known, not that the button was attached.
bool ActionManager::ReleaseButton(wxButton* button, const wxString& name)
{
    Action* action = GetAction(name);
    if (action)
        action->ReleaseButton(button);
    return action != nullptr;
}

bool ActionManager::ReleaseCheckBox(wxCheckBox* checkBox, const wxString& name)
{
    Action* action = GetAction(name);
    if (action)
        action->ReleaseCheckBox(checkBox);
    return action != nullptr;
}

bool ActionManager::ReleaseTextControl(wxTextCtrl* text, const wxString& name)
{
    Action* action = GetAction(name);
    if (action)
        action->ReleaseTextControl(text);
    return action != nullptr;
}

void ActionManager::ReleaseAllFor(wxWindow* parent)
{
    for (const auto& [name, action] : m_impl->m_actions)
        action->ReleaseAllFor(parent);
}

namespace {

// Creates the control for the named action and binds it; one recipe for every kind.
template<class Control, class Bind>
Control* CreateHandled(Action* action, Bind bind, wxWindow* parent, const wxPoint& pos, const wxSize& size,
    long style, const wxValidator& validator, const wxString& controlName)
{
    if (!action)
        return nullptr;
    auto* control = new Control(parent, static_cast<wxWindowID>(action->GetId()), action->GetLabel(), pos,
        size, style, validator, controlName);
    // A control that was not bound would not run the action, so it is destroyed instead of
    // returned.
    if (!(action->*bind)(control)) {
        control->Destroy();
        return nullptr;
    }
    return control;
}

} // namespace

wxButton* ActionManager::CreateHandledButton(wxWindow* parent, const wxString& name, const wxPoint& pos,
    const wxSize& size, long style, const wxValidator& validator, const wxString& controlName)
{
    return CreateHandled<wxButton>(
        GetAction(name), &Action::HandleButton, parent, pos, size, style, validator, controlName);
}

wxCheckBox* ActionManager::CreateHandledCheckBox(wxWindow* parent, const wxString& name, const wxPoint& pos,
    const wxSize& size, long style, const wxValidator& validator, const wxString& controlName)
{
    return CreateHandled<wxCheckBox>(
        GetAction(name), &Action::HandleCheckBox, parent, pos, size, style, validator, controlName);
}

wxTextCtrl* ActionManager::CreateHandledTextCtrl(wxWindow* parent, const wxString& name, const wxPoint& pos,
    const wxSize& size, long style, const wxValidator& validator, const wxString& controlName)
{
    return CreateHandled<wxTextCtrl>(
        GetAction(name), &Action::HandleTextControl, parent, pos, size, style, validator, controlName);
}

void ActionManager::Connect(const wxString& name, wxEvtHandler* handler, long id, int eventType)
{
    if (Action* action = GetAction(name))
        action->ConnectEvent(handler, id, static_cast<wxEventType>(eventType));
}

// To be called before the menu is destroyed. The items are forgotten but left to the menu, which
// frees them. The actions record a submenu as a menu of its own, so the walk goes down into each.
void ActionManager::ReleaseMenu(wxMenu* menu)
{
    for (const auto& [name, action] : m_impl->m_actions)
        action->RemoveFromMenu(menu, false);
    for (wxMenuItem* item : menu->GetMenuItems())
        if (wxMenu* sub = item->GetSubMenu())
            ReleaseMenu(sub);
}

// The bar must still exist here, since the actions unbind from it; its tools are left in place.
void ActionManager::ReleaseToolBar(wxToolBar* toolBar)
{
    for (const auto& [name, action] : m_impl->m_actions)
        action->RemoveFromToolbar(toolBar, false);
}

void ActionManager::RegisterEventHandler(wxEvtHandler* handler)
{
    m_impl->m_globalHandlers.push_back(handler);
    // On a window's handler stack the manager sees the window's events first; the top
    // of such a stack has no previous handler.
    if (auto* window = dynamic_cast<wxWindow*>(handler)) {
        window->PushEventHandler(this);
        return;
    }
    // Events the handler leaves unhandled move on to the manager. Several handlers may point here,
    // but the manager's own back link names the one set last.
    handler->SetNextHandler(this);
    SetPreviousHandler(handler);
}

void ActionManager::UnregisterEventHandler(wxEvtHandler* handler)
{
    auto& handlers = m_impl->m_globalHandlers;
    auto end = std::remove(handlers.begin(), handlers.end(), handler);
    if (end == handlers.end())
        return;
    handlers.erase(end, handlers.end());
    Detach(handler);
}

void ActionManager::Detach(wxEvtHandler* handler)
{
    if (auto* window = dynamic_cast<wxWindow*>(handler)) {
        // Takes the manager out wherever it sits in the window's stack, without deleting it.
        window->RemoveEventHandler(this);
        return;
    }
    // A handler that outlives its registration must not pass events on to a manager
    // that may be gone by then.
    if (handler->GetNextHandler() == this)
        handler->SetNextHandler(nullptr);
    // The back link may by now name a handler registered later, which then keeps it.
    if (GetPreviousHandler() == handler)
        SetPreviousHandler(nullptr);
}

// Offers the event to the registered handlers first and then to the owners of actions, each once
// even if listed several times. With toAll false it stops at the first that processes the event;
// with true it goes on, and the result tells whether any did. If handlers A and B would both
// process it, false serves A alone and true serves both.
bool ActionManager::ProcessGlobalEvent(wxEvent& event, bool toAll)
{
    bool result = false;
    std::set<wxEvtHandler*> served;
    auto serve = [&](wxEvtHandler* handler) {
        if (!served.insert(handler).second)
            return false;
        event.SetEventObject(handler);
        if (!handler->ProcessEvent(event))
            return false;
        result = true;
        return !toAll;
    };
    // A handler may register or unregister others while it runs, so a copy is walked instead of
    // the member list; the owners are collected beforehand for the same reason.
    const std::vector<wxEvtHandler*> handlers = m_impl->m_globalHandlers;
    for (wxEvtHandler* handler : handlers)
        if (serve(handler))
            return true;
    std::vector<wxEvtHandler*> owners;
    for (const auto& [name, action] : m_impl->m_actions)
        if (action->GetHandler())
            owners.push_back(action->GetHandler());
    for (wxEvtHandler* handler : owners)
        if (serve(handler))
            return true;
    return result;
}

void ActionManager::UpdateUI()
{
    wxUpdateUIEvent event(0);
    // A handler that processes the event must not end the round, since the others have their own
    // state to refresh; hence toAll is true. The signal follows once they have been served.
    ProcessGlobalEvent(event, true);
    m_impl->m_updateUiSignal();
}

Signal<void()>& ActionManager::updateUiSignal() const
{
    return m_impl->m_updateUiSignal.signal();
}

} // namespace wxQZ
