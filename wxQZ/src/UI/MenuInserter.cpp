/*
 * Edits menus and menu bars step by step. A stack holds the menus entered, the last one being
 * worked on, and m_pos is the index selected there, -1 for none. Sub pushes a menu and Up pops it
 * again, selecting the entry just left, while Insert and Delete act at m_pos. The bar variant
 * begins with an empty stack and handles whole menus at that level; inside a menu it hands each
 * step to the base class. Before a menu is destroyed, actions and declarations are made to let go
 * of it.
 */
#include "wxQZ/UI/MenuInserter.h"

#include "wxQZ/Action.h"
#include "wxQZ/ActionManager.h"
#include "wxQZ/UI/MenuPath.h"
#include "wxQZ/UI/UIManager.h"

#include <algorithm>
#include <wx/menu.h>

namespace wxQZ {

namespace {

// Index of the first item whose label text is that of label; separators never match.
int FindByLabel(const wxMenu& menu, const wxString& label)
{
    // Mnemonics and accelerators are stripped on both sides, so "&Open\tCtrl+O" finds an item
    // shown as "Open"; the comparison is case-sensitive.
    const wxString text = wxMenuItem::GetLabelText(label);
    int index = 0;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (!item->IsSeparator() && item->GetItemLabelText() == text)
            return index;
        ++index;
    }
    return -1;
}

// Compares pointers, since labels can repeat. sub must not be null: a plain item has a null
// sub-menu and would match.
int IndexOfSubMenu(const wxMenu& menu, const wxMenu* sub)
{
    int index = 0;
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->GetSubMenu() == sub)
            return index;
        ++index;
    }
    return -1;
}

int Count(const wxMenu& menu)
{
    return static_cast<int>(menu.GetMenuItemCount());
}

// Sub-menus are destroyed with their parent: no declaration may keep pointing at them.
void ForgetSubMenus(const wxMenu& menu)
{
    if (!UIManager::M_instance)
        return;
    for (const wxMenuItem* item : menu.GetMenuItems())
        if (wxMenu* sub = item->GetSubMenu())
            UIManager::M_instance->ForgetMenu(sub);
}

// A menu about to be destroyed: no action and no declaration may keep pointing at it or
// at anything inside it.
void Forget(wxMenu* menu)
{
    ActionManager::Get().ReleaseMenu(menu);
    if (UIManager::M_instance)
        UIManager::M_instance->ForgetMenu(menu);
}

} // namespace

MenuInserter::MenuInserter(wxMenu* menu, bool transient)
    : m_transient(transient)
{
    m_menuStack.push_back(menu);
}

MenuInserter::MenuInserter(bool transient)
    : m_transient(transient)
{
}

MenuInserter::~MenuInserter() = default;

// Returns the index to insert at and moves m_pos there, so forward inserts in a row keep their
// order, while backward ones each land before the last. With three items and item 1 selected,
// direction 0 or 1 gives 2 and -1 gives 1; with nothing selected they give 3 and 0.
int MenuInserter::GetPos(int direction)
{
    const int count = Count(*Current());
    if (m_pos >= 0) {
        if (direction >= 0)
            ++m_pos;
    } else {
        m_pos = direction < 0 ? 0 : count;
    }
    // Items removed behind the inserter's back must not send it past the end.
    m_pos = std::min(m_pos, count);
    return m_pos;
}

// An action's caption is tried before the name itself, so a token selects the item its action
// shows. If neither is found m_pos stays -1, which a following Delete takes as the whole menu.
void MenuInserter::Select(const wxString& name)
{
    m_pos = -1;
    if (const Action* action = ActionManager::Get().GetAction(name))
        m_pos = FindByLabel(*Current(), action->GetCaption());
    if (m_pos < 0)
        m_pos = FindByLabel(*Current(), name);
}

void MenuInserter::Up()
{
    // The bottom menu is not popped here; for a bar, MenuBarInserter::Up does that.
    if (m_menuStack.size() < 2)
        return;
    const wxMenu* left = m_menuStack.back();
    m_menuStack.pop_back();
    m_pos = IndexOfSubMenu(*Current(), left);
}

