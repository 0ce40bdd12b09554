/*
 * The main window: it docks panes and toolbars with the wxAUI manager, ties them to checkable show
 * actions, and keeps geometry and named layouts in the configuration. SetConfigPath must come
 * before Create, which sets up docking, calls OnInit for the derived frame, then builds toolbars
 * and the menu bar and loads the stored layout. The first show or size event finishes the start by
 * setting m_uiReady; until then state updates are ignored. m_perspectives links a layout name to
 * its stored node by position, so list and configuration have to change together.
 */
#include "wxQZ/UI/wxMainFrame.h"

#include "wxQZ/Action.h"
#include "wxQZ/ActionManager.h"
#include "wxQZ/Config.h"
#include "wxQZ/Prompt.h"
#include "wxQZ/UI/FrameSettings.h"
#include "wxQZ/UI/PerspectiveMenu.h"
#include "wxQZ/UI/Perspectives.h"
#include "wxQZ/UI/UIManager.h"

#include <algorithm>
#include <wx/aui/dockart.h>
#include <wx/choicdlg.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/platinfo.h>
#include <wx/settings.h>
#include <wx/toolbar.h>
#include <wx/version.h>

namespace wxQZ {

// Made while the library loads, in this order.
const wxString wxMainFrame::DEFAULT_PERSPECTIVE = "Default";
// A handler can veto this one and keep the current perspective; the event below only reports a
// switch already made.
wxDEFINE_EVENT(wxEVT_PERSPECTIVE_CHANGING, wxNotifyEvent);
wxDEFINE_EVENT(wxEVT_PERSPECTIVE_CHANGED, wxCommandEvent);

namespace {

Config& Settings()
{
    return Manager<Config>::Get();
}

int IndexOf(const wxArrayString& names, const wxString& name)
{
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

wxString WithoutBlanks(wxString text)
{
    text.Replace(" ", "", true);
    return text;
}

// Stands in front of the docking manager in the frame's handler chain. The toolkit sends
// the frame a size event of an unchanged size whenever a child's best size changed (a
// page of new controls); the docking layout does not follow best sizes, and laying out
// and painting every pane again would only cost each open and each new page that time.
class UnchangedSizeFilter : public wxEvtHandler {
public:
    UnchangedSizeFilter(wxFrame& frame, const bool& ready)
        : m_frame(frame)
        , m_ready(ready)
    {
        Bind(wxEVT_SIZE, &UnchangedSizeFilter::OnSize, this);
    }

private:
    void OnSize(wxSizeEvent& event)
    {
        const wxSize size = m_frame.GetSize();
        const wxSize client = m_frame.GetClientSize();
        // Before the frame is ready every size event passes, since the first one completes the
        // start in wxMainFrame::OnResize. A filtered event is not skipped and so reaches neither
        // the docking manager nor that handler.
        const bool unchanged = m_ready && size == m_size && client == m_client;
        m_size = size;
        m_client = client;
        if (!unchanged)
            event.Skip();
    }

    wxFrame& m_frame;
    const bool& m_ready;
    wxSize m_size;
    wxSize m_client;
};

// The names of the entries' actions, each followed by a blank.
wxString ActionList(const std::vector<std::pair<wxWindow*, wxString>>& entries)
{
    wxString list;
    for (const auto& entry : entries)
        list += entry.second + " ";
    return list;
}

} // namespace

wxMainFrame::wxMainFrame()
    : m_perspective(DEFAULT_PERSPECTIVE)
{
    SetConfigPath("/MainFrame/", wxString());
}

wxMainFrame::~wxMainFrame()
{
    // A frame that never got its window has nothing to store, show or release.
    if (GetHandle()) {
        if (Settings().getBool(SettingsPath("saveperspective"), true))
            wxMainFrame::StoreToConfig();
        Hide();
    }
    // The filter is a member and dies before the base class takes down the window, so it has to
    // leave the handler chain here.
    if (m_sizeFilter)
        RemoveEventHandler(m_sizeFilter.get());
    m_auiManager.UnInit();
    if (ActionManager::M_instance)
        ActionManager::M_instance->UnRegisterActionsFor(this);
    // The menu bar and the toolbars still exist here; the base class destroys them later, after
    // which the manager's records of them would be dangling pointers.
    if (UIManager::M_instance) {
        if (wxMenuBar* menuBar = GetMenuBar())
            UIManager::M_instance->ReleaseMenuBar(menuBar);
        for (const auto& entry : m_toolbars) {
            auto* toolBar = dynamic_cast<wxToolBar*>(entry.first);
            wxCHECK2_MSG(toolBar, continue, "dynamic_cast<wxToolBar*>(tb->first)");
            UIManager::M_instance->ReleaseToolBar(toolBar);
        }
    }
}

void wxMainFrame::SetConfigPath(const wxString& configPath, const wxString& uiPrefix)
{
    m_configPath = configPath.EndsWith("/") ? configPath : configPath + "/";
    m_uiPrefix = uiPrefix;
}

bool wxMainFrame::Create(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
    const wxSize& size, long style, const wxString& name)
{
    // Start-up messages wait for the log views that OnInit creates; a failed creation
    // gives the hold back at once.
    auto hold = std::make_unique<Log::Hold>();
    FrameGeometry geometry = FrameGeometry::Decide(pos, size, Settings(), m_configPath);
    // Decided before the window exists, so that it is created at its final place; a position on no
    // display is checked against the first display's area instead.
    const int display = wxDisplay::GetFromPoint(geometry.position);
    geometry.KeepInSight(wxDisplay(display == wxNOT_FOUND ? 0 : display).GetClientArea());
    if (!wxFrame::Create(parent, id, title, geometry.position, geometry.size, style, name))
        return false;
    // The window exists, so the member keeps the hold until the first OnResize lets it go.
    m_logHold = std::move(hold);
    m_auiManager.SetManagedWindow(this);
    m_sizeFilter = std::make_unique<UnchangedSizeFilter>(*this, m_uiReady);
    // Pushed after the docking manager's own handler, which puts it in front; the other order
    // would let the manager see each size event first.
    PushEventHandler(m_sizeFilter.get());
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUBAR));

