#include "UI/ABCDFile_ElementDropTarget.h"

#include "UI/ABCDTreeCtrl.h"
#include "edit/CMD_InsertElements.h"
#include "edit/CMD_MoveElements.h"
#include "edit/ElementDataInfo.h"
#include "file/ABCDFileManager.h"

ABCDFile_ElementDropTarget::ABCDFile_ElementDropTarget(ABCDTreeCtrl* tree, ABCDFile* file)
    : ElementDropTarget(2)
    , m_tree(tree)
    , m_file(file)
{
}

wxDragResult ABCDFile_ElementDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult def)
{
    const ABCDTreeCtrl::DropPlace place = m_tree->DropPlaceAt(x, y);
    m_tree->SetDropMarker(place.item, place.before);
    return def;
}

void ABCDFile_ElementDropTarget::OnLeave()
{
    m_tree->ClearDropMarker();
}

bool ABCDFile_ElementDropTarget::OnDropElements(wxCoord x, wxCoord y, ElementDataInfo& info)
{
    m_tree->ClearDropMarker();
    ABCDFileManager& files = ABCDFileManager::Get();
    // The commands go to this document's own history, whichever document is active.
    const wxString name = files.GetName(m_file);
    if (name.empty())
        return false;
    // Elements that left their document meanwhile leave nothing to do.
    if (info.elements.empty() && !info.copies)
        return true;
    const ABCDTreeCtrl::DropPlace place = m_tree->DropPlaceAt(x, y);
    if (info.sourceKind == 2 && info.GetFile() == m_file && info.result == 2) {
        files.PushCommand(new CMD_MoveElements(info, place.element, place.before), name);
        // Nothing is left for the drag's writer to remove.
        info.elements.clear();
    } else {
        auto* insert = new CMD_InsertElements(info, m_file, place.element, place.before);
        // Elements dragged away from another document stay there when the drop left any
        // of them out.
        if (!files.PushCommand(insert, name) || insert->LeftSomeOut())
            info.elements.clear();
    }
    return true;
}
