/*
 * Edits the tree of declared items and repeats each step on the menus, bars and toolbars
 * registered along the path. m_item is the item entered and m_position the selected child, end()
 * meaning none. Each step changes the tree first and then, unless only navigating, calls the base
 * class for the live objects. Sub and Up must stay balanced, because one collection level is added
 * for each item entered and dropped when it is left.
 */
#include "UI/MenuItemInserter.h"

#include "wxQZ/ActionManager.h"
#include "wxQZ/Debug/Trace.h"
#include "wxQZ/UI/MenuInserter.h"
#include "wxQZ/UI/MenuPath.h"
#include "wxQZ/UI/ToolBarInserter.h"

#include <wx/debug.h>
#include <wx/menu.h>

namespace wxQZ {

namespace {

// The inserters of one level: every object registered on the item just entered,
// standing at its top with nothing selected.
std::unique_ptr<Inserter> LevelFor(const UIManager::MenuItem& item)
{
    auto level = std::make_unique<InserterCollection>();
    for (wxMenuBar* menuBar : item.m_menuBars)
        level->Add(std::make_unique<MenuBarInserter>(menuBar));
    // A toolbar that is already shown lays its new tools out at once.
    for (wxToolBar* toolBar : item.m_toolBars)
        level->Add(std::make_unique<ToolBarInserter>(toolBar, true));
    for (wxMenu* menu : item.m_menus)
        level->Add(std::make_unique<MenuInserter>(menu, false));
    return level;
}

// A declaration about to go takes its registrations with it: the actions of the objects
// registered there let go of them, since their owners can no longer release them.
void DetachRegistered(const UIManager::MenuItem& item)
{
    if (!ActionManager::M_instance)
        return;
    ActionManager& actions = *ActionManager::M_instance;
    for (wxMenuBar* menuBar : item.m_menuBars)
        for (size_t i = menuBar->GetMenuCount(); i-- > 0;)
            actions.ReleaseMenu(menuBar->GetMenu(i));
    for (wxToolBar* toolBar : item.m_toolBars)
        actions.ReleaseToolBar(toolBar);
    for (wxMenu* menu : item.m_menus)
        actions.ReleaseMenu(menu);
    // Children go with their parent, so the objects registered anywhere below are released as
    // well.
    for (const UIManager::MenuItem& child : item.m_children)
        DetachRegistered(child);
}

} // namespace

UIManager::MenuItemInserter::MenuItemInserter(MenuItem& root, bool navigateOnly)
    : m_item(&root)
    , m_position(root.m_children.end())
    , m_navigateOnly(navigateOnly)
{
}

UIManager::MenuItemInserter::~MenuItemInserter() = default;

// With children A and B and A selected, direction 0 or 1 puts the new child between them and -1
// before A; with none selected it goes last or first. Callers that want the new child selected
// must store the returned iterator.
UIManager::MenuItem::Children::iterator UIManager::MenuItemInserter::Place(
    const wxString& text, int direction)
{
    MenuItem::Children& children = m_item->m_children;
    if (direction < 0) {
        if (m_position == children.end())
            m_position = children.begin();
    } else if (m_position != children.end()) {
        ++m_position;
    }
    return children.emplace(m_position, text, m_item);
}

void UIManager::MenuItemInserter::Select(const wxString& name)
{
    m_position = m_item->Find(name);
    if (!m_navigateOnly)
        InserterCollection::Select(name);
}

void UIManager::MenuItemInserter::Insert(const wxString& name, int direction)
{
    m_position = Place(name, direction);
    if (!m_navigateOnly)
        InserterCollection::Insert(name, direction);
}

bool UIManager::MenuItemInserter::Sub(const wxString& name, int direction)
{
    auto child = m_item->Find(name);
    if (child == m_item->m_children.end()) {
        if (direction == 0)
            return false;
        child = Place(name, direction);
    }
    m_item = &*child;
    m_position = m_item->m_children.end();
    if (m_navigateOnly)
        return true;
    // The existing levels step down before the new one joins. In the other order the new level,
    // already standing inside the item, would be sent one step too deep.
    InserterCollection::Sub(name, direction);
    m_collection.push_back(LevelFor(*m_item));
    return true;
}

void UIManager::MenuItemInserter::Up()
{
    MenuItem* parent = m_item->m_parent;
    if (!parent) {
        WXQZ_TRACE("UIManager: ']' without a menu to leave is ignored");
        return;
    }
    m_position = parent->Find(m_item->m_text);
    m_item = parent;
    if (m_navigateOnly)
        return;
    wxCHECK_RET(!m_collection.empty(), "!collection.empty()");
    wxCHECK_RET(m_collection.back(), "collection.back()");
    // Mirrors Sub: the level made for the item being left goes first, so only levels that took
    // part in that Sub step back up.
    m_collection.pop_back();
    InserterCollection::Up();
}

// Clears all children when none is selected. Otherwise the next child becomes the selection, or
// none after the last one. Registrations are detached before erasing, since the items hold the
// lists of objects to release.
void UIManager::MenuItemInserter::Delete()
{
    MenuItem::Children& children = m_item->m_children;
    if (m_position == children.end()) {
        for (const MenuItem& child : children)
            DetachRegistered(child);
        children.clear();
    } else {
        DetachRegistered(*m_position);
        m_position = children.erase(m_position);
    }
    if (!m_navigateOnly)
        InserterCollection::Delete();
}

// A failure does not undo earlier steps: the segments found stay entered, and Item() is then the
// deepest one reached.
bool UIManager::MenuItemInserter::Walk(const std::vector<wxString>& segments, int direction)
{
    for (const wxString& segment : segments)
        if (!Sub(segment, direction))
            return false;
    return true;
}

} // namespace wxQZ
