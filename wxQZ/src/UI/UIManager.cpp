/*
 * Keeps one tree of menu descriptions and builds menus, menu bars and toolbars from it. Specs from
 * the configuration or from callers are split by ApplySpec and added to the tree; the Create
 * methods find a node by path and let Fill replay its children into the inserter for the wanted
 * control. Controls recorded on their node have to be taken off again by the Release methods
 * before they are destroyed. m_building holds the nodes being filled, so that a menu referring to
 * itself is noticed.
 */
#include "wxQZ/UI/UIManager.h"

#include "UI/MenuItemInserter.h"
#include "wxQZ/ActionManager.h"
#include "wxQZ/Config.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/UI/MenuInserter.h"
#include "wxQZ/UI/MenuPath.h"
#include "wxQZ/UI/ToolBarInserter.h"

#include <algorithm>
#include <wx/debug.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/window.h>

WXQZ_SINGLETON_INSTANCE(wxQZ::UIManager)

namespace wxQZ {

wxDEFINE_EVENT(wxEVT_AM_QUERY_SPECIAL_MENU, wxCommandEvent);

const wxChar UIManager::INSERT_SIGN = wxT('@');
const wxChar UIManager::NAME_SEP = wxT(' ');
const wxChar UIManager::PATH_SEP = wxT('/');

UIManager::MenuItem::MenuItem(const wxString& text, MenuItem* parent)
    : m_key(MenuKey(text))
    , m_text(text)
    , m_parent(parent)
{
}

UIManager::MenuItem::~MenuItem() = default;

UIManager::MenuItem::Children::iterator UIManager::MenuItem::Find(const wxString& name)
{
    // Entries are matched by the key made from their text, while m_text keeps the text as given
    // for building.
    const wxString key = MenuKey(name);
    return std::find_if(
        m_children.begin(), m_children.end(), [&key](const MenuItem& child) { return child.m_key == key; });
}

// Removes one occurrence of the object, first from this node's list and then depth-first from the
// children's; the member pointer chooses menus, menu bars or toolbars. The result tells whether
// something was removed, so a caller can repeat the call until nothing is left.
template<class T>
bool UIManager::MenuItem::Release(T* object, std::vector<T*> MenuItem::*list)
{
    std::vector<T*>& objects = this->*list;
    auto found = std::find(objects.begin(), objects.end(), object);
    if (found != objects.end()) {
        objects.erase(found);
        return true;
    }
    for (MenuItem& child : m_children)
        if (child.Release(object, list))
            return true;
    return false;
}

UIManager::UIManager()
    : m_root(std::make_unique<MenuItem>(wxString(), nullptr))
{
    // Fills the tree, so m_root has to exist by now.
    Configure();
}

UIManager::~UIManager() = default;

// Reads blank-separated tokens: a name is inserted, a name ending in "[" opens a submenu and a
// lone "]" closes it. "Open More[ Save ]" becomes Insert Open, Sub More, Insert Save, Up.
void UIManager::ApplySpec(Inserter& inserter, const wxString& spec, int direction)
{
    for (size_t start = 0; start < spec.length();) {
        size_t end = spec.find(NAME_SEP, start);
        if (end == wxString::npos)
            end = spec.length();
        const wxString token = spec.substr(start, end - start);
        start = end + 1;
        if (token == "]")
            inserter.Up();
        else if (token.EndsWith("["))
            inserter.Sub(token.substr(0, token.length() - 1), direction);
        else
            inserter.Insert(token, direction);
        // Only the first token uses a backward direction. With -1, "A B" puts A in front and then
        // B after A; going on with -1 would reverse them. Zero stays zero.
        if (direction != 0)
            direction = 1;
    }
}

void UIManager::DeclareMenu(const wxString& path, const wxString& spec, bool replace)
{
    // Without replace an existing menu is kept and the spec is ignored.
    if (!replace && HasMenu(path))
        return;
    const MenuPath parsed = MenuPath::Parse(path);
    MenuItemInserter inserter(*m_root, false);
    inserter.Walk(parsed.segments, 1);
    // The side of the reference entry means nothing here: what follows goes after it.
    if (!parsed.reference.empty())
        inserter.Select(parsed.reference);
    if (replace)
        inserter.Delete();
    ApplySpec(inserter, spec, 1);
}

bool UIManager::HasMenu(const wxString& path)
{
    MenuItemInserter inserter(*m_root, true);
    return inserter.Walk(MenuPath::Parse(path).segments, 0);
}

void UIManager::InsertToMenu(const wxString& path, const wxString& spec, bool atStart)
{
    const MenuPath parsed = MenuPath::Parse(path);
    MenuItemInserter inserter(*m_root, false);
    inserter.Walk(parsed.segments, 1);
    if (!parsed.reference.empty())
        inserter.Select(parsed.reference);
    // A side given in the path wins over atStart, which counts only when the path names none.
    const int direction = parsed.direction != 0 ? parsed.direction : (atStart ? -1 : 1);
    ApplySpec(inserter, spec, direction);
}

void UIManager::Configure()
{
    const Config& config = Manager<Config>::Get();
    wxArrayString menus;
    wxArrayString actions;
    config.queryStringList("/menus/menu/menu", menus, 0);
    config.queryStringList("/menus/menu/actions", actions, 0);
    // Names and action lists belong together by position, so with unequal counts no entry is used.
    wxCHECK_RET(menus.size() == actions.size(), "a_menus.size() == a_actions.size()");
    for (size_t i = 0; i < menus.size(); ++i)
        if (!menus[i].empty() && !actions[i].empty())
            InsertToMenu(menus[i], actions[i], false);
}

UIManager::MenuItem* UIManager::FindForBuild(const MenuPath& path, bool track)
{
    MenuItemInserter walker(*m_root, !track);
    if (!walker.Walk(path.segments, track ? 1 : 0))
        return nullptr;
    return &walker.Item();
}

void UIManager::Fill(Inserter& inserter, const MenuItem& item)
{
    m_building.push_back(&item);
    // Takes the node off the stack even when an inserter throws.
    struct Done {
        std::vector<const MenuItem*>& building;
        ~Done() { building.pop_back(); }
    } done { m_building };
    for (const MenuItem& child : item.m_children) {
        // An inserter may decline a submenu; then its children are left out and Up is not called,
        // which keeps Sub and Up paired.
        if (!child.IsMenu()) {
            inserter.Insert(child.m_text, 1);
        } else if (inserter.Sub(child.m_text, 1)) {
            Fill(inserter, child);
            inserter.Up();
        }
    }
}

// The caller owns the menu, which is returned empty rather than as null when the path leads to no
// node.
wxMenu* UIManager::CreateMenu(const wxString& path, const wxString& title, long style, bool track)
{
    auto* menu = new wxMenu(title, style);
    MenuInserter inserter(menu, !track);
    if (MenuItem* item = FindForBuild(MenuPath::Parse(path), track)) {
        if (track)
            item->m_menus.push_back(menu);
        Fill(inserter, *item);
    }
    return menu;
}

wxMenuBar* UIManager::CreateMenuBar(const wxString& path, long style, bool track)
{
    auto* menuBar = new wxMenuBar(style);
    MenuBarInserter inserter(menuBar);
    if (MenuItem* item = FindForBuild(MenuPath::Parse(path), track)) {
        if (track)
            item->m_menuBars.push_back(menuBar);
        Fill(inserter, *item);
    }
    return menuBar;
}

wxToolBar* UIManager::CreateToolBar(const wxString& path, wxWindow* parent, wxWindowID id, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name, bool track)
{
    auto* toolBar = new wxToolBar(parent, id, pos, size, style, name);
    ToolBarInserter inserter(toolBar);
    if (MenuItem* item = FindForBuild(MenuPath::Parse(path), track)) {
        if (track)
            item->m_toolBars.push_back(toolBar);
        Fill(inserter, *item);
    }
    return toolBar;
}

std::list<wxToolBar*> UIManager::CreateToolBars(const wxString& path, wxWindow* parent, long style, bool)
{
    ToolBarListInserter inserter(parent, style);
    if (MenuItem* item = FindForBuild(MenuPath::Parse(path), false))
        Fill(inserter, *item);
    return inserter.GetToolBars();
}

std::unique_ptr<wxMenu> UIManager::BuildPopupMenu(wxWindow* window, const wxString& path)
{
    window->UpdateWindowUI(wxUPDATE_UI_NONE);
    // A main frame answers only the update-UI events of its own, not the window's; the
    // actions' pass reaches each frame that owns an action.
    ActionManager::Get().UpdateUI();
    std::unique_ptr<wxMenu> menu(CreateMenu(path, wxString(), 0, false));
    if (menu->GetMenuItemCount() == 0)
        return nullptr;
    return menu;
}

bool UIManager::PopupMenu(wxWindow* window, const wxString& path)
{
    std::unique_ptr<wxMenu> menu = BuildPopupMenu(window, path);
    if (!menu)
        return false;
    // While a pop-up is open the toolkit tells the window that showed it as the one with
    // the keyboard focus, and the chosen entry's command would run inside it: a dialog the
    // command opened would never see its own windows take the focus. The command runs once
    // the menu, and the click that opened it, are over.
    bool chosen = false;
    wxCommandEvent command(wxEVT_MENU);
    // PopupMenu returns only when the menu has closed, so the locals captured by reference outlive
    // the handler.
    menu->Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
        chosen = true;
        command.SetId(event.GetId());
        command.SetInt(event.GetInt());
    });
    window->PopupMenu(menu.get());
    if (chosen) {
        command.SetEventObject(window);
        // The queue keeps a copy of the command, so the local one may go out of scope.
        window->GetEventHandler()->AddPendingEvent(command);
    }
    return true;
}

