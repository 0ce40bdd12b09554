/*
 * Runs the association of a file extension with this program against a temporary data and config
 * folder, and checks the files it leaves there. An association has two parts that must agree: the
 * default in mimeapps.list and the desktop file it names, whose Exec entry must start this
 * executable. The tests associate, alter one part by hand, and then ask IsAssociated or dissociate
 * again. Log messages are recorded, since some outcomes are reported there.
 */
#include "wxQZ/Plugins/FileExtensions.h"

#include "LogRecorder.h"
#include "wxQZ/Plugins/DesktopEntry.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <rtest/TestHome.h>
#include <string>
#include <vector>

using wxQZ::FileExtensions;

namespace {

namespace fs = std::filesystem;

std::string U8(const wxString& s)
{
    return std::string(s.utf8_str());
}

// A fresh pair of base folders per test, and what the association writes there.
class FileExtensionsTest : public ::testing::Test {
protected:
    // m_base is declared first because the other paths are built from it. Neither the data nor the
    // config folder is created here, so a test can tell whether the code under test made them.
    FileExtensionsTest()
        : m_base(rtest::MakeTempDir("assoc"))
        , m_root { wxString::FromUTF8(m_base + "/data"), wxString::FromUTF8(m_base + "/config") }
        , m_mime(U8(FileExtensions::MimeType("abcd")))
        , m_ours(U8(FileExtensions::DesktopId("abcd")))
    {
        m_log.Register();
    }

    std::string ListPath() const { return m_base + "/config/mimeapps.list"; }
    std::string DesktopPath() const { return m_base + "/data/applications/" + m_ours; }
    std::string List() const { return rtest::ReadFile(ListPath()); }
    void WriteList(const std::string& text) const
    {
        // Needed because a test may write the list before Associate has had a chance to create the
        // folder.
        fs::create_directories(m_base + "/config");
        ASSERT_TRUE(rtest::WriteFile(ListPath(), text));
    }
    std::string DefaultLine(const std::string& value) const { return m_mime + "=" + value + "\n"; }
    // Every file below the data folder, as paths relative to it.
    std::vector<std::string> DataFiles() const
    {
        std::vector<std::string> files;
        // With the error code, a missing data folder gives an empty list instead of an exception.
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(m_base + "/data", ec))
            files.push_back(fs::relative(e.path(), m_base + "/data").string());
        return files;
    }

    std::string m_base;
    FileExtensions::Root m_root;
    std::string m_mime;
    std::string m_ours;
    LogRecorder m_log;
};

// A user's file: comments, other groups and another program's default for our type.
std::string UserList(const std::string& ourLine)
{
    // Mixed line endings, spaces around one "=" and a last line without a newline are deliberate
    // details: comparing the whole text shows that nothing but our own line was touched.
    return "# keep me\n[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\r\n"
           "text/html = firefox.desktop;\r\n"
        + ourLine + "# and me\n[Removed Associations]\nimage/png=gimp.desktop;";
}

} // namespace

TEST_F(FileExtensionsTest, NamesFollowTheApplication)
{
    // The MIME type carries the application name in lower case, while the desktop id keeps its
    // capitals.
    EXPECT_EQ(m_mime, "application/x-wxqz_tests.abcd");
    EXPECT_EQ(m_ours, "wxQZ_tests.abcd.desktop");
}

TEST_F(FileExtensionsTest, AssociatesAndDissociatesWithoutPreviousDefault)
{
    ASSERT_FALSE(FileExtensions::IsAssociated(m_root, "abcd"));
    ASSERT_TRUE(FileExtensions::Associate(m_root, "abcd", "Resonara file"));
    EXPECT_TRUE(FileExtensions::IsAssociated(m_root, "abcd"));
    EXPECT_EQ(List(), "[Default Applications]\n" + DefaultLine(m_ours + ";"));
    const std::string entry = rtest::ReadFile(DesktopPath());
    EXPECT_NE(entry.find("\nMimeType=" + m_mime + ";\n"), std::string::npos) << entry;
    // There was no default before, so there is nothing to remember for Dissociate.
    EXPECT_EQ(entry.find("X-Replaced-Default"), std::string::npos) << entry;

    // The generated database maps "x.abcd" to our type.
    const std::string globs = rtest::ReadFile(m_base + "/data/mime/globs2");
    // Lines in globs2 have the form weight:type:pattern. The search starts at the first colon, so
    // the weight does not matter.
    EXPECT_NE(globs.find(":" + m_mime + ":*.abcd"), std::string::npos) << globs;

    ASSERT_TRUE(FileExtensions::Dissociate(m_root, "abcd"));
    EXPECT_FALSE(FileExtensions::IsAssociated(m_root, "abcd"));
    // The group header that Associate wrote goes too, not just the line below it.
    EXPECT_EQ(List(), "");
    EXPECT_FALSE(fs::exists(DesktopPath()));
    EXPECT_FALSE(fs::exists(m_base + "/data/mime/packages/wxQZ_tests.abcd.xml"));
    // Deleting the package file is not enough: the database has to be generated again for the type
    // to disappear from it.
    EXPECT_EQ(rtest::ReadFile(m_base + "/data/mime/globs2").find(m_mime), std::string::npos);
}

