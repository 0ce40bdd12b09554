/*
 * Keeps one command in step with the menu items, tools, buttons, check boxes and text controls
 * that show it. A setter stores the new value and calls Update, which pushes the flagged parts to
 * the registered widgets or gathers the flags while a lock is held. User input comes back through
 * OnCommand or OnTextUpdate, which settle the state and then run the handler. Widgets are held as
 * plain pointers: controls report their own end through OnControlDestroyed, while menus and tool
 * bars must be released before they are destroyed.
 */
#include "wxQZ/Action.h"

#include "wxQZ/ActionManager.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

namespace wxQZ {

namespace {

template<class T>
bool Contains(const std::vector<T*>& list, T* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

int PositionIn(const wxMenu& menu, const wxMenuItem* item)
{
    int pos = 0;
    for (const wxMenuItem* each : menu.GetMenuItems()) {
        if (each == item)
            return pos;
        ++pos;
    }
    return -1;
}

} // namespace

Action::Action(const wxString& name, wxEvtHandler* handler, Method method, long id)
    : m_name(name)
    , m_label(name)
    , m_enabled(handler && method)
    , m_handler(handler)
    , m_method(method)
{
    Init(id);
}

// Members are initialised in the order the class declares them, so m_enabled must be declared
// ahead of m_function: once `function` has been moved from, it no longer tells whether it held a
// target.
Action::Action(const wxString& name, std::function<void()> function, long id)
    : m_name(name)
    , m_label(name)
    , m_enabled(static_cast<bool>(function))
    , m_function(std::move(function))
{
    Init(id);
}

void Action::Init(long id)
{
    m_id = id == -1 ? wxNewId() : id;
    ActionManager& manager = ActionManager::Get();
    // A menu command that reaches the manager with this identifier ends in OnCommand. The
    // destructor unbinds with the same m_id, so the identifier must not change in between.
    manager.Bind(wxEVT_MENU, &Action::OnCommand, this, m_id);
    if (manager.HasBitmap(m_name) && manager.GetBitmap(m_name).IsOk())
        m_icon.Set(manager.GetBitmap(m_name));
    else
        m_icon.SetDefault();
}

void Action::Picture::Set(const wxBitmap& bitmap)
{
    m_bitmap = bitmap;
    m_default = false;
}

void Action::Picture::SetNamed(const wxString& name)
{
    const ActionManager& store = ActionManager::Get();
    if (store.HasBitmap(name))
        Set(store.GetBitmap(name));
    else
        SetDefault();
}

void Action::Picture::SetDefault()
{
    m_bitmap = wxBitmap();
    m_default = true;
}

// SetDefault merely marks the picture; the manager's bitmap is fetched at the first request and
// then kept until the picture is marked again.
const wxBitmap& Action::Picture::Get() const
{
    if (m_default) {
        m_bitmap = ActionManager::Get().GetBitmap(wxString());
        m_default = false;
    }
    return m_bitmap;
}

Action::~Action()
{
    if (ActionManager::M_instance)
        ActionManager::M_instance->Unbind(wxEVT_MENU, &Action::OnCommand, this, m_id);
    Clear();
    // A control outliving its action must not deliver clicks to freed memory.
    while (!m_buttons.empty())
        ReleaseButton(m_buttons.back());
    while (!m_checkBoxes.empty())
        ReleaseCheckBox(m_checkBoxes.back());
    while (!m_textCtrls.empty())
        ReleaseTextControl(m_textCtrls.back());
    for (const Connection& c : m_connections) {
        c.handler->Disconnect(c.id, c.type, wxCommandEventHandler(Action::OnCommand), nullptr, this);
        // ConnectEvent binds the destroy watch once per connection, so it is unbound once per
        // entry, even when one window has several.
        if (auto* window = dynamic_cast<wxWindow*>(c.handler))
            window->Unbind(wxEVT_DESTROY, &Action::OnControlDestroyed, this);
    }
}

bool Action::HasHandler() const
{
    return (m_handler && m_method) || m_function;
}

// Widgets appear enabled when both the action and the manager are. m_enabled is left alone when
// the manager is switched off, so the action gets its own state back afterwards.
bool Action::EffectiveEnabled() const
{
    const ActionManager* manager = ActionManager::M_instance;
    return m_enabled && (!manager || manager->GetEvtHandlerEnabled());
}

Action& Action::SetLabel(const wxString& label)
{
    if (label != m_label) {
        m_label = label;
        Update(ACTION_UPDATE_TEXT);
    }
    return *this;
}

Action& Action::SetTip(const wxString& tip)
{
    if (tip != m_tip) {
        m_tip = tip;
        Update(ACTION_UPDATE_TIP);
    }
    return *this;
}

// The key is shown as part of the menu caption, so a new one counts as a change of text.
Action& Action::SetAccelerator(const wxString& key)
{
    if (key != m_key) {
        m_key = key;
        Update(ACTION_UPDATE_TEXT);
    }
    return *this;
}

// The parts are label, key and tip, parted by tabs. "Save\tCtrl+S\tWrite the file" sets all three;
// "Save\t\tWrite the file" has an empty key and keeps the present one; "Save" alone changes the
// label and nothing else.
Action& Action::SetExtendedLabel(const wxString& text)
{
    const wxString label = text.BeforeFirst('\t');
    const wxString rest = text.AfterFirst('\t');
    const wxString key = rest.BeforeFirst('\t');
    const wxString tip = rest.AfterFirst('\t');
    SetLabel(label);
    if (!key.empty())
        SetAccelerator(key);
    if (!tip.empty())
        SetTip(tip);
    return *this;
}

Action& Action::SetIcon(const wxBitmap& icon)
{
    m_icon.Set(icon);
    Update(ACTION_UPDATE_ICON);
    return *this;
}

Action& Action::SetIcon(const wxString& name)
{
    m_icon.SetNamed(name);
    Update(ACTION_UPDATE_ICON);
    return *this;
}

Action& Action::SetBadIcon(const wxBitmap& icon)
{
    m_badIcon.Set(icon);
    Update(ACTION_UPDATE_ICON);
    return *this;
}

Action& Action::SetBadIcon(const wxString& name)
{
    m_badIcon.SetNamed(name);
    Update(ACTION_UPDATE_ICON);
    return *this;
}

// Without a handler the action stays disabled unless it is forced: Enable(true) then works out
// false.
Action& Action::Enable(bool enable)
{
    const bool enabled = enable && (m_forceEnabled || HasHandler());
    if (enabled != m_enabled) {
        m_enabled = enabled;
        Update(ACTION_UPDATE_ENABLED);
    }
    return *this;
}

// Taking the force away leaves m_enabled as it is; the handler is asked for again at the next
// Enable.
Action& Action::ForceEnabled(bool force)
{
    m_forceEnabled = force;
    if (force && !m_enabled) {
        m_enabled = true;
        Update(ACTION_UPDATE_ENABLED);
    }
    return *this;
}

Action& Action::Check(bool check)
{
    if (check != m_checked) {
        m_checked = check;
        Update(ACTION_UPDATE_CHECKED);
    }
    return *this;
}

// Call this before the action is shown anywhere. Menu items and tools take their kind when they
// are created, and Update hands the KIND flag to the registered widgets, whose update methods
// assert that it is absent.
Action& Action::Checkable(bool checkable)
{
    const std::int32_t kind = checkable ? wxITEM_CHECK : wxITEM_NORMAL;
    if (kind != m_kind) {
        m_kind = kind;
        Update(ACTION_UPDATE_KIND);
    }
    return *this;
}

Action& Action::SetCategory(const wxString& category)
{
    m_category = category;
    return *this;
}

wxString Action::GetCaption() const
{
    return m_key.empty() ? m_label : m_label + "\t" + m_key;
}

// Several changes made under a lock go out as one pass. The pass holds the lock itself, so a
// setter called while widgets are being changed adds its flag and returns instead of starting a
// nested pass. The flags are cleared beforehand, so what is left afterwards is new: if the tip
// changes during a pass for ENABLED, Update(0) runs a second pass for TIP alone.
void Action::Update(long flags)
{
    m_pendingFlags |= static_cast<std::uint32_t>(flags);
    if (m_lock != 0)
        return;
    const long pass = static_cast<long>(m_pendingFlags);
    m_pendingFlags = 0;
    m_lock = 1;
    for (const auto& [menu, item] : m_menuItems)
        UpdateMenuItem(item, pass);
    for (const auto& [toolBar, tool] : m_toolItems)
        UpdateToolItem(tool, pass);
    for (wxButton* button : m_buttons)
        UpdateButton(button, pass);
    for (wxCheckBox* checkBox : m_checkBoxes)
        UpdateCheckBox(checkBox, pass);
    for (wxTextCtrl* text : m_textCtrls)
        UpdateTextCtrl(text, pass);
    m_lock = 0;
    if (m_pendingFlags != 0)
        Update(0);
}

// Locks are counted, and the last to go sends the gathered flags. With two held and a text change
// pending, the first call brings m_lock to 1 and sends nothing; the second brings it to 0 and
// updates the widgets.
void Action::Unlock()
{
    wxCHECK_RET(m_lock > 0, "m_lock > 0");
    --m_lock;
    if (m_lock == 0 && m_pendingFlags != 0)
        Update(0);
}

void Action::UpdateMenuItem(wxMenuItem* item, long flags)
{
    wxASSERT(!(flags & ACTION_UPDATE_KIND));
    if (flags & ACTION_UPDATE_TEXT)
        item->SetItemLabel(GetCaption());
    if (flags & ACTION_UPDATE_TIP)
        item->SetHelp(m_tip);
    if ((flags & ACTION_UPDATE_ICON) && item->GetKind() == wxITEM_NORMAL) {
        // The toolkit takes bitmaps for plain items only, and shows a new one only on an
        // item that enters its menu anew.
        item->SetBitmap(GetIcon());
        wxMenu* menu = item->GetMenu();
        const int pos = menu ? PositionIn(*menu, item) : -1;
        // The position was taken before the item leaves, so it returns to the same slot; an item
        // not found in a menu is not moved.
        if (pos >= 0) {
            menu->Remove(item);
            menu->Insert(static_cast<size_t>(pos), item);
        }
    }
    if (flags & ACTION_UPDATE_ENABLED)
        item->Enable(EffectiveEnabled());
    if ((flags & ACTION_UPDATE_CHECKED) && IsCheckable())
        item->Check(m_checked);
}

void Action::UpdateToolItem(wxToolBarToolBase* tool, long flags)
{
    wxASSERT(!(flags & ACTION_UPDATE_KIND));
    wxToolBar* toolBar = wxDynamicCast(tool->GetToolBar(), wxToolBar);
    if (flags & ACTION_UPDATE_TEXT)
        tool->SetLabel(m_label);
    if ((flags & ACTION_UPDATE_TIP) && toolBar)
        toolBar->SetToolShortHelp(m_id, m_tip);
    if ((flags & ACTION_UPDATE_ICON) && toolBar) {
        toolBar->SetToolNormalBitmap(m_id, GetIcon());
        toolBar->SetToolDisabledBitmap(m_id, GetBadIcon());
    }
    if ((flags & ACTION_UPDATE_ENABLED) && toolBar)
        toolBar->EnableTool(m_id, EffectiveEnabled());
    if ((flags & ACTION_UPDATE_CHECKED) && IsCheckable() && toolBar)
        toolBar->ToggleTool(m_id, m_checked);
}

void Action::UpdateButton(wxButton* button, long flags)
{
    wxASSERT(!(flags & ACTION_UPDATE_KIND));
    if (flags & ACTION_UPDATE_TEXT)
        button->SetLabel(m_label);
    if (flags & ACTION_UPDATE_TIP)
        button->SetToolTip(m_tip);
    if (flags & ACTION_UPDATE_ENABLED)
        button->Enable(EffectiveEnabled());
}

void Action::UpdateCheckBox(wxCheckBox* checkBox, long flags)
{
    wxASSERT(!(flags & ACTION_UPDATE_KIND));
    if (flags & ACTION_UPDATE_TEXT)
        checkBox->SetLabel(m_label);
    if (flags & ACTION_UPDATE_TIP)
        checkBox->SetToolTip(m_tip);
    if (flags & ACTION_UPDATE_ENABLED)
        checkBox->Enable(EffectiveEnabled());
    // SetValue sends no check box event, so this cannot come back as a command.
    if ((flags & ACTION_UPDATE_CHECKED) && IsCheckable())
        checkBox->SetValue(m_checked);
}

void Action::UpdateTextCtrl(wxTextCtrl* text, long flags)
{
    wxASSERT(!(flags & ACTION_UPDATE_KIND));
    // ChangeValue sends no text event, so the update does not return to OnTextUpdate. The
    // comparison spares the control the user is typing in, where setting the same value again
    // would move the insertion point.
    if ((flags & ACTION_UPDATE_TEXT) && text->GetValue() != m_label)
        text->ChangeValue(m_label);
    if (flags & ACTION_UPDATE_TIP)
        text->SetToolTip(m_tip);
    if (flags & ACTION_UPDATE_ENABLED)
        text->Enable(EffectiveEnabled());
}

// An action has at most one tracked item per menu, and a second request returns null. An untracked
// item is not recorded: later updates, RemoveFromMenu and Clear do not reach it, and it does not
// block another insertion.
wxMenuItem* Action::InsertIntoMenu(wxMenu* menu, int pos, bool untracked)
{
    if (m_menuItems.count(menu))
        return nullptr;
    auto* item = new wxMenuItem(menu, m_id, GetCaption(), m_tip, static_cast<wxItemKind>(m_kind));
    if (!untracked)
        m_menuItems[menu] = item;
    menu->Insert(pos, item);
    UpdateMenuItem(item, UPDATE_NEW_ITEM);
    return item;
}

bool Action::AppendToMenu(wxMenu* menu, bool untracked)
{
    return InsertIntoMenu(menu, static_cast<int>(menu->GetMenuItemCount()), untracked) != nullptr;
}

bool Action::AppendToToolbar(wxToolBar* toolBar)
{
    if (m_toolItems.count(toolBar))
        return false;
    wxToolBarToolBase* tool = toolBar->AddTool(
        m_id, m_label, GetIcon(), GetBadIcon(), static_cast<wxItemKind>(m_kind), m_tip, wxString(), nullptr);
    if (!tool)
        return false;
    // Tools send the same event type as menu items. The bar itself is bound, so its commands
    // arrive even if the manager is not linked to a handler above it.
    toolBar->Bind(wxEVT_MENU, &Action::OnCommand, this, m_id);
    UpdateToolItem(tool, UPDATE_NEW_ITEM);
    m_toolItems[toolBar] = tool;
    return true;
}

// With destroyItem false the item is merely forgotten and stays with its menu.
void Action::RemoveFromMenu(wxMenu* menu, bool destroyItem)
{
    auto it = m_menuItems.find(menu);
    if (it == m_menuItems.end())
        return;
    wxMenuItem* item = it->second;
    m_menuItems.erase(it);
    if (destroyItem)
        menu->Delete(item);
}

void Action::RemoveFromToolbar(wxToolBar* toolBar, bool deleteTool)
{
    auto it = m_toolItems.find(toolBar);
    if (it == m_toolItems.end())
        return;
    m_toolItems.erase(it);
    toolBar->Unbind(wxEVT_MENU, &Action::OnCommand, this, m_id);
    if (deleteTool)
        toolBar->DeleteTool(m_id);
}

bool Action::HandleButton(wxButton* button)
{
    // A second binding would run the handler twice for one click.
    if (Contains(m_buttons, button))
        return false;
    m_buttons.push_back(button);
    UpdateButton(button, UPDATE_CONTROL);
    // The binding names the button's identifier and the handler on top of its event handler stack.
    // ReleaseButton asks for both again, so they must be the same by then.
    button->GetEventHandler()->Bind(wxEVT_BUTTON, &Action::OnCommand, this, button->GetId());
    button->Bind(wxEVT_DESTROY, &Action::OnControlDestroyed, this);
    return true;
}

bool Action::HandleCheckBox(wxCheckBox* checkBox)
{
    if (Contains(m_checkBoxes, checkBox))
        return false;
    m_checkBoxes.push_back(checkBox);
    UpdateCheckBox(checkBox, UPDATE_CONTROL);
    checkBox->GetEventHandler()->Bind(wxEVT_CHECKBOX, &Action::OnCommand, this, checkBox->GetId());
    checkBox->Bind(wxEVT_DESTROY, &Action::OnControlDestroyed, this);
    return true;
}

bool Action::HandleTextControl(wxTextCtrl* text)
{
    if (Contains(m_textCtrls, text))
        return false;
    m_textCtrls.push_back(text);
    UpdateTextCtrl(text, UPDATE_CONTROL);
    text->GetEventHandler()->Bind(wxEVT_TEXT, &Action::OnTextUpdate, this, text->GetId());
    text->Bind(wxEVT_DESTROY, &Action::OnControlDestroyed, this);
    return true;
}

// Each release removes exactly the binding this action made, never another
// handler's binding of the same identifier.
void Action::ReleaseButton(wxButton* button)
{
    auto it = std::find(m_buttons.begin(), m_buttons.end(), button);
    if (it == m_buttons.end())
        return;
    button->GetEventHandler()->Unbind(wxEVT_BUTTON, &Action::OnCommand, this, button->GetId());
    button->Unbind(wxEVT_DESTROY, &Action::OnControlDestroyed, this);
    m_buttons.erase(it);
}

void Action::ReleaseCheckBox(wxCheckBox* checkBox)
{
    auto it = std::find(m_checkBoxes.begin(), m_checkBoxes.end(), checkBox);
    if (it == m_checkBoxes.end())
        return;
    checkBox->GetEventHandler()->Unbind(wxEVT_CHECKBOX, &Action::OnCommand, this, checkBox->GetId());
    checkBox->Unbind(wxEVT_DESTROY, &Action::OnControlDestroyed, this);
    m_checkBoxes.erase(it);
}

void Action::ReleaseTextControl(wxTextCtrl* text)
{
    auto it = std::find(m_textCtrls.begin(), m_textCtrls.end(), text);
    if (it == m_textCtrls.end())
        return;
    text->GetEventHandler()->Unbind(wxEVT_TEXT, &Action::OnTextUpdate, this, text->GetId());
    text->Unbind(wxEVT_DESTROY, &Action::OnControlDestroyed, this);
    m_textCtrls.erase(it);
}

// Looks at direct children of the parent; a control inside a nested panel keeps its binding. The
// lists are copied because a release erases from the member list.
void Action::ReleaseAllFor(wxWindow* parent)
{
    const std::vector<wxButton*> buttons = m_buttons;
    for (wxButton* button : buttons)
        if (button->GetParent() == parent)
            ReleaseButton(button);
    const std::vector<wxTextCtrl*> texts = m_textCtrls;
    for (wxTextCtrl* text : texts)
        if (text->GetParent() == parent)
            ReleaseTextControl(text);
    const std::vector<wxCheckBox*> checkBoxes = m_checkBoxes;
    for (wxCheckBox* checkBox : checkBoxes)
        if (checkBox->GetParent() == parent)
            ReleaseCheckBox(checkBox);
}

// Destroys the tracked items and tools, so their menus and bars must still exist. The maps are
// emptied before the lock ends, so an update pending by then finds no deleted item.
void Action::Clear()
{
    UpdateLock lock(*this);
    for (const auto& [menu, item] : m_menuItems)
        menu->Destroy(item);
    for (const auto& [toolBar, tool] : m_toolItems) {
        toolBar->Unbind(wxEVT_MENU, &Action::OnCommand, this, m_id);
        toolBar->DeleteTool(m_id);
    }
    m_menuItems.clear();
    m_toolItems.clear();
}

void Action::ConnectEvent(wxEvtHandler* handler, long id, wxEventType eventType)
{
    handler->Connect(
        static_cast<int>(id), eventType, wxCommandEventHandler(Action::OnCommand), nullptr, this);
    m_connections.push_back({ handler, id, eventType });
    // A window announces its end through wxEVT_DESTROY. Another kind of handler gives no such sign
    // and must outlive the action, whose destructor disconnects from it.
    if (auto* window = dynamic_cast<wxWindow*>(handler))
        window->Bind(wxEVT_DESTROY, &Action::OnControlDestroyed, this);
}

// A control destroyed before its action is forgotten, so no later update or release
// reaches it.
void Action::OnControlDestroyed(wxWindowDestroyEvent& event)
{
    event.Skip();
    wxWindow* window = event.GetWindow();
    if (event.GetEventObject() != window)
        return;
    // Entries are compared with the dying window itself, so a child's event travelling up to a
    // watched parent does not drop the parent.
    m_buttons.erase(std::remove(m_buttons.begin(), m_buttons.end(), window), m_buttons.end());
    m_checkBoxes.erase(std::remove(m_checkBoxes.begin(), m_checkBoxes.end(), window), m_checkBoxes.end());
    m_textCtrls.erase(std::remove(m_textCtrls.begin(), m_textCtrls.end(), window), m_textCtrls.end());
    m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                            [window](const Connection& c) { return c.handler == window; }),
        m_connections.end());
}

