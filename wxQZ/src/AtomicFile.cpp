#include "wxQZ/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wxQZ {

namespace {

bool WriteAll(int fd, const std::string& bytes)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Fails with the system's text for errno.
bool Fail(std::string* reason)
{
    if (reason)
        *reason = std::strerror(errno);
    return false;
}

} // namespace

bool WriteFileAtomically(const wxString& fileName, const std::string& bytes, std::string* reason)
{
    if (fileName.empty()) {
        errno = ENOENT;
        return Fail(reason);
    }
    const std::string target = fileName.utf8_string();
    static std::atomic<unsigned> counter { 0 };
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return Fail(reason);
    }
    if (fd < 0)
        return Fail(reason);
    struct stat old { };
    if (::stat(target.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && std::rename(temp.c_str(), target.c_str()) == 0)
        return true;
    if (ok)
        error = errno;
    ::unlink(temp.c_str());
    errno = error;
    return Fail(reason);
}

} // namespace wxQZ
