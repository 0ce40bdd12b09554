/*
 * Turns menu descriptions into toolbars: one inserter appends actions to a given toolbar, the
 * other creates a toolbar for each outermost submenu and feeds the first inserter with it.
 */
#include "wxQZ/UI/ToolBarInserter.h"

#include "wxQZ/Action.h"
#include "wxQZ/ActionManager.h"

#include <wx/toolbar.h>

namespace wxQZ {

ToolBarInserter::ToolBarInserter(wxToolBar* toolBar, bool realize)
    : m_toolBar(toolBar)
    , m_realize(realize)
{
}

ToolBarInserter::~ToolBarInserter() = default;

void ToolBarInserter::Insert(const wxString& token, int)
{
    if (!m_toolBar)
        return;
    Action* action = ActionManager::Get().GetAction(token);
    if (action && action->AppendToToolbar(m_toolBar) && m_realize)
        m_toolBar->Realize();
}

ToolBarListInserter::ToolBarListInserter(wxWindow* parent, long style)
    : m_parent(parent)
    , m_style(style)
    , m_current(nullptr)
{
}

ToolBarListInserter::~ToolBarListInserter() = default;

bool ToolBarListInserter::Sub(const wxString& name, int)
{
    // Only the outermost level makes a toolbar: in "File[ More[ Open ] ]" the inner level just
    // raises the depth to 2, and Open lands on File's toolbar, which stays current until the
    // second Up.
    ++m_depth;
    if (!m_current.GetToolBar()) {
        auto* toolBar = new wxToolBar(m_parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, m_style);
        toolBar->SetLabel(name);
        m_toolBars.push_back(toolBar);
        m_current.SetToolBar(toolBar);
    }
    return true;
}

void ToolBarListInserter::Up()
{
    if (m_depth > 0 && --m_depth == 0)
        m_current.SetToolBar(nullptr);
}

void ToolBarListInserter::Insert(const wxString& token, int direction)
{
    m_current.Insert(token, direction);
}

} // namespace wxQZ
