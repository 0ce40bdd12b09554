#pragma once

// Saving a file so that a crash, a killed process or a full disk never leaves it
// truncated. Header-only, so that every library of the project saves the same way
// without linking another of them.

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace resonara {

// How saving a file ended; `reason` is the system's description of what went wrong.
struct SaveResult {
    enum Status {
        Saved,
        ReadOnly, // the file exists and its owner may not write it: it was left alone
        OpenFailed, // nothing could be created in the file's folder
        WriteFailed, // writing, flushing or replacing failed; the old file is intact
        Exists // a new file was asked for, and a file has that name: it was left alone
    };
    Status status = Saved;
    std::string reason;

    explicit operator bool() const { return status == Saved; }

    // The failure in words, for the file as the message names it (quoted, say).
    std::string Describe(const std::string& file) const
    {
        switch (status) {
        case Saved:
            break;
        case ReadOnly:
            return "file " + file + " is read-only; it was not replaced";
        case OpenFailed:
            return "unable to open file " + file + " for writing: " + reason;
        case WriteFailed:
            return "unable to write file " + file + ": " + reason;
        case Exists:
            return "file " + file + " exists; it was left alone";
        }
        return std::string();
    }
};

// Writes a file under a temporary name in the folder of the file it replaces, flushes it
// to disk and renames it over that file, so readers see the old file or the new one,
// never a part:
// - a symbolic link is followed: the file it points to is replaced, the link stays;
// - the replaced file keeps its permissions (and, where allowed, its owner);
// - a file with further hard links is rewritten in place from the temporary file once
//   that is complete, so all its names keep sharing the new content (the space it needs
//   is reserved first, so a full disk is found before the old content is touched);
// - what is written goes to the disk as it comes: the writer holds no more of it than
//   its buffer, whatever the file's size;
// - a file without write permission for its owner is refused, as editors refuse it,
//   judged by its permission bits so the rule holds for every user;
// - a device, a pipe or a socket under the name is refused: renaming over it would replace
//   it with a file (the system's own devices, for the superuser);
// - temporary files that writers which are gone left in that folder are removed.
// Nothing is replaced unless Commit succeeds; a writer destroyed without it removes its
// temporary file. A writer of a new file replaces nothing: it puts its file in place only
// under a name that no file has, link or not, even one made while it wrote.
class AtomicFileWriter {
public:
    enum class Mode { Replace, NewFile };

    explicit AtomicFileWriter(const std::string& path, Mode mode = Mode::Replace)
        : m_mode(mode)
    {
        struct stat taken { };
        if (mode == Mode::NewFile && ::lstat(path.c_str(), &taken) == 0) {
            Fail(SaveResult::Exists, EEXIST);
            return;
        }
        m_target = ResolveLinks(path);
        const std::size_t slash = m_target.rfind('/');
        m_folder = slash == std::string::npos ? std::string(".") : m_target.substr(0, slash == 0 ? 1 : slash);
        const std::string name = slash == std::string::npos ? m_target : m_target.substr(slash + 1);
        if (name.empty()) {
            Fail(SaveResult::OpenFailed, m_target.empty() ? ENOENT : EISDIR);
            return;
        }
        struct stat old { };
        m_exists = ::stat(m_target.c_str(), &old) == 0;
        if (m_exists) {
            if (S_ISDIR(old.st_mode)) {
                Fail(SaveResult::OpenFailed, EISDIR);
                return;
            }
            // A device, a pipe or a socket is no file to replace: a file would take its place.
            if (!S_ISREG(old.st_mode)) {
                Fail(SaveResult::OpenFailed, "Not a regular file");
                return;
            }
            if (!(old.st_mode & S_IWUSR)) {
                Fail(SaveResult::ReadOnly, EACCES);
                return;
            }
            m_old = old;
        }
        RemoveStaleTemporaries(m_folder);
        if (m_exists && S_ISREG(m_old.st_mode) && m_old.st_nlink > 1)
            OpenInPlace();
        if (m_result)
            OpenTemporary(name);
    }

    ~AtomicFileWriter()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (m_targetFd >= 0)
            ::close(m_targetFd);
        if (!m_temp.empty())
            ::unlink(m_temp.c_str());
    }

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // The outcome so far: a failure stays the first one met.
    const SaveResult& Result() const { return m_result; }
    // The file that is replaced: the path with its symbolic links followed.
    const std::string& Target() const { return m_target; }

    bool Write(const void* data, std::size_t size)
    {
        if (!m_result)
            return false;
        const char* p = static_cast<const char*>(data);
        while (size > 0) {
            if (m_used == sizeof m_buffer) {
                if (!WriteOut(m_fd, m_buffer, m_used))
                    return false;
                m_used = 0;
            }
            const std::size_t n = std::min(size, sizeof m_buffer - m_used);
            std::memcpy(m_buffer + m_used, p, n);
            m_used += n;
            p += n;
            size -= n;
        }
        return true;
    }

    // Writes over bytes written before, `offset` bytes from the start, for formats that
    // complete their header once the rest is written. A range beyond what was written
    // fails the save: the file would not hold what its writer meant.
    bool WriteAt(std::size_t offset, const void* data, std::size_t size)
    {
        if (!m_result || !WriteOut(m_fd, m_buffer, m_used))
            return false;
        m_used = 0;
        const off_t end = ::lseek(m_fd, 0, SEEK_CUR);
        if (end < 0 || offset > static_cast<std::size_t>(end)
            || size > static_cast<std::size_t>(end) - offset) {
            Fail(SaveResult::WriteFailed, end < 0 ? errno : EINVAL);
            return false;
        }
        return WriteOut(m_fd, static_cast<const char*>(data), size, static_cast<off_t>(offset));
    }

    // Writes what is buffered, flushes it to disk and puts the new content in place.
    SaveResult Commit()
    {
        if (m_result)
            WriteOut(m_fd, m_buffer, m_used);
        if (m_result && m_inPlace)
            RewriteInPlace();
        else if (m_result && ::fsync(m_fd) != 0)
            Fail(SaveResult::WriteFailed, errno);
        if (m_fd >= 0 && ::close(m_fd) != 0)
            Fail(SaveResult::WriteFailed, errno);
        m_fd = -1;
        if (m_targetFd >= 0 && ::close(m_targetFd) != 0)
            Fail(SaveResult::WriteFailed, errno);
        m_targetFd = -1;
        if (m_result && !m_inPlace) {
            int error = 0;
            if (m_mode == Mode::NewFile)
                error = MoveWithoutReplacing(m_temp, m_target);
            else if (::rename(m_temp.c_str(), m_target.c_str()) != 0)
                error = errno;
            if (error == 0) {
                m_temp.clear();
                SyncFolder();
            } else {
                Fail(error == EEXIST ? SaveResult::Exists : SaveResult::WriteFailed, error);
            }
        }
        if (!m_temp.empty()) {
            ::unlink(m_temp.c_str());
            m_temp.clear();
        }
        return m_result;
    }

    // The whole content at once.
    static SaveResult WriteFile(const std::string& path, const std::string& bytes)
    {
        AtomicFileWriter writer(path);
        writer.Write(bytes.data(), bytes.size());
        return writer.Commit();
    }

    // The whole content at once, as a new file (Mode::NewFile).
    static SaveResult WriteNewFile(const std::string& path, const std::string& bytes)
    {
        AtomicFileWriter writer(path, Mode::NewFile);
        writer.Write(bytes.data(), bytes.size());
        return writer.Commit();
    }

    // Gives the file `from` the name `to` only when no file has it: 0 when done, else the
    // system's error (EEXIST when the name is taken). A file system that cannot rename
    // without replacing gets a second name, which cannot replace one either, and the first
    // one is given up.
    static int MoveWithoutReplacing(const std::string& from, const std::string& to)
    {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        if (::link(from.c_str(), to.c_str()) != 0)
            return errno;
        ::unlink(from.c_str());
        return 0;
    }

    // Temporary files end in this, after the writer's process id and a count.
    static constexpr const char* Suffix = ".saving";

private:
    static constexpr int MaxLinks = 40;

    // The path with symbolic links followed to the file they finally name; a link
    // that points nowhere names the file it would create.
    static std::string ResolveLinks(std::string path)
    {
        for (int i = 0; i < MaxLinks; ++i) {
            struct stat info { };
            if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
                return path;
            char target[PATH_MAX];
            const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
            if (n <= 0)
                return path;
            std::string next(target, static_cast<std::size_t>(n));
            const std::size_t slash = path.rfind('/');
            if (next[0] != '/' && slash != std::string::npos)
                next = path.substr(0, slash + 1) + next;
            path = next;
        }
        return path;
    }

    // A temporary file's name: hidden, the target's name (cut so the whole stays within
    // the file system's limit), the writer's process id and a count.
    static std::string TemporaryName(const std::string& name, unsigned count)
    {
        const std::string tail = "." + std::to_string(::getpid()) + "." + std::to_string(count) + Suffix;
        const std::size_t room = NAME_MAX - 1 - tail.size();
        return "." + name.substr(0, room) + tail;
    }

    // The process id of a temporary file's writer, or 0 when the name is none of ours.
    static pid_t WriterOf(const char* name)
    {
        const std::size_t length = std::strlen(name);
        const std::size_t suffix = std::strlen(Suffix);
        if (name[0] != '.' || length <= suffix || std::strcmp(name + length - suffix, Suffix) != 0)
            return 0;
        // Backwards from the suffix: digits (the count), a dot, digits (the id), a dot.
        std::size_t end = length - suffix;
        std::size_t pos = end;
        auto digits = [&]() {
            const std::size_t last = pos;
            while (pos > 0 && name[pos - 1] >= '0' && name[pos - 1] <= '9')
                --pos;
            return pos < last && pos > 0 && name[pos - 1] == '.';
        };
        if (!digits())
            return 0;
        end = --pos;
        if (!digits())
            return 0;
        const std::string id(name + pos, end - pos);
        return id.size() < 10 ? static_cast<pid_t>(std::stol(id)) : 0;
    }

    // Removes the temporary files in the folder whose writers are gone: a save that was
    // killed leaves its file behind.
    static void RemoveStaleTemporaries(const std::string& folder)
    {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            return;
        while (const dirent* entry = ::readdir(dir)) {
            const pid_t writer = WriterOf(entry->d_name);
            if (writer <= 0 || writer == ::getpid() || ::kill(writer, 0) == 0 || errno != ESRCH)
                continue;
            struct stat info { };
            // Only files of this user: a shared folder holds other users' saves.
            if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0
                && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
                ::unlinkat(::dirfd(dir), entry->d_name, 0);
        }
        ::closedir(dir);
    }

    void OpenTemporary(const std::string& name)
    {
        static unsigned counter = 0;
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            const std::string temp
                = m_folder + "/" + TemporaryName(name, __atomic_fetch_add(&counter, 1, __ATOMIC_RELAXED));
            m_fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_fd >= 0)
                m_temp = temp;
            else if (errno != EEXIST)
                break;
        }
        if (m_fd < 0) {
            Fail(SaveResult::OpenFailed, errno);
            return;
        }
        if (m_exists) {
            // The owner first: changing it clears set-id bits that the mode then restores.
            if (::fchown(m_fd, m_old.st_uid, m_old.st_gid) != 0
                && ::fchown(m_fd, static_cast<uid_t>(-1), m_old.st_gid) != 0)
                errno = 0; // the new file stays the writer's own: another's cannot be given away
            ::fchmod(m_fd, m_old.st_mode & 07777);
        }
    }

    void OpenInPlace()
    {
        m_inPlace = true;
        m_targetFd = ::open(m_target.c_str(), O_WRONLY | O_CLOEXEC);
        if (m_targetFd < 0)
            Fail(SaveResult::OpenFailed, errno);
    }

    // Writes the bytes at the file's current position, or `at` bytes from its start when
    // given; false (and the failure noted) when not all of them could be written.
    bool WriteOut(int fd, const char* p, std::size_t size, off_t at = -1)
    {
        while (size > 0) {
            const ssize_t n = at < 0 ? ::write(fd, p, size) : ::pwrite(fd, p, size, at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                Fail(SaveResult::WriteFailed, n < 0 ? errno : ENOSPC);
                return false;
            }
            p += n;
            if (at >= 0)
                at += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    // A file with further hard links gets its new content in place, copied from the
    // temporary file once all of it is there. Growing it could fail half-way on a full
    // disk, so the space is reserved before the old content is touched.
    void RewriteInPlace()
    {
        const off_t size = ::lseek(m_fd, 0, SEEK_CUR);
        if (size < 0 || ::lseek(m_fd, 0, SEEK_SET) != 0) {
            Fail(SaveResult::WriteFailed, errno);
            return;
        }
        if (size > m_old.st_size) {
            const int error = ::posix_fallocate(m_targetFd, 0, size);
            if (error != 0 && error != EOPNOTSUPP && error != EINVAL) {
                Fail(SaveResult::WriteFailed, error);
                return;
            }
        }
        for (;;) {
            const ssize_t n = ::read(m_fd, m_buffer, sizeof m_buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                Fail(SaveResult::WriteFailed, errno);
                return;
            }
            if (n == 0 || !WriteOut(m_targetFd, m_buffer, static_cast<std::size_t>(n)))
                break;
        }
        if (m_result && ::ftruncate(m_targetFd, size) != 0)
            Fail(SaveResult::WriteFailed, errno);
        if (m_result && ::fsync(m_targetFd) != 0)
            Fail(SaveResult::WriteFailed, errno);
    }

    // Makes the rename itself durable.
    void SyncFolder() const
    {
        const int fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }

    void Fail(SaveResult::Status status, int error) { Fail(status, std::strerror(error)); }

    void Fail(SaveResult::Status status, const char* reason)
    {
        if (!m_result)
            return;
        m_result.status = status;
        m_result.reason = reason;
    }

    Mode m_mode;
    std::string m_target;
    std::string m_folder;
    std::string m_temp;
    struct stat m_old { };
    bool m_exists = false;
    bool m_inPlace = false;
    int m_fd = -1; // the temporary file
    int m_targetFd = -1; // the file rewritten in place
    SaveResult m_result;
    char m_buffer[65536];
    std::size_t m_used = 0;
};

} // namespace resonara
