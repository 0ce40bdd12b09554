/*
 * Shows each open document as a tree on a notebook page and keeps the pages in step with the file
 * manager. The manager leads: a user's click to close or change a page is vetoed and passed to it,
 * and its events on the bus then remove or select the page. The map m_pages ties document names to
 * trees and has to follow each opening, closing and renaming, since the handlers find their tree
 * through it. Selections of elements travel over the same bus in both directions.
 */
#include "UI/PnlABCDFile.h"

#include "MainFrame.h"
#include "UI/ABCDTreeCtrl.h"
#include "UI/MeasuredTabArt.h"
#include "file/ABCDEvents.h"
#include "file/ABCDFileManager.h"

#include <ResonaraModel/ABCDFile.h>
#include <wx/aui/auibook.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wxQZ/EventManager.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/UI/UIManager.h>

namespace {

const char* const FileContextMenu = "FileContext";
const char* const FileDataKey = "PnlABCDFile";

wxQZ::EventManager& Bus()
{
    return wxQZ::Manager<wxQZ::EventManager>::Get();
}

// Holds a flag raised for its lifetime.
class RaisedFlag {
public:
    explicit RaisedFlag(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~RaisedFlag() { m_flag = false; }
    RaisedFlag(const RaisedFlag&) = delete;
    RaisedFlag& operator=(const RaisedFlag&) = delete;

private:
    bool& m_flag;
};

// Makes the window's font and colours its own, as the toolkit gives them now. Without,
// the toolkit is asked for them at every paint, and beside a thousand open documents
// each answer costs it a walk over all of them.
void KeepLook(wxWindow& window)
{
    window.SetOwnFont(window.GetFont());
    window.SetOwnBackgroundColour(window.GetBackgroundColour());
    window.SetOwnForegroundColour(window.GetForegroundColour());
}

} // namespace

// Path and extension are left out: a modified "dir/part.abc" becomes "part [*]".
wxString DocumentPageTitle(const wxString& name, bool modified)
{
    return wxFileName(name).GetName() + (modified ? " [*]" : "");
}

PnlABCDFile::PnlABCDFile(wxWindow* parent, wxWindowID id)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "PnlABCDFile")
{
    m_notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
        wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS
            | wxAUI_NB_CLOSE_ON_ACTIVE_TAB | wxBORDER_NONE);
    // The notebook takes ownership of the art provider and deletes it.
    m_notebook->SetArtProvider(new MeasuredTabArt);
    KeepLook(*m_notebook);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_notebook, 1, wxEXPAND);
    SetSizer(sizer);
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &PnlABCDFile::OnPageClose, this);
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &PnlABCDFile::OnPageChanging, this);

    wxQZ::UIManager::Get().DeclareMenu(FileContextMenu,
        _("CutElements CopyElements PasteElements RemoveElements | SelectAllElements | GroupElements "
          "GroupElementsToCavity | SetupGroup"),
        false);

    using FileHandler = wxQZ::EventManager::Handler<PnlABCDFile, wxCommandEvent>;
    wxQZ::EventManager& bus = Bus();
    // The handlers keep a pointer to this panel, so each connection made here relies on the
    // Disconnect in the destructor.
    bus.Connect(wxEVT_ABCDFILE_OPENED, new FileHandler(this, &PnlABCDFile::OnFile_Opened));
    bus.Connect(wxEVT_ABCDFILE_CLOSED, new FileHandler(this, &PnlABCDFile::OnFile_Closed));
    bus.Connect(wxEVT_ABCDFILE_SAVED_AS, new FileHandler(this, &PnlABCDFile::OnFile_SavedAs));
    bus.Connect(wxEVT_ABCDFILE_ACTIVATED, new FileHandler(this, &PnlABCDFile::OnFile_Activated));
    bus.Connect(wxEVT_ABCDFILE_MODIFIED, new FileHandler(this, &PnlABCDFile::OnFile_Modified));
    bus.Connect(wxEVT_ABCDELEMENT_SELECT,
        new wxQZ::EventManager::Handler<PnlABCDFile, ABCDElementEvent>(this, &PnlABCDFile::OnElem_Select));
}

PnlABCDFile::~PnlABCDFile()
{
    // At shutdown the bus may be gone before the panel; then there is nothing left to disconnect
    // from.
    if (wxQZ::EventManager::M_instance)
        Bus().Disconnect(this);
    // Only the pointers go here. The trees are child windows of the notebook and are destroyed
    // with it by the base class.
    m_pages.clear();
}

ABCDTreeCtrl* PnlABCDFile::GetTree(const wxString& name) const
{
    const auto page = m_pages.find(name);
    return page == m_pages.end() ? nullptr : page->second;
}

// Gives the tree of the page in view, which may differ from the manager's active document while an
// activation is under way. It is null when no page is selected.
ABCDTreeCtrl* PnlABCDFile::GetActiveTree() const
{
    const int selected = m_notebook->GetSelection();
    return selected == wxNOT_FOUND ? nullptr : dynamic_cast<ABCDTreeCtrl*>(m_notebook->GetPage(selected));
}

