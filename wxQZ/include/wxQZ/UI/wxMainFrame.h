#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Log/Log.h"

#include <memory>
#include <utility>
#include <vector>
#include <wx/aui/framemanager.h>
#include <wx/event.h>
#include <wx/frame.h>

class wxToolBar;

namespace wxQZ {

// A switch of perspective is about to happen (a wxNotifyEvent: veto to stop it) or has
// happened; the string is the perspective's name, the event object the frame.
wxDECLARE_EXPORTED_EVENT(WXQZ_API, wxEVT_PERSPECTIVE_CHANGING, wxNotifyEvent);
wxDECLARE_EXPORTED_EVENT(WXQZ_API, wxEVT_PERSPECTIVE_CHANGED, wxCommandEvent);

enum wxBuildInfoFormat { wxBuildInfo_Minimal = 0, wxBuildInfo_Long = 1 };

// The program's main window: a frame whose client area the docking manager lays out.
// A derived frame registers its actions, declares its menus ("Main/..." for the menu
// bar, "Toolbars/..." for one toolbar per sub-menu) and registers its panels in OnInit;
// the frame builds bar and toolbars from the declarations, gives every panel and
// toolbar a checkable show/hide action, answers the special menu entries "#toolbars",
// "#panes" and "#perspectives", and keeps its size, position and layout in the
// settings below its settings path (default "/MainFrame/").
//
// Named perspectives are docking layouts kept in the settings; each may carry a profile,
// the values of the settings paths in m_profilePaths, saved when the perspective is left
// and put back when it is entered.
class WXQZ_API wxMainFrame : public wxFrame {
public:
    // Two-step creation: no window until Create.
    wxMainFrame();
    ~wxMainFrame() override;

    // Creates the window, then, in this order: the "Quit" action, the handlers, the
    // perspective list, OnInit, the toolbars, the menu bar, the colours and the stored
    // layout. The log holds its messages from here until the first show or size event.
    bool Create(wxWindow* parent, wxWindowID id, const wxString& title,
        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
        long style = wxDEFAULT_FRAME_STYLE, const wxString& name = wxFrameNameStr);

    // Where the frame keeps its settings and the prefix of its declared menus, action
    // "Quit" and special entries; call before Create.
    void SetConfigPath(const wxString& configPath, const wxString& uiPrefix);

    // Docks the window as a pane named name (captioned caption, or name), with a close
    // button and the checkable action "Show" + name when showAction is set. The returned
    // pane information takes further settings.
    wxAuiPaneInfo& RegisterPanel(
        wxWindow* window, const wxString& name, const wxString& caption, bool showAction);
    // Builds and docks one toolbar per sub-menu of the declared "Toolbars".
    bool BuildToolbars();
    // The first toolbar whose pane name or caption is name; null when none.
    wxToolBar* FindToolbar(const wxString& name);
    // Caption colours of the docking art from the settings.
    void applyColoursFromConfig();

    // Writes layout, maximised state and the last normal geometry to the settings.
    virtual void StoreToConfig();
    // Runs once inside Create: register actions, declare menus, register panels here.
    virtual void OnInit();
    // Runs after each update-UI pass, when the show/hide actions carry the panes' state.
    virtual void OnUpdateEnabled();
    // Whether an update-UI event that reached the frame asks for its state: the frame's
    // own, which every idle turn sends, a menu's, or one sent for no window. Every other
    // window of the frame sends one in the same turn as well; those ask nothing new, and
    // answering each would make a turn cost more with every window the frame holds.
    bool AsksForState(const wxUpdateUIEvent& event) const;

    // The toolkit version and, in the long form, the port this build uses.
    static wxString wxGetBuildInfo(wxBuildInfoFormat format);

    // Makes name the current perspective and loads its stored state; unless restoreOnly,
    // the present one is stored first and handlers may veto. False when vetoed or name is
    // not a perspective.
    bool SetPerspective(const wxString& name, bool restoreOnly);
    // Adds a perspective holding the present layout and makes it current. False for a
    // name with ";" (logged as an error) or one that exists (logged; the frame switches
    // to it).
    bool NewPerspective(const wxString& name);
    // Removes a perspective, switching away from it first when it is current; the last
    // one is only renamed "Default". False when it is not there or the switch was vetoed.
    bool DeletePerspective(const wxString& name);
    void StoreProfile(const wxString& path);
    void RestoreProfile(const wxString& path);

    // The commands of the perspective menu.
    void OnNewPerspective(wxCommandEvent& event);
    void OnDeletePerspective(wxCommandEvent& event);
    void OnResetPerspective(wxCommandEvent& event);

    const wxString& GetPerspective() const { return m_perspective; }
    const wxArrayString& GetPerspectives() const { return m_perspectives; }
    const wxString& GetConfigPath() const { return m_configPath; }

    // The perspective of a fresh frame and the one left when the last is deleted.
    static const wxString DEFAULT_PERSPECTIVE;

protected:
    void OnResize(wxEvent& event);
    void OnUpdateUI(wxUpdateUIEvent& event);
    void OnQuerySpecialMenu(wxCommandEvent& event);
    void OnQuit(wxCommandEvent& event);
    void OnShowHidePane(wxCommandEvent& event);
    void OnShowHideToolbar(wxCommandEvent& event);
    void OnNavigate(wxNavigationKeyEvent& event);

    using Entries = std::vector<std::pair<wxWindow*, wxString>>;

    wxAuiManager m_auiManager;
    wxString m_configPath;
    wxString m_uiPrefix;
    // Set from the first show or size event on; clear during an update-UI pass.
    bool m_uiReady = false;
    // Keeps size events of an unchanged size from the docking manager.
    std::unique_ptr<wxEvtHandler> m_sizeFilter;
    // Panels with a show/hide action, and the toolbars, with their actions' names.
    Entries m_panes;
    Entries m_toolbars;
    // Empty: the layout is neither restored nor stored.
    wxString m_perspective;
    wxArrayString m_perspectives;
    // Settings paths whose values travel with each perspective; a path ending in "/"
    // stands for the whole subtree.
    wxArrayString m_profilePaths;

private:
    // Registers a checkable action named name, or name followed by a number when name
    // is taken; returns the name it got.
    wxString RegisterShowAction(
        const wxString& name, const wxString& label, void (wxMainFrame::*method)(wxCommandEvent&));
    // Shows each pane of the entries whose action is checked and hides the others.
    void ShowAsChecked(const Entries& entries);
    // Ticks the show action of every shown pane and toolbar and unticks the others.
    void CheckAsShown();
    void SendPerspectiveChanged(const wxString& name);
    wxString SettingsPath(const wxString& key) const { return m_configPath + key; }

    // Taken by Create, given back at the first show or size event (or when the frame
    // goes without one).
    std::unique_ptr<Log::Hold> m_logHold;
};

} // namespace wxQZ