std::unique_ptr<wxMenu> UIManager::BuildReference(const wxString& path, bool track)
{
    // The path is looked up first: if its node is on the m_building stack, the menu would be
    // building itself without end. When A contains B and B refers back to A, the reference is
    // caught while B is filled.
    MenuItemInserter finder(*m_root, true);
    if (finder.Walk(MenuPath::Parse(path).segments, 0)
        && std::find(m_building.begin(), m_building.end(), &finder.Item()) != m_building.end()) {
        Log::Get().Message(Log::CONTEXT_APPLICATION, Log::WARNING,
            wxString::Format(_("UIManager: the menu '%s' contains itself; the reference is left out"), path),
            0, Log::STYLE_BY_SEVERITY);
        return nullptr;
    }
    std::unique_ptr<wxMenu> menu(CreateMenu(path, wxString(), 0, track));
    if (menu->GetMenuItemCount() == 0) {
        // CreateMenu recorded the menu on its node, which must not keep a pointer to a menu about
        // to be deleted.
        if (track)
            ReleaseMenu(menu.get());
        return nullptr;
    }
    return menu;
}

void UIManager::DirectInsertToMenu(wxMenu* menu, const wxString& spec, const wxString& path, bool atStart)
{
    MenuInserter inserter(menu, true);
    const MenuPath parsed = MenuPath::Parse(path);
    for (const wxString& segment : parsed.segments)
        inserter.Sub(segment, 1);
    if (!parsed.reference.empty())
        inserter.Select(parsed.reference);
    const int direction = parsed.direction != 0 ? parsed.direction : (atStart ? -1 : 1);
    ApplySpec(inserter, spec, direction);
}

