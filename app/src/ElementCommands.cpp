#include "MainFrame.h"
#include "UI/ABCDTreeCtrl.h"
#include "UI/Abandon.h"
#include "UI/DlgSetupGroup.h"
#include "UI/ElementDataObject.h"
#include "UI/PnlABCDFile.h"
#include "UI/PnlElemProperties.h"
#include "UI/PnlElements.h"
#include "UI/sweep/DlgLoopParam.h"
#include "UI/sweep/PnlLoopParam.h"
#include "edit/CMD_InsertElements.h"
#include "edit/CMD_MoveElements.h"
#include "edit/CMD_RemoveElements.h"
#include "edit/CMD_SetupGroup.h"
#include "edit/ElementDataInfo.h"
#include "edit/ElementPlace.h"
#include "file/ABCDFileManager.h"
#include "file/BlockCommand.h"

#include <ResonaraElements/ABCDCavityBeam.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <algorithm>
#include <list>
#include <memory>
#include <new>
#include <tinyxml.h>
#include <wx/clipbrd.h>
#include <wx/cmdproc.h>
#include <wx/intl.h>
#include <wx/wupdlock.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/UI/TextCtrl.h>

namespace {

// Whether one of the elements is a cavity beam or holds one at any depth.
bool ContainsCavityBeam(const std::vector<ABCD::Element*>& elements)
{
    for (const ABCD::Element* element : elements) {
        if (dynamic_cast<const ABCD::CavityBeam*>(element))
            return true;
        if (const auto* group = dynamic_cast<const ABCD::Group*>(element)) {
            const std::vector<ABCD::Element*> children(group->elements().begin(), group->elements().end());
            if (ContainsCavityBeam(children))
                return true;
        }
    }
    return false;
}

// The levels of a file a new group's own node takes: the group, its variables and one
// variable.
constexpr std::size_t GroupNodeLevels = 3;

// A new element of the type, placed as an insertion places it; null when the type is
// unknown or the insertion failed.
ABCD::Element* InsertType(ABCDFile& file, const char* type, ABCD::Element* dest, bool before)
{
    ABCD::ElementConstructor* constructor = ABCD::ElementManager::Get().FindConstructor(type);
    if (!constructor)
        return nullptr;
    auto* insert = new CMD_InsertElements({ constructor }, &file, dest, before);
    if (!ABCDFileManager::Get().PushCommand(insert))
        return nullptr;
    const std::vector<std::uint32_t> ids = insert->GetInsertedIds();
    return ids.empty() ? nullptr : file.FindElementById(ids.front());
}

// The clipboard opened for the lifetime of the object.
class OpenClipboard {
public:
    OpenClipboard()
        : m_open(wxTheClipboard->Open())
    {
        // Elements go to the clipboard proper, never to the selection of the mouse.
        wxTheClipboard->UsePrimarySelection(false);
    }
    ~OpenClipboard()
    {
        if (m_open)
            wxTheClipboard->Close();
    }
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;

    bool IsOpen() const { return m_open; }

private:
    const bool m_open;
};

std::unique_ptr<TiXmlElement> CopyOfNode(ABCD::Group& group)
{
    const TiXmlElement* node = group.GetParameter();
    return node ? std::make_unique<TiXmlElement>(*node) : nullptr;
}

} // namespace

std::vector<ABCD::Element*> wxABCDFrame::SelectedElements() const
{
    std::vector<ABCD::Element*> selection;
    if (m_pnlFile)
        m_pnlFile->GetSelectedElements(selection, true);
    return selection;
}

void wxABCDFrame::CommitFocusedField()
{
    if (auto* field = dynamic_cast<wxQZ::TextCtrl*>(wxWindow::FindFocus()))
        field->applyValueAndNotify();
}

void wxABCDFrame::UndoOrRedo(bool undo)
{
    // Undo and redo in a field act on the document, so what was typed there becomes
    // its own step first.
    CommitFocusedField();
    ABCDFile* file = m_pnlProperties ? m_pnlProperties->GetFile() : nullptr;
    ABCD::Element* element = m_pnlProperties ? m_pnlProperties->GetElement() : nullptr;
    if (m_pnlProperties)
        m_pnlProperties->SetElement(nullptr, nullptr, false);
    if (wxCommandProcessor* history = ABCDFileManager::Get().GetCommandProcessor(wxString())) {
        if (undo)
            history->Undo();
        else
            history->Redo();
    }
    // A run that puts elements in selects the last of them, which the tree highlights:
    // the panel shows that one. Otherwise it shows again what it showed, if still there.
    if (m_pnlProperties && !m_pnlProperties->GetElement())
        m_pnlProperties->SetElement(file, element, false);
}

