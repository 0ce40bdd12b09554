#pragma once

#include "wxQZ/Export.h"

#include <memory>
#include <vector>
#include <wx/string.h>

namespace wxQZ {

// Applies the steps of a menu specification to something menu-like at a moving
// reference position: the declaration tree, a menu, a menu bar or toolbars.
//
// direction < 0: before the reference entry, or at the beginning when none is selected;
// direction > 0: after it, or at the end; 0: as > 0 for Insert, but Sub does not create
// a missing sub-menu.
class WXQZ_API Inserter {
public:
    Inserter() = default;
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;
    virtual ~Inserter();

    // Makes the entry called name the reference position; nothing is selected when
    // there is none.
    virtual void Select(const wxString& name) = 0;
    // Leaves the current sub-menu; the entry holding it becomes the reference position.
    virtual void Up() = 0;
    // Enters the sub-menu called name, creating it unless direction is 0; false when
    // it stays missing.
    virtual bool Sub(const wxString& name, int direction) = 0;
    virtual void Insert(const wxString& name, int direction) = 0;
    // Removes the selected entry, or every entry of the current level.
    virtual void Delete() = 0;
};

// Hands every step to each of its members in order; Sub stops at the first member that
// refuses and then refuses too.
class WXQZ_API InserterCollection : public Inserter {
public:
    InserterCollection();
    ~InserterCollection() override;

    void Add(std::unique_ptr<Inserter> member);

    void Select(const wxString& name) override;
    void Up() override;
    bool Sub(const wxString& name, int direction) override;
    void Insert(const wxString& name, int direction) override;
    void Delete() override;

protected:
    std::vector<std::unique_ptr<Inserter>> m_collection;
};

} // namespace wxQZ
