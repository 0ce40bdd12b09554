/*
 * Carries out the commands that reach the program as DDE server events. A name that
 * FindRemoteCommand does not know is skipped on to other handlers, a command from another process
 * must first get past PeerRefusal, and what remains goes to Run, whose non-empty answer becomes
 * the event's failure. Another process thus gets no further than Open and New, while local events
 * may use the whole set. BindTo and Unbind must be given the same manager for the binding to come
 * off again.
 */
#include "remote/DDECommandHandler.h"

#include "file/ABCDFileManager.h"
#include "remote/RemoteCommands.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/toplevel.h>
#include <wxQZ/AppInfo.h>
#include <wxQZ/DDEManager.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/Plugins/FileExtensions.h>

namespace {

const char* const EXTENSION = "abcd";

// The main window in front, where the user sees what another process asked for.
void RaiseMainWindow()
{
    auto* frame = wxDynamicCast(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxTopLevelWindow);
    if (!frame)
        return;
    if (frame->IsIconized())
        frame->Iconize(false);
    frame->Raise();
}

void Refuse(wxQZ::DDE_Event& event, const wxString& why)
{
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING,
        wxString::Format(_("DDEServer: command '%s' from another program is refused: %s"), event.GetString(), why));
    event.Fail(why);
}

// `what` failed, and why, when the reason is known.
wxString Failure(const wxString& what, const wxString& why)
{
    // The reason goes on a line of its own below what failed; without one there is no dangling
    // colon.
    return why.empty() ? what : what + ":\n" + why;
}

} // namespace

void DDECommandHandler::BindTo(wxEvtHandler& manager)
{
    manager.Bind(wxQZ::wxEVT_DDE_SERVER_EXECUTE, &DDECommandHandler::OnDDEExecute, this);
}

void DDECommandHandler::Unbind(wxEvtHandler& manager)
{
    manager.Unbind(wxQZ::wxEVT_DDE_SERVER_EXECUTE, &DDECommandHandler::OnDDEExecute, this);
}

void DDECommandHandler::OnDDEExecute(wxQZ::DDE_Event& event)
{
    const RemoteCommand command = FindRemoteCommand(event.GetString());
    if (command == RemoteCommand::Other) {
        // Left to other handlers bound to the same event, and neither run nor failed here.
        event.Skip();
        return;
    }
    if (event.m_remote) {
        const wxString refusal = PeerRefusal(command, event.GetString(), event.m_args);
        if (!refusal.empty()) {
            Refuse(event, refusal);
            return;
        }
    }
    const wxString why = Run(command, event.m_args);
    // Unlike a refusal, a failed command is not logged here: its reason goes into the event alone.
    if (!why.empty())
        event.Fail(why);
}

wxString DDECommandHandler::Run(RemoteCommand command, const wxArrayString& args)
{
    // Dealt with before the file manager is fetched, since associating a file type involves no
    // document.
    if (command == RemoteCommand::AssociateFileExt || command == RemoteCommand::DissociateFileExt) {
        if (RunAssociation(command))
            return wxString();
        ++m_failures;
        return _("the file type could not be associated");
    }
    ABCDFileManager& files = ABCDFileManager::Get();
    const wxString first = args.empty() ? wxString() : args[0];
    const bool hasArgument = !args.empty();
    wxString why;
    switch (command) {
    case RemoteCommand::Open:
        if (hasArgument) {
            // Load works on a copy, so the message below still names the file as the sender wrote
            // it.
            wxString name = first;
            if (!files.Load(name, true, &why))
                why = Failure(wxString::Format(_("'%s' could not be opened"), first), why);
            // Raised after a failure too, once the name has been tried.
            RaiseMainWindow();
        }
        break;
    case RemoteCommand::New:
        if (files.New(true, &why).empty())
            why = Failure(_("no new document could be made"), why);
        RaiseMainWindow();
        break;
    case RemoteCommand::CloseAll:
        files.CloseAll(false);
        break;
    case RemoteCommand::ForceCloseAll:
        files.CloseAll(true);
        break;
    case RemoteCommand::ForceClose:
        if (hasArgument)
            files.Close(first, ABCDFileManager::CLOSE_FORCE);
        break;
    case RemoteCommand::Close:
        if (hasArgument)
            files.Close(first, 0);
        break;
    // The two association commands have returned above, and OnDDEExecute does not pass Other on.
    default:
        break;
    }
    return why;
}

bool DDECommandHandler::RunAssociation(RemoteCommand command)
{
    using wxQZ::FileExtensions;
    const FileExtensions::Root root = FileExtensions::UserRoot();
    if (command == RemoteCommand::AssociateFileExt) {
        // Written only when the type is not ours already: the user's files stay as they are.
        return FileExtensions::IsAssociated(root, EXTENSION)
            || FileExtensions::Associate(
                root, EXTENSION, wxQZ::Manager<wxQZ::AppInfo>::Get().getName() + " file");
    }
    if (command == RemoteCommand::DissociateFileExt)
        FileExtensions::Dissociate(root, EXTENSION);
    return true;
}
