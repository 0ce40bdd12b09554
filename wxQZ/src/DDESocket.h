#pragma once

#include <string>

namespace wxQZ {

// Where the control channel of a service lives and who may use it. The channel is a
// Unix-domain socket in a folder that only the user can enter:
// $XDG_RUNTIME_DIR/<service>/ (else the same below the user's cache folder).

// The socket of `service`; empty when the name cannot name a folder (empty, "." or
// "..", a '/' in it) or the path would be too long for a socket.
std::string DDESocketPath(const std::string& service);

// Makes the socket's folder (mode 0700) when it is missing. False with the reason when
// it is no folder, belongs to somebody else or others may enter it.
bool MakePrivateSocketFolder(const std::string& socketPath, std::string& reason);

// Whether a server accepts connections on the socket.
bool DDEServerAnswers(const std::string& socketPath);

// Whether the process at the other end of the connected socket runs as this user.
bool DDEPeerIsUser(int socket);

} // namespace wxQZ
