/*
 * Looks up resources in a tool library and in the test program, and compares them with literal
 * texts or files of the test data. File resources are found by name and type without regard to
 * case, binary blocks by their exact symbol name. The module given to ResourceLoader decides where
 * the search runs, and a module that isn't loaded means the program itself. The last test covers
 * how a library name becomes the path of a loaded file.
 */
#include "wxQZ/ResourceLoader.h"

#include "rtest/TestHome.h"
#include "wxQZ/FileVersionInfo.h"

#include <cstring>
#include <gtest/gtest.h>

// The call in SetUp makes the program refer to this function, so the linker can't leave out the
// module that defines it.
extern "C" int wxQZTestToolModule();

using wxQZ::ResourceLoader;

namespace {

class ResourceLoaderTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(wxQZTestToolModule(), 1); }

    const std::string m_credits = rtest::ReadFile(std::string(RESONARA_TEST_DATA) + "/identity/credits.html");
};

} // namespace

TEST_F(ResourceLoaderTest, FindsResourcesByNameAndTypeWithoutRegardToCase)
{
    // A resource that isn't found gives an empty text, so with an empty fixture the comparisons
    // below would pass without finding anything.
    ASSERT_FALSE(m_credits.empty());
    ResourceLoader tool("wxQZ_test_tool");
    EXPECT_EQ(tool.loadFileResource("credits", HTML_RESOURCE_TYPE), m_credits);
    EXPECT_EQ(tool.loadFileResource("CREDITS", "html"), m_credits);
    EXPECT_EQ(tool.loadHtmlResource("Credits"), m_credits);
    EXPECT_EQ(tool.loadTextResource("notes"), "Some notes.\n");
    // The name belongs to one type only.
    EXPECT_EQ(tool.loadTextResource("Credits"), "");
    EXPECT_EQ(tool.loadHtmlResource("Missing"), "");
}

TEST_F(ResourceLoaderTest, ReturnsTheBytesExactlyAsStored)
{
    ResourceLoader tool("libwxQZ_test_tool.so");
    EXPECT_EQ(tool.loadFileResource("five", "DATA"), "ABCDE");
    EXPECT_EQ(tool.loadTextResource("Empty"), "");
}

TEST_F(ResourceLoaderTest, ResourceTypesAreOrdinaryTexts)
{
    EXPECT_STREQ(HTML_RESOURCE_TYPE, "HTML");
    EXPECT_STREQ(TEXT_RESOURCE_TYPE, "TEXT");
}

TEST_F(ResourceLoaderTest, ModuleNotLoadedStandsForTheProgram)
{
    // The test program has no credits page of its own; the tool library's page is not
    // found through the program.
    EXPECT_EQ(ResourceLoader("notLoaded").loadHtmlResource("Credits"), "");
    EXPECT_EQ(ResourceLoader().loadHtmlResource("Credits"), "");
    EXPECT_EQ(ResourceLoader("notLoaded").loadBinaryResource("fileVersionInfo", nullptr), "");
    EXPECT_FALSE(ResourceLoader().loadBinaryResource("fileVersionInfo", nullptr).empty());
}

TEST_F(ResourceLoaderTest, BinaryBlocksCarryOneExtraZeroByte)
{
    ResourceLoader tool("wxQZ_test_tool");
    std::string block = tool.loadBinaryResource("block", "ini");
    // Ten digits and the extra zero byte make 11.
    ASSERT_EQ(block.size(), 11u);
    EXPECT_EQ(block.substr(0, 10), "0123456789");
    EXPECT_EQ(block[10], '\0');
    // Symbol names are exact.
    EXPECT_EQ(tool.loadBinaryResource("Block", "ini"), "");
    EXPECT_EQ(tool.loadBinaryResource("block", nullptr), "");
    // A block whose end lies at its start is empty.
    EXPECT_EQ(tool.loadBinaryResource("EMPTY", "TEXT"), "");

    std::string version = tool.loadBinaryResource("fileVersionInfo", "");
    EXPECT_EQ(version, tool.loadBinaryResource("fileVersionInfo", nullptr));
    std::string fixture = rtest::ReadFile(std::string(RESONARA_TEST_DATA) + "/identity/tool.ini");
    // The zero is added as a character; as a string literal it would end the text at once and add
    // nothing.
    EXPECT_EQ(version, fixture + '\0');
}

TEST_F(ResourceLoaderTest, ProgramPathStandsForTheProgram)
{
    const std::string program = wxQZ::FileVersionInfo::FileNameFromModuleName("");
    // The program's own path is reduced to an empty module name, which is why both loaders below
    // read the same block.
    EXPECT_EQ(ResourceLoader(program).moduleName(), "");
    EXPECT_EQ(ResourceLoader(program).loadBinaryResource("fileVersionInfo", nullptr),
        ResourceLoader().loadBinaryResource("fileVersionInfo", nullptr));
}

TEST_F(ResourceLoaderTest, LoadedLibraryPathByNameOrPlainName)
{
    const std::string tool = std::string(RESONARA_LIB_DIR) + "/libwxQZ_test_tool.so";
    // The file name, the plain name without "lib" and ".so", and a path in another folder lead to
    // the same library, because only the last part of a path counts. Letter case does matter here.
    EXPECT_EQ(wxQZ::GetLoadedDllPath("libwxQZ_test_tool.so"), tool);
    EXPECT_EQ(wxQZ::GetLoadedDllPath("wxQZ_test_tool"), tool);
    EXPECT_EQ(wxQZ::GetLoadedDllPath("/elsewhere/libwxQZ_test_tool.so"), tool);
    EXPECT_EQ(wxQZ::GetLoadedDllPath("libWXQZ_test_tool.so"), "");
    // The dot is not taken for the start of an extension: "tool.x2" still gets "lib" before it and
    // ".so" after it.
    EXPECT_EQ(wxQZ::GetLoadedDllPath("tool.x2"), std::string(RESONARA_LIB_DIR) + "/libtool.x2.so");
    EXPECT_EQ(wxQZ::GetLoadedDllPath(""), "");
}
