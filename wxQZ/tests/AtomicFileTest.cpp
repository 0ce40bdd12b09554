#include "wxQZ/AtomicFile.h"

#include "rtest/AtomicSaveCases.h"
#include "wxQZ/ParamSource/XMLParamSource.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bytes saved as they are, the failure in the writer's own words.
struct BytesSaver {
    static constexpr const char* FileName = "saved.bin";
    static bool Save(const std::string& path, std::size_t size, std::string& message)
    {
        const resonara::SaveResult saved
            = wxQZ::WriteFileAtomically(wxString::FromUTF8(path), std::string(size, 'x'));
        message = saved.Describe("'" + path + "'");
        return static_cast<bool>(saved);
    }
};

// The settings file, with the settings' messages.
struct SettingsSaver {
    static constexpr const char* FileName = "saved.config";
    static bool Save(const std::string& path, std::size_t size, std::string& message)
    {
        wxQZ::ConfigParamSource settings;
        settings.setString("/big/value", wxString('x', size));
        wxString error;
        const bool saved = settings.saveFile(wxString::FromUTF8(path), &error);
        message = error.utf8_string();
        return saved;
    }
};

TEST(AtomicFile, FailuresNameTheFileAndTheReason)
{
    const std::string folder = rtest::MakeTempDir("atomic-messages");
    struct Case {
        std::string path;
        std::string message;
    };
    // A named pipe stands for the devices too, which the superuser's save would replace.
    const std::string pipe = folder + "/pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const Case cases[] = {
        { folder + "/missing/file", "unable to open file 'F' for writing: No such file or directory" },
        { folder, "unable to open file 'F' for writing: Is a directory" },
        { pipe, "unable to open file 'F' for writing: Not a regular file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const resonara::SaveResult saved = wxQZ::WriteFileAtomically(wxString::FromUTF8(c.path), "x");
        EXPECT_EQ(saved.status, resonara::SaveResult::OpenFailed);
        EXPECT_EQ(saved.Describe("'F'"), c.message);
    }
    EXPECT_TRUE(S_ISFIFO(rtest::StatOf(pipe).st_mode));
    ASSERT_TRUE(rtest::WriteFile(folder + "/locked", "old"));
    ASSERT_EQ(::chmod((folder + "/locked").c_str(), 0400), 0);
    EXPECT_EQ(wxQZ::WriteFileAtomically(wxString::FromUTF8(folder + "/locked"), "x").Describe("'F'"),
        "file 'F' is read-only; it was not replaced");
}

// A new file is put in place only under a name no file has: not over a file, not over a
// link that points nowhere, and not over a file that came while it was written. What is
// there stays as it was, and no temporary file is left beside it.
TEST(AtomicFile, ANewFileNeverTakesTheNameOfAnother)
{
    const std::string folder = rtest::MakeTempDir("atomic-new");
    const std::string free = folder + "/free.abcd";
    EXPECT_TRUE(resonara::AtomicFileWriter::WriteNewFile(free, "new"));
    EXPECT_EQ(rtest::ReadFile(free), "new");

    const std::string taken = folder + "/taken.abcd";
    ASSERT_TRUE(rtest::WriteFile(taken, "user's"));
    const std::string link = folder + "/link.abcd";
    ASSERT_EQ(::symlink((folder + "/nowhere").c_str(), link.c_str()), 0);
    for (const std::string& name : { taken, free, link }) {
        SCOPED_TRACE(name);
        const resonara::SaveResult saved = resonara::AtomicFileWriter::WriteNewFile(name, "copy");
        EXPECT_EQ(saved.status, resonara::SaveResult::Exists);
        EXPECT_EQ(saved.Describe("'F'"), "file 'F' exists; it was left alone");
    }
    EXPECT_EQ(rtest::ReadFile(taken), "user's");
    EXPECT_EQ(rtest::ReadFile(free), "new");

    const std::string late = folder + "/late.abcd";
    resonara::AtomicFileWriter writer(late, resonara::AtomicFileWriter::Mode::NewFile);
    writer.Write("copy", 4);
    ASSERT_TRUE(rtest::WriteFile(late, "came meanwhile"));
    EXPECT_EQ(writer.Commit().status, resonara::SaveResult::Exists);
    EXPECT_EQ(rtest::ReadFile(late), "came meanwhile");
    EXPECT_EQ(rtest::FolderEntries(folder),
        (std::set<std::string> { "free.abcd", "taken.abcd", "link.abcd", "late.abcd" }));
}

// Bytes written over, as a format completes its header once the rest is written, land where
// they were put: in what the writer still buffers and in what went to the disk, in a file of
// its own and in one with a further hard link. A range beyond what was written fails the
// save, and the old file stays.
TEST(AtomicFile, BytesWrittenOverLandWhereTheyWerePut)
{
    const std::string folder = rtest::MakeTempDir("atomic-over");
    const std::string head(100, 'h');
    const std::string body(70000, 'b'); // more than the writer buffers
    std::string expected = head + body + "tail";
    expected.replace(4, 2, "XY");
    expected.replace(100 + 69998, 4, "ZZZZ");
    for (const bool linked : { false, true }) {
        SCOPED_TRACE(linked ? "linked" : "alone");
        const std::string file = folder + (linked ? "/linked.tif" : "/alone.tif");
        ASSERT_TRUE(rtest::WriteFile(file, "old"));
        if (linked) {
            ASSERT_EQ(::link(file.c_str(), (file + ".link").c_str()), 0);
        }
        resonara::AtomicFileWriter writer(file);
        ASSERT_TRUE(writer.Write(head.data(), head.size()));
        ASSERT_TRUE(writer.Write(body.data(), body.size()));
        EXPECT_TRUE(writer.WriteAt(4, "XY", 2));
        EXPECT_TRUE(writer.WriteAt(100 + 69998, "ZZ", 2));
        ASSERT_TRUE(writer.Write("tail", 4));
        EXPECT_TRUE(writer.WriteAt(100 + 70000, "ZZ", 2));
        ASSERT_TRUE(writer.Commit());
        EXPECT_TRUE(rtest::ReadFile(file) == expected);
        if (linked) {
            EXPECT_TRUE(rtest::ReadFile(file + ".link") == expected);
        }
    }
    const std::string kept = folder + "/kept.tif";
    ASSERT_TRUE(rtest::WriteFile(kept, "old"));
    resonara::AtomicFileWriter writer(kept);
    ASSERT_TRUE(writer.Write("abc", 3));
    EXPECT_FALSE(writer.WriteAt(2, "xy", 2));
    EXPECT_EQ(writer.Commit().status, resonara::SaveResult::WriteFailed);
    EXPECT_EQ(rtest::ReadFile(kept), "old");
    EXPECT_EQ(rtest::FolderEntries(folder),
        (std::set<std::string> { "alone.tif", "linked.tif", "linked.tif.link", "kept.tif" }));
}

} // namespace

namespace rtest {
using FrameworkSavers = ::testing::Types<BytesSaver, SettingsSaver>;
INSTANTIATE_TYPED_TEST_SUITE_P(Framework, AtomicSave, FrameworkSavers);
} // namespace rtest