// Searches the map by window, the reverse of GetTree. An empty result means the window is no known
// page, and both callers log that as an error.
wxString PnlABCDFile::NameOf(const wxWindow* page) const
{
    for (const auto& [name, tree] : m_pages)
        if (tree == page)
            return name;
    return wxString();
}

void PnlABCDFile::SetPageTitle(ABCDTreeCtrl* tree, const wxString& title)
{
    const int index = m_notebook->GetPageIndex(tree);
    // Setting an equal title is avoided because the notebook would repaint its tabs for it, and
    // OnFile_Modified comes here at every change of a document.
    if (index != wxNOT_FOUND && m_notebook->GetPageText(index) != title)
        m_notebook->SetPageText(index, title);
}

void PnlABCDFile::EditFocusedLabel()
{
    if (ABCDTreeCtrl* tree = GetActiveTree())
        tree->EditFocusedLabel();
}

unsigned int PnlABCDFile::GetSelectionCount() const
{
    const ABCDTreeCtrl* tree = GetActiveTree();
    if (!tree)
        return 0;
    wxArrayTreeItemIds items;
    return static_cast<unsigned int>(tree->GetSelections(items));
}

bool PnlABCDFile::HasSelection() const
{
    const ABCDTreeCtrl* tree = GetActiveTree();
    if (!tree)
        return false;
    return tree->HasSelection();
}

// Appends to the caller's list without clearing it, and leaves it as it was when no page is
// selected.
void PnlABCDFile::GetSelectedElements(std::vector<ABCD::Element*>& elements, bool topMostOnly) const
{
    if (const ABCDTreeCtrl* tree = GetActiveTree()) {
        const std::vector<ABCD::Element*> selected = tree->GetSelectedElements(topMostOnly);
        elements.insert(elements.end(), selected.begin(), selected.end());
    }
}

ABCD::Element* PnlABCDFile::GetFocusedElement() const
{
    const ABCDTreeCtrl* tree = GetActiveTree();
    return tree ? tree->GetFocusedElement() : nullptr;
}

void PnlABCDFile::SelectAll()
{
    if (ABCDTreeCtrl* tree = GetActiveTree())
        tree->SelectAllElements();
}

bool PnlABCDFile::Reload(const wxString& name)
{
    ABCDTreeCtrl* tree = GetTree(name);
    // The tree can outlast its document for a moment, so the manager is asked as well before the
    // tree reads the file again.
    if (!tree || !ABCDFileManager::Get().GetFile(name))
        return false;
    tree->Reload();
    return true;
}

void PnlABCDFile::SendNoSelection()
{
    ABCDElementEvent event(wxEVT_ABCDELEMENT_SELECT, 0);
    // The empty name is the lookup OnElem_Select also uses to tell whether an event concerns the
    // active document.
    event.file = ABCDFileManager::Get().GetFile(wxString());
    Bus().ProcessEvent(event);
}

void PnlABCDFile::OnFile_Opened(wxCommandEvent& event)
{
    const wxString name = event.GetString();
    ABCDFileManager& files = ABCDFileManager::Get();
    ABCDFile* file = files.GetFile(name);
    // A second announcement of the same name must not add another page, as the map holds one tree
    // for each name.
    if (GetTree(name) || !file)
        return;
    auto* tree = new ABCDTreeCtrl(m_notebook, file);
    tree->SetContextMenu(FileContextMenu);
    m_pages[name] = tree;
    {
        // The notebook may select a page by itself while one is added. The flag has OnPageChanging
        // let that pass, so that it does not activate a document in the middle of an opening.
        const RaisedFlag changing(m_changingPages);
        // Titled as it is added: a new title has the notebook paint every tab again.
        m_notebook->AddPage(tree, DocumentPageTitle(name, file->IsModified()), false);
    }
    // The notebook makes its tab strips as pages come; each is asked for its look whenever
    // a tab is selected.
    for (wxWindow* child : m_notebook->GetChildren())
        if (dynamic_cast<wxAuiTabCtrl*>(child) && !child->UseBgCol())
            KeepLook(*child);
    files.SetFileData(FileDataKey, tree, name);
    // The event is reused as a structural change, so OnFile_Modified fills the new tree through
    // Reload. That needs the entry in m_pages made above.
    event.SetInt(ABCD::Element::TreeChanged);
    OnFile_Modified(event);
}

void PnlABCDFile::OnFile_Closed(wxCommandEvent& event)
{
    const wxString name = event.GetString();
    ABCDTreeCtrl* tree = GetTree(name);
    if (!tree)
        return;
    const int index = m_notebook->GetPageIndex(tree);
    // Listeners are told before the page goes, so that they can let go of the closing document's
    // elements while the tree still exists.
    if (index == m_notebook->GetSelection())
        SendNoSelection();
    // The entry goes before the window does, so that a handler running during the deletion cannot
    // find a tree that is being destroyed.
    m_pages.erase(name);
    if (index != wxNOT_FOUND) {
        const RaisedFlag changing(m_changingPages);
        m_notebook->DeletePage(index);
    }
}

