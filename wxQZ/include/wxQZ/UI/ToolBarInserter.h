#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/UI/Inserter.h"

#include <list>

class wxToolBar;
class wxWindow;

namespace wxQZ {

// Appends the actions of a specification to one toolbar, in the order of the entries;
// sub-menus add their actions to the same toolbar; everything but action names is
// ignored.
class WXQZ_API ToolBarInserter : public Inserter {
public:
    // realize: lay the toolbar out again after each tool added (for additions that
    // reach a toolbar already shown).
    explicit ToolBarInserter(wxToolBar* toolBar, bool realize = false);
    ~ToolBarInserter() override;

    void Select(const wxString&) override { }
    void Up() override { }
    bool Sub(const wxString&, int) override { return true; }
    void Insert(const wxString& token, int direction) override;
    void Delete() override { }

    void SetToolBar(wxToolBar* toolBar) { m_toolBar = toolBar; }
    wxToolBar* GetToolBar() const { return m_toolBar; }

private:
    wxToolBar* m_toolBar;
    bool m_realize;
};

// Makes one toolbar per top-level sub-menu, labelled with its name and holding every
// action below it; entries outside any sub-menu are ignored.
class WXQZ_API ToolBarListInserter : public Inserter {
public:
    ToolBarListInserter(wxWindow* parent, long style);
    ~ToolBarListInserter() override;

    void Select(const wxString&) override { }
    void Up() override;
    bool Sub(const wxString& name, int direction) override;
    void Insert(const wxString& token, int direction) override;
    void Delete() override { }

    // In order of creation; the caller owns them through their parent.
    const std::list<wxToolBar*>& GetToolBars() const { return m_toolBars; }

private:
    std::list<wxToolBar*> m_toolBars;
    wxWindow* m_parent;
    long m_style;
    ToolBarInserter m_current;
    int m_depth = 0;
};

} // namespace wxQZ
