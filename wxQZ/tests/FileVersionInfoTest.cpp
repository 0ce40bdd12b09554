/*
 * Checks how the version data of a loaded module is found by name and read as values grouped by
 * translation. The fixture first calls into two test libraries, so both are loaded when a test
 * looks for them. Lookups by module name are compared with paths built from the library folder and
 * with the block file that the build wrote. The last two tests pass text in directly and depend on
 * no module's block.
 */
#include "wxQZ/FileVersionInfo.h"

#include "rtest/TestHome.h"
#include "wxQZ/AppInfo.h"

#include <gtest/gtest.h>
#include <regex>
#include <unistd.h>

// C linkage keeps the names unmangled, so they match the symbols the two libraries export.
extern "C" int wxQZTestToolModule();
extern "C" int wxQZTestDottedModule();

using wxQZ::FileVersionInfo;

namespace {

std::string ProgramPath()
{
    char buffer[4096];
    // readlink writes no terminating zero and returns the byte count, so the string is built from
    // the pointer and that count. On failure it returns -1 and the result is an empty string.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// The value of `key` as the build wrote it into a version block file.
std::string BlockValue(const std::string& block, const std::string& key)
{
    std::smatch match;
    // The key goes into the pattern as it is, so it must hold no characters special to a regular
    // expression. Group 1 is the start of the line and group 2 the text between the quotes. A
    // missing key and an empty value both come back as an empty string, so callers that need a
    // value check for it.
    std::regex pattern("(^|\n)" + key + "=\"([^\"]*)\"");
    return std::regex_search(block, match, pattern) ? match[2].str() : std::string();
}

class FileVersionInfoTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no lookup is tried when a
        // library does not answer.
        ASSERT_EQ(wxQZTestToolModule(), 1);
        ASSERT_EQ(wxQZTestDottedModule(), 1);
    }
};

} // namespace

TEST_F(FileVersionInfoTest, FindsLoadedModulesByTheirNames)
{
    const std::string tool = std::string(RESONARA_LIB_DIR) + "/libwxQZ_test_tool.so";
    // An empty module name stands for the running program itself.
    EXPECT_EQ(FileVersionInfo::FileNameFromModuleName(""), ProgramPath());
    // The bare name, the file name with its prefix and suffix, and the full path all lead to the
    // same file. Case counts, and a module that is not loaded gives an empty string instead of an
    // exception.
    EXPECT_EQ(FileVersionInfo::FileNameFromModuleName("wxQZ_test_tool"), tool);
    EXPECT_EQ(FileVersionInfo::FileNameFromModuleName("libwxQZ_test_tool.so"), tool);
    EXPECT_EQ(FileVersionInfo::FileNameFromModuleName(tool), tool);
    EXPECT_EQ(FileVersionInfo::FileNameFromModuleName("LIBWXQZ_TEST_TOOL.SO"), "");
    EXPECT_EQ(FileVersionInfo::FileNameFromModuleName("notLoaded"), "");
}

TEST_F(FileVersionInfoTest, EachModuleReadsItsOwnBlock)
{
    FileVersionInfo tool = FileVersionInfo::FromModuleName("wxQZ_test_tool");
    ASSERT_TRUE(tool.isOk());
    EXPECT_EQ(tool.getStringFileInfo("ProductName"), "Test Tool");
    EXPECT_EQ(tool.getFilename(), std::string(RESONARA_LIB_DIR) + "/libwxQZ_test_tool.so");

    // The framework library's block is the one the build wrote for it.
    std::string block = rtest::ReadFile(WXQZ_VERSION_BLOCK);
    // Without this check an unreadable block file would make each expected value below empty.
    ASSERT_FALSE(block.empty());
    FileVersionInfo framework = FileVersionInfo::FromModuleName("wxQZ");
    ASSERT_TRUE(framework.isOk());
    EXPECT_EQ(framework.getStringFileInfo("ProductName"), BlockValue(block, "ProductName"));
    EXPECT_EQ(framework.getStringFileInfo("FileDescription"), "Resonara application framework");
    EXPECT_EQ(framework.getStringFileInfo("ProductDate"), BlockValue(block, "ProductDate"));
    // The whole text must fit: day, time with seconds, and a signed four-digit offset. An empty
    // date on both sides would pass the comparison above but fails here.
    EXPECT_TRUE(std::regex_match(framework.getStringFileInfo("ProductDate"),
        std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4})")));

    FileVersionInfo program = FileVersionInfo::FromModuleName("");
    ASSERT_TRUE(program.isOk());
    EXPECT_EQ(program.getStringFileInfo("FileDescription"), "wxQZ tests");
}