    ActionManager::Get().RegisterAction(
        m_uiPrefix + "Quit", _("Quit\tAlt-F4"), this, static_cast<Action::Method>(&wxMainFrame::OnQuit));

    Bind(wxEVT_SHOW, &wxMainFrame::OnResize, this);
    Bind(wxEVT_SIZE, &wxMainFrame::OnResize, this);
    Bind(wxEVT_UPDATE_UI, &wxMainFrame::OnUpdateUI, this);
    Bind(wxEVT_AM_QUERY_SPECIAL_MENU, &wxMainFrame::OnQuerySpecialMenu, this);

    const Config& settings = Settings();
    m_perspectives = Perspectives::SplitNames(
        settings.getString(SettingsPath("perspectives/names"), DEFAULT_PERSPECTIVE));
    if (!m_perspective.empty())
        m_perspective = settings.getString(SettingsPath("perspectives/active"), m_perspective);

    // The derived frame can add its panes and actions here, before toolbars and menus are built
    // and before the layout is loaded, which can only place panes already added.
    OnInit();
    BuildToolbars();
    UIManager& ui = UIManager::Get();
    if (ui.HasMenu(m_uiPrefix + "Main"))
        SetMenuBar(ui.CreateMenuBar(m_uiPrefix + "Main", 0, true));
    wxUpdateUIEvent update(GetId());
    OnUpdateUI(update);
    applyColoursFromConfig();

    if (!m_perspective.empty()) {
        const wxString layout = settings.getString(SettingsPath("perspective"), wxString());
        if (!layout.empty())
            m_auiManager.LoadPerspective(layout, true);
        // The loaded layout may have hidden or shown panes, so the ticks follow it.
        CheckAsShown();
    }
    m_auiManager.Update();
    // A loaded layout may carry sizes of toolbars that have changed since.
    for (const auto& entry : m_toolbars)
        m_auiManager.GetPane(entry.first).BestSize(entry.first->GetBestSize());
    m_auiManager.Update();

    // Queued rather than sent: it is handled once events are processed again, and OnResize then
    // completes the start even when no real size event arrives. The queue takes ownership of the
    // event.
    auto* show = new wxShowEvent(GetId(), true);
    show->SetEventObject(this);
    QueueEvent(show);
    return true;
}

