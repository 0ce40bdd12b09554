#pragma once

#include "wxQZ/UI/Inserter.h"
#include "wxQZ/UI/UIManager.h"

namespace wxQZ {

// Applies a specification to the declaration tree and, unless it only navigates, to
// every tracked object registered along the path it walks: each Sub adds one level to
// the collection, an inserter per object registered on the item entered, and every
// later step reaches all levels. The root's own registrations get no inserters.
class UIManager::MenuItemInserter : public InserterCollection {
public:
    MenuItemInserter(MenuItem& root, bool navigateOnly);
    ~MenuItemInserter() override;

    void Select(const wxString& name) override;
    // Above the root there is nothing to leave: such a "]" is ignored.
    void Up() override;
    bool Sub(const wxString& name, int direction) override;
    void Insert(const wxString& name, int direction) override;
    void Delete() override;

    // Sub with each segment; false at the first that stays missing.
    bool Walk(const std::vector<wxString>& segments, int direction);

    MenuItem& Item() const { return *m_item; }

private:
    // Puts a new child before the position that the direction gives.
    MenuItem::Children::iterator Place(const wxString& text, int direction);

    MenuItem* m_item;
    MenuItem::Children::iterator m_position;
    bool m_navigateOnly;
};

} // namespace wxQZ