// Call, OnCommand and OnTextUpdate all end here, so a disabled action drops the event whichever
// way it came. A handler with its method goes ahead of a function.
void Action::RunHandler(wxCommandEvent& event) const
{
    if (!m_enabled)
        return;
    if (m_handler && m_method)
        (m_handler->*m_method)(event);
    else if (m_function)
        m_function();
}

void Action::Call(wxCommandEvent& event) const
{
    RunHandler(event);
}

// The handler gets an empty event and the checked state is left alone, since this path does not
// pass through OnCommand.
void Action::Call() const
{
    wxCommandEvent event(wxEVT_NULL, 0);
    RunHandler(event);
}

void Action::OnCommand(wxCommandEvent& event)
{
    if (IsCheckable()) {
        // Every other widget shows the new state before the handler runs.
        UpdateLock lock(*this);
        Check(event.GetInt() != 0);
    }
    RunHandler(event);
}

void Action::OnTextUpdate(wxCommandEvent& event)
{
    // The lock lasts until the handler has returned, so its corrections and the typed text go out
    // together. If the user types "12x" and the handler sets the label to "12", the pass finds
    // "12x" in the control and replaces it with "12".
    UpdateLock lock(*this);
    SetLabel(event.GetString());
    RunHandler(event);
}

} // namespace wxQZ