void wxMainFrame::OnResize(wxEvent& event)
{
    m_auiManager.Update();
    if (!m_uiReady) {
        // Set before Maximize, which can send a size event back into this handler; the start-up
        // part must not run again inside itself.
        m_uiReady = true;
        // The stored flag is read before the line at the end overwrites it with the present state.
        if (Settings().getBool(SettingsPath("maximized"), false))
            Maximize();
        m_logHold.reset();
    }
    Settings().setBool(SettingsPath("maximized"), IsMaximized());
    event.Skip();
}

void wxMainFrame::OnUpdateUI(wxUpdateUIEvent& event)
{
    // Never passed on: the derived frame's handlers see these events first.
    if (!m_uiReady || !AsksForState(event))
        return;
    // Switched off during the pass, so that an update event caused by the updating itself returns
    // at once instead of recursing.
    m_uiReady = false;
    CheckAsShown();
    ActionManager::Get().UpdateUI();
    m_uiReady = true;
    OnUpdateEnabled();
}

// Carries state from the panes to the action ticks; ShowAsChecked goes the other way. It has to
// run after a layout is loaded, or the next show action would apply stale ticks to the panes.
void wxMainFrame::CheckAsShown()
{
    ActionManager& actions = ActionManager::Get();
    for (const Entries* entries : { &m_panes, &m_toolbars })
        for (const auto& entry : *entries)
            actions.Check(entry.second, m_auiManager.GetPane(entry.first).IsShown());
}

// Returns the name in use, which callers must keep for later lookups: if "ShowLog" is taken,
// "ShowLog2" is tried, then "ShowLog3".
wxString wxMainFrame::RegisterShowAction(
    const wxString& name, const wxString& label, void (wxMainFrame::*method)(wxCommandEvent&))
{
    // Names that collide ("My Tools" and "MyTools") must not cost the second pane its
    // action: it gets a number.
    ActionManager& actions = ActionManager::Get();
    wxString unique = name;
    Action* action = actions.RegisterAction(unique, label, this, static_cast<Action::Method>(method));
    for (int n = 2; !action; ++n) {
        unique = name + wxString::Format("%d", n);
        action = actions.RegisterAction(unique, label, this, static_cast<Action::Method>(method));
    }
    action->Checkable(true);
    // Panes and toolbars are shown when they are added. A show action called before the
    // first update pass (the log pane shown for a warning at start-up) applies every
    // action's tick, so an unticked one would hide its pane.
    actions.Check(unique, true);
    return unique;
}

wxAuiPaneInfo& wxMainFrame::RegisterPanel(
    wxWindow* window, const wxString& name, const wxString& caption, bool showAction)
{
    // The close button goes with the show action, as a pane closed without one would have no
    // action to bring it back. The pane appears with the next Update of the manager.
    m_auiManager.AddPane(
        window, wxAuiPaneInfo().Name(name).Caption(caption.empty() ? name : caption).CloseButton(showAction));
    if (showAction) {
        const wxString format = Settings().getString(SettingsPath("ShowPanelLabel"), _("%s"));
        const wxString action
            = RegisterShowAction("Show" + name, FillCaption(format, caption), &wxMainFrame::OnShowHidePane);
        m_panes.emplace_back(window, action);
    }
    return m_auiManager.GetPane(window);
}

bool wxMainFrame::BuildToolbars()
{
    const wxColour background = m_auiManager.GetArtProvider()->GetColour(wxAUI_DOCKART_BACKGROUND_COLOUR);
    const std::list<wxToolBar*> toolBars
        = UIManager::Get().CreateToolBars(m_uiPrefix + "Toolbars", this, wxTB_FLAT | wxTB_NODIVIDER, true);
    const wxString format = Settings().getString(SettingsPath("toolbars/ShowLabel"), _("%s"));
    for (wxToolBar* toolBar : toolBars) {
        // A toolbar labelled "My Tools" asks for the action "tbMyTools", and the name it gets also
        // identifies its pane in stored layouts.
        const wxString pane = RegisterShowAction("tb" + WithoutBlanks(toolBar->GetLabelText()),
            FillCaption(format, toolBar->GetLabel()), &wxMainFrame::OnShowHideToolbar);
        toolBar->SetToolBitmapSize(wxSize(16, 16));
        toolBar->Realize();
        m_auiManager.AddPane(toolBar,
            wxAuiPaneInfo().Name(pane).Caption(toolBar->GetLabel()).ToolbarPane().Top().Resizable(false));
        m_toolbars.emplace_back(toolBar, pane);
        toolBar->Bind(wxEVT_NAVIGATION_KEY, &wxMainFrame::OnNavigate, this);
        toolBar->SetBackgroundStyle(wxBG_STYLE_COLOUR);
        toolBar->SetOwnBackgroundColour(background);
    }
    return true;
}

