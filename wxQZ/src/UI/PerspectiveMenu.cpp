/*
 * Lists a frame's perspectives as check items above commands to create, delete and reset them. The
 * menu pushes itself onto the frame's event handlers, so update events refresh the list and menu
 * commands are passed to the frame. m_names and m_itemIds run in parallel: entry k of both
 * describes the same item.
 */
#include "wxQZ/UI/PerspectiveMenu.h"

#include "wxQZ/Log/Log.h"
#include "wxQZ/UI/wxMainFrame.h"

#include <algorithm>
#include <wx/control.h>
#include <wx/intl.h>
#include <wx/utils.h>

namespace wxQZ {

// Made while the library loads.
const int PerspectiveMenu::ID_NEW_PERSPECTIVE = static_cast<int>(wxNewId());
const int PerspectiveMenu::ID_DEL_PERSPECTIVE = static_cast<int>(wxNewId());
const int PerspectiveMenu::ID_RESET_PERSPECTIVE = static_cast<int>(wxNewId());

PerspectiveMenu::PerspectiveMenu(wxMainFrame* frame)
    : wxMenu(0)
    , m_frame(frame)
{
    Bind(wxEVT_UPDATE_UI, &PerspectiveMenu::OnUpdateUI, this);
    Bind(wxEVT_MENU, &PerspectiveMenu::OnMenuSelected, this);
    Append(ID_NEW_PERSPECTIVE, _("New perspective ..."));
    Append(ID_DEL_PERSPECTIVE, _("Delete perspective ..."));
    Append(ID_RESET_PERSPECTIVE, _("Reset perspective"));
    m_frame->PushEventHandler(this);
}

PerspectiveMenu::~PerspectiveMenu()
{
    // The frame must outlive this menu, and would go on sending events to a destroyed handler if
    // it stayed in the chain.
    m_frame->RemoveEventHandler(this);
}

void PerspectiveMenu::OnUpdateUI(wxUpdateUIEvent& event)
{
    event.Skip();
    if (!m_frame->AsksForState(event))
        return;
    wxArrayString names = m_frame->GetPerspectives();
    names.Sort();
    if (names != m_names) {
        const size_t oldCount = m_itemIds.size();
        m_names = names;
        if (m_itemIds.empty())
            InsertSeparator(0);
        // Existing items are relabelled and only the difference is added or deleted: going from
        // three names to two, two items get new labels and the third is deleted.
        for (size_t k = 0; k < std::min(oldCount, m_names.size()); ++k)
            SetLabel(m_itemIds[k], wxControl::EscapeMnemonics(m_names[k]));
        for (size_t k = oldCount; k < m_names.size(); ++k) {
            const wxMenuItem* item = InsertCheckItem(k, wxID_ANY, wxControl::EscapeMnemonics(m_names[k]));
            m_itemIds.Add(item->GetId());
        }
        for (size_t k = m_names.size(); k < oldCount; ++k)
            Delete(m_itemIds[k]);
        if (oldCount > m_names.size())
            m_itemIds.RemoveAt(m_names.size(), oldCount - m_names.size());
    }
    // Done on every update, as the current perspective can change while the names stay the same.
    for (size_t k = 0; k < m_itemIds.size(); ++k)
        Check(m_itemIds[k], m_names[k] == m_frame->GetPerspective());
}

void PerspectiveMenu::OnMenuSelected(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id == ID_NEW_PERSPECTIVE) {
        m_frame->OnNewPerspective(event);
    } else if (id == ID_DEL_PERSPECTIVE) {
        m_frame->OnDeletePerspective(event);
    } else if (id == ID_RESET_PERSPECTIVE) {
        m_frame->OnResetPerspective(event);
    } else if (const int k = m_itemIds.Index(id); k != wxNOT_FOUND) {
        // By position: the label shows "&" doubled and is no name to look up.
        const wxString name = m_names[static_cast<size_t>(k)];
        m_frame->SetPerspective(name, false);
        Log::Get().Message(Log::CONTEXT_APPLICATION, Log::LOG,
            wxString::Format(_("set perspective '%s'"), name), 0, Log::STYLE_BY_SEVERITY);
    } else {
        // Commands from the frame's other menus pass through this handler too and must travel on.
        event.Skip();
    }
}

} // namespace wxQZ
