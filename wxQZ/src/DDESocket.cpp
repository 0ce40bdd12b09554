/*
 * Settles where a service's control socket lives, prepares its private folder and checks who is at
 * the other end. DDESocketPath puts the socket directly in the service's folder, and
 * MakePrivateSocketFolder relies on that shape to find the folder again. The functions share no
 * state; a failure shows only in the returned value or the reason.
 */
#include "DDESocket.h"

#include "UserFolders.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace wxQZ {

namespace {

// Closes the descriptor it holds.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor twice, the second time perhaps after its number went
    // to another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

} // namespace

std::string DDESocketPath(const std::string& service)
{
    if (service.empty() || service == "." || service == ".." || service.find('/') != std::string::npos
        || service.find('\0') != std::string::npos)
        return {};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // A relative runtime folder is passed over, as its meaning would change with the working
    // directory.
    std::string base = runtime && *runtime == '/' ? std::string(runtime) : XdgFolder("XDG_CACHE_HOME", ".cache");
    if (base.empty())
        return {};
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string path = base + "/" + service + "/control.socket";
    // The array must also hold the ending zero: with its 108 bytes on Linux, 107 characters still
    // fit.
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
    // lstat looks at a link itself, so a link in the folder's place is refused even when it leads
    // to a folder.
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

bool DDEServerAnswers(const std::string& socketPath)
{
    sockaddr_un address {};
    if (socketPath.size() >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // The probe's connection closes on return, so a listening server sees a client that sends
    // nothing.
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    return socket.get() >= 0
        && ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

bool DDEPeerIsUser(int socket)
{
    ucred peer {};
    socklen_t size = sizeof(peer);
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

} // namespace wxQZ