void wxABCDFrame::OnEditUndo(wxCommandEvent&)
{
    UndoOrRedo(true);
}

void wxABCDFrame::OnEditRedo(wxCommandEvent&)
{
    UndoOrRedo(false);
}

void wxABCDFrame::OnAddElements(wxCommandEvent&)
{
    ABCDFile* active = ABCDFileManager::Get().GetFile(wxString());
    std::list<ABCD::ElementConstructor*> types;
    if (m_pnlElements)
        m_pnlElements->GetSelectedConstructors(types);
    if (!active || types.empty())
        return;
    ABCDFileManager::Get().PushCommand(new CMD_InsertElements(types, active, nullptr, true), wxString());
}

void wxABCDFrame::OnSetupGroup(wxCommandEvent&)
{
    auto* group = m_pnlProperties ? dynamic_cast<ABCD::Group*>(m_pnlProperties->GetElement()) : nullptr;
    if (!group)
        return;
    DlgSetupGroup dialog(this, group);
    if (dialog.ShowModal() != wxID_OK)
        return;
    ABCDFile* file = group->GetOwner();
    // The step belongs to the group's own document, whichever one is active.
    ScopedBlockCommand block("setup group", ABCDFileManager::Get().GetName(file));
    const std::unique_ptr<TiXmlElement> before = CopyOfNode(*group);
    dialog.Apply();
    const std::unique_ptr<TiXmlElement> after = CopyOfNode(*group);
    if (before && after)
        ABCDFileManager::Get().PushCommand(
            new CMD_SetupGroup(file, group->GetId(), before.get(), after.get()), block.GetName());
    m_pnlProperties->Freeze();
    m_pnlProperties->SetElement(file, nullptr, false);
    m_pnlProperties->SetElement(file, group, false);
    m_pnlProperties->Thaw();
}

void wxABCDFrame::OnRemoveElements(wxCommandEvent&)
{
    ABCDFile* file = ABCDFileManager::Get().GetFile(wxString());
    const std::vector<ABCD::Element*> selection = SelectedElements();
    if (!file || selection.empty())
        return;
    PnlABCDFile::SendNoSelection();
    ABCDFileManager::Get().PushCommand(
        new CMD_RemoveElements(std::list<ABCD::Element*>(selection.begin(), selection.end()), file));
}

void wxABCDFrame::OnRenameElement(wxCommandEvent&)
{
    if (m_pnlFile)
        m_pnlFile->EditFocusedLabel();
}

void wxABCDFrame::OnSelectAllElements(wxCommandEvent&)
{
    for (wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent()) {
        if (window == m_pnlFile) {
            m_pnlFile->SelectAll();
            return;
        }
        if (m_pnlElements && window == m_pnlElements) {
            m_pnlElements->SelectAll();
            return;
        }
    }
}

void wxABCDFrame::OnCopyElements(wxCommandEvent&)
{
    PutSelectionOnClipboard(1);
}

void wxABCDFrame::OnCutElements(wxCommandEvent&)
{
    PutSelectionOnClipboard(2);
}

void wxABCDFrame::PutSelectionOnClipboard(int result)
{
    // The record grows with the selection: one that memory cannot hold is not copied,
    // and the clipboard keeps what it held.
    try {
        const std::vector<ABCD::Element*> selection = SelectedElements();
        if (selection.empty())
            return;
        const OpenClipboard clipboard;
        if (!clipboard.IsOpen())
            return;
        auto data = std::make_unique<ElementDataObject>();
        ElementDataInfo& info = data->GetInfo();
        info.SetFile(ABCDFileManager::Get().GetFile(wxString()));
        info.SetElements(selection);
        info.sourceKind = 2;
        info.result = result;
        wxTheClipboard->SetData(data.release());
    } catch (const std::bad_alloc&) {
        wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING,
            wxString::Format(_("the elements are not copied: %s"), WhyAbandoned()));
    }
}

namespace {

void TellNotPasted(const wxString& why)
{
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING,
        wxString::Format(_("the clipboard's elements are not pasted: %s"), why));
}

} // namespace

void wxABCDFrame::OnPasteElements(wxCommandEvent&)
{
    // What a paste reads and copies grows with the elements copied: one that memory
    // cannot hold fails alone, and every document stays as it was.
    try {
        PasteElements();
    } catch (const std::bad_alloc&) {
        TellNotPasted(WhyAbandoned());
    }
}

