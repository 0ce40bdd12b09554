/*
 * Builds small zip archives in memory, writes them to a temporary folder and checks which pictures
 * BitmapArchive then offers, under which names and in which colours. The fixture's Write() turns
 * bytes into a file path, the archive loads that path, and the tests read pixels and sizes back. A
 * name with a leading '#' asks for the greyscale companion of a picture, and the empty name for
 * the default that unknown names yield. The last two tests skip the files and register pictures
 * directly, ready made or made on demand.
 */
#include "wxQZ/BitmapArchive.h"

#include "IconArchive.h"
#include "rtest/TestHome.h"
#include "rtest/WxTest.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include <wx/image.h>

namespace {

using wxQZ::BitmapArchive;

// GetBitmaps() appends to the array it is given, so a fresh array shows the archive's own names
// and nothing else.
wxArrayString Names(const BitmapArchive& archive)
{
    wxArrayString names;
    archive.GetBitmaps(names);
    return names;
}

class BitmapArchiveTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        // Image handlers are global to the process, so they are added only if the PNG one is not
        // there yet. Without it no picture in these archives would decode.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxInitAllImageHandlers();
        m_dir = rtest::MakeTempDir("icons");
    }

    wxString Write(const std::string& file, const std::string& bytes)
    {
        // The name is reused within a test, as the prefix loop does with set.zip, so the earlier
        // file is replaced. A failed write is reported, but the path is returned and the test goes
        // on.
        const std::string path = m_dir + "/" + file;
        EXPECT_TRUE(rtest::WriteFile(path, bytes));
        return wxString::FromUTF8(path);
    }

    std::string m_dir;
};

TEST_F(BitmapArchiveTest, LoadsPicturesByBaseNameWithAndWithoutPrefix)
{
    // The entry icons/noext holds real PNG bytes and is still expected to be missing: without an
    // extension the entry is not taken as a picture, whatever its content.
    const std::string zip = Zip({ { "icons/", "" }, { "FileOpen.png", Png(5, 3, 200, 0, 0) },
        { "icons/Save.png", Png(4, 4, 0, 0, 255) }, { "readme.txt", "not a picture" },
        { "icons/noext", Png(2, 2, 0, 0, 0) } });
    // The two bytes "QZ" in front move the whole zip data by two, and the result must be the same
    // as without them.
    for (const std::string& prefix : { std::string(), std::string("QZ") }) {
        SCOPED_TRACE("prefix '" + prefix + "'");
        BitmapArchive archive;
        EXPECT_TRUE(archive.LoadBitmapsFromArchive(Write("set.zip", prefix + zip)));

        // The name put in first must survive, as the names are appended: one existing and two
        // pictures make three. The '#' companions are not listed.
        wxArrayString names;
        names.Add("Existing");
        archive.GetBitmaps(names);
        ASSERT_EQ(3u, names.size());
        EXPECT_EQ("Existing", names[0]);
        EXPECT_EQ("FileOpen", names[1]);
        EXPECT_EQ("Save", names[2]);

        const wxBitmap open = archive.GetBitmap("FileOpen");
        EXPECT_EQ(wxSize(5, 3), open.GetSize());
        EXPECT_EQ(wxColour(200, 0, 0), Pixel(open));
        ASSERT_TRUE(archive.HasBitmap("#Save"));
        // Greyscale with the usual luma weights: blue 255 gives 0.114 * 255.
        const wxColour grey = Pixel(archive.GetBitmap("#Save"));
        EXPECT_NEAR(29, grey.Red(), 1);
        EXPECT_EQ(grey.Red(), grey.Green());
        EXPECT_EQ(grey.Red(), grey.Blue());
        EXPECT_FALSE(archive.HasBitmap("readme"));
        EXPECT_FALSE(archive.HasBitmap("noext"));
    }
}

TEST_F(BitmapArchiveTest, LaterEntryOfTheSameBaseNameReplacesTheEarlier)
{
    BitmapArchive archive;
    ASSERT_TRUE(archive.LoadBitmapsFromArchive(Write(
        "dup.zip", Zip({ { "a/Icon.png", Png(2, 2, 255, 0, 0) }, { "b/Icon.png", Png(2, 2, 0, 255, 0) } }))));
    EXPECT_EQ(wxColour(0, 255, 0), Pixel(archive.GetBitmap("Icon")));
    // Green 255 gives 0.587 * 255, about 150, where the red picture would give 0.299 * 255, about
    // 76. So the companion was replaced along with its picture.
    EXPECT_NEAR(150, Pixel(archive.GetBitmap("#Icon")).Red(), 1);
    EXPECT_EQ(1u, Names(archive).size());
}

TEST_F(BitmapArchiveTest, UndecodablePictureIsSkippedWithoutFailing)
{
    BitmapArchive archive;
    EXPECT_TRUE(archive.LoadBitmapsFromArchive(Write(
        "broken.zip", Zip({ { "Broken.png", "no picture in here" }, { "Good.png", Png(1, 1, 1, 2, 3) } }))));
    EXPECT_FALSE(archive.HasBitmap("Broken"));
    EXPECT_TRUE(archive.HasBitmap("Good"));
}

