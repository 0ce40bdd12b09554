// What a view tells of a document it shows nothing of, by the document itself and never
// by where the allocator put it: the test plays the allocator and puts a new document
// where a closed one was.
#include "UI/BoundReport.h"

#include "FileManagerTestSupport.h"
#include "file/FM_ABCDFile.h"

#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

class BoundReportTest : public filetest::FileManagerTest { };

const std::string Told = "WARNING The beam plot of 'a.abcd' shows nothing: there was not enough memory";

} // namespace

TEST_F(BoundReportTest, ADocumentInThePlaceOfAClosedOneIsToldAgain)
{
    alignas(FM_ABCDFile) unsigned char place[sizeof(FM_ABCDFile)];
    BoundReport report;
    filetest::ApplicationLog log;
    for (int document = 0; document < 2; ++document) {
        auto* file = new (place) FM_ABCDFile;
        ASSERT_TRUE(file->New());
        report.Tell(file, "there was not enough memory", "The beam plot of 'a.abcd'");
        report.Tell(file, "there was not enough memory", "The beam plot of 'a.abcd'");
        file->~FM_ABCDFile();
    }
    EXPECT_EQ(log.lines, Lines({ Told, Told })) << "once for each of the two documents";
}

// One element beyond, another in its document, the first again: each time it goes from
// shown to not shown, one line; a reason other than the last is news too.
TEST_F(BoundReportTest, EachChangeFromShownToNotShownIsToldOnce)
{
    FM_ABCDFile file;
    ASSERT_TRUE(file.New());
    BoundReport report;
    filetest::ApplicationLog log;
    report.Tell(&file, "there was not enough memory", "The beam plot of 'a.abcd'");
    report.Tell(&file, wxString(), "The beam plot of 'a.abcd'");
    report.Tell(&file, "there was not enough memory", "The beam plot of 'a.abcd'");
    report.Tell(&file, ABCD::Beam::Bound::Points, "The beam plot of 'a.abcd'");
    report.Tell(&file, ABCD::Beam::Bound::Points, "The beam plot of 'a.abcd'");
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], Told);
    EXPECT_EQ(log.lines[1], Told);
    EXPECT_EQ(
        log.lines[2].rfind("WARNING The beam plot of 'a.abcd' shows nothing: the set-up would compute", 0),
        0u)
        << log.lines[2];
}