// Accepts the action name or the visible caption; the cast holds because BuildToolbars puts
// toolbars into the list.
wxToolBar* wxMainFrame::FindToolbar(const wxString& name)
{
    for (const auto& entry : m_toolbars)
        if (entry.second == name || m_auiManager.GetPane(entry.first).caption == name)
            return static_cast<wxToolBar*>(entry.first);
    return nullptr;
}

void wxMainFrame::applyColoursFromConfig()
{
    m_auiManager.SetFlags(m_auiManager.GetFlags() | wxAUI_MGR_LIVE_RESIZE);
    struct Entry {
        const char* key;
        const char* fallback;
        int id;
    };
    static const Entry colours[] = {
        { "activeCaptionText", "#ffffff", wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR },
        { "inactiveCaptionText", "#ffffff", wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR },
        { "activeCaption", "#000000", wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR },
        { "inactiveCaption", "#000000", wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR },
    };
    wxAuiDockArt* art = m_auiManager.GetArtProvider();
    for (const Entry& entry : colours) {
        const wxString text = Settings().getString(SettingsPath("aui/colours/") + entry.key, entry.fallback);
        // Text that names no colour keeps the colour of the table.
        wxColour colour(entry.fallback);
        colour.Set(text);
        art->SetColour(entry.id, colour);
    }
    // Without a gradient a caption is drawn in one colour, so the single caption colour per state
    // in the table is enough.
    art->SetMetric(wxAUI_DOCKART_GRADIENT_TYPE, wxAUI_GRADIENT_NONE);
}

void wxMainFrame::StoreToConfig()
{
    Config& settings = Settings();
    if (!m_perspective.empty())
        settings.setString(SettingsPath("perspective"), m_auiManager.SavePerspective());
    const wxPoint position = GetPosition();
    // A minimised frame on Windows reports a position far below zero; the geometry stored earlier
    // is then kept.
    if (position.x < 0 || position.y < 0)
        return;
    settings.setBool(SettingsPath("maximized"), IsMaximized());
    // For a maximised frame only the flag is stored, so width and height keep their earlier
    // values.
    if (IsMaximized())
        return;
    const wxSize size = GetSize();
    settings.setInt(SettingsPath("width"), size.x);
    settings.setInt(SettingsPath("height"), size.y);
    settings.setInt(SettingsPath("left"), position.x);
    settings.setInt(SettingsPath("right"), position.y);
}

void wxMainFrame::OnInit()
{
}

void wxMainFrame::OnUpdateEnabled()
{
}

bool wxMainFrame::AsksForState(const wxUpdateUIEvent& event) const
{
    // An event without a window, like the one Create makes, asks about the frame as a whole; those
    // of other windows are left out.
    const auto* window = dynamic_cast<const wxWindow*>(event.GetEventObject());
    return !window || window == this;
}

wxString wxMainFrame::wxGetBuildInfo(wxBuildInfoFormat format)
{
    wxString info = wxVERSION_STRING;
    if (format == wxBuildInfo_Long)
        info += "-" + wxPlatformInfo::Get().GetPortIdName() + "-Unicode build";
    return info;
}

// Answers queries for generated menu parts by name. Toolbars and panes yield a blank-separated
// list of action names, the form a spec has; perspectives put their entry straight into the menu
// given as client data.
void wxMainFrame::OnQuerySpecialMenu(wxCommandEvent& event)
{
    const wxString name = event.GetString();
    if (name == "#" + m_uiPrefix + "toolbars") {
        event.SetString(ActionList(m_toolbars));
    } else if (name == "#" + m_uiPrefix + "panes") {
        event.SetString(ActionList(m_panes));
    } else if (name == "#" + m_uiPrefix + "perspectives") {
        event.SetString(wxString());
        if (auto* menu = static_cast<wxMenu*>(event.GetClientData())) {
            menu->Insert(static_cast<size_t>(event.GetInt()),
                new wxMenuItem(
                    menu, wxID_ANY, _("Perspectives"), wxString(), wxITEM_NORMAL, new PerspectiveMenu(this)));
            // Moves the insert position past the new entry, from 3 to 4 for example, so whatever
            // follows lands behind it.
            event.SetInt(event.GetInt() + 1);
        }
    } else {
        // Unknown names are passed on, so a further handler can answer them.
        event.Skip();
    }
}

