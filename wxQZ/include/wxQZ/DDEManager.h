#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Manager.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <wx/arrstr.h>
#include <wx/event.h>
#include <wx/hashmap.h>
#include <wx/ipc.h>
#include <wx/string.h>

class wxAppConsole;

namespace wxQZ {

class AParamSource;

class DDEClientSocket;

// What became of the commands of one execute request: the request "result" answers it.
class DDEOutcome;

// One command of a command string (see DDECommand.h) on its way to the program: the
// command name is the event's string.
class WXQZ_API DDE_Event : public wxCommandEvent {
public:
    explicit DDE_Event(wxEventType eventType = wxEVT_NULL, int id = 0);
    DDE_Event(const DDE_Event&) = default;
    ~DDE_Event() override;

    wxEvent* Clone() const override;

    // Tells the process that sent the command that it was not carried out, and why; a
    // command of this process's own tells nobody.
    void Fail(const wxString& why);

    // The topic of the manager's server.
    wxString m_topic;
    wxArrayString m_args;
    // Sent by another process through the server, rather than run by this one with
    // ServerExecute. A remote command never runs an action by its name.
    bool m_remote = false;
    // Where a remote command's fate is told; null for commands of this process.
    std::shared_ptr<DDEOutcome> m_outcome;
};

wxDECLARE_EXPORTED_EVENT(WXQZ_API, wxEVT_DDE_SERVER_EXECUTE, DDE_Event);

class DDEServer;

// The server side of one connection: command strings arrive as execute requests, and
// the request "result" that follows each answers what became of it: "1" when every
// command was carried out, "0" and a line for each command that was refused or failed,
// "pending" while commands of it still wait to be carried out. The server's own socket,
// not the toolkit's, carries the connection.
class WXQZ_API DDEServerConnection : public wxConnection {
public:
    DDEServerConnection();
    ~DDEServerConnection() override;

    bool OnExecute(const wxString& topic, const void* data, size_t size, wxIPCFormat format) override;
    const void* OnRequest(const wxString& topic, const wxString& item, size_t* size, wxIPCFormat format) override;
    // Ends the connection; the client is told.
    bool Disconnect() override;

    // Called for each command of a request; false stops the request.
    virtual bool OnCommand(const wxString& topic, const wxString& name, const wxArrayString& args);

protected:
    // The request's text when it is text ending within its size; false refuses it.
    static bool ReadRequest(const void* data, size_t size, wxIPCFormat format, wxString& text);
    // ReadRequest, telling the sender of a request it refuses why.
    bool ReadCommands(const void* data, size_t size, wxIPCFormat format, wxString& text);
    void SetOutcome(std::shared_ptr<DDEOutcome> outcome) { m_outcome = std::move(outcome); }

private:
    friend class DDEServer;

    DDEServer* m_server = nullptr;
    std::shared_ptr<DDEOutcome> m_outcome;
    std::string m_answer;
};

// The server side of every connection on the program's server: it hands each command
// string to the manager.
class WXQZ_API DefaultDDEServerConnection : public DDEServerConnection {
public:
    bool OnExecute(const wxString& topic, const void* data, size_t size, wxIPCFormat format) override;
};

class WXQZ_API DDEServerConnectionConstructor {
public:
    virtual ~DDEServerConnectionConstructor();
    // A new connection, never null.
    virtual DDEServerConnection* CreateConnection() = 0;
};

template<class T>
class SimpleDDEServerConnectionConstructor : public DDEServerConnectionConstructor {
public:
    DDEServerConnection* CreateConnection() override { return new T; }
};

// The service: one connection factory per topic. It listens on its own socket, so that
// what another process may make it hold stays bounded: a command of at most
// MAX_COMMAND_BYTES, at most MAX_WAITING_CONNECTIONS connections that have not yet asked
// for a topic, and no connection that stays silent for the time-out (TimeoutMs of the
// manager). A further connection makes room by closing the oldest waiting one that has
// sent nothing; when every waiting one has begun to speak it is refused, with a warning.
class WXQZ_API DDEServer : public wxServer {
public:
    static constexpr std::size_t MAX_COMMAND_BYTES = 65536;
    static constexpr std::size_t MAX_WAITING_CONNECTIONS = 16;