TEST_F(BitmapArchiveTest, FileWithoutExtensionIsReadAsZip)
{
    BitmapArchive archive(Write("icons", Zip({ { "Plain.png", Png(1, 1, 9, 9, 9) } })));
    EXPECT_TRUE(archive.HasBitmap("Plain"));
}

TEST_F(BitmapArchiveTest, DamagedArchivesFailAndKeepWhatWasRead)
{
    const std::string zip
        = Zip({ { "First.png", Png(3, 3, 10, 20, 30) }, { "Second.png", Png(3, 3, 40, 50, 60) } });
    // The search starts at 4 to step over the signature of the first entry at 0, and so finds the
    // local header of the second.
    const size_t second = zip.find("PK\x03\x04", 4);
    ASSERT_NE(std::string::npos, second);

    BitmapArchive truncated;
    // A local header has 30 fixed bytes and the name Second.png 10 more, so the cut at 40 falls
    // right behind the name, before any byte of the picture. Loading fails, but First was read by
    // then and stays.
    EXPECT_FALSE(truncated.LoadBitmapsFromArchive(Write("cut.zip", zip.substr(0, second + 40))));
    EXPECT_TRUE(truncated.HasBitmap("First"));
    EXPECT_FALSE(truncated.HasBitmap("Second"));

    const std::vector<std::pair<std::string, std::string>> hopeless = {
        { "prefix only", "QZ this is no archive at all" },
        { "empty", "" },
        { "one byte", "Q" },
    };
    for (const auto& [what, bytes] : hopeless) {
        SCOPED_TRACE(what);
        BitmapArchive archive;
        EXPECT_FALSE(archive.LoadBitmapsFromArchive(Write("bad.zip", bytes)));
        EXPECT_TRUE(Names(archive).empty());
    }
    BitmapArchive missing;
    EXPECT_FALSE(missing.LoadBitmapsFromArchive(wxString::FromUTF8(m_dir + "/absent.zip")));
}

TEST_F(BitmapArchiveTest, CompanionNamesAndDefaultLookup)
{
    BitmapArchive archive;
    EXPECT_TRUE(Names(archive).empty());
    // The default and its companion are there before anything is loaded, though the list of names
    // is empty.
    EXPECT_TRUE(archive.HasBitmap(""));
    EXPECT_TRUE(archive.HasBitmap("#"));
    EXPECT_TRUE(archive.GetBitmap("Nowhere").IsSameAs(archive.GetBitmap("")));

    wxImage red(2, 2);
    red.SetRGB(wxRect(0, 0, 2, 2), 255, 0, 0);
    archive.RegisterBitmap("#Stop", wxBitmap(red));
    EXPECT_EQ(wxColour(255, 0, 0), Pixel(archive.GetBitmap("#Stop")));
    // Registering a companion alone keeps its colours as they are and does not bring the plain
    // name into being.
    EXPECT_FALSE(archive.HasBitmap("Stop"));

    wxImage white(2, 2);
    white.SetRGB(wxRect(0, 0, 2, 2), 255, 255, 255);
    archive.RegisterBitmap("Stop", wxBitmap(white));
    // Registering the plain picture replaces the red companion by the new greyscale, which for
    // white is white again.
    EXPECT_EQ(wxColour(255, 255, 255), Pixel(archive.GetBitmap("#Stop")));
    EXPECT_EQ(1u, Names(archive).size());
}

TEST_F(BitmapArchiveTest, PicturesMadeOnDemandAreMadeOnceAtTheirFirstLookUp)
{
    BitmapArchive archive;
    int made = 0;
    archive.RegisterBitmap("Stock", [&made] {
        ++made;
        wxImage green(2, 2);
        green.SetRGB(wxRect(0, 0, 2, 2), 0, 255, 0);
        return wxBitmap(green);
    });
    EXPECT_TRUE(archive.HasBitmap("Stock"));
    EXPECT_TRUE(archive.HasBitmap("#Stock"));
    EXPECT_EQ(1u, Names(archive).size());
    EXPECT_EQ(0, made) << "registering draws nothing";

    // The companion is the greyscale of the picture, which is made for it.
    EXPECT_NEAR(150, Pixel(archive.GetBitmap("#Stock")).Red(), 1);
    EXPECT_EQ(1, made);
    EXPECT_EQ(wxColour(0, 255, 0), Pixel(archive.GetBitmap("Stock")));
    // IsSameAs() compares the shared data, not the pixels, so this shows that the kept bitmap is
    // handed out again.
    EXPECT_TRUE(archive.GetBitmap("Stock").IsSameAs(archive.GetBitmap("Stock")));
    EXPECT_EQ(1, made);

    // A default made on demand is what every missing name yields.
    archive.RegisterBitmap("", [&made] {
        ++made;
        return wxBitmap(3, 3);
    });
    EXPECT_EQ(wxSize(3, 3), archive.GetBitmap("Nowhere").GetSize());
    EXPECT_TRUE(archive.GetBitmap("Elsewhere").IsSameAs(archive.GetBitmap("")));
    // The counter went from 1 to 2 although the default was looked up three times, twice through
    // unknown names.
    EXPECT_EQ(2, made);
}

} // namespace
