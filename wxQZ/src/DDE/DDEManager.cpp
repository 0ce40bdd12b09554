#include "wxQZ/DDEManager.h"

#include "DDELog.h"
#include "DDEOutcome.h"
#include "DDESocket.h"
#include "wxQZ/ActionManager.h"
#include "wxQZ/AppInfo.h"
#include "wxQZ/Config.h"
#include "wxQZ/DDECommand.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/log.h>
#include <wx/modalhook.h>

WXQZ_SINGLETON_INSTANCE(wxQZ::DDEManager)

namespace wxQZ {

wxDEFINE_EVENT(wxEVT_DDE_SERVER_EXECUTE, DDE_Event);

namespace {

// The out-of-range time-out last told, so that a bad setting is told once and not at
// every connection; forgotten with the manager, so a new one tells it again.
std::mutex g_toldMutex;
std::optional<long> g_toldTimeout;

} // namespace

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
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { Forget(dialog); }

private:
    void OnDestroy(wxWindowDestroyEvent& event)
    {
        event.Skip();
        Forget(event.GetEventObject());
    }

    void Forget(wxObject* dialog)
    {
        const auto it = std::find(m_open.begin(), m_open.end(), dialog);
        if (it == m_open.end())
            return;
        (*it)->Unbind(wxEVT_DESTROY, &ModalWatch::OnDestroy, this);
        m_open.erase(it);
        m_manager.Resume();
    }

    DDEManager& m_manager;
    std::vector<wxDialog*> m_open;
};

DDEManager::DDEManager()
    : m_modal(std::make_unique<ModalWatch>(*this))
    , m_app(wxAppConsole::GetInstance())
{
    Bind(wxEVT_DDE_SERVER_EXECUTE, &DDEManager::OnServerExecute, this);
    if (m_app)
        m_app->Bind(wxEVT_IDLE, &DDEManager::OnIdle, this);
}

DDEManager::~DDEManager()
{
    if (m_app && m_app == wxAppConsole::GetInstance())
        m_app->Unbind(wxEVT_IDLE, &DDEManager::OnIdle, this);
    wxLogNull quiet;
    Clear();
    delete m_server;
    m_server = nullptr;
    std::lock_guard<std::mutex> lock(g_toldMutex);
    g_toldTimeout.reset();
}

long DDEManager::TimeoutMs()
{
    return TimeoutMs(Manager<Config>::Get());
}

long DDEManager::TimeoutMs(const AParamSource& settings)
{
    const long read = settings.getInt("/DDE/timeout", DEFAULT_TIMEOUT_MS);
    if (read >= 1 && read <= MAX_TIMEOUT_MS)
        return read;
    // No time at all is no time-out: such a value is taken as unset. Beyond the longest
    // a remote control may wait, it waits that long.
    const long used = read < 1 ? DEFAULT_TIMEOUT_MS : MAX_TIMEOUT_MS;
    std::lock_guard<std::mutex> lock(g_toldMutex);
    if (g_toldTimeout != read) {
        g_toldTimeout = read;
        DDELog(Log::WARNING,
            wxString::Format(_("DDE: the setting /DDE/timeout = %ld ms is out of range (1 to %ld ms); %ld ms are used"),
                read, MAX_TIMEOUT_MS, used));
    }
    return used;
}

bool DDEManager::CreateServer(const wxString& topic)
{
    return CreateServer(Manager<AppInfo>::Get().getAppName(), topic);
}

namespace {

// Why the service's socket cannot be set up, empty when it has been. Another process
// may serve it already: the toolkit would remove that server's socket and take its place.
std::string Install(DDEServer& server, const wxString& service)
{
    std::string reason;
    const std::string path = DDEPrivateSocketPath(service.utf8_string(), reason);
    if (path.empty())
        return reason;
    if (DDEServerAnswers(path))
        return path + " is served by another process";
    if (!server.Create(wxString::FromUTF8(path)))
        return path + " cannot be made";
    return {};
}

} // namespace

bool DDEManager::CreateServer(const wxString& service, const wxString& topic)
{
    if (m_server || service.empty())
        return false;
    m_service = service;
    m_server = new DDEServer;
    // A server that could not be installed stays, deaf, so that a later call fails too.
    const std::string reason = Install(*m_server, service);
    const bool installed = reason.empty();
    if (!installed) {
        DDETrace("CreateServer", "%s", wxString::FromUTF8(reason));
        DDELog(Log::ERROR, _("DDEServer: DDE service cannot be installed!"));
    }
    if (!topic.empty()) {
        m_topic = topic;
        m_server->RegisterConnection(topic, new SimpleDDEServerConnectionConstructor<DefaultDDEServerConnection>);
    }
    return installed;
}

wxString DDEManager::PrivateFolder(const wxString& service)
{
    std::string reason;
    const std::string path = DDEPrivateSocketPath(service.utf8_string(), reason);
    return path.empty() ? wxString() : wxString::FromUTF8(path.substr(0, path.rfind('/') + 1));
}

bool DDEManager::RegisterServerTopic(const wxString& topic, DDEServerConnectionConstructor* constructor)
{
    if (!m_server) {
        delete constructor;
        return false;
    }
    return m_server->RegisterConnection(topic, constructor);
}

bool DDEManager::ServerExecute(const wchar_t* text)
{
    Post(text ? wxString(text) : wxString(), false);
    return true;
}

std::shared_ptr<DDEOutcome> DDEManager::Post(const wxString& text, bool remote)
{
    DDETrace("ServerExecute", _("DDEServer: execute '%s'"), text);
    const DDECommandList list = ParseDDECommands(text);
    std::shared_ptr<DDEOutcome> outcome;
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
    }
    if (!list.warning.empty()) {
        DDELog(Log::WARNING, list.warning);
        if (outcome)
            outcome->Fail(list.warning);
    }
    Resume();
    return outcome;
}

DDEManager::Hold::Hold(DDEManager& manager)
    : m_manager(manager)
{
    ++m_manager.m_holds;
}

DDEManager::Hold::~Hold()
{
    --m_manager.m_holds;
    m_manager.Resume();
}

bool DDEManager::IsHeld() const
{
    return m_modal->IsOpen() || m_holds > 0;
}

void DDEManager::Resume()
{
    if (!IsHeld() && !m_queue.empty())
        wxWakeUpIdle();
}

void DDEManager::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    DeliverNext();
    if (!IsHeld() && !m_queue.empty())
        event.RequestMore();
}

void DDEManager::DeliverWaiting()
{
    while (!IsHeld() && !m_queue.empty())
        DeliverNext();
}

void DDEManager::DeliverNext()
{
    // A command must not run inside the question of a modal dialog or under a hold; the
    // end of the last of them brings the delivery back.
    if (IsHeld() || m_queue.empty())
        return;
    std::unique_ptr<DDE_Event> event = std::move(m_queue.front());
    m_queue.pop_front();
    ProcessEvent(*event);
    if (event->m_outcome)
        event->m_outcome->Done();
}

void DDEManager::OnServerExecute(DDE_Event& event)
{
    // Actions bear every command of the program, down to quitting: another process may
    // only run what the program's own handler offers it.
    if (!event.m_remote && Manager<ActionManager>::Get().Call(event.GetString()))
        return;
    DDELog(Log::WARNING, wxString::Format(_("DDEServer: invalid dde command '%s' (unknown command) [args:%s]"),
        event.GetString(), wxJoin(event.m_args, ',', 0)));
    event.Fail(wxString::Format(_("unknown command '%s'"), event.GetString()));
    event.Skip();
}

} // namespace wxQZ
