/*
 * Takes remote-control commands, queues them and delivers them one by one from the event loop. A
 * connection made for a registered topic may pass its text to DDEManager::Post, which queues one
 * DDE_Event per command and schedules DeliverNext for it. While a modal dialog is open or a Hold
 * exists, deliveries do nothing, and Resume schedules them again. For remote text the events and
 * the connection share a DDEOutcome, which the client reads by requesting "result".
 */
#include "wxQZ/DDEManager.h"

#include "DDEServerChannel.h"
#include "DDESocket.h"
#include "wxQZ/ActionManager.h"
#include "wxQZ/AppInfo.h"
#include "wxQZ/DDECommand.h"
#include "wxQZ/Debug/Trace.h"
#include "wxQZ/Log/Log.h"

#include <algorithm>
#include <cstring>
#include <vector>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/socket.h>

WXQZ_SINGLETON_INSTANCE(wxQZ::DDEManager)

namespace wxQZ {

wxDEFINE_EVENT(wxEVT_DDE_SERVER_EXECUTE, DDE_Event);

namespace {

DDEManager& TheManager()
{
    return Manager<DDEManager>::Get();
}

// The trace line of a step, named after the operation it belongs to.
void Trace(const char* function, const wxString& format, const wxString& text)
{
    TraceLine(wxString::Format(wxGetTranslation("[%s] [%s]: ") + format, TraceTime(), function, text));
}

void Warn(const wxString& text)
{
    Log::Get().Message(Log::CONTEXT_APPLICATION, Log::WARNING, text);
}

} // namespace

// Shared tally of one execute request: the commands still to finish and the reasons for failure.
// Fail does not lower the count, so a queued command that fails still needs its Done.
class DDEOutcome {
public:
    explicit DDEOutcome(size_t commands)
        : m_pending(commands)
    {
    }

    void Fail(const wxString& why) { m_failures.push_back(why); }
    void Done()
    {
        if (m_pending > 0)
            --m_pending;
    }

    // The answer to the request "result".
    std::string Answer() const
    {
        // Checked first, so a failure known early stays hidden until the last command is done.
        if (m_pending > 0)
            return "pending";
        if (m_failures.empty())
            return "1";
        std::string answer = "0";
        for (const wxString& why : m_failures)
            answer += "\n" + why.utf8_string();
        // However much went wrong, the answer stays a short text, cut between characters.
        size_t end = 4096;
        if (answer.size() <= end)
            return answer;
        // A byte of the form 10xxxxxx continues a character. If a three-byte character starts at
        // 4095, `end` steps back from 4096 to 4095 and the whole character is dropped.
        while (end > 0 && (static_cast<unsigned char>(answer[end]) & 0xC0) == 0x80)
            --end;
        answer.resize(end);
        return answer;
    }

private:
    size_t m_pending;
    std::vector<wxString> m_failures;
};

DDE_Event::DDE_Event(wxEventType eventType, int id)
    : wxCommandEvent(eventType, id)
{
}

DDE_Event::~DDE_Event() = default;

wxEvent* DDE_Event::Clone() const
{
    return new DDE_Event(*this);
}

void DDE_Event::Fail(const wxString& why)
{
    if (m_outcome)
        m_outcome->Fail(why);
}

// Keeps account of the modal dialogs and message boxes on screen. A dialog that another
// hook answers without showing it never reports its end, so its destruction counts as
// the end as well.
class DDEManager::ModalWatch : public wxModalDialogHook, public wxEvtHandler {
public:
    explicit ModalWatch(DDEManager& manager)
        : m_manager(manager)
    {
        Register();
    }
    ~ModalWatch() override
    {
        Unregister();
        for (wxDialog* dialog : m_open)
            dialog->Unbind(wxEVT_DESTROY, &ModalWatch::OnDestroy, this);
    }
    ModalWatch(const ModalWatch&) = delete;
    ModalWatch& operator=(const ModalWatch&) = delete;