    DDEServer();
    ~DDEServer() override;

    // Listens on the socket of that path; false when it cannot.
    bool Create(const wxString& socketPath) override;
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override;

    // Stores the factory of a topic that has none; takes ownership, deletes a factory
    // it does not keep.
    bool RegisterConnection(const wxString& topic, DDEServerConnectionConstructor* constructor);

private:
    class Listener;
    friend class DDEServerConnection;

    std::map<wxString, DDEServerConnectionConstructor*> m_constructors;
    std::list<DDEServerConnection*> m_connections;
    std::unique_ptr<Listener> m_listener;
};

// Opens connections to the services of other processes.
class WXQZ_API DDEClient : public wxClient {
public:
    // Every wait of the connections it opens ends by this time at the latest.
    void SetDeadline(std::chrono::steady_clock::time_point deadline) { m_deadline = deadline; }

    // `server` is the path of the service's socket.
    wxConnectionBase* MakeConnection(const wxString& host, const wxString& server, const wxString& topic) override;
    wxConnectionBase* OnMakeConnection() override;

private:
    std::chrono::steady_clock::time_point m_deadline;
};

// The client side of one connection; no wait of it outlasts its deadline.
class WXQZ_API DDEConnection : public wxConnection {
public:
    DDEConnection();
    ~DDEConnection() override;

    bool OnDisconnect() override;
    const void* Request(const wxString& item, size_t* size = nullptr, wxIPCFormat format = wxIPC_TEXT) override;
    bool StartAdvise(const wxString& item) override;
    bool StopAdvise(const wxString& item) override;
    bool Disconnect() override;

    // Takes over the socket of a connection just opened.
    void Attach(std::unique_ptr<DDEClientSocket> socket);
    void SetDeadline(std::chrono::steady_clock::time_point deadline) { m_deadline = deadline; }
    DDEClientSocket& GetSocket() { return *m_socket; }

protected:
    bool DoExecute(const void* data, size_t size, wxIPCFormat format) override;
    bool DoPoke(const wxString& item, const void* data, size_t size, wxIPCFormat format) override;
    bool DoAdvise(const wxString& item, const void* data, size_t size, wxIPCFormat format) override;

private:
    std::unique_ptr<DDEClientSocket> m_socket;
    std::chrono::steady_clock::time_point m_deadline;
};

// What became of a command string sent to another process.
struct WXQZ_API DDEAnswer {
    enum Status {
        DONE, // every command was carried out
        DELIVERED, // it arrived, and the service ended before it told more
        REFUSED, // not carried out, or not all of it: `why` says why
        PENDING, // the service has queued it, but not carried it out by the end of the time given
        UNREACHED // no connection could be had, or the command did not arrive
    };
    Status status = UNREACHED;
    wxString why;

    // Whether the command counts as delivered: the service has it, whether carried out
    // or still queued.
    bool Arrived() const { return status == DONE || status == DELIVERED || status == PENDING; }
};

// The program's remote control: it serves one service whose commands become
// DDE_Events on this handler, runs command strings as if received, and sends command
// strings to the services of other processes.
//
// Commands are delivered one per turn of the event loop, in order, and never while a
// modal dialog or message box is open or a Hold lives: those wait until it has closed
// or the last hold has ended.
class WXQZ_API DDEManager : public wxEvtHandler, public Manager<DDEManager> {
public:
    // Holds the delivery of commands while it lives, for code that runs a loop of events
    // of its own, such as a drag and drop, during which a command must not change what
    // the loop works on. Holds nest.
    class WXQZ_API Hold {
    public:
        explicit Hold(DDEManager& manager);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        DDEManager& m_manager;
    };