void wxMainFrame::OnQuit(wxCommandEvent&)
{
    Close(false);
}

// Applies the ticks of the whole list, not just of the entry chosen, which is why they must agree
// with the panes beforehand.
void wxMainFrame::ShowAsChecked(const Entries& entries)
{
    const ActionManager& actions = ActionManager::Get();
    for (const auto& entry : entries)
        m_auiManager.GetPane(entry.first).Show(actions.IsChecked(entry.second));
    m_auiManager.Update();
}

void wxMainFrame::OnShowHidePane(wxCommandEvent&)
{
    ShowAsChecked(m_panes);
}

void wxMainFrame::OnShowHideToolbar(wxCommandEvent&)
{
    ShowAsChecked(m_toolbars);
}

// Moves the focus among the toolbar's siblings. With children A, T, B and T the toolbar, forward
// tries B, then A; backward tries A, then B.
void wxMainFrame::OnNavigate(wxNavigationKeyEvent& event)
{
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    if (!window || !window->GetParent()) {
        event.Skip();
        return;
    }
    const bool forward = event.GetDirection();
    const wxWindowList& siblings = window->GetParent()->GetChildren();
    // Sets the focus as a side effect of the search: any_of stops at the first window that accepts
    // it.
    auto focus = [](wxWindow* candidate) {
        if (!candidate->AcceptsFocus())
            return false;
        candidate->SetFocus();
        return true;
    };
    // From the window on in the direction, then around from the other end.
    std::vector<wxWindow*> order(siblings.begin(), siblings.end());
    if (!forward)
        std::reverse(order.begin(), order.end());
    const auto self = std::find(order.begin(), order.end(), window);
    if (self != order.end()) {
        if (std::any_of(self + 1, order.end(), focus))
            return;
    }
    if (std::any_of(order.begin(), order.end(), focus))
        return;
    event.Skip();
}

// Perspectives

bool wxMainFrame::SetPerspective(const wxString& name, bool restoreOnly)
{
    // With restoreOnly the present layout is not stored and nobody can veto, so the last stored
    // state comes back and changes since then are dropped.
    Config& settings = Settings();
    if (!restoreOnly) {
        wxNotifyEvent changing(wxEVT_PERSPECTIVE_CHANGING, 0);
        changing.SetEventObject(this);
        changing.SetString(name);
        GetEventHandler()->ProcessEvent(changing);
        if (!changing.IsAllowed())
            return false;
        const int current = IndexOf(m_perspectives, m_perspective);
        if (current >= 0) {
            // The old perspective is stored before m_perspective changes, as its place in the list
            // gives the node to write to.
            const wxString node = Perspectives::NodePath(m_configPath, static_cast<size_t>(current));
            StoreProfile(node);
            settings.setString(node + "/perspective", m_auiManager.SavePerspective());
        }
    }
    const int target = IndexOf(m_perspectives, name);
    // Without restoreOnly the present state has been stored by now even if the name is unknown;
    // NewPerspective builds on that.
    if (target < 0)
        return false;
    m_perspective = name;
    settings.setString(SettingsPath("perspectives/active"), name);
    const wxString node = Perspectives::NodePath(m_configPath, static_cast<size_t>(target));
    // A perspective without a stored layout takes over the one on screen.
    const wxString layout = settings.getString(node + "/perspective", wxString());
    if (!layout.empty())
        m_auiManager.LoadPerspective(layout, true);
    CheckAsShown();
    if (!m_profilePaths.empty())
        RestoreProfile(node);
    SendPerspectiveChanged(name);
    return true;
}

void wxMainFrame::SendPerspectiveChanged(const wxString& name)
{
    wxCommandEvent changed(wxEVT_PERSPECTIVE_CHANGED, 0);
    changed.SetEventObject(this);
    changed.SetString(name);
    GetEventHandler()->ProcessEvent(changed);
}

