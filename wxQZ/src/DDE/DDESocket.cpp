/*
 * Works out where a service's Unix-domain socket lives, prepares the folder around it and tests
 * sockets. DDEPrivateSocketPath joins the first two steps: DDESocketPath builds the path, then
 * MakePrivateSocketFolder creates and checks the folder, and an empty path stands for failure. A
 * path that passes DDESocketPath also fits SocketAddress, since both use the same bound.
 */
#include "DDESocket.h"

#include "UserFolders.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace wxQZ {

namespace {

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

} // namespace

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    // Without this check a self-move would close the descriptor in Reset and then lose its number.
    if (this != &other) {
        Reset(other.m_fd);
        other.m_fd = -1;
    }
    return *this;
}

void Descriptor::Reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

bool SocketAddress(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un {};
    // The closing zero needs room too: on Linux sun_path has 108 bytes, so the longest path is
    // 107.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

std::string DDESocketPath(const std::string& service)
{
    if (service.empty() || service == "." || service == ".." || service.find('/') != std::string::npos
        || service.find('\0') != std::string::npos)
        return {};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && *runtime == '/' ? std::string(runtime) : XdgFolder("XDG_CACHE_HOME", ".cache");
    if (base.empty())
        return {};
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string path = base + "/" + service + "/control.socket";
    if (path.size() >= sizeof(sockaddr_un::sun_path))
        return {};
    return path;
}

bool MakePrivateSocketFolder(const std::string& socketPath, std::string& reason)
{
    const std::string folder = FolderOf(socketPath);
    // A fresh home has no cache folder yet; without it the service could not be set up.
    MakePrivateFolders(FolderOf(folder));
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        reason = folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // lstat does not follow a symbolic link, so a link in the folder's place fails the S_ISDIR
    // test. A folder of mode 0750 fails the last test, as 0750 & 077 is 050.
    if (::lstat(folder.c_str(), &info) != 0) {
        reason = folder + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode))
        reason = folder + " is no folder";
    else if (info.st_uid != ::geteuid())
        reason = folder + " belongs to another user";
    else if ((info.st_mode & 077) != 0)
        reason = folder + " is open to other users";
    else
        return true;
    return false;
}

std::string DDEPrivateSocketPath(const std::string& service, std::string& reason)
{
    const std::string path = DDESocketPath(service);
    if (path.empty()) {
        reason = "no socket can be named after the service";
        return {};
    }
    return MakePrivateSocketFolder(path, reason) ? path : std::string();
}

bool DDEServerAnswers(const std::string& socketPath)
{
    sockaddr_un address;
    if (!SocketAddress(socketPath, address))
        return false;
    // A leftover socket file without a listener refuses the connection and counts as no answer.
    // The probe closes by itself on return.
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return socket.IsOpen()
        && ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

std::chrono::steady_clock::time_point DDEDeadlineAfter(long ms)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    // Compared before the addition, which could itself overflow. With ms = 250 the result is now +
    // 250 ms; -5 is raised to 0.
    const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - now);
    if (ms >= room.count())
        return Clock::time_point::max();
    return now + std::chrono::milliseconds(std::max(0L, ms));
}

bool DDEOtherEndIsUser(int socket)
{
    ucred other {};
    socklen_t size = sizeof(other);
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &other, &size) == 0 && other.uid == ::geteuid();
}

} // namespace wxQZ
