#include "MainFrame.h"

#include "UI/ABCDTreeCtrl.h"
#include "UI/ActionStates.h"
#include "UI/PnlABCDFile.h"
#include "UI/PnlElemProperties.h"
#include "UI/PnlElements.h"
#include "UI/plot/PnlPlot.h"
#include "UI/rListCtrl.h"
#include "UI/rLogo.h"
#include "file/ABCDFileManager.h"

#include <ResonaraModel/ABCDGroup.h>
#include <algorithm>
#include <climits>
#include <wx/aui/auibook.h>
#include <wx/aui/dockart.h>
#include <wx/cmdproc.h>
#include <wx/display.h>
#include <wx/html/helpctrl.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wxQZ/Action.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/AppInfo.h>
#include <wxQZ/Config.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/UI/FileHistoryMenu.h>
#include <wxQZ/UI/LogNotebook.h>
#include <wxQZ/UI/LogTextCtrl.h>
#include <wxQZ/UI/UIManager.h>

namespace {

wxQZ::Config& Settings()
{
    return wxQZ::Manager<wxQZ::Config>::Get();
}

wxString NameAndVersion()
{
    return wxQZ::Manager<wxQZ::AppInfo>::Get().getNameAndVersion(2, false);
}

constexpr unsigned int MAX_RECENT_FILES = 9;

struct FrameAction {
    const char* name;
    const char* text; // caption, a tab and the key; null: no caption of its own
    void (wxABCDFrame::*handler)(wxCommandEvent&);
};

// The program's actions in the order of registration.
const FrameAction FRAME_ACTIONS[] = {
    { "About", nullptr, &wxABCDFrame::OnAbout },
    { "Help", wxTRANSLATE("Help ..."), &wxABCDFrame::OnHelp },
    { "HelpContext", wxTRANSLATE("Context help ...\tF1"), &wxABCDFrame::OnHelpContext },
    { "ShowCredits", wxTRANSLATE("Credits ..."), &wxABCDFrame::OnShowCredits },
    { "FileNew", wxTRANSLATE("New\tCtrl-N"), &wxABCDFrame::OnFileNew },
    { "FileOpen", wxTRANSLATE("Open ...\tCtrl-O"), &wxABCDFrame::OnFileOpen },
    { "FileSave", wxTRANSLATE("Save\tCtrl-S"), &wxABCDFrame::OnFileSave },
    { "FileSaveAs", wxTRANSLATE("Save as ...\tCtrl-Shift-S"), &wxABCDFrame::OnFileSaveAs },
    { "FileClose", wxTRANSLATE("Close\tCtrl-F4"), &wxABCDFrame::OnFileClose },
    { "SetupPage", wxTRANSLATE("Setup page ..."), &wxABCDFrame::OnSetupPage },
    { "PrintPreview", wxTRANSLATE("Preview ..."), &wxABCDFrame::OnPrintPreview },
    { "AddElements", wxTRANSLATE("Add elements"), &wxABCDFrame::OnAddElements },
    { "RemoveElements", wxTRANSLATE("Remove elements\tDel"), &wxABCDFrame::OnRemoveElements },
    { "SelectAllElements", wxTRANSLATE("Select all\tCtrl-A"), &wxABCDFrame::OnSelectAllElements },
    { "EditUndo", wxTRANSLATE("Undo\tCtrl-Z"), &wxABCDFrame::OnEditUndo },
    { "EditRedo", wxTRANSLATE("Redo\tCtrl-Y"), &wxABCDFrame::OnEditRedo },
    { "CopyElements", wxTRANSLATE("Copy\tCtrl-C"), &wxABCDFrame::OnCopyElements },
    { "CutElements", wxTRANSLATE("Cut\tCtrl-X"), &wxABCDFrame::OnCutElements },
    { "PasteElements", wxTRANSLATE("Paste\tCtrl-V"), &wxABCDFrame::OnPasteElements },
    { "RenameElement", wxTRANSLATE("Rename element\tF2"), &wxABCDFrame::OnRenameElement },
    { "GroupElements", wxTRANSLATE("Group elements\tCtrl-G"), &wxABCDFrame::OnGroupElements },
    { "SetupGroup", wxTRANSLATE("Setup group ..."), &wxABCDFrame::OnSetupGroup },
    { "GroupElementsToCavity", wxTRANSLATE("Group elements to cavity\tCtrl-Shift-G"),
        &wxABCDFrame::OnGroupElementsToCavity },
    { "FileImport", wxTRANSLATE("Import ..."), &wxABCDFrame::OnFileImport },
    { "LoopParameter", wxTRANSLATE("Sweep parameter ..."), &wxABCDFrame::OnLoopParameter },
};

// The height that shows `rows` rows of editors of the properties panel below its tabs,
// the element's name and type and the separator.
int PropertiesPaneHeight(PnlElemProperties& panel, int rows)
{
    const wxTextCtrl probe(&panel, wxID_ANY);
    const int row = probe.GetBestSize().y + 4;
    return panel.GetNotebook()->GetTabCtrlHeight() + 3 * row + rows * row;
}

} // namespace

