/*
 * Stages output in a uniquely named sibling of the target: the constructor creates it, Write
 * appends, Commit publishes it, and the destructor discards uncommitted data.
 */
#include "AtomicOutput.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace wxgChart {

AtomicOutput::AtomicOutput(const std::string& path)
    : m_path(path)
{
    static std::atomic<unsigned> counter { 0 };
    // Only a name collision (EEXIST) leads to another try with the next counter value; other open
    // errors leave m_file null.
    for (int attempt = 0; attempt < 100 && !m_file; ++attempt) {
        m_temp = path + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        int fd = ::open(m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            break;
        }
        m_file = ::fdopen(fd, "wb");
        if (!m_file) {
            ::close(fd);
            ::unlink(m_temp.c_str());
        }
    }
}

AtomicOutput::~AtomicOutput()
{
    if (m_file) {
        std::fclose(m_file);
        ::unlink(m_temp.c_str());
    }
}

bool AtomicOutput::Write(const void* data, size_t size)
{
    return m_file && std::fwrite(data, 1, size, m_file) == size;
}

bool AtomicOutput::Commit()
{
    if (!m_file)
        return false;
    // Syncing before the rename keeps a crash from leaving the target name on incomplete data.
    bool ok = std::fflush(m_file) == 0 && !std::ferror(m_file) && ::fsync(fileno(m_file)) == 0;
    // fclose stands first so the stream is closed even when ok is already false.
    ok = (std::fclose(m_file) == 0) && ok;
    m_file = nullptr;
    if (ok && std::rename(m_temp.c_str(), m_path.c_str()) == 0)
        return true;
    ::unlink(m_temp.c_str());
    return false;
}

} // namespace wxgChart
