/*
 * Checks that different spellings of one file's name normalize to a single path. Each test gets a
 * real folder tree with a symbolic link and works from inside dir/, so relative names, links and
 * letter case are resolved against the disk. The tables run once with case significant and once
 * without, and the last test puts CleanFileName to links that lead nowhere and to the file
 * system's root.
 */
#include "wxQZ/Documents/NormalizeFileName.h"

#include "rtest/TestHome.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <wx/filefn.h>

namespace fs = std::filesystem;

namespace {

// A small tree in a fresh folder, named by its real path (links resolved by the
// standard library, not by the code under test):
//   dir/file.mem, dir/$HOME.mem, dir/~notes.mem, dir/sub/, link -> dir
//   Alpha/Beta/File.TXT
class NormalizeFileName : public testing::Test {
protected:
    void SetUp() override
    {
        // The temporary folder may itself be reached through a link; without its real path the
        // expected names would not match the resolved ones.
        m_root = fs::canonical(rtest::MakeTempDir("normalize")).string();
        fs::create_directories(m_root + "/dir/sub");
        fs::create_directories(m_root + "/Alpha/Beta");
        for (const char* name :
            { "/dir/file.mem", "/dir/$HOME.mem", "/dir/~notes.mem", "/Alpha/Beta/File.TXT" })
            ASSERT_TRUE(rtest::WriteFile(m_root + name, "x"));
        fs::create_directory_symlink(m_root + "/dir", m_root + "/link");
        // The working directory belongs to the whole process, so it is kept here for TearDown to
        // put back.
        m_cwd = wxGetCwd();
        ASSERT_TRUE(wxSetWorkingDirectory(m_root + "/dir"));
    }
    void TearDown() override { wxSetWorkingDirectory(m_cwd); }

    std::string Normalized(const std::string& name, bool caseSensitive)
    {
        return wxQZ::NormalizeFileName_Traverse(wxString::FromUTF8(name), caseSensitive)
            .Normalize()
            .utf8_string();
    }

    std::string m_root;
    wxString m_cwd;
};

struct Case {
    const char* name; // relative names are taken in dir/; "@" stands for the tree's root
    const char* expected; // below the root
};

std::string Expand(const std::string& text, const std::string& root)
{
    // Searching backwards from position 0 looks at the first character alone, so an "@" further on
    // is left as it is. With the root /tmp/r, "@/link" becomes "/tmp/r/link".
    return text.rfind('@', 0) == 0 ? root + text.substr(1) : text;
}

} // namespace

TEST_F(NormalizeFileName, OneKeyPerFileWhereLetterCaseCounts)
{
    // "$HOME", "${HOME}" and "~" are ordinary characters in a name and must not be expanded.
    // Missing files are accepted: the link before missing.mem is still resolved, and
    // "missing/deeper/.." shrinks to "missing".
    const Case cases[] = {
        { "file.mem", "/dir/file.mem" },
        { "./sub/../file.mem", "/dir/file.mem" },
        { "@/dir/sub/./../file.mem", "/dir/file.mem" },
        { "@/link/file.mem", "/dir/file.mem" },
        // ".." after a link leaves the link's target, as the system resolves it.
        { "@/link/../dir/file.mem", "/dir/file.mem" },
        { "@/link", "/dir" },
        { "$HOME.mem", "/dir/$HOME.mem" },
        { "~notes.mem", "/dir/~notes.mem" },
        { "~/notes.mem", "/dir/~/notes.mem" },
        { "${HOME}/x.mem", "/dir/${HOME}/x.mem" },
        { "@/link/missing.mem", "/dir/missing.mem" },
        { "@/dir/missing/deeper/../x.mem", "/dir/missing/x.mem" },
        { "@/alpha/BETA/file.txt", "/alpha/BETA/file.txt" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Normalized(Expand(c.name, m_root), true), m_root + c.expected) << c.name;
}

TEST_F(NormalizeFileName, CaseInsensitiveRestoresTheCaseOnDiskForWhatExists)
{
    // In the last row x does not exist, but the ".." cancels it, so it does not stop file.txt from
    // getting its case from the disk.
    const Case cases[] = {
        { "@/alpha/BETA/file.txt", "/Alpha/Beta/File.TXT" },
        { "@/ALPHA/beta/FILE.TXT", "/Alpha/Beta/File.TXT" },
        // The first missing component and all after it keep the caller's case.
        { "@/alpha/beta/Other.Txt", "/Alpha/Beta/Other.Txt" },
        { "@/alpha/Missing/New.Txt", "/Alpha/Missing/New.Txt" },
        { "@/link/FILE.MEM", "/dir/file.mem" },
        { "../alpha/./beta/x/../file.txt", "/Alpha/Beta/File.TXT" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Normalized(Expand(c.name, m_root), false), m_root + c.expected) << c.name;
}

TEST_F(NormalizeFileName, CleaningSurvivesBrokenLinksAndTheRoot)
{
    // One link points to a missing target, the other to itself. Neither can be resolved, so both
    // keep their own names in the result.
    fs::create_symlink(m_root + "/nowhere", m_root + "/dangling");
    fs::create_symlink(m_root + "/loop", m_root + "/loop");
    EXPECT_EQ(wxQZ::CleanFileName(wxString::FromUTF8(m_root + "/dangling/x")).utf8_string(),
        m_root + "/dangling/x");
    EXPECT_EQ(wxQZ::CleanFileName(wxString::FromUTF8(m_root + "/loop")).utf8_string(), m_root + "/loop");
    EXPECT_EQ(wxQZ::CleanFileName("/"), "/");
    EXPECT_EQ(wxQZ::CleanFileName("/../.."), "/");
    EXPECT_EQ(wxQZ::CleanFileName(wxString::FromUTF8(m_root + "/dir/../../")).utf8_string(),
        fs::path(m_root).parent_path().string());
    // On some systems /usr is itself a link, so the expected value is resolved too.
    EXPECT_EQ(wxQZ::CleanFileName("//usr//"), wxString(fs::canonical("/usr").string()));
}