void PnlABCDFile::OnFile_SavedAs(wxCommandEvent& event)
{
    // The event carries both names in one string, the old one before the first newline and the new
    // one after it.
    const wxString text = event.GetString();
    const wxString oldName = text.BeforeFirst('\n');
    const wxString newName = text.AfterFirst('\n');
    ABCDTreeCtrl* tree = GetTree(oldName);
    if (!tree)
        return;
    SetPageTitle(tree, DocumentPageTitle(newName, false));
    m_pages.erase(oldName);
    m_pages[newName] = tree;
}

void PnlABCDFile::OnFile_Activated(wxCommandEvent& event)
{
    if (event.GetInt() == 0)
        return;
    ABCDTreeCtrl* tree = GetTree(event.GetString());
    if (!tree)
        return;
    // The selection is announced before the page is shown and focused: focusing brings
    // the program's window to the front, where no window manager keeps the progress
    // dialog of an open in course above it, until the open next asks its progress; in
    // a long document the announcement takes a while.
    tree->SendSelection();
    const int index = m_notebook->GetPageIndex(tree);
    // Selecting the page raises OnPageChanging again. It lets the change through only when the
    // manager already reports this document as active; otherwise it would veto and activate once
    // more.
    if (index != wxNOT_FOUND && index != m_notebook->GetSelection())
        m_notebook->SetSelection(index);
    tree->SetFocus();
}

void PnlABCDFile::OnFile_Modified(wxCommandEvent& event)
{
    const wxString name = event.GetString();
    const int flags = event.GetInt();
    ABCDTreeCtrl* tree = GetTree(name);
    if (!tree)
        return;
    const ABCDFile* file = ABCDFileManager::Get().GetFile(name);
    SetPageTitle(tree, DocumentPageTitle(name, file && file->IsModified()));
    // The flags are bits, and a structural change outranks the others because a reload covers the
    // labels too. With flags 0 only the title is brought up to date, for instance to drop the
    // modified mark.
    if (flags & ABCD::Element::TreeChanged) {
        TraceTreeOperation("OnFile_Modified", "File_Modified: structure");
        Reload(name);
    } else if (flags != 0) {
        TraceTreeOperation("OnFile_Modified", wxString::Format("File_Modified: parameter [%d]", flags));
        tree->RefreshLabels(tree->GetRootItem());
    }
}

void PnlABCDFile::OnElem_Select(ABCDElementEvent& event)
{
    event.Skip();
    // Events bearing this panel's own id are passed over, so a selection made here does not come
    // back to the tree.
    if (event.GetId() == GetId())
        return;
    ABCDFileManager& files = ABCDFileManager::Get();
    if (event.GetFile() != files.GetFile(wxString()))
        return;
    ABCDTreeCtrl* tree = GetTree(files.GetActiveName());
    // When the tree already has the focus on this element, selecting it again would only announce
    // the same selection anew.
    if (!tree || tree->GetFocusedElement() == event.GetElement())
        return;
    TraceTreeOperation("OnElem_Select", "Elem_Select");
    tree->SelectElement(event.GetElement());
}

void PnlABCDFile::OnPageClose(wxAuiNotebookEvent& event)
{
    // Only the manager closes documents; its CLOSED announcement removes the page.
    event.Veto();
    // A click on a tab's close button leaves the focus where it was.
    if (auto* frame = dynamic_cast<wxABCDFrame*>(wxGetTopLevelParent(this)))
        frame->CommitPendingEdit();
    const wxString name = NameOf(m_notebook->GetPage(event.GetSelection()));
    if (name.empty()) {
        wxQZ::Log::Get().Message(
            wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, "PnlABCDFile::OnPageClose: invalid window");
        return;
    }
    // Comes after the pending edit is committed, so that the value just typed belongs to the
    // document when the manager closes it.
    ABCDFileManager::Get().Close(name, 0);
}

void PnlABCDFile::OnPageChanging(wxAuiNotebookEvent& event)
{
    // Changes the notebook makes while a page is added or deleted are not the user's choice and
    // must not reach the manager.
    if (m_changingPages)
        return;
    const int selection = event.GetSelection();
    const wxString name = selection == wxNOT_FOUND ? wxString() : NameOf(m_notebook->GetPage(selection));
    if (name.empty()) {
        wxQZ::Log::Get().Message(
            wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, "PnlABCDFile::OnPageChanging: invalid window");
        return;
    }
    ABCDFileManager& files = ABCDFileManager::Get();
    // This lets through the selection made by OnFile_Activated. Without it, each activation would
    // be vetoed here and asked for again.
    if (name == files.GetActiveName())
        return;
    // The manager's activation selects the page.
    event.Veto();
    files.Activate(name);
}
