#include "Progress.h"

#include <climits>
#include <wx/progdlg.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace {

class ProgressDialog : public Progress {
public:
    explicit ProgressDialog(const Request& request)
        : m_parent(dynamic_cast<wxTopLevelWindow*>(request.parent))
        , m_scale(request.maximum / INT_MAX + 1)
        , m_pulse(request.maximum <= 0)
        , m_dialog(request.title, request.message,
              m_pulse ? 100 : static_cast<int>(request.maximum / m_scale), request.parent,
              wxPD_CAN_ABORT | wxPD_AUTO_HIDE | wxPD_APP_MODAL
                  | (m_pulse ? wxPD_ELAPSED_TIME : wxPD_ESTIMATED_TIME | wxPD_REMAINING_TIME))
    {
    }

    bool Update(long value) override
    {
        const bool goOn
            = m_pulse ? m_dialog.Pulse() : m_dialog.Update(static_cast<int>(value / m_scale), wxString());
        // Only once the update has taken the events that came since the last one is it
        // known which window is active now.
        if (goOn)
            KeepAboveParent();
        return goOn;
    }

private:
    // A dialog shown while its parent is still being put on screen (the main window,
    // when a document named on the command line is opened) ends up under it: the window
    // manager stacks and activates the window it maps last, and without a window manager
    // no window is active and the last one mapped is on top. The work may also move the
    // focus into the parent (an opened document's page takes it), which brings the
    // parent to the front and makes it active; without a window manager it then covers
    // the dialog. While the parent is the active window, or none is, the dialog comes
    // back on top, where its Cancel can be clicked.
    void KeepAboveParent()
    {
        if (m_parent && !m_dialog.IsActive() && (m_parent->IsActive() || !wxGetActiveWindow()))
            m_dialog.Raise();
    }

    wxTopLevelWindow* m_parent;
    // The dialog counts in int: longer runs are shown in blocks of steps.
    long m_scale;
    bool m_pulse;
    wxProgressDialog m_dialog;
};

} // namespace

std::unique_ptr<Progress> ShowProgressDialog(const Progress::Request& request)
{
    return std::make_unique<ProgressDialog>(request);
}
