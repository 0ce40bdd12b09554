#include "MainFrame.h"
#include "file/ABCDFileManager.h"

#include <wx/cmdproc.h>

void wxABCDFrame::OnEditUndo(wxCommandEvent&)
{
    if (wxCommandProcessor* history = ABCDFileManager::Get().GetCommandProcessor(wxString()))
        history->Undo();
}

void wxABCDFrame::OnEditRedo(wxCommandEvent&)
{
    if (wxCommandProcessor* history = ABCDFileManager::Get().GetCommandProcessor(wxString()))
        history->Redo();
}