void wxABCDFrame::PasteElements()
{
    const OpenClipboard clipboard;
    if (!clipboard.IsOpen() || !wxTheClipboard->IsSupported(ElementDataFormat()))
        return;
    ElementDataObject data;
    // Any program may put bytes under the element format: the user learns why they paste
    // nothing. The toolkit may report a read that the data object refused.
    if (!data.ReadOwnClipboard()
        && (!wxTheClipboard->GetData(data) || !data.WasHandedData() || !data.GetRefusal().empty())) {
        std::string why = data.GetRefusal();
        if (why.empty())
            why = ElementDataObject::WhyNotHandedOver().empty()
                ? "the clipboard gives none"
                : "they could not be handed over: " + ElementDataObject::WhyNotHandedOver();
        TellNotPasted(wxString::FromUTF8(why));
        return;
    }
    ElementDataInfo& info = data.GetInfo();
    ABCDFileManager& files = ABCDFileManager::Get();
    ABCDFile* source = info.GetFile();
    ABCDFile* active = files.GetFile(wxString());
    // A copy or cut of a document that is closed by now, or of elements that left it,
    // pastes nothing.
    if (!active || (info.HasFile() && !source) || (info.elements.empty() && !info.copies))
        return;
    ABCD::Element* dest = m_pnlFile ? m_pnlFile->GetFocusedElement() : nullptr;
    if (info.result == 1) {
        files.PushCommand(new CMD_InsertElements(info, active, dest, true));
    } else if (info.result == 2 && source == active) {
        files.PushCommand(new CMD_MoveElements(info, dest, true));
    } else if (info.result == 2) {
        auto* insert = new CMD_InsertElements(info, active, dest, true);
        // Elements cut in another document leave it in its own history; a payload of
        // another run names no document and removes nothing. What the paste left out
        // stays where it was, and with it the rest of the cut.
        const bool whole = files.PushCommand(insert) && !insert->LeftSomeOut();
        const wxString sourceName = source ? files.GetName(source) : wxString();
        if (whole && !sourceName.empty())
            files.PushCommand(new CMD_RemoveElements(info), sourceName);
    }
}

void wxABCDFrame::OnGroupElements(wxCommandEvent&)
{
    GroupSelection("Group", "group elements", false);
}

void wxABCDFrame::OnGroupElementsToCavity(wxCommandEvent&)
{
    GroupSelection("Cavity", "group elements to cavity", true);
}

void wxABCDFrame::GroupSelection(const char* type, const wxString& blockName, bool withCavityBeam)
{
    ABCDFile* file = ABCDFileManager::Get().GetFile(wxString());
    const std::vector<ABCD::Element*> selection = SelectedElements();
    PnlABCDFile::SendNoSelection();
    if (!file || selection.empty())
        return;
    // The selection goes one level down, into a group whose own node holds its variables
    // two levels down.
    std::size_t levels = GroupNodeLevels;
    for (const ABCD::Element* element : selection)
        levels = std::max(levels, 1 + FileLevels(*element));
    if (!FitsIntoFile(*file, selection.front()->GetParent(), levels, _("the elements are not grouped")))
        return;
    // One change report and one undo step for the whole regrouping.
    const ABCDFile::ScopedLock lock(*file);
    const wxWindowUpdateLocker frozen(m_pnlFile);
    const ScopedBlockCommand block(blockName);
    auto* group = dynamic_cast<ABCD::Group*>(InsertType(*file, type, selection.front(), true));
    if (!group) {
        wxQZ::Log::Get().Message(
            wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, _("unable to group elements"));
        return;
    }
    ElementDataInfo info;
    info.SetFile(file);
    info.SetElements(selection);
    ABCDFileManager::Get().PushCommand(new CMD_MoveElements(info, group, false));
    if (withCavityBeam && !ContainsCavityBeam(selection))
        InsertType(*file, "CavityBeam", group, false);
}

void wxABCDFrame::OnLoopParameter(wxCommandEvent&)
{
    // The sweep proposes its range around the value the user sees in the field.
    CommitFocusedField();
    const wxString parameter
        = m_pnlProperties ? m_pnlProperties->GetParameterOfWindow(wxWindow::FindFocus()) : wxString();
    DlgLoopParam dialog(this, m_pnlProperties, parameter);
    const std::vector<ABCD::Element*> selection = SelectedElements();
    dialog.GetPanel()->SetSelectedElements(std::list<ABCD::Element*>(selection.begin(), selection.end()));
    dialog.ShowModal();
}
