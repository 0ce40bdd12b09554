#pragma once

// The cases every library that saves files through the project's atomic writer must
// pass with its own saving code. A library instantiates them with a saver:
//
//   struct MySaver {
//       static constexpr const char* FileName = "saved.xml"; // a name the library saves under
//       // Saves at least `size` bytes of its own content to `path` the way the library
//       // saves; true when it reported success. `message` gets the failure report the
//       // library gives its user (left empty by a library that gives none).
//       static bool Save(const std::string& path, std::size_t size, std::string& message);
//   };
//   INSTANTIATE_TYPED_TEST_SUITE_P(MyLibrary, AtomicSave, ::testing::Types<MySaver>);

#include "rtest/TestHome.h"

#include <csignal>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rtest {

// The names in a folder, "." and ".." left out.
inline std::set<std::string> FolderEntries(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

inline struct stat StatOf(const std::string& path)
{
    struct stat info { };
    ::lstat(path.c_str(), &info);
    return info;
}

template<class Saver>
class AtomicSave : public ::testing::Test {
protected:
    // What a full disk did to a save of `size` bytes over `file`, the old content of
    // `old`: empty when the save failed with the system's reason, left the old file
    // intact and nothing beside it.
    static std::string FullDiskFindings(const std::string& file, const std::string& old, const char* reason)
    {
        std::string message;
        if (Saver::Save(file, 256 * 1024, message))
            return "the save reported success";
        std::string findings;
        if (ReadFile(file) != old)
            findings += "the old file changed; ";
        const std::string folder = file.substr(0, file.rfind('/'));
        if (FolderEntries(folder).size() != 1)
            findings += "files were left beside it; ";
        if (!message.empty() && message.find(reason) == std::string::npos)
            findings += "the message '" + message + "' does not give the reason; ";
        return findings;
    }

    const std::string folder = MakeTempDir("atomic");
    const std::string name = Saver::FileName;
    const std::string file = folder + "/" + name;
};

TYPED_TEST_SUITE_P(AtomicSave);

TYPED_TEST_P(AtomicSave, NewFileIsCompleteAndAlone)
{
    std::string message;
    ASSERT_TRUE(TypeParam::Save(this->file, 1000, message)) << message;
    EXPECT_GE(ReadFile(this->file).size(), 1000u);
    EXPECT_EQ(FolderEntries(this->folder), std::set<std::string> { this->name });
}

TYPED_TEST_P(AtomicSave, ReplacedFileKeepsItsPermissions)
{
    ASSERT_TRUE(WriteFile(this->file, "old"));
    ASSERT_EQ(::chmod(this->file.c_str(), 0600), 0);
    std::string message;
    ASSERT_TRUE(TypeParam::Save(this->file, 1000, message)) << message;
    EXPECT_NE(ReadFile(this->file), "old");
    EXPECT_EQ(StatOf(this->file).st_mode & 07777, 0600u);
}

TYPED_TEST_P(AtomicSave, SymbolicLinkIsFollowedAndStays)
{
    const std::string real = MakeTempDir("atomic-real") + "/real." + this->name;
    ASSERT_TRUE(WriteFile(real, "old"));
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // A relative link, as users make them.
    ASSERT_EQ(::symlink(("../" + real.substr(real.rfind('/', real.rfind('/') - 1) + 1)).c_str(),
                  this->file.c_str()),
        0);
    std::string message;
    ASSERT_TRUE(TypeParam::Save(this->file, 1000, message)) << message;
    EXPECT_TRUE(S_ISLNK(StatOf(this->file).st_mode)) << "the link stays a link";
    EXPECT_GE(ReadFile(real).size(), 1000u) << "the file it points to has the new content";
    EXPECT_EQ(StatOf(real).st_mode & 07777, 0640u);
    EXPECT_EQ(FolderEntries(real.substr(0, real.rfind('/'))), std::set<std::string> { "real." + this->name });
}

TYPED_TEST_P(AtomicSave, HardLinksKeepSharingTheContent)
{
    const std::string other = this->folder + "/other.name";
    ASSERT_TRUE(WriteFile(this->file, "old"));
    ASSERT_EQ(::link(this->file.c_str(), other.c_str()), 0);
    std::string message;
    ASSERT_TRUE(TypeParam::Save(this->file, 1000, message)) << message;
    EXPECT_GE(ReadFile(this->file).size(), 1000u);
    EXPECT_EQ(ReadFile(other), ReadFile(this->file));
    EXPECT_EQ(StatOf(other).st_ino, StatOf(this->file).st_ino);
    EXPECT_EQ(FolderEntries(this->folder), (std::set<std::string> { "other.name", this->name }));
}

TYPED_TEST_P(AtomicSave, ReadOnlyFileIsRefusedAndKept)
{
    // Judged by the permission bits, so the file is refused to the superuser as well.
    ASSERT_TRUE(WriteFile(this->file, "old"));
    ASSERT_EQ(::chmod(this->file.c_str(), 0444), 0);
    std::string message;
    EXPECT_FALSE(TypeParam::Save(this->file, 1000, message));
    EXPECT_TRUE(ReadFile(this->file) == "old") << "the old file changed";
    EXPECT_EQ(FolderEntries(this->folder), std::set<std::string> { this->name });
    if (!message.empty()) {
        EXPECT_NE(message.find("read-only"), std::string::npos) << message;
    }
}

TYPED_TEST_P(AtomicSave, FullDiskKeepsTheOldFileAndSaysWhy)
{
    const std::string old = "old content";
    // A small file system of its own where this process may mount one, in a child
    // process with a mount namespace of its own.
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string findings = "no mount";
        if (::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
            && ::mount("tmpfs", this->folder.c_str(), "tmpfs", 0, "size=64k") == 0) {
            findings = WriteFile(this->file, old)
                ? TestFixture::FullDiskFindings(this->file, old, "No space left on device")
                : "the old file could not be written";
        }
        if (::write(pipeEnds[1], findings.data(), findings.size()) < 0)
            _exit(2);
        _exit(0);
    }
    ::close(pipeEnds[1]);
    std::string findings;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        findings.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (findings != "no mount") {
        EXPECT_EQ(findings, "") << "on a full tmpfs";
        return;
    }
    // Else a file size limit makes every write beyond the first few kilobytes fail.
    ASSERT_TRUE(WriteFile(this->file, old));
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous {};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    findings = TestFixture::FullDiskFindings(this->file, old, "File too large");
    ::setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_EQ(findings, "") << "with a file size limit";
}

