#pragma once

#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/string.h>

enum class RemoteCommand;

namespace wxQZ {
class DDE_Event;
}

// Carries out the remote-control commands of the program's own table on the open-file
// manager and the file-type association; every other name goes on to the actions. A
// command from another process runs only when PeerRefusal finds nothing against it; a
// refused one is logged as a warning that names it and the reason. The sender of a
// command that is refused or fails is told why.
class DDECommandHandler : public wxEvtHandler {
public:
    // Handles every command that reaches the DDE manager before its own fallback does.
    void BindTo(wxEvtHandler& manager);
    void Unbind(wxEvtHandler& manager);

    void OnDDEExecute(wxQZ::DDE_Event& event);

    // "AssociateFileExt" and "DissociateFileExt"; false when the association could not
    // be written (logged), true for every other command.
    static bool RunAssociation(RemoteCommand command);

    // Commands that failed so far: associations that could not be written.
    int Failures() const { return m_failures; }

private:
    // Carries out one command of the table; empty when it was done, else why not.
    wxString Run(RemoteCommand command, const wxArrayString& args);

    int m_failures = 0;
};