wxRect FirstStartFrameRect(const wxRect& workArea)
{
    // A margin around the frame leaves a glimpse of the desktop; on a screen too small to
    // spare it the margin would be taken from the panes, so the frame grows into it up
    // to the size the panes are laid out for, and on a smaller one takes the whole area.
    const auto side
        = [](int area, int laidOutFor) { return std::min(area, std::max(area * 9 / 10, laidOutFor)); };
    wxRect frame(
        0, 0, side(workArea.width, FrameSizeOfTheLayout.x), side(workArea.height, FrameSizeOfTheLayout.y));
    return frame.CentreIn(workArea);
}

wxABCDFrame::wxABCDFrame(wxWindow* parent)
    : m_help(std::make_unique<HelpController>(
        this, [this](const wxString& path) { OpenLinkedDocument(path); },
        // A worked example is followed in the menus and read off the plot.
        [this] {
            std::vector<wxRect> inSight;
            for (const wxWindow* window :
                { static_cast<wxWindow*>(GetMenuBar()), static_cast<wxWindow*>(m_pnlPlot) })
                if (window && window->IsShownOnScreen())
                    inSight.push_back(window->GetScreenRect());
            return inSight;
        }))
{
    // The toolkit's own complaints while the frame is put together are no news to the
    // user; the frame reports what matters through the program's log.
    wxLogNull quiet;
    // The menu bar is built inside Create and asks for "#filehistory" there.
    Bind(wxQZ::wxEVT_AM_QUERY_SPECIAL_MENU, &wxABCDFrame::OnQueryFileHistory, this);
    // With no size stored yet the frame takes most of the screen, so that the panes, laid
    // out inside Create, get their room.
    if (!Settings().hasParam(GetConfigPath() + "width")) {
        const wxRect area = FirstStartFrameRect(wxDisplay().GetClientArea());
        Create(parent, wxID_ANY, NameAndVersion(), area.GetPosition(), area.GetSize());
    } else {
        Create(parent, wxID_ANY, NameAndVersion());
    }
    Bind(wxEVT_CLOSE_WINDOW, &wxABCDFrame::OnCloseFrame, this);
    Bind(wxEVT_UPDATE_UI, &wxABCDFrame::OnUpdateActions, this);
    Bind(wxQZ::wxEVT_LOG_MESSAGE, &wxABCDFrame::OnLogMessage, this);
    Bind(wxQZ::wxEVT_HISTORY_FILE_OPEN, &wxABCDFrame::OnHistoryFileOpen, this);

    wxQZ::Log::RegisterHandler(this);

    const wxQZ::Config& settings = Settings();
    m_pageSetupData.SetMarginTopLeft(
        wxPoint(settings.getInt("/printer/mLeft", 20), settings.getInt("/printer/mTop", 20)));
    m_pageSetupData.SetMarginBottomRight(
        wxPoint(settings.getInt("/printer/mRight", 20), settings.getInt("/printer/mBottom", 20)));

    ApplyDockingLook();
}

wxABCDFrame::~wxABCDFrame()
{
    if (wxQZ::Log::M_instance)
        wxQZ::Log::UnregisterHandler(this);
    // The actions without a handler belong to no window, so the framework's clean-up
    // would leave them behind for the next frame.
    if (wxQZ::ActionManager::M_instance)
        for (const FrameAction& action : FRAME_ACTIONS)
            wxQZ::ActionManager::M_instance->UnRegisterAction(action.name);
    m_help.reset();
    delete m_helpFrame.get();
}

void wxABCDFrame::ApplyDockingLook()
{
    m_auiManager.SetFlags(m_auiManager.GetFlags() | wxAUI_MGR_LIVE_RESIZE);
    wxAuiDockArt* art = m_auiManager.GetArtProvider();
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_TEXT_COLOUR, *wxWHITE);
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_TEXT_COLOUR, *wxWHITE);
    art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, wxColour(0, 0, 0, 255));
    art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, wxColour(0, 0, 0, 255));
    art->SetMetric(wxAUI_DOCKART_GRADIENT_TYPE, wxAUI_GRADIENT_NONE);
}

