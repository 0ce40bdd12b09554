#pragma once

#include "help/HelpController.h"

#include <memory>
#include <vector>
#include <wx/cmndata.h>
#include <wx/weakref.h>
#include <wxQZ/UI/wxMainFrame.h>

class PnlPlot;
class rLogo;
class PnlElemProperties;
class PnlElements;
class PnlABCDFile;
namespace ABCD {
class Element;
}

namespace wxQZ {
class FileHistoryMenu;
class LogEvent;
class LogNotebook;
} // namespace wxQZ

struct FrameState;

// The frame size for which the panes are laid out: from it on every pane shows whole
// what a common element and the sweep hold.
inline const wxSize FrameSizeOfTheLayout(1440, 900);

// Where the main frame opens when no size is stored, its window manager's decorations
// included: most of the screen's work area, centred on it, and the whole work area on a
// screen that could not hold the layout's size with a margin.
wxRect FirstStartFrameRect(const wxRect& workArea);

// The program's main window: the docking frame with the program's actions, menus and
// two toolbars, the logo strip, the open documents and the log pane. The handlers of
// the file, help and information actions live in FileCommands.cpp, those of the
// element actions in ElementCommands.cpp. An action whose command needs a part of the
// program that is not there has no handler, and so stays disabled.
class wxABCDFrame : public wxQZ::wxMainFrame {
public:
    explicit wxABCDFrame(wxWindow* parent);
    ~wxABCDFrame() override;

    void OnInit() override;

    wxQZ::FileHistoryMenu* GetFileHistory() const { return m_fileHistory; }
    wxQZ::LogNotebook* GetLogNotebook() const { return m_logNotebook; }
    rLogo* GetLogo() const { return m_logo; }
    PnlElements* GetElementsPanel() const { return m_pnlElements; }
    PnlElemProperties* GetPropertiesPanel() const { return m_pnlProperties; }
    PnlABCDFile* GetFilePanel() const { return m_pnlFile; }
    PnlPlot* GetPlotPanel() const { return m_pnlPlot; }
    // The help, its book read at the first call: the first window does not need it.
    wxHtmlHelpController& GetHelp();
    wxFrame* GetHelpOwner() const { return m_helpFrame; }
    const wxPageSetupDialogData& GetPageSetupData() const { return m_pageSetupData; }
    wxAuiManager& GetDockingManager() { return m_auiManager; }

    // The state that decides title and enabled actions, as it is now.
    FrameState CurrentState() const;
    // Brings title and enabled actions in step with CurrentState.
    void UpdateActions();
    // Commits what the user typed into the focused field of the element properties and
    // has not committed yet, before the document is saved or closed.
    void CommitPendingEdit();

    // Shows the help page that the book's index gives for keyword; false, and nothing
    // opened, when the index does not know it.
    bool ShowHelpKeyword(const wxString& keyword);
    // Opens a set-up that a page of the help links to, and brings the frame forward.
    void OpenLinkedDocument(const wxString& path);

    // Frame events
    void OnQueryFileHistory(wxCommandEvent& event);
    void OnUpdateActions(wxUpdateUIEvent& event);
    void OnLogMessage(wxQZ::LogEvent& event);
    void OnCloseFrame(wxCloseEvent& event);

    // File commands
    void OnFileNew(wxCommandEvent& event);
    void OnFileOpen(wxCommandEvent& event);
    void OnFileSave(wxCommandEvent& event);
    void OnFileSaveAs(wxCommandEvent& event);
    void OnFileClose(wxCommandEvent& event);
    void OnHistoryFileOpen(wxCommandEvent& event);
    void OnFileImport(wxCommandEvent& event);

    // Help, page set-up and information commands
    void OnSetupPage(wxCommandEvent& event);
    void OnPrintPreview(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnHelpContext(wxCommandEvent& event);
    void OnShowCredits(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);

    // Element commands
    void OnEditUndo(wxCommandEvent& event);
    void OnEditRedo(wxCommandEvent& event);
    void OnAddElements(wxCommandEvent& event);
    void OnSelectAllElements(wxCommandEvent& event);
    void OnSetupGroup(wxCommandEvent& event);
    void OnRemoveElements(wxCommandEvent& event);
    void OnRenameElement(wxCommandEvent& event);
    void OnCopyElements(wxCommandEvent& event);
    void OnCutElements(wxCommandEvent& event);
    void OnPasteElements(wxCommandEvent& event);
    void OnGroupElements(wxCommandEvent& event);
    void OnGroupElementsToCavity(wxCommandEvent& event);
    // The sweep dialog on the parameter whose field has the focus, with the selection.
    void OnLoopParameter(wxCommandEvent& event);

private:
    void RegisterActions();
    // Puts the active document at the top of the recent files after a command that
    // succeeded.
    void RememberActiveFile(bool succeeded);
    void DeclareMenus();
    void CreatePanes();
    void ApplyDockingLook();
    void InitHelp();
    // The keywords that context help tries for the focused window, best first.
    std::vector<wxString> ContextHelpKeywords() const;
    // What was typed into the focused parameter field becomes its step.
    void CommitFocusedField();
    // Undo or redo in the active document with the properties panel detached meanwhile;
    // a field's pending edit is committed first.
    void UndoOrRedo(bool undo);
    // The top-most selected elements of the active tree, in the tree's order.
    std::vector<ABCD::Element*> SelectedElements() const;
    // Copy (1) or cut (2) of the selection to the clipboard.
    void PutSelectionOnClipboard(int result);
    // Pastes what the clipboard holds in front of the focused element of the active
    // document, as one undo step.
    void PasteElements();
    // Moves the selection into a new element of the group type, as one undo step; a
    // cavity gets a cavity beam first unless the selection brings one.
    void GroupSelection(const char* type, const wxString& blockName, bool withCavityBeam);

    rLogo* m_logo = nullptr;
    PnlElements* m_pnlElements = nullptr;
    PnlABCDFile* m_pnlFile = nullptr;
    PnlElemProperties* m_pnlProperties = nullptr;
    PnlPlot* m_pnlPlot = nullptr;
    wxQZ::LogNotebook* m_logNotebook = nullptr;
    // Created while the menu bar is built; owned by the menu it sits in.
    wxQZ::FileHistoryMenu* m_fileHistory = nullptr;
    // What title and actions were last brought in step with.
    std::unique_ptr<FrameState> m_appliedState;
    wxString m_appliedDocument;
    wxPageSetupDialogData m_pageSetupData;
    std::unique_ptr<HelpController> m_help;
    bool m_helpBookRead = false;
    // Hidden owner of the help window while that must not stay in front of the frame;
    // goes after the help controller, which closes its window first.
    wxWeakRef<wxFrame> m_helpFrame;
};
