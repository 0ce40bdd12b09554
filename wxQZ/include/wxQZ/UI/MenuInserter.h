#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/UI/Inserter.h"

#include <vector>

class wxMenu;
class wxMenuBar;

namespace wxQZ {

// Applies specification steps to a wxMenu and its sub-menus. Entries turn into items
// here: "|" a separator (never two in a row), "#..." whatever the special-menu handlers
// answer, "@path" the declared menu as a sub-menu, any other text the action of that
// name (nothing when there is none). Items are found by their label text, without
// mnemonics and accelerator.
class WXQZ_API MenuInserter : public Inserter {
public:
    // transient: actions are not recorded with the menu and references are built
    // untracked (pop-up menus, untracked builds).
    MenuInserter(wxMenu* menu, bool transient);
    ~MenuInserter() override;

    void Select(const wxString& name) override;
    void Up() override;
    bool Sub(const wxString& name, int direction) override;
    void Insert(const wxString& token, int direction) override;
    void Delete() override;

    // The index at which the next entry goes; it becomes the reference position.
    virtual int GetPos(int direction);

protected:
    MenuInserter(bool transient);
    wxMenu* Current() const { return m_menuStack.back(); }

    // The menus entered, the one the inserter was made for first; not owned.
    std::vector<wxMenu*> m_menuStack;
    // Index of the reference entry in the current menu; -1 when none is selected.
    int m_pos = -1;
    bool m_transient;

private:
    void InsertSpecial(const wxString& token, int direction);
    void InsertReference(const wxString& token, int direction);

    // Special entries being answered: an answer naming one of them again is left out.
    std::vector<wxString> m_answering;
};

// Applies specification steps to a menu bar: at the level of the bar only sub-menus
// and "@" references make menus; below it the steps are those of MenuInserter.
class WXQZ_API MenuBarInserter : public MenuInserter {
public:
    explicit MenuBarInserter(wxMenuBar* menuBar);
    ~MenuBarInserter() override;

    void Select(const wxString& name) override;
    void Up() override;
    bool Sub(const wxString& name, int direction) override;
    void Insert(const wxString& token, int direction) override;
    void Delete() override;

private:
    bool AtBar() const { return m_menuStack.empty(); }
    // Where a new bar menu goes for the direction; moves the reference position after it.
    int BarIndex(int direction);
    void RemoveBarMenu(int index);

    wxMenuBar* m_menuBar;
};

} // namespace wxQZ
