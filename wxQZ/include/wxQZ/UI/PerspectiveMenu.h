#pragma once

#include "wxQZ/Export.h"

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/menu.h>

namespace wxQZ {

class wxMainFrame;

// The perspectives of a main frame as check items, sorted by character code with the
// current one checked, followed by "New perspective ...", "Delete perspective ..." and
// "Reset perspective". It sits on the frame's event handlers from construction to
// destruction, follows the frame's list at every update-UI event and turns its commands
// into the frame's perspective operations. Names are shown as they are ("&" included).
class WXQZ_API PerspectiveMenu : public wxMenu {
public:
    explicit PerspectiveMenu(wxMainFrame* frame);
    ~PerspectiveMenu() override;

    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnMenuSelected(wxCommandEvent& event);

    static const int ID_NEW_PERSPECTIVE;
    static const int ID_DEL_PERSPECTIVE;
    static const int ID_RESET_PERSPECTIVE;

private:
    wxMainFrame* m_frame;
    // The sorted names the items show; item k shows m_names[k].
    wxArrayString m_names;
    wxArrayInt m_itemIds;
};

} // namespace wxQZ
