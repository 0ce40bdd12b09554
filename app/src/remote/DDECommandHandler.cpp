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
        wxString::Format(_("DDEServer: command '%s' is not accepted from another program [args:%s]"),
            event.GetString(), wxJoin(event.m_args, ',', 0)));
    event.Fail(why);
}

// The errors logged in the "Application" context while it lives: what the sender of a
// command that failed is told.
class LoggedErrors : public wxEvtHandler {
public:
    LoggedErrors()
    {
        Bind(wxQZ::wxEVT_LOG_PROCESS_MESSAGE, &LoggedErrors::OnMessage, this);
        wxQZ::Log::RegisterHandler(this);
    }
    ~LoggedErrors() override { wxQZ::Log::UnregisterHandler(this); }
    LoggedErrors(const LoggedErrors&) = delete;
    LoggedErrors& operator=(const LoggedErrors&) = delete;

    // The errors after `what`, one a line.
    wxString Why(const wxString& what) const { return m_texts.empty() ? what : what + ":\n" + wxJoin(m_texts, '\n', 0); }

private:
    void OnMessage(wxQZ::LogEvent& event)
    {
        event.Skip();
        if (event.GetContext() == wxQZ::Log::CONTEXT_APPLICATION && event.GetType() >= wxQZ::Log::ERROR)
            m_texts.push_back(event.GetString());
    }

    wxArrayString m_texts;
};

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
    if (command == RemoteCommand::AssociateFileExt || command == RemoteCommand::DissociateFileExt) {
        if (!RunAssociation(command))
            ++m_failures;
        return;
    }
    ABCDFileManager& files = ABCDFileManager::Get();
    const wxString first = event.m_args.empty() ? wxString() : event.m_args[0];
    const bool hasArgument = !event.m_args.empty();
    switch (command) {
    case RemoteCommand::Open:
        if (hasArgument) {
            wxString name = first;
            const LoggedErrors errors;
            if (!files.Load(name, true))
                event.Fail(errors.Why(wxString::Format(_("'%s' could not be opened"), first)));
            RaiseMainWindow();
        }
        break;
    case RemoteCommand::New: {
        const LoggedErrors errors;
        if (files.New(true).empty())
            event.Fail(errors.Why(_("no new document could be made")));
        RaiseMainWindow();
        break;
    }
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
    default:
        break;
    }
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
