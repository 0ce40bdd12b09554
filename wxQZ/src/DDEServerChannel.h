#pragma once

#include "DDEWire.h"
#include "wxQZ/DDEManager.h"

#include <list>
#include <memory>
#include <string>
#include <wx/event.h>
#include <wx/timer.h>

class wxEventLoopSource;

namespace wxQZ {

// The server's end of the control channel: the listening socket and the connections it
// accepted, watched by the event loop of the GUI thread. Nothing here waits: bytes are
// read as they arrive, every message is handed to the server's conversations at once,
// and answers are short.
class DDEServer::Channel : public wxEvtHandler {
public:
    explicit Channel(DDEServer& server);
    ~Channel() override;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    bool Listen(const std::string& socketPath);

    // Ends the conversation's connection, telling the client.
    void Close(DDEServerConnection* conversation);
    // The conversation is gone: its connection ends too.
    void Forget(DDEServerConnection* conversation);

private:
    struct Peer;
    class Watch;

    void Accept();
    void Read(Peer& peer);
    // Hands one message on; false when the connection ends with it.
    bool Handle(Peer& peer, const DDEWire::Message& message);
    bool Send(Peer& peer, const std::string& bytes);
    // Marks the connection for closing; it is closed on a later turn of the event loop,
    // never inside the loop's call for its socket.
    void End(Peer& peer);
    void Reap();
    void OnTimer(wxTimerEvent& event);
    void Schedule();
    std::size_t Waiting() const;

    DDEServer& m_server;
    int m_listener = -1;
    std::unique_ptr<Watch> m_listenerWatch;
    std::string m_path;
    unsigned long long m_inode = 0;
    std::list<std::unique_ptr<Peer>> m_peers;
    wxTimer m_timer;
    bool m_refusing = false;
    bool m_reapPending = false;
};

} // namespace wxQZ