TEST_F(FileExtensionsTest, KeepsAndRestoresAnotherProgramsDefault)
{
    const std::string before = UserList(DefaultLine("other.desktop;"));
    WriteList(before);
    ASSERT_TRUE(FileExtensions::Associate(m_root, "abcd", "Resonara file"));
    EXPECT_EQ(List(), UserList(DefaultLine(m_ours + ";")));
    // Associating twice keeps the default the first time replaced.
    ASSERT_TRUE(FileExtensions::Associate(m_root, "abcd", "Resonara file"));
    EXPECT_TRUE(FileExtensions::IsAssociated(m_root, "abcd"));
    ASSERT_TRUE(FileExtensions::Dissociate(m_root, "abcd"));
    // If the second Associate had recorded the default it found, which was our own id, that id
    // would come back here instead of other.desktop.
    EXPECT_EQ(List(), before);
    EXPECT_FALSE(fs::exists(DesktopPath()));
    const auto texts = m_log.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(),
                  "restore previous registration for extension '.abcd' in '" + ListPath() + "'"),
        texts.end());
}

TEST_F(FileExtensionsTest, IsNotAssociatedWhenTheDefaultIsNotOurs)
{
    // Leaves a valid desktop file in place, so in the cases below the list alone decides the
    // answer.
    ASSERT_TRUE(FileExtensions::Associate(m_root, "abcd", "Resonara file"));
    const struct {
        const char* what;
        std::string list;
    } cases[] = {
        { "another default", "[Default Applications]\n" + DefaultLine("other.desktop;") },
        { "an empty default", "[Default Applications]\n" + DefaultLine("") },
        { "no default", "[Default Applications]\n" },
        { "our id only in another group", "[Added Associations]\n" + DefaultLine(m_ours + ";") },
        { "case differs", "[Default Applications]\n" + DefaultLine("WXQZ_TESTS.abcd.desktop;") },
    };
    for (const auto& c : cases) {
        WriteList(c.list);
        EXPECT_FALSE(FileExtensions::IsAssociated(m_root, "abcd")) << c.what;
    }
}

TEST_F(FileExtensionsTest, AnEntryOfAnotherExecutableIsNotOursAndIsRepaired)
{
    ASSERT_TRUE(FileExtensions::Associate(m_root, "abcd", "Resonara file"));
    // The list still names our desktop file, so the answer changes solely because Exec points to
    // another path.
    ASSERT_TRUE(rtest::WriteFile(DesktopPath(),
        "[Desktop Entry]\nType=Application\nExec=" + wxQZ::DesktopExecValue("/old/build/wxQZ_tests") + "\n"));
    EXPECT_FALSE(FileExtensions::IsAssociated(m_root, "abcd"));
    fs::remove(DesktopPath());
    EXPECT_FALSE(FileExtensions::IsAssociated(m_root, "abcd")) << "missing desktop file";
    // Associate has to write the desktop file again although the list already holds our id.
    ASSERT_TRUE(FileExtensions::Associate(m_root, "abcd", "Resonara file"));
    EXPECT_TRUE(FileExtensions::IsAssociated(m_root, "abcd"));
}

TEST_F(FileExtensionsTest, DissociateLeavesAnotherProgramsDefaultAlone)
{
    const std::string before = UserList(DefaultLine("other.desktop;"));
    WriteList(before);
    fs::create_directories(m_base + "/data/applications");
    // Our desktop file names a replaced default, but the current default belongs to another
    // program. Restoring evil.desktop would overwrite the user's later choice, so Dissociate
    // returns false and leaves both files as they are.
    ASSERT_TRUE(rtest::WriteFile(DesktopPath(), "[Desktop Entry]\nX-Replaced-Default=evil.desktop\n"));
    EXPECT_FALSE(FileExtensions::Dissociate(m_root, "abcd"));
    EXPECT_EQ(List(), before);
    EXPECT_TRUE(fs::exists(DesktopPath()));
}

TEST_F(FileExtensionsTest, AFailedWriteLeavesNothingBehind)
{
    // The config folder runs through a regular file: no one, not even root, can create it.
    ASSERT_TRUE(rtest::WriteFile(m_base + "/blocker", "x"));
    // The data folder can be written and the config folder cannot, so the association fails
    // halfway.
    const FileExtensions::Root root { m_root.data, wxString::FromUTF8(m_base + "/blocker/config") };
    EXPECT_FALSE(FileExtensions::Associate(root, "abcd", "Resonara file"));
    EXPECT_EQ(DataFiles(), std::vector<std::string>());
    // DataFiles is also empty for a folder without files, so this checks separately that the
    // folder itself is not left behind.
    EXPECT_FALSE(fs::exists(m_base + "/data"));
    // Must stop the test on failure, because back() on an empty vector is undefined.
    ASSERT_FALSE(m_log.messages.empty());
    EXPECT_EQ(m_log.messages.back().text, "unable to register file extension '.abcd'");
    EXPECT_EQ(m_log.messages.back().type, wxQZ::Log::ERROR);
}

TEST_F(FileExtensionsTest, AMissingHelperIsNamedAndTheFilesAreStillWritten)
{
    // Copied into a string because the pointer from getenv may become invalid once setenv changes
    // the variable.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The temporary folder holds no programs, so neither helper can be found.
    setenv("PATH", m_base.c_str(), 1);
    const bool done = FileExtensions::Associate(m_root, "abcd", "Resonara file");
    // Restored before the assertion, which would leave the test early and pass the changed PATH on
    // to later tests.
    setenv("PATH", path.c_str(), 1);
    ASSERT_TRUE(done);
    // The helpers refresh databases built from the written files; the association itself is read
    // from the list and the desktop file and holds without them.
    EXPECT_TRUE(FileExtensions::IsAssociated(m_root, "abcd"));
    const auto texts = m_log.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "helper program 'update-mime-database' not found"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "helper program 'update-desktop-database' not found"),
        texts.end());
}