TYPED_TEST_P(AtomicSave, TemporaryFilesOfWritersThatAreGoneAreRemoved)
{
    // A process that is gone: a child that ended and was reaped.
    const pid_t child = ::fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const std::string stale = ".other.name." + std::to_string(child) + ".3.saving";
    const std::string live = "." + this->name + "." + std::to_string(::getppid()) + ".3.saving";
    const std::string lookalike = "." + this->name + "." + std::to_string(child) + ".3.saving.keep";
    for (const std::string& name : { stale, live, lookalike })
        ASSERT_TRUE(WriteFile(this->folder + "/" + name, "left over"));
    std::string message;
    ASSERT_TRUE(TypeParam::Save(this->file, 1000, message)) << message;
    EXPECT_EQ(FolderEntries(this->folder), (std::set<std::string> { lookalike, live, this->name }));
}

REGISTER_TYPED_TEST_SUITE_P(AtomicSave, NewFileIsCompleteAndAlone, ReplacedFileKeepsItsPermissions,
    SymbolicLinkIsFollowedAndStays, HardLinksKeepSharingTheContent, ReadOnlyFileIsRefusedAndKept,
    FullDiskKeepsTheOldFileAndSaysWhy, TemporaryFilesOfWritersThatAreGoneAreRemoved);

} // namespace rtest