TEST_F(FileVersionInfoTest, FrameworkBuildDateIsTheDayOfItsBlock)
{
    const std::string date = BlockValue(rtest::ReadFile(WXQZ_VERSION_BLOCK), "ProductDate");
    // The first ten characters are year, month and day with their hyphens. The length is checked
    // first, as an empty date would leave nothing to compare.
    ASSERT_GE(date.size(), 10u);
    EXPECT_EQ(std::string(wxQZ::WXQZ_COMPILE_DATE), date.substr(0, 10));
    EXPECT_TRUE(std::regex_match(wxQZ::WXQZ_COMPILE_DATE, std::regex(R"(\d{4}-\d\d-\d\d)")));
    // Both constants hold the same text, so the one named for a time carries the day and no time
    // of day.
    EXPECT_STREQ(wxQZ::WXQZ_COMPILE_TIME, wxQZ::WXQZ_COMPILE_DATE);
}

TEST_F(FileVersionInfoTest, ModuleWithoutBlockGivesAnUnusableReader)
{
    // The singleton test library links the framework, whose block must not count as its own.
    FileVersionInfo owner = FileVersionInfo::FromModuleName("wxQZ_test_owner");
    // The module is found, so its file name is known even though the reader has nothing to read.
    // For a module that is not loaded, the name is empty too.
    EXPECT_FALSE(owner.getFilename().empty());
    EXPECT_FALSE(owner.isOk());
    EXPECT_EQ(owner.getStringFileInfo("ProductName"), "");

    FileVersionInfo missing = FileVersionInfo::FromModuleName("notLoaded");
    EXPECT_FALSE(missing.isOk());
    EXPECT_EQ(missing.getFilename(), "");
    EXPECT_EQ(missing.getDefaultTranslation(), "");
}

TEST_F(FileVersionInfoTest, TranslationsAreSearchedInTheirOrder)
{
    FileVersionInfo tool = FileVersionInfo::FromModuleName("wxQZ_test_tool");
    EXPECT_EQ(tool.getDefaultTranslation(), "040904B0");
    // US English first, German when the English value is empty.
    EXPECT_EQ(tool.getStringFileInfo("ProductName"), "Test Tool");
    // The US English value is empty, as the call that names 040904B0 shows, so the search goes on
    // to the next translation. A call that names a translation looks there and nowhere else.
    EXPECT_EQ(tool.getStringFileInfo("CompanyName"), "Testfirma GmbH");
    EXPECT_EQ(tool.getStringFileInfo("OnlyGerman"), "ja");
    EXPECT_EQ(tool.getStringFileInfo("CompanyName", "040904B0"), "");
    EXPECT_EQ(tool.getStringFileInfo("Missing"), "");
    EXPECT_EQ(tool.getStringFileInfo("Comment"), "line one\nline two");
}

TEST_F(FileVersionInfoTest, TerminatingZeroIsDropped)
{
    FileVersionInfo tool = FileVersionInfo::FromModuleName("wxQZ_test_tool");
    // A zero kept at the end would count as a fourth character of the std::string, and the
    // comparison with "abc" would fail.
    EXPECT_EQ(tool.getStringFileInfo("Terminated"), "abc");
    EXPECT_EQ(tool.getStringFileInfo("ProductVersion"), "1.3.6.0");
}

TEST_F(FileVersionInfoTest, FromDataReadsKeysBeforeAnyHeader)
{
    // Keys above the first header belong to no translation. A search without a translation finds
    // "Demo" there before "Other", and the default translation is empty. Quotes and the blanks
    // around the equals sign are not part of the value.
    FileVersionInfo info = FileVersionInfo::FromData(
        "ProductName = Demo\nFileVersion = \"1.2\"\n[040904B0]\nProductName=Other\n");
    ASSERT_TRUE(info.isOk());
    EXPECT_EQ(info.getStringFileInfo("ProductName"), "Demo");
    EXPECT_EQ(info.getStringFileInfo("FileVersion"), "1.2");
    EXPECT_EQ(info.getStringFileInfo("ProductName", "040904B0"), "Other");
    EXPECT_EQ(info.getDefaultTranslation(), "");
    EXPECT_EQ(info.getFilename(), "");

    EXPECT_FALSE(FileVersionInfo::FromData("").isOk());
    // A header without a key below it counts as no data, just like an empty text.
    EXPECT_FALSE(FileVersionInfo::FromData("[header]\n").isOk());
}

TEST_F(FileVersionInfoTest, MoveLeavesTheSourceEmpty)
{
    FileVersionInfo a = FileVersionInfo::FromData("k=v\n");
    FileVersionInfo b(std::move(a));
    // The moved-from object is read on purpose: it must report that it is unusable.
    EXPECT_FALSE(a.isOk());
    EXPECT_EQ(b.getStringFileInfo("k"), "v");
    FileVersionInfo c = FileVersionInfo::FromData("k=w\n");
    // The target already holds data of its own, so the assignment has to replace "w" with "v" and
    // also empty its source.
    c = std::move(b);
    EXPECT_FALSE(b.isOk());
    EXPECT_EQ(c.getStringFileInfo("k"), "v");
}
