#pragma once

#include "DDESocket.h"
#include "DDEWire.h"
#include "wxQZ/DDEManager.h"

#include <chrono>
#include <list>
#include <memory>
#include <string>
#include <wx/event.h>
#include <wx/timer.h>

namespace wxQZ {

// The server's socket and the connections it accepted, watched by the event loop of
// the GUI thread. Nothing here waits: bytes are read as they arrive, every message is
// handed to the connection's server side at once, and answers are short.
class DDEServer::Listener : public wxEvtHandler {
public:
    explicit Listener(DDEServer& server);
    ~Listener() override;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    bool Listen(const std::string& socketPath);

    // Ends the connection, telling the client.
    void Close(DDEServerConnection* connection);
    // The server side of the connection is gone: its socket closes too.
    void Forget(DDEServerConnection* connection);

private:
    struct Accepted;
    class Watch;
    using Clock = std::chrono::steady_clock;

    void Accept();
    // Makes room for one more connection that waits for its first message; false when
    // there is none to make.
    bool MakeRoom();
    void Read(Accepted& accepted);
    // Hands one message on; false when the connection ends with it.
    bool Handle(Accepted& accepted, const DDEWire::Message& message);
    bool Send(Accepted& accepted, const std::string& bytes);
    // Marks the connection for closing; it is closed on a later turn of the event loop,
    // never inside the loop's call for its socket.
    void End(Accepted& accepted);
    void Reap();
    void OnTimer(wxTimerEvent& event);
    void Schedule();

    DDEServer& m_server;
    Descriptor m_socket;
    std::unique_ptr<Watch> m_watch;
    std::string m_path;
    unsigned long long m_inode = 0;
    // In the order they were accepted.
    std::list<std::unique_ptr<Accepted>> m_accepted;
    wxTimer m_timer;
    bool m_crowded = false;
    bool m_reapPending = false;
};

} // namespace wxQZ