void wxABCDFrame::OnInit()
{
    RegisterActions();
    DeclareMenus();
    CreatePanes();
}

void wxABCDFrame::RegisterActions()
{
    wxQZ::ActionManager& actions = wxQZ::ActionManager::Get();
    for (const FrameAction& action : FRAME_ACTIONS) {
        auto* handler = action.handler ? this : nullptr;
        const auto method = static_cast<wxQZ::Action::Method>(action.handler);
        // Without a caption the framework shows the action's name.
        if (action.text)
            actions.RegisterAction(action.name, wxGetTranslation(action.text), handler, method);
        else
            actions.RegisterAction(action.name, handler, method);
    }
}

void wxABCDFrame::DeclareMenus()
{
    wxQZ::UIManager& ui = wxQZ::UIManager::Get();
    const std::pair<wxString, const char*> menus[] = {
        { _("&File"), "FileNew FileOpen #filehistory FileSave FileSaveAs FileClose | Quit" },
        { _("&Elements"),
            "AddElements FileImport RenameElement RemoveElements | SelectAllElements | GroupElements "
            "GroupElementsToCavity SetupGroup" },
        { _("E&dit"), "EditUndo EditRedo | CopyElements CutElements PasteElements | SelectAllElements" },
        { _("&Group"), "GroupElements GroupElementsToCavity | SetupGroup" },
        { _("&View"), "toolbars[ #toolbars ] | #panes" },
        { _("&Loop"), "LoopParameter" },
        { _("&Help"), "Help HelpContext | ShowCredits | About" },
    };
    for (const auto& [title, spec] : menus)
        ui.DeclareMenu("Main/" + title, spec, false);
    ui.DeclareMenu("Toolbars/" + _("File"), "FileNew FileOpen FileSave", false);
    ui.DeclareMenu(
        "Toolbars/" + _("Edit"), "EditUndo EditRedo | CopyElements CutElements PasteElements", false);
}

void wxABCDFrame::CreatePanes()
{
    m_pnlElements = new PnlElements(this);
    m_pnlFile = new PnlABCDFile(this, wxID_ANY);
    m_pnlProperties = new PnlElemProperties(this);
    m_pnlPlot = new PnlPlot(this);
    m_logo = new rLogo(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "rLogo");
    RegisterPanel(m_logo, "Logo", wxString(), false)
        .ToolbarPane()
        .CloseButton(false)
        .Layer(10)
        .Gripper(false)
        .CaptionVisible(false)
        .Dockable(false)
        .Floatable(false)
        .Resizable(false)
        .DockFixed(true)
        .Top()
        .MinSize(100, 50)
        .MaxSize(INT_MAX, 50)
        .BestSize(100, 50);
    // The plot, what the program is run for, takes the frame's height beside one column
    // that holds the document's tree, the element's properties and the palette; the log
    // lies under the plot only. The panels fit themselves to notebooks that are still
    // empty, so the column is given room for every category's tab and its panes the least
    // room in which they can be used; a stored layout has the user's sizes instead.
    // The docking manager lets a new column take no more than this share of the width.
    m_auiManager.SetDockSizeConstraint(0.45, 0.3);
    const int column = std::max(420, m_pnlElements->GetWidthForAllTabs());
    // Of the column's height the properties get five parts, the tree three and the palette two.
    const auto inColumn = [&](wxWindow* panel, const char* name, const wxString& caption, int position,
                              int share) -> wxAuiPaneInfo& {
        wxAuiPaneInfo& pane = RegisterPanel(panel, name, caption, true)
                                  .Left()
                                  .Layer(1)
                                  .Row(0)
                                  .Position(position)
                                  .PaneBorder(false);
        pane.dock_proportion = share;
        return pane;
    };
    inColumn(m_pnlFile, "ABCDFile", _("File"), 0, 3).BestSize(column, 160).MinSize(200, 90);
    inColumn(m_pnlProperties, "ElemProperties", _("Element properties"), 1, 5)
        .BestSize(column, PropertiesPaneHeight(*m_pnlProperties, 8))
        .MinSize(200, PropertiesPaneHeight(*m_pnlProperties, 3));
    inColumn(m_pnlElements, "Elements", _("Elements"), 2, 2).BestSize(column, 150).MinSize(200, 90);
    RegisterPanel(m_pnlPlot, "Plot", _("Plot"), false).CentrePane();

    m_logNotebook = new wxQZ::LogNotebook(this, wxID_ANY);
    const long textStyle = wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH | wxHSCROLL;
    for (const long context : { wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::CONTEXT_DEBUG }) {
        auto* page = new wxQZ::LogTextCtrl(
            m_logNotebook, wxID_ANY, context, wxDefaultPosition, wxDefaultSize, textStyle);
        m_logNotebook->AddContextPage(context, page, wxString(), false, wxNotebook::NO_IMAGE);
    }
    RegisterPanel(m_logNotebook, "LogWindow", _("Logging"), true)
        .Bottom()
        .BestSize(400, 100)
        .MinSize(100, 60);
}