void UIManager::ReleaseMenu(wxMenu* menu)
{
    // Only a menu recorded on some node is released; for others nothing happens.
    if (!m_root->Release(menu, &MenuItem::m_menus))
        return;
    if (ActionManager::M_instance)
        ActionManager::M_instance->ReleaseMenu(menu);
    ForgetMenu(menu);
}

// Has to run while the menu bar still owns its menus, since it walks them to release each with its
// submenus.
void UIManager::ReleaseMenuBar(wxMenuBar* menuBar)
{
    if (!m_root->Release(menuBar, &MenuItem::m_menuBars))
        return;
    for (size_t i = menuBar->GetMenuCount(); i-- > 0;) {
        if (ActionManager::M_instance)
            ActionManager::M_instance->ReleaseMenu(menuBar->GetMenu(i));
        ForgetMenu(menuBar->GetMenu(i));
    }
}

void UIManager::ReleaseToolBar(wxToolBar* toolBar)
{
    if (m_root->Release(toolBar, &MenuItem::m_toolBars) && ActionManager::M_instance)
        ActionManager::M_instance->ReleaseToolBar(toolBar);
}

void UIManager::ForgetMenu(wxMenu* menu)
{
    // Release takes off one record per call, hence the loop; submenus can have records of their
    // own and are handled the same way.
    while (m_root->Release(menu, &MenuItem::m_menus)) { }
    for (const wxMenuItem* item : menu->GetMenuItems())
        if (wxMenu* sub = item->GetSubMenu())
            ForgetMenu(sub);
}

} // namespace wxQZ
