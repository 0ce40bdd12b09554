#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Manager.h"

#include <list>
#include <memory>
#include <vector>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxMenu;
class wxMenuBar;
class wxToolBar;
class wxWindow;

namespace wxQZ {

class Inserter;
struct MenuPath;

// Sent through the action registry's global handlers for a menu entry starting with
// "#" while a menu is built. On entry: the string is the entry ("#toolbars"), the
// integer the index at which its items start, the client data the wxMenu being filled.
// A handler that knows the entry may insert items itself and move the integer past
// them, and may set the string to a specification (not starting with "#") that is then
// applied at that place; it skips entries it does not know.
wxDECLARE_EXPORTED_EVENT(WXQZ_API, wxEVT_AM_QUERY_SPECIAL_MENU, wxCommandEvent);

// Keeps every menu, menu bar, toolbar and pop-up menu of the program as declarations:
// a tree of menu paths ("Main/&View") filled from specifications, lines of blank
// separated tokens:
//   FileSave       the action of that name
//   |              a separator
//   Edit[ ... ]    the sub-menu Edit
//   #filehistory   entries that the program's handlers supply while the menu is built
//   @Recent/Files  the declared menu Recent/Files as a sub-menu labelled Recent
// Menus are built from the declarations; a tracked one receives later additions to its
// declaration until it is released.
//
//   UIManager& ui = wxQZ::Manager<wxQZ::UIManager>::Get();
//   ui.DeclareMenu("Main/&File", "FileNew FileOpen | Quit", false);
//   ui.InsertToMenu("Main/File@>FileOpen", "FileSave", false);
//   frame->SetMenuBar(ui.CreateMenuBar("Main", 0, true));
//   ...
//   ui.ReleaseMenuBar(frame->GetMenuBar());   // before the bar is destroyed
class WXQZ_API UIManager : public Manager<UIManager> {
public:
    class MenuItem;
    class MenuItemInserter;

    static const wxChar INSERT_SIGN; // "@"
    static const wxChar NAME_SEP; // " "
    static const wxChar PATH_SEP; // "/"

    // Applies the menu additions kept in the settings before anything else is declared.
    UIManager();
    ~UIManager() override;
    UIManager(const UIManager&) = delete;
    UIManager& operator=(const UIManager&) = delete;

    // Declares the menu at the path from its menu text. Without replace an existing
    // declaration stays as it is; with replace its entries (or only the reference entry
    // after "@") are removed first.
    void DeclareMenu(const wxString& path, const wxString& spec, bool replace);
    // Whether every segment of the path is declared; the reference part is ignored.
    bool HasMenu(const wxString& path);
    // Adds the entries to the menu at the path, creating what is missing, and to every
    // tracked object built from it: at the beginning or end (atStart), or before or after
    // the reference entry ("Main/File@FileSave"); "@<" and "@>" fix the side.
    void InsertToMenu(const wxString& path, const wxString& spec, bool atStart);
    // Applies the settings' lists "/menus/menu/menu" (paths) and "/menus/menu/actions"
    // (specifications) with InsertToMenu.
    void Configure();

    // Applies the tokens of a specification: tokens end at single blanks; "]" leaves the
    // sub-menu, a token ending in "[" enters the sub-menu so named, any other token is
    // inserted. Only the first token goes to the given side of the reference entry; a
    // non-zero direction becomes 1 after it, so the rest keep their written order.
    static void ApplySpec(Inserter& inserter, const wxString& spec, int direction);

    // Builders: the caller owns what they return. A tracked build creates missing
    // segments and registers the object; an untracked one of a missing path is empty.
    wxMenu* CreateMenu(const wxString& path, const wxString& title, long style, bool track);
    wxMenuBar* CreateMenuBar(const wxString& path, long style, bool track);
    // Not realised.
    wxToolBar* CreateToolBar(const wxString& path, wxWindow* parent, wxWindowID id, const wxPoint& pos,
        const wxSize& size, long style, const wxString& name, bool track);
    // One toolbar per sub-menu of the path, labelled with the sub-menu's text and holding
    // the actions below it; not realised and never registered (the last flag is unused).
    std::list<wxToolBar*> CreateToolBars(const wxString& path, wxWindow* parent, long style, bool);
    // Shows the declared menu over the window where the mouse is; false when it has no
    // items. The chosen entry's command reaches the window once the menu has closed.
    bool PopupMenu(wxWindow* window, const wxString& path);
    // What PopupMenu shows: the window's interface state brought up to date, then the
    // untracked menu; null when it has no items.
    std::unique_ptr<wxMenu> BuildPopupMenu(wxWindow* window, const wxString& path);
    // Applies the menu text to a menu at the path inside it; the declarations stay
    // out of it.
    void DirectInsertToMenu(wxMenu* menu, const wxString& spec, const wxString& path, bool atStart);

    // Unregister a tracked object and detach its actions before its owner destroys it;
    // an object that is not registered is left alone.
    void ReleaseMenu(wxMenu* menu);
    void ReleaseMenuBar(wxMenuBar* menuBar);
    void ReleaseToolBar(wxToolBar* toolBar);
    // Forgets every registration of the menu and of the menus nested in it, so no later
    // addition reaches a menu about to be destroyed; its actions stay attached.
    void ForgetMenu(wxMenu* menu);

    // The referenced declared menu as a new sub-menu; null when it would contain the
    // menu being built (a warning is logged) or has no items.
    std::unique_ptr<wxMenu> BuildReference(const wxString& path, bool track);

    const MenuItem& GetRoot() const { return *m_root; }

private:
    // The item the path leads to, or null when a segment is missing and not tracking.
    MenuItem* FindForBuild(const MenuPath& path, bool track);
    // Fills through the inserter from the item's entries and sub-menus, depth first.
    void Fill(Inserter& inserter, const MenuItem& item);

    std::unique_ptr<MenuItem> m_root;
    // The declared menus being filled, innermost last: a reference to one of them
    // would never end.
    std::vector<const MenuItem*> m_building;
};

// One node of the declaration tree: an entry (action name, "|", "#special", "@path")
// when it has no children, a menu when it has.
class WXQZ_API UIManager::MenuItem {
public:
    using Children = std::list<MenuItem>;

    MenuItem(const wxString& text, MenuItem* parent);
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;
    ~MenuItem();

    bool IsMenu() const { return !m_children.empty(); }
    // The first child with the key of name, or the end.
    Children::iterator Find(const wxString& name);
    // Removes the object from the first registration list of this subtree holding it.
    template<class T>
    bool Release(T* object, std::vector<T*> MenuItem::*list);

    wxString m_key; // MenuKey of the text: what lookups compare
    wxString m_text; // as written: "&File", "FileNew", "|", "#toolbars"
    MenuItem* m_parent;
    Children m_children;
    // Tracked objects built from this item; not owned.
    std::vector<wxMenuBar*> m_menuBars;
    std::vector<wxToolBar*> m_toolBars;
    std::vector<wxMenu*> m_menus;
};

} // namespace wxQZ

WXQZ_DECLARE_SINGLETON(WXQZ_API, wxQZ::UIManager)
