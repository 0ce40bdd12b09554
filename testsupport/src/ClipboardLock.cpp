#include "rtest/ClipboardLock.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace rtest {

ClipboardLock::ClipboardLock()
{
    // One lock per display; the name keeps only the display's characters a file name allows.
    std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    for (char& c : display)
        if (c == '/')
            c = '_';
    const std::string path = "/tmp/rtest-clipboard-" + std::to_string(::getuid()) + "-" + display + ".lock";
    m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd >= 0)
        while (::flock(m_fd, LOCK_EX) != 0) { }
}

ClipboardLock::~ClipboardLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace rtest