bool wxMainFrame::NewPerspective(const wxString& name)
{
    if (name.Contains(";")) {
        Log::Get().Message(Log::CONTEXT_APPLICATION, Log::ERROR,
            wxString::Format(_("New perspective failed: name '%s' contained invalid character ';'"), name), 0,
            Log::STYLE_BY_SEVERITY);
        return false;
    }
    // The attempted switch is also the test for a duplicate: an existing name is switched to and
    // reported. For a new name it fails after storing the old perspective, and the new one starts
    // from the layout on screen.
    if (SetPerspective(name, false)) {
        Log::Get().Message(Log::CONTEXT_APPLICATION, Log::WARNING,
            wxString::Format(_("Perspective with name '%s' already exists"), name), 0,
            Log::STYLE_BY_SEVERITY);
        return false;
    }
    m_perspective = name;
    m_perspectives.Add(name);
    Config& settings = Settings();
    settings.setString(SettingsPath("perspectives/names"), Perspectives::JoinNames(m_perspectives));
    // The next start must know which perspective the stored layout belongs to, or the
    // first switch would store it under the perspective that was current before.
    settings.setString(SettingsPath("perspectives/active"), name);
    SendPerspectiveChanged(name);
    return true;
}

bool wxMainFrame::DeletePerspective(const wxString& name)
{
    const int index = IndexOf(m_perspectives, name);
    if (index < 0) {
        if (m_perspectives.empty())
            m_perspectives.Add(DEFAULT_PERSPECTIVE);
        return false;
    }
    if (name == m_perspective) {
        if (m_perspectives.size() == 1) {
            m_perspectives[0] = DEFAULT_PERSPECTIVE;
            return true;
        }
        // The current perspective must be left before its node goes, so a neighbour is chosen
        // first: the previous one, or number 1 when number 0 is deleted. If that switch is vetoed,
        // nothing is deleted.
        if (!SetPerspective(m_perspectives[index == 0 ? 1 : static_cast<size_t>(index) - 1], false))
            return false;
    }
    Config& settings = Settings();
    // Gets the count from before the removal, so it has to run ahead of RemoveAt; the nodes are
    // numbered like the list.
    Perspectives::RemoveNode(settings, m_configPath, static_cast<size_t>(index), m_perspectives.size());
    m_perspectives.RemoveAt(static_cast<size_t>(index));
    settings.setString(SettingsPath("perspectives/names"), Perspectives::JoinNames(m_perspectives));
    return true;
}

void wxMainFrame::StoreProfile(const wxString& path)
{
    Perspectives::StoreProfile(Settings(), path, m_profilePaths);
}

void wxMainFrame::RestoreProfile(const wxString& path)
{
    Perspectives::RestoreProfile(Settings(), path);
}

void wxMainFrame::OnNewPerspective(wxCommandEvent&)
{
    wxString name;
    if (!AskText(_("Name:"), _("New perspective"), name) || name.empty())
        return;
    if (NewPerspective(name))
        Log::Get().Message(Log::CONTEXT_APPLICATION, Log::LOG,
            wxString::Format(_("created perspective '%s'"), name), 0, Log::STYLE_BY_SEVERITY);
}

void wxMainFrame::OnDeletePerspective(wxCommandEvent&)
{
    wxMultiChoiceDialog dialog(
        this, _("Select perspectives to delete:"), _("Delete perspectives"), m_perspectives);
    dialog.SetSize(200, 150);
    dialog.Centre();
    const int current = IndexOf(m_perspectives, m_perspective);
    if (current >= 0) {
        wxArrayInt selection;
        selection.Add(current);
        dialog.SetSelections(selection);
    }
    if (dialog.ShowModal() != wxID_OK)
        return;
    wxArrayInt chosen = dialog.GetSelections();
    std::sort(chosen.begin(), chosen.end());
    // From the back, so the lower numbers stay valid.
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it)
        if (*it >= 0 && static_cast<size_t>(*it) < m_perspectives.size())
            DeletePerspective(m_perspectives[static_cast<size_t>(*it)]);
}

void wxMainFrame::OnResetPerspective(wxCommandEvent&)
{
    SetPerspective(m_perspective, true);
}

} // namespace wxQZ
