/*
 * Serves execute and request messages from other processes and matches each new connection to the
 * constructor registered for its topic. The listener calls OnAcceptConnection for a client's first
 * message, then OnExecute and OnRequest on the connection it got back. An execute request leaves
 * its outcome on the connection, where a later request for "result" reads it. Server, listener and
 * connection point at one another, so whichever goes first has to be unhooked from the others.
 */
#include "DDELog.h"
#include "DDEOutcome.h"
#include "DDEServerListener.h"
#include "wxQZ/DDECommand.h"
#include "wxQZ/DDEManager.h"

#include <algorithm>
#include <cstring>

namespace wxQZ {

DDEServerConnection::DDEServerConnection() = default;

DDEServerConnection::~DDEServerConnection()
{
    // A connection the server still lists removes itself. Forget also clears the listener's
    // pointer, so that its Reap does not delete this object a second time.
    bool listed = false;
    if (m_server) {
        auto& connections = m_server->m_connections;
        const auto it = std::find(connections.begin(), connections.end(), this);
        listed = it != connections.end();
        if (listed)
            connections.erase(it);
        if (m_server->m_listener)
            m_server->m_listener->Forget(this);
    }
    if (!listed)
        DDELog(Log::WARNING, _("DDEServer: Disconnect unknown connection"));
    // The toolkit's connection would end a transport it never had.
    SetConnected(false);
}

// Tells the client and ends the socket but does not delete this object: the listener does that on
// a later turn, unless it is deleted before then.
bool DDEServerConnection::Disconnect()
{
    if (m_server && m_server->m_listener)
        m_server->m_listener->Close(this);
    SetConnected(false);
    return true;
}

bool DDEServerConnection::ReadRequest(const void* data, size_t size, wxIPCFormat format, wxString& text)
{
    if (!data)
        return false;
    if (format == wxIPC_TEXT || format == wxIPC_UTF8TEXT) {
        // The text must end with a null within `size`: "[a]" comes as 4 bytes and gives a length
        // of 3.
        const char* bytes = static_cast<const char*>(data);
        const void* end = std::memchr(bytes, 0, size);
        if (!end)
            return false;
        const size_t length = static_cast<const char*>(end) - bytes;
        text = wxString::FromUTF8(bytes, length);
        // FromUTF8 gives an empty string for malformed bytes, so empty text from a length above 0
        // is refused, while a lone null is a valid empty text.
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
    // Replaces the outcome of an earlier execute, so that "result" answers "0" with this reason
    // and not the old success.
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
    // Commands run here at once, so none is pending: the answer is "1" unless Fail is called. The
    // first failing command stops the rest.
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
        DDELog(Log::WARNING, list.warning);
        outcome->Fail(list.warning);
    }
    return true;
}

const void* DDEServerConnection::OnRequest(const wxString&, const wxString& item, size_t* size, wxIPCFormat)
{
    // The answer to the execute request before it, which the toolkit does not send back.
    if (item != "result")
        return nullptr;
    // Kept in a member because the caller sends from the returned pointer after this call. The
    // size counts the closing null, so "1" is 2 bytes.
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
    wxString text;
    if (!ReadCommands(data, size, format, text))
        return false;
    DDETrace("OnExecute", _("DDE raw execute: '%s'"), text);
    // Post only queues the commands, so "result" answers "pending" until the manager has delivered
    // them all.
    SetOutcome(Manager<DDEManager>::Get().Post(text, true));
    return true;
}

DDEServerConnectionConstructor::~DDEServerConnectionConstructor() = default;

DDEServer::DDEServer()
    : m_listener(std::make_unique<Listener>(*this))
{
}

DDEServer::~DDEServer()
{
    std::list<DDEServerConnection*> connections;
    // Emptying the member first keeps each connection's destructor from erasing from the list
    // being walked. The listener goes last, as Disconnect and the destructors still call it.
    connections.swap(m_connections);
    for (DDEServerConnection* connection : connections) {
        connection->Disconnect();
        delete connection;
    }
    for (auto& entry : m_constructors)
        delete entry.second;
    m_listener.reset();
}

bool DDEServer::Create(const wxString& socketPath)
{
    return m_listener->Listen(socketPath.utf8_string());
}

wxConnectionBase* DDEServer::OnAcceptConnection(const wxString& topic)
{
    DDETrace("OnAcceptConnection", _("DDE-Connection with topic '%s'"), topic);
    // An unknown topic leaves a null entry in the map, which RegisterConnection can still fill
    // later.
    DDEServerConnectionConstructor* constructor = m_constructors[topic];
    if (!constructor)
        return nullptr;
    DDEServerConnection* connection = constructor->CreateConnection();
    m_connections.push_back(connection);
    connection->m_server = this;
    return connection;
}

// Takes ownership of the constructor in every case: on false it is already deleted. The first
// registration of a topic stays.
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

} // namespace wxQZ