void wxABCDFrame::OnQueryFileHistory(wxCommandEvent& event)
{
    if (event.GetString() != "#filehistory") {
        event.Skip();
        return;
    }
    event.SetString(wxString());
    if (m_fileHistory) {
        wxQZ::Log::Get().Message(
            wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, _("file history is declared twice"));
        return;
    }
    auto* menu = static_cast<wxMenu*>(event.GetClientData());
    if (!menu)
        return;
    m_fileHistory = new wxQZ::FileHistoryMenu(this, "/filehistory/", MAX_RECENT_FILES);
    menu->Insert(static_cast<size_t>(event.GetInt()),
        new wxMenuItem(menu, wxID_ANY, _("Recent files"), wxString(), wxITEM_NORMAL, m_fileHistory));
    event.SetInt(event.GetInt() + 1);
}

FrameState wxABCDFrame::CurrentState() const
{
    FrameState state;
    ABCDFileManager& files = ABCDFileManager::Get();
    const ABCDFile* active = files.GetFile(wxString());
    state.documentOpen = active && active->IsOpen();
    state.modified = state.documentOpen && active->IsModified();
    if (const wxCommandProcessor* history = files.GetCommandProcessor(wxString())) {
        state.canUndo = history->CanUndo();
        state.canRedo = history->CanRedo();
    }
    const wxWindow* focus = wxWindow::FindFocus();
    if (const ABCDTreeCtrl* tree = m_pnlFile ? m_pnlFile->GetActiveTree() : nullptr) {
        state.treeFocused = focus == tree;
        state.treeSelection = m_pnlFile->HasSelection();
    }
    if (const rListCtrl* list = m_pnlElements ? m_pnlElements->GetActiveList() : nullptr)
        state.paletteFocused = focus && (focus == list || focus->GetParent() == list);
    state.paletteSelection = m_pnlElements && m_pnlElements->GetSelectedCount() > 0;
    const auto* group
        = m_pnlProperties ? dynamic_cast<const ABCD::Group*>(m_pnlProperties->GetElement()) : nullptr;
    state.visibleGroupShown = group && !group->IsHidden();
    state.editPending = state.documentOpen && m_pnlProperties && m_pnlProperties->HasPendingEdit();
    return state;
}

void wxABCDFrame::CommitPendingEdit()
{
    if (m_pnlProperties)
        m_pnlProperties->CommitPendingEdit();
}

void wxABCDFrame::UpdateActions()
{
    const FrameState state = CurrentState();
    const wxString document = ABCDFileManager::Get().GetActiveName();
    const wxString title = FrameTitle(NameAndVersion(), state, document);
    if (GetTitle() != title)
        SetTitle(title);
    wxQZ::ActionManager& actions = wxQZ::ActionManager::Get();
    for (const ActionState& action : DecideActionStates(state))
        actions.Enable(action.name, action.enabled);
    m_appliedState = std::make_unique<FrameState>(state);
    m_appliedDocument = document;
}

void wxABCDFrame::OnUpdateActions(wxUpdateUIEvent& event)
{
    event.Skip();
    if (!AsksForState(event))
        return;
    // Every idle turn asks, and the state seldom changes between two turns.
    if (!m_appliedState || !(CurrentState() == *m_appliedState)
        || ABCDFileManager::Get().GetActiveName() != m_appliedDocument)
        UpdateActions();
}

void wxABCDFrame::OnLogMessage(wxQZ::LogEvent& event)
{
    event.Skip();
    const int severity = event.GetType();
    if (severity != wxQZ::Log::ERROR && severity != wxQZ::Log::WARNING)
        return;
    wxQZ::ActionManager& actions = wxQZ::ActionManager::Get();
    wxQZ::Action* show = actions.GetAction("ShowLogWindow");
    if (!show || show->IsChecked())
        return;
    actions.Check("ShowLogWindow", true);
    wxCommandEvent command;
    show->Call(command);
}

void wxABCDFrame::OnCloseFrame(wxCloseEvent& event)
{
    CommitPendingEdit();
    if (ABCDFileManager::Get().CloseAll(false)) {
        event.Skip();
        return;
    }
    // Unless the toolkit insists, a cancelled question keeps the frame and every
    // document.
    if (event.CanVeto())
        event.Veto();
}