// Enters the sub-menu called name, creating it unless direction is 0. On false the stack and m_pos
// are unchanged, so the caller still stands where it was.
bool MenuInserter::Sub(const wxString& name, int direction)
{
    wxMenu* menu = Current();
    const int found = FindByLabel(*menu, name);
    if (found >= 0) {
        // An entry of that label that holds no sub-menu cannot be entered.
        wxMenu* sub = menu->FindItemByPosition(static_cast<size_t>(found))->GetSubMenu();
        if (!sub)
            return false;
        m_menuStack.push_back(sub);
        m_pos = -1;
        return true;
    }
    if (direction == 0)
        return false;
    auto* sub = new wxMenu;
    // The item takes ownership of sub and the menu that of the item. GetPos needs the old m_pos,
    // so the reset comes afterwards.
    menu->Insert(static_cast<size_t>(GetPos(direction)),
        new wxMenuItem(menu, wxID_ANY, name, wxString(), wxITEM_NORMAL, sub));
    m_menuStack.push_back(sub);
    m_pos = -1;
    return true;
}

void MenuInserter::Insert(const wxString& token, int direction)
{
    wxMenu* menu = Current();
    if (token == "|") {
        // A selected separator is not followed by a second one; neighbours of the selected item
        // are not looked at.
        if (m_pos >= 0 && m_pos < Count(*menu)
            && menu->FindItemByPosition(static_cast<size_t>(m_pos))->IsSeparator())
            return;
        menu->InsertSeparator(static_cast<size_t>(GetPos(direction)));
    } else if (token.StartsWith("#")) {
        InsertSpecial(token, direction);
    } else if (token.StartsWith(UIManager::INSERT_SIGN)) {
        InsertReference(token, direction);
    } else if (Action* action = ActionManager::Get().GetAction(token)) {
        // GetPos moves m_pos before the action has agreed. If the action inserts nothing, the old
        // selection returns, or later items would land one place off.
        const int before = m_pos;
        if (!action->InsertIntoMenu(menu, GetPos(direction), m_transient))
            m_pos = before;
    }
}

void MenuInserter::InsertSpecial(const wxString& token, int direction)
{
    // A token whose answer is still being applied is dropped; an answer naming its own token would
    // otherwise recurse without end.
    if (std::find(m_answering.begin(), m_answering.end(), token) != m_answering.end())
        return;
    wxCommandEvent query(wxEVT_AM_QUERY_SPECIAL_MENU, 0);
    query.SetString(token);
    query.SetInt(GetPos(direction));
    query.SetClientData(Current());
    if (!ActionManager::Get().ProcessGlobalEvent(query, false)) {
        if (direction >= 0)
            --m_pos;
        return;
    }
    // The handler hands back the index for the next item. Going forward, 3 selects item 2, so that
    // the next GetPos gives 3 again.
    m_pos = direction >= 0 ? query.GetInt() - 1 : query.GetInt();
    const wxString answer = query.GetString();
    // The query went out with the "#" token as its string, so a handler that leaves it untouched
    // ends here too; any other text is applied as a specification from the new position.
    if (answer.empty() || answer.StartsWith("#"))
        return;
    m_answering.push_back(token);
    UIManager::ApplySpec(*this, answer, direction);
    m_answering.pop_back();
}

void MenuInserter::InsertReference(const wxString& token, int direction)
{
    const wxString path = token.Mid(1);
    std::unique_ptr<wxMenu> sub = UIManager::Get().BuildReference(path, !m_transient);
    // Tested before GetPos is called, so a reference that yields no menu leaves m_pos alone.
    if (!sub)
        return;
    wxMenu* menu = Current();
    menu->Insert(static_cast<size_t>(GetPos(direction)),
        new wxMenuItem(menu, wxID_ANY, FirstSegment(path), wxString(), wxITEM_NORMAL, sub.release()));
}

