#include "MainFrame.h"
#include "UI/DlgSetupGroup.h"
#include "UI/PnlElemProperties.h"
#include "UI/PnlElements.h"
#include "edit/CMD_InsertElements.h"
#include "edit/CMD_SetupGroup.h"
#include "file/ABCDFileManager.h"
#include "file/BlockCommand.h"

#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <memory>
#include <tinyxml.h>
#include <wx/cmdproc.h>
#include <wx/intl.h>
#include <wxQZ/UI/TextCtrl.h>

namespace {

std::unique_ptr<TiXmlElement> CopyOfVars(ABCD::Group& group)
{
    const TiXmlElement* node = group.GetParameter();
    const TiXmlElement* vars = node ? node->FirstChildElement(ABCD::LAYOUT_VARS) : nullptr;
    return vars ? std::make_unique<TiXmlElement>(*vars) : nullptr;
}

} // namespace

void wxABCDFrame::UndoOrRedo(bool undo)
{
    // Undo and redo in a field act on the document, so what was typed there becomes
    // its own step first.
    if (auto* field = dynamic_cast<wxQZ::TextCtrl*>(wxWindow::FindFocus()))
        field->applyValueAndNotify();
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
    if (m_pnlProperties)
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

void wxABCDFrame::OnSelectAllElements(wxCommandEvent&)
{
    for (const wxWindow* window = wxWindow::FindFocus(); window; window = window->GetParent()) {
        if (m_pnlElements && window == m_pnlElements) {
            m_pnlElements->SelectAll();
            return;
        }
    }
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
    const std::unique_ptr<TiXmlElement> before = CopyOfVars(*group);
    dialog.Apply();
    const std::unique_ptr<TiXmlElement> after = CopyOfVars(*group);
    if (before || after)
        ABCDFileManager::Get().PushCommand(
            new CMD_SetupGroup(file, group->GetId(), before.get(), after.get()), block.GetName());
    m_pnlProperties->Freeze();
    m_pnlProperties->SetElement(file, nullptr, false);
    m_pnlProperties->SetElement(file, group, false);
    m_pnlProperties->Thaw();
}
