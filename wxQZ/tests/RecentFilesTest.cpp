/*
 * Runs the list of recent files through a table of cases and a few single tests, on lists that
 * Make builds from a slot count and stored names. NamesOf reads the slots back from front to end,
 * with an empty name for a free one, so a single comparison covers order, gaps and length.
 */
#include "wxQZ/UI/RecentFiles.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using wxQZ::RecentFiles;
using Names = std::vector<std::string>;

Names NamesOf(const RecentFiles& files)
{
    Names names;
    for (const RecentFiles::File& f : files.Slots())
        names.push_back(f.name.utf8_string());
    return names;
}

RecentFiles Make(size_t slots, const Names& stored = {})
{
    std::vector<int> ids;
    // The ids count up from 100: three slots get 100, 101 and 102, which leaves 999 as an id
    // without a slot.
    for (size_t i = 0; i < slots; ++i)
        ids.push_back(100 + static_cast<int>(i));
    std::vector<wxString> names;
    for (const std::string& n : stored)
        names.push_back(wxString::FromUTF8(n));
    return RecentFiles(ids, names);
}

// `slotsAfter` names the free slots too, so it has as many entries as `slots` says.
struct AddCase {
    const char* name;
    size_t slots;
    Names stored;
    Names added;
    Names slotsAfter;
};

class RecentFilesAdd : public testing::TestWithParam<AddCase> { };

TEST_P(RecentFilesAdd, GivesSlots)
{
    RecentFiles files = Make(GetParam().slots, GetParam().stored);
    for (const std::string& file : GetParam().added)
        files.Add(wxString::FromUTF8(file));
    EXPECT_EQ(NamesOf(files), GetParam().slotsAfter);
}

// In StoredBeyondTheSlotsIsDropped two slots keep a and b of the stored names; adding d then
// pushes out b and leaves d, a. In OldestBroughtBackInAFullList the slots read c, b, a, and adding
// a only moves it, so nothing is lost. The names become part of the test names and must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, RecentFilesAdd,
    testing::Values(AddCase { "NewestFirst", 3, {}, { "a", "b" }, { "b", "a", "" } },
        AddCase { "SameFileTwiceKeepsOne", 3, {}, { "a", "b", "a" }, { "a", "b", "" } },
        AddCase { "LetterCaseMakesAnotherFile", 3, {}, { "A.abcd", "a.abcd" }, { "a.abcd", "A.abcd", "" } },
        AddCase { "FullListDropsTheOldest", 3, {}, { "a", "b", "c", "d" }, { "d", "c", "b" } },
        AddCase { "OldestBroughtBackInAFullList", 3, {}, { "a", "b", "c", "a" }, { "a", "c", "b" } },
        AddCase { "EmptyNameChangesNothing", 2, { "a" }, { "" }, { "a", "" } },
        AddCase { "NoSlotsNothingToRecord", 0, {}, { "a" }, {} },
        AddCase { "StoredGapsClose", 4, { "", "a", "", "b" }, {}, { "a", "b", "", "" } },
        AddCase { "StoredBeyondTheSlotsIsDropped", 2, { "a", "b", "c" }, { "d" }, { "d", "a" } },
        AddCase { "AddAfterGapsFillsTheFront", 4, { "", "a", "", "b" }, { "c" }, { "c", "a", "b", "" } }),
    [](const testing::TestParamInfo<AddCase>& info) { return std::string(info.param.name); });

TEST(RecentFilesTest, IdsStayWithTheirFiles)
{
    RecentFiles files = Make(3);
    files.Add("a");
    files.Add("b");
    // Adding a and then b leaves the slots as b, a, free, so slot 1 holds a.
    const int idOfA = files.Slots()[1].id;
    EXPECT_EQ(files.FileOf(idOfA), "a");
    files.Add("a");
    EXPECT_EQ(files.Slots()[0].id, idOfA);
    EXPECT_EQ(files.FileOf(idOfA), "a");
    EXPECT_EQ(files.FileOf(999), "");
    // A free slot's id names no file.
    EXPECT_EQ(files.FileOf(files.Slots()[2].id), "");
}

TEST(RecentFilesTest, MoveToFrontShiftsTheOthersDown)
{
    RecentFiles files = Make(3, { "a", "b", "c" });
    files.MoveToFront(2);
    EXPECT_EQ(NamesOf(files), (Names { "c", "a", "b" }));
    files.MoveToFront(0);
    EXPECT_EQ(NamesOf(files), (Names { "c", "a", "b" }));
}

TEST(RecentFilesTest, StoredMaximumIsKeptWithinBounds)
{
    // Values below zero give 0 and a huge one is cut to 50, so a damaged setting can't ask for a
    // billion slots.
    EXPECT_EQ(RecentFiles::SlotCount(9), 9u);
    EXPECT_EQ(RecentFiles::SlotCount(0), 0u);
    EXPECT_EQ(RecentFiles::SlotCount(-5), 0u);
    EXPECT_EQ(RecentFiles::SlotCount(1000000000), 50u);
}

} // namespace