// Removes the selected item, or empties the menu when none is selected. Destroy takes sub-menus
// along, so the pointers held by actions and declarations are released first.
void MenuInserter::Delete()
{
    wxMenu* menu = Current();
    if (m_pos >= 0 && m_pos < Count(*menu)) {
        wxMenuItem* item = menu->FindItemByPosition(static_cast<size_t>(m_pos));
        if (Action* action = ActionManager::Get().GetAction(item->GetId()))
            action->RemoveFromMenu(menu, false);
        if (wxMenu* sub = item->GetSubMenu())
            Forget(sub);
        menu->Destroy(item);
        // The following item slides into the freed index and becomes selected. Only after removing
        // the last item does m_pos step back, reaching -1 when the menu is empty.
        if (m_pos == Count(*menu))
            --m_pos;
        return;
    }
    ActionManager::Get().ReleaseMenu(menu);
    ForgetSubMenus(*menu);
    while (Count(*menu) > 0)
        menu->Destroy(menu->FindItemByPosition(static_cast<size_t>(Count(*menu) - 1)));
}

MenuBarInserter::MenuBarInserter(wxMenuBar* menuBar)
    : MenuInserter(false)
    , m_menuBar(menuBar)
{
}

MenuBarInserter::~MenuBarInserter() = default;

// Differs from GetPos in leaving m_pos at -1 when nothing is selected, so forward inserts go on
// appending to the bar.
int MenuBarInserter::BarIndex(int direction)
{
    const int count = static_cast<int>(m_menuBar->GetMenuCount());
    if (m_pos < 0)
        return direction < 0 ? 0 : count;
    if (direction >= 0)
        m_pos = std::min(m_pos + 1, count);
    return std::min(m_pos, count);
}

void MenuBarInserter::Select(const wxString& name)
{
    if (!AtBar())
        return MenuInserter::Select(name);
    m_pos = m_menuBar->FindMenu(name);
}

// Leaving the only menu on the stack leads back to the bar, where that menu is selected by
// pointer, or nothing if the bar no longer holds it.
void MenuBarInserter::Up()
{
    if (m_menuStack.size() != 1)
        return MenuInserter::Up();
    const wxMenu* left = m_menuStack.back();
    m_menuStack.pop_back();
    m_pos = -1;
    for (size_t i = 0; i < m_menuBar->GetMenuCount(); ++i)
        if (m_menuBar->GetMenu(i) == left)
            m_pos = static_cast<int>(i);
}

bool MenuBarInserter::Sub(const wxString& name, int direction)
{
    if (!AtBar())
        return MenuInserter::Sub(name, direction);
    const int found = m_menuBar->FindMenu(name);
    wxMenu* menu = nullptr;
    if (found != wxNOT_FOUND) {
        menu = m_menuBar->GetMenu(static_cast<size_t>(found));
    } else {
        if (direction == 0)
            return false;
        menu = new wxMenu;
        m_menuBar->Insert(static_cast<size_t>(BarIndex(direction)), menu, name);
    }
    m_menuStack.push_back(menu);
    m_pos = -1;
    return true;
}

void MenuBarInserter::Insert(const wxString& token, int direction)
{
    if (!AtBar())
        return MenuInserter::Insert(token, direction);
    // A bar holds menus, not items, so tokens other than references are ignored at this level.
    if (!token.StartsWith(UIManager::INSERT_SIGN))
        return;
    const wxString path = token.Mid(1);
    std::unique_ptr<wxMenu> menu = UIManager::Get().BuildReference(path, true);
    if (menu)
        m_menuBar->Insert(static_cast<size_t>(BarIndex(direction)), menu.release(), FirstSegment(path));
}

void MenuBarInserter::RemoveBarMenu(int index)
{
    // Remove gives ownership back to the caller, hence the delete once nothing refers to the menu.
    wxMenu* menu = m_menuBar->Remove(static_cast<size_t>(index));
    Forget(menu);
    delete menu;
}

void MenuBarInserter::Delete()
{
    if (!AtBar())
        return MenuInserter::Delete();
    const int count = static_cast<int>(m_menuBar->GetMenuCount());
    if (m_pos >= 0 && m_pos < count) {
        RemoveBarMenu(m_pos);
        // count dates from before the removal: with three menus, removing index 2 leaves index 1
        // selected.
        if (m_pos == count - 1)
            --m_pos;
        return;
    }
    for (int i = count - 1; i >= 0; --i)
        RemoveBarMenu(i);
}

} // namespace wxQZ
