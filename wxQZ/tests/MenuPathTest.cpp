/*
 * Checks the text rules behind menu paths and specifications without building a menu. MenuKey
 * gives the form in which labels compare equal, MenuPath::Parse splits a path into segments, a
 * reference and a direction, and UIManager::ApplySpec turns tokens into calls on an Inserter. For
 * the last, StepRecorder takes the inserter's place and the tests compare its list of calls, order
 * and directions included.
 */
#include "wxQZ/UI/MenuPath.h"

#include "wxQZ/UI/Inserter.h"
#include "wxQZ/UI/UIManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using wxQZ::MenuPath;

TEST(MenuKeyTest, IgnoresCaseMnemonicsAndAccelerators)
{
    EXPECT_EQ(wxQZ::MenuKey("&View"), "VIEW");
    EXPECT_EQ(wxQZ::MenuKey("view"), "VIEW");
    // The mnemonic mark goes and so does everything from the tab on; a doubled "&&" stands for one
    // real ampersand and stays as "&".
    EXPECT_EQ(wxQZ::MenuKey("E&xit\tAlt-F4"), "EXIT");
    EXPECT_EQ(wxQZ::MenuKey("Fish && Chips"), "FISH & CHIPS");
    EXPECT_EQ(wxQZ::MenuKey(""), "");
}

// The direction is 1 after "@>", -1 after "@<" and 0 otherwise, even when no reference name
// follows.
struct PathCase {
    const char* path;
    std::vector<std::string> segments;
    const char* reference;
    int direction;
};

class MenuPathParse : public testing::TestWithParam<PathCase> { };

TEST_P(MenuPathParse, SplitsSegmentsAndReference)
{
    const PathCase& c = GetParam();
    const MenuPath parsed = MenuPath::Parse(wxString::FromUTF8(c.path));
    std::vector<std::string> segments;
    for (const wxString& s : parsed.segments)
        segments.push_back(s.utf8_string());
    EXPECT_EQ(segments, c.segments);
    EXPECT_EQ(parsed.reference.utf8_string(), c.reference);
    EXPECT_EQ(parsed.direction, c.direction);
}

// A trailing slash adds no segment, but a leading or doubled one gives an empty segment: "A//B"
// has three, "Main/" has one.
INSTANTIATE_TEST_SUITE_P(Paths, MenuPathParse,
    testing::Values(PathCase { "Main/View", { "Main", "View" }, "", 0 }, PathCase { "", {}, "", 0 },
        PathCase { "Main/", { "Main" }, "", 0 }, PathCase { "/Main", { "", "Main" }, "", 0 },
        PathCase { "A//B", { "A", "", "B" }, "", 0 },
        PathCase { "Main/File@>FileSave", { "Main", "File" }, "FileSave", 1 },
        PathCase { "Main/File@<FileSave", { "Main", "File" }, "FileSave", -1 },
        PathCase { "Main/File@FileSave", { "Main", "File" }, "FileSave", 0 },
        PathCase { "Main/File@<", { "Main", "File" }, "", -1 },
        PathCase { "Main/File@", { "Main", "File" }, "", 0 }, PathCase { "@X", {}, "X", 0 },
        // Only the first "@" separates; the rest belongs to the entry.
        PathCase { "A@B@C/D", { "A" }, "B@C/D", 0 }));

TEST(MenuPathTest, FirstSegmentLabelsAReference)
{
    EXPECT_EQ(wxQZ::FirstSegment("Recent/Files"), "Recent");
    EXPECT_EQ(wxQZ::FirstSegment("Recent"), "Recent");
    EXPECT_EQ(wxQZ::FirstSegment("/Files"), "");
}

// Writes every step it receives as a line, so a specification's token loop can be
// checked without a menu.
class StepRecorder : public wxQZ::Inserter {
public:
    void Select(const wxString& name) override { steps.push_back("select " + name.utf8_string()); }
    void Up() override { steps.push_back("up"); }
    bool Sub(const wxString& name, int direction) override
    {
        steps.push_back("sub '" + name.utf8_string() + "' " + std::to_string(direction));
        // Reports the sub-menu as entered, so the steps inside its brackets are recorded too.
        return true;
    }
    void Insert(const wxString& name, int direction) override
    {
        steps.push_back("insert '" + name.utf8_string() + "' " + std::to_string(direction));
    }
    void Delete() override { steps.push_back("delete"); }

    std::vector<std::string> steps;
};

struct SpecCase {
    const char* spec;
    int direction;
    std::vector<std::string> steps;
};

class ApplySpecSteps : public testing::TestWithParam<SpecCase> { };

TEST_P(ApplySpecSteps, TokensBecomeSteps)
{
    StepRecorder recorder;
    wxQZ::UIManager::ApplySpec(recorder, wxString::FromUTF8(GetParam().spec), GetParam().direction);
    EXPECT_EQ(recorder.steps, GetParam().steps);
}

// Single spaces separate tokens, so "A  B" holds an empty one between A and B. A token ending in
// "[" opens a sub-menu, and "]" closes one just when it stands alone: "a]b" and "]]" are plain
// entries. A bracket left open gives no "up". Entries with "|", "#" or "@" reach Insert unchanged.
INSTANTIATE_TEST_SUITE_P(Specs, ApplySpecSteps,
    testing::Values(SpecCase { "", 1, {} },
        // Only the first token goes before the reference; the rest follow it.
        SpecCase { "P Q R", -1, { "insert 'P' -1", "insert 'Q' 1", "insert 'R' 1" } },
        SpecCase { "P Q", 0, { "insert 'P' 0", "insert 'Q' 0" } },
        SpecCase { "Edit[ Copy ] Paste", 1, { "sub 'Edit' 1", "insert 'Copy' 1", "up", "insert 'Paste' 1" } },
        SpecCase { "A  B", 1, { "insert 'A' 1", "insert '' 1", "insert 'B' 1" } },
        SpecCase { "A ", 1, { "insert 'A' 1" } },
        SpecCase { "[ x ]", 1, { "sub '' 1", "insert 'x' 1", "up" } },
        SpecCase { "Tools [", 1, { "insert 'Tools' 1", "sub '' 1" } },
        SpecCase { "a]b ]]", 1, { "insert 'a]b' 1", "insert ']]' 1" } },
        SpecCase { "| #toolbars @Recent/Files", 1,
            { "insert '|' 1", "insert '#toolbars' 1", "insert '@Recent/Files' 1" } }));

} // namespace
