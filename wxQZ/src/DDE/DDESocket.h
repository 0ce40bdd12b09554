#pragma once

#include <chrono>
#include <string>

struct sockaddr_un;

namespace wxQZ {

// Where the socket of a service lives and who may use it. Each connection is a
// Unix-domain socket connection to a socket in a folder that only the user can enter:
// $XDG_RUNTIME_DIR/<service>/ (else the same below the user's cache folder).

// Owns a descriptor and closes it.
class Descriptor {
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept
        : m_fd(other.m_fd)
    {
        other.m_fd = -1;
    }
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Closes the one it holds and takes `fd`.
    void Reset(int fd = -1);

private:
    int m_fd;
};

// The address of the socket at `path`; false when the path is too long for one.
bool SocketAddress(const std::string& path, sockaddr_un& address);

// The socket of `service`; empty when the name cannot name a folder (empty, "." or
// "..", a '/' in it) or the path would be too long for a socket.
std::string DDESocketPath(const std::string& service);

// Makes the socket's folder (mode 0700) when it is missing. False with the reason when
// it is no folder, belongs to somebody else or others may enter it.
bool MakePrivateSocketFolder(const std::string& socketPath, std::string& reason);

// The socket of `service` in its folder, made when missing; empty, with the reason, when
// the service names no socket or the folder is not the user's alone.
std::string DDEPrivateSocketPath(const std::string& service, std::string& reason);

// Whether a server accepts connections on the socket.
bool DDEServerAnswers(const std::string& socketPath);

// The moment `ms` milliseconds from now; the farthest moment the clock can tell when that
// lies beyond it, so that a long wait never wraps round into a deadline already past.
// A negative wait ends now.
std::chrono::steady_clock::time_point DDEDeadlineAfter(long ms);

// Whether the process at the other end of the connected socket runs as this user.
bool DDEOtherEndIsUser(int socket);

} // namespace wxQZ