    bool IsOpen() const { return !m_open.empty(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        m_open.push_back(dialog);
        dialog->Bind(wxEVT_DESTROY, &ModalWatch::OnDestroy, this);
        // wxID_NONE lets the dialog be shown as usual; another value would be taken as its answer.
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { Forget(dialog); }

private:
    void OnDestroy(wxWindowDestroyEvent& event)
    {
        event.Skip();
        // Destroy events of child windows travel up to the dialog too; Forget ignores them, as
        // they are not in m_open.
        Forget(event.GetEventObject());
    }

    void Forget(wxObject* dialog)
    {
        const auto it = std::find(m_open.begin(), m_open.end(), dialog);
        if (it == m_open.end())
            return;
        (*it)->Unbind(wxEVT_DESTROY, &ModalWatch::OnDestroy, this);
        // Erased before Resume, which asks IsOpen. When the inner of two nested dialogs closes,
        // one entry remains and nothing is resumed yet.
        m_open.erase(it);
        m_manager.Resume();
    }

    DDEManager& m_manager;
    std::vector<wxDialog*> m_open;
};

DDEServerConnection::DDEServerConnection() = default;

DDEServerConnection::~DDEServerConnection()
{
    wxCriticalSectionLocker lock(TheManager().GetLock());
    bool listed = false;
    if (m_server) {
        auto& connections = m_server->m_connections;
        const auto it = std::find(connections.begin(), connections.end(), this);
        listed = it != connections.end();
        if (listed)
            connections.erase(it);
        if (m_server->m_channel)
            m_server->m_channel->Forget(this);
    }
    if (!listed)
        Warn(_("DDEServer: Disconnect unknown connection"));
    // The toolkit's connection would end a transport it never had.
    SetConnected(false);
}

bool DDEServerConnection::Disconnect()
{
    if (m_server && m_server->m_channel)
        m_server->m_channel->Close(this);
    SetConnected(false);
    return true;
}

// The closing zero must lie within `size`, and what follows it is ignored: "quit" with its zero is
// 5 bytes and gives 4 characters. Both byte formats are read as UTF-8.
bool DDEServerConnection::ReadRequest(const void* data, size_t size, wxIPCFormat format, wxString& text)
{
    if (!data)
        return false;
    if (format == wxIPC_TEXT || format == wxIPC_UTF8TEXT) {
        const char* bytes = static_cast<const char*>(data);
        const void* end = std::memchr(bytes, 0, size);
        if (!end)
            return false;
        const size_t length = static_cast<const char*>(end) - bytes;
        text = wxString::FromUTF8(bytes, length);
        // FromUTF8 gives an empty string for invalid bytes, so an empty result is accepted only
        // when there was nothing to convert.
        return length == 0 || !text.empty();
    }
    if (format == wxIPC_UNICODETEXT) {
        const wchar_t* chars = static_cast<const wchar_t*>(data);
        const size_t count = size / sizeof(wchar_t);
        const wchar_t* end = std::find(chars, chars + count, L'\0');
        if (end == chars + count)
            return false;
        text = wxString(chars, static_cast<size_t>(end - chars));
        return true;
    }
    return false;
}

bool DDEServerConnection::ReadCommands(const void* data, size_t size, wxIPCFormat format, wxString& text)
{
    if (ReadRequest(data, size, format, text))
        return true;
    // Replaces the previous outcome, so that "result" reports this refusal and not an earlier
    // success. With a count of 0 the answer is ready at once.
    auto outcome = std::make_shared<DDEOutcome>(0);
    outcome->Fail(_("the request holds no command text"));
    SetOutcome(outcome);
    return false;
}

bool DDEServerConnection::OnExecute(const wxString& topic, const void* data, size_t size, wxIPCFormat format)
{
    wxString text;
    if (!ReadCommands(data, size, format, text))
        return false;
    // The commands run inside this call, so none is pending. If the second of three fails, the
    // third is not tried and a parse warning is not reported.
    auto outcome = std::make_shared<DDEOutcome>(0);
    SetOutcome(outcome);
    const DDECommandList list = ParseDDECommands(text);
    for (const DDECommand& command : list.commands) {
        if (!OnCommand(topic, command.name, command.args)) {
            outcome->Fail(wxString::Format(_("the command '%s' failed"), command.name));
            return false;
        }
    }
    if (!list.warning.empty()) {
        Warn(list.warning);
        outcome->Fail(list.warning);
    }
    return true;
}

const void* DDEServerConnection::OnRequest(const wxString&, const wxString& item, size_t* size, wxIPCFormat)
{
    // The answer to the execute request before it, which the toolkit does not send back.
    if (item != "result")
        return nullptr;
    // Kept in a member because the caller gets a bare pointer into it, which the next "result"
    // request invalidates. The size counts the closing zero: 2 for "1".
    m_answer = m_outcome ? m_outcome->Answer() : std::string("0");
    *size = m_answer.size() + 1;
    return m_answer.c_str();
}

bool DDEServerConnection::OnCommand(const wxString&, const wxString&, const wxArrayString&)
{
    return true;
}

bool DefaultDDEServerConnection::OnExecute(const wxString&, const void* data, size_t size, wxIPCFormat format)
{
    DDEManager& manager = TheManager();
    wxCriticalSectionLocker lock(manager.GetLock());
    wxString text;
    if (!ReadCommands(data, size, format, text))
        return false;
    Trace("OnExecute", _("DDE raw execute: '%s'"), text);
    // The commands are only queued when this returns true; their fate shows in the outcome, which
    // goes from "pending" to "1", or to "0" with reasons.
    SetOutcome(manager.Post(text, true));
    return true;
}

DDEServerConnectionConstructor::~DDEServerConnectionConstructor() = default;

DDEServer::DDEServer()
    : m_channel(std::make_unique<Channel>(*this))
{
}

DDEServer::~DDEServer()
{
    wxCriticalSectionLocker lock(TheManager().GetLock());
    std::list<DDEServerConnection*> connections;
    // Swapped out first because ~DDEServerConnection erases itself from m_connections, which would
    // break a loop over that list. It also enters this lock again, so the lock has to be
    // recursive, as a wxCriticalSection is by default.
    connections.swap(m_connections);
    for (DDEServerConnection* connection : connections) {
        connection->Disconnect();
        delete connection;
    }
    for (auto& entry : m_constructors)
        delete entry.second;
    // Comes last, as Disconnect and the connection destructors above still call the channel.
    m_channel.reset();
}

bool DDEServer::Create(const wxString& socketPath)
{
    return m_channel->Listen(socketPath.utf8_string());
}

wxConnectionBase* DDEServer::OnAcceptConnection(const wxString& topic)
{
    wxCriticalSectionLocker lock(TheManager().GetLock());
    Trace("OnAcceptConnection", _("DDE-Connection with topic '%s'"), topic);
    // An unknown topic leaves a null entry here, which RegisterConnection treats as free.
    DDEServerConnectionConstructor* constructor = m_constructors[topic];
    if (!constructor)
        return nullptr;
    DDEServerConnection* connection = constructor->CreateConnection();
    m_connections.push_back(connection);
    connection->m_server = this;
    return connection;
}

// Takes ownership whatever the result: a refused constructor is deleted, so the caller must not
// use it after false. The first registration of a topic wins.
bool DDEServer::RegisterConnection(const wxString& topic, DDEServerConnectionConstructor* constructor)
{
    if (!constructor || topic.empty()) {
        delete constructor;
        return false;
    }
    DDEServerConnectionConstructor*& entry = m_constructors[topic];
    if (entry) {
        delete constructor;
        return false;
    }
    entry = constructor;
    return true;
}

DDEManager::DDEManager()
    : m_modal(std::make_unique<ModalWatch>(*this))
{
    // wxWidgets asks the newest binding first, so handlers bound to the manager later come before
    // this one, which runs only if they skip the event.
    Bind(wxEVT_DDE_SERVER_EXECUTE, &DDEManager::OnServerExecute, this);
}

DDEManager::~DDEManager()
{
    wxLogNull quiet;
    Clear();
    // Deleted here, while the manager's members still exist, since ~DDEServer enters the manager's
    // lock.
    delete m_server;
    m_server = nullptr;
}

bool DDEManager::CreateServer(const wxString& topic)
{
    return CreateServer(Manager<AppInfo>::Get().getAppName(), topic);
}

namespace {

// Sets up the service's socket, unless another process serves it already: the toolkit
// would remove that server's socket and take its place.
bool Install(DDEServer& server, const wxString& service)
{
    // The first check that fails gives the reason; MakePrivateSocketFolder writes its own, hence
    // the empty branch. A socket file without a listener does not answer, so the chain goes on to
    // Create.
    const std::string path = DDESocketPath(service.utf8_string());
    std::string reason;
    if (path.empty())
        reason = "no socket can be named after the service";
    else if (!MakePrivateSocketFolder(path, reason))
        ;
    else if (DDEServerAnswers(path))
        reason = path + " is served by another process";
    else if (server.Create(wxString::FromUTF8(path)))
        return true;
    else
        reason = path + " cannot be made";
    Trace("CreateServer", "%s", wxString::FromUTF8(reason));
    return false;
}

} // namespace

bool DDEManager::CreateServer(const wxString& service, const wxString& topic)
{
    if (m_server || service.empty())
        return false;
    m_service = service;
    auto* server = new DDEServer;
    bool installed = false;
    {
        wxCriticalSectionLocker lock(m_lock);
        installed = Install(*server, service);
        if (!installed)
            Log::Get().Message(Log::CONTEXT_APPLICATION, Log::ERROR, _("DDEServer: DDE service cannot be installed!"));
    }
    // A server that could not be installed stays, deaf, so that a later call fails too.
    m_server = server;
    // Done even when the installation failed, as m_server is set either way.
    if (!topic.empty()) {
        m_topic = topic;
        m_server->RegisterConnection(topic, new SimpleDDEServerConnectionConstructor<DefaultDDEServerConnection>);
    }
    return installed;
}

// Makes the folder when it is missing and keeps the closing slash:
// /run/user/1000/qz/control.socket gives /run/user/1000/qz/. Empty on failure.
wxString DDEManager::PrivateFolder(const wxString& service)
{
    const std::string path = DDESocketPath(service.utf8_string());
    std::string reason;
    if (path.empty() || !MakePrivateSocketFolder(path, reason))
        return wxString();
    return wxString::FromUTF8(path.substr(0, path.rfind('/') + 1));
}

bool DDEManager::RegisterServerTopic(const wxString& topic, DDEServerConnectionConstructor* constructor)
{
    if (!m_server) {
        delete constructor;
        return false;
    }
    return m_server->RegisterConnection(topic, constructor);
}

// True means that the text was taken, not that a command ran: Post makes no outcome for local
// text.
bool DDEManager::ServerExecute(const wchar_t* text)
{
    Post(text ? wxString(text) : wxString(), false);
    return true;
}

std::shared_ptr<DDEOutcome> DDEManager::Post(const wxString& text, bool remote)
{
    wxCriticalSectionLocker lock(m_lock);
    Trace("ServerExecute", _("DDEServer: execute '%s'"), text);
    const DDECommandList list = ParseDDECommands(text);
    std::shared_ptr<DDEOutcome> outcome;
    // The full count is set before anything is queued, so the outcome cannot look finished between
    // two commands. Two commands and a warning answer "pending" until both are done, then "0" with
    // the warning.
    if (remote)
        outcome = std::make_shared<DDEOutcome>(list.commands.size());
    for (const DDECommand& command : list.commands) {
        auto event = std::make_unique<DDE_Event>(wxEVT_DDE_SERVER_EXECUTE, 0);
        event->SetEventObject(this);
        event->SetString(command.name);
        event->m_topic = m_topic;
        event->m_args = command.args;
        event->m_remote = remote;
        event->m_outcome = outcome;
        m_queue.push_back(std::move(event));
        // Runs later from the event loop, so no handler is called inside Post or under its lock.
        CallAfter(&DDEManager::DeliverNext);
    }
    if (!list.warning.empty()) {
        Warn(list.warning);
        if (outcome)
            outcome->Fail(list.warning);
    }
    return outcome;
}

DDEManager::Hold::Hold(DDEManager& manager)
    : m_manager(manager)
{
    ++m_manager.m_holds;
}

DDEManager::Hold::~Hold()
{
    // Lowered before Resume, which would otherwise still see this hold. While another hold lives,
    // Resume does nothing.
    --m_manager.m_holds;
    m_manager.Resume();
}

bool DDEManager::IsHeld() const
{
    return m_modal->IsOpen() || m_holds > 0;
}

void DDEManager::Resume()
{
    if (IsHeld())
        return;
    // Calls that came due while held took no event, so each queued event gets a new one. Older
    // calls may still be waiting: with 2 events and 4 calls, the last two find the queue empty.
    for (size_t i = 0; i < m_queue.size(); ++i)
        CallAfter(&DDEManager::DeliverNext);
}

void DDEManager::DeliverNext()
{
    // A command must not run inside the question of a modal dialog or under a hold; the
    // end of the last of them brings the delivery back.
    if (IsHeld() || m_queue.empty())
        return;
    // Taken off the queue before it is processed: a handler may run an event loop of its own, and
    // a DeliverNext called there must not meet the same event.
    std::unique_ptr<DDE_Event> event = std::move(m_queue.front());
    m_queue.pop_front();
    ProcessEvent(*event);
    // Counted after the handler returns, so its failures are recorded first; a handler waiting on
    // a dialog keeps the answer at "pending".
    if (event->m_outcome)
        event->m_outcome->Done();
}

void DDEManager::OnServerExecute(DDE_Event& event)
{
    // Actions bear every command of the program, down to quitting: another process may
    // only run what the program's own handler offers it.
    if (!event.m_remote && Manager<ActionManager>::Get().Call(event.GetString()))
        return;
    Warn(wxString::Format(_("DDEServer: invalid dde command '%s' (unknown command) [args:%s]"), event.GetString(),
        wxJoin(event.m_args, ',', 0)));
    event.Fail(wxString::Format(_("unknown command '%s'"), event.GetString()));
    // Lets the search for a handler go on. The failure recorded above stands even if one is found,
    // as an outcome cannot take it back.
    event.Skip();
}

} // namespace wxQZ