    struct tDDE {
        wxString host;
        wxString service;
        wxString topic;
        DDEClient* client = nullptr;
        DDEConnection* connection = nullptr;
    };
    WX_DECLARE_STRING_HASH_MAP(tDDE, DDEList);

    DDEManager();
    ~DDEManager() override;
    DDEManager(const DDEManager&) = delete;
    DDEManager& operator=(const DDEManager&) = delete;

    // Serves `service` (default: the application name) with the topic; false, with
    // the "cannot be installed" error, when another process serves it already or the
    // socket cannot be set up; false without a message when a server exists already or
    // the service is empty.
    bool CreateServer(const wxString& topic);
    bool CreateServer(const wxString& service, const wxString& topic);
    bool RegisterServerTopic(const wxString& topic, DDEServerConnectionConstructor* constructor);

    // Runs the command string as if received from this process; the commands follow on
    // later turns of the event loop.
    bool ServerExecute(const wchar_t* text);
    void OnServerExecute(DDE_Event& event);
    // Carries out the waiting commands now, one after another, unless they are held: for
    // a start that runs its commands without an event loop.
    void DeliverWaiting();

    // The open connection to the service of host, made (and with `launch` the host
    // program started and waited for) when there is none; null when none can be made.
    wxConnectionBase* GetConnection(const wxString& host, const wxString& service, const wxString& topic, bool launch);
    // Sends the command string and waits until the service has carried it out, all
    // within `timeoutMs` (the opening of the connection included); what became of it.
    DDEAnswer Send(const wxString& host, const wxString& service, const wxString& topic, const wxString& command,
        bool launch, long timeoutMs);
    // Send within the settings' time-out; true when the command counts as delivered.
    bool Execute(const wxString& host, const wxString& service, const wxString& topic, const wxString& command, bool launch);
    void DeleteConnection(const wxString& host, const wxString& service, const wxString& topic);
    void DeleteConnection(wxConnectionBase* connection);
    void Clear();

    // The folder, private to the user, that holds the socket of `service`, ending with
    // '/'; made when it is missing. Empty when the service names no folder or the folder
    // is not the user's alone.
    static wxString PrivateFolder(const wxString& service);

    static constexpr long DEFAULT_TIMEOUT_MS = 10000;
    static constexpr long MAX_TIMEOUT_MS = 300000;

    // The time-out of every wait of the remote control: "/DDE/timeout" of the settings,
    // in milliseconds, 10 s when it is not set or below 1 ms, and at most 5 minutes. A
    // value out of range is told once as a warning naming the setting.
    static long TimeoutMs();
    // The same from settings that are not the process's own.
    static long TimeoutMs(const AParamSource& settings);

    const wxString& GetService() const { return m_service; }
    const wxString& GetTopic() const { return m_topic; }

private:
    class ModalWatch;
    friend class DefaultDDEServerConnection;

    // Queues the commands of the text; for a remote text, what becomes of them.
    std::shared_ptr<DDEOutcome> Post(const wxString& text, bool remote);
    bool IsHeld() const;
    // Brings the waiting commands back to delivery unless they are still held.
    void Resume();
    // One command a turn of the event loop, so that the window answers between the
    // commands of a long command string.
    void OnIdle(wxIdleEvent& event);
    void DeliverNext();
    // The record of the three texts, made when missing.
    tDDE& Record(const wxString& host, const wxString& service, const wxString& topic);
    wxConnectionBase* Connect(tDDE& record, bool launch, std::chrono::steady_clock::time_point deadline);
    bool StartHost(tDDE& record);

    wxString m_service;
    wxString m_topic;
    DDEServer* m_server = nullptr;
    DDEList m_connections;
    std::deque<std::unique_ptr<DDE_Event>> m_queue;
    std::unique_ptr<ModalWatch> m_modal;
    int m_holds = 0;
    // The application whose idle turns deliver the commands.
    wxAppConsole* m_app = nullptr;
};

} // namespace wxQZ

WXQZ_DECLARE_SINGLETON(WXQZ_API, wxQZ::DDEManager)
