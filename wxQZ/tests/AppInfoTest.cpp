/*
 * Checks how AppInfo derives a program's name, version, folders and resource texts from a chosen
 * module, and what it falls back to when that module offers less. The identity is a single
 * instance held by Manager: the module is set first, the first Get builds the instance, and Free
 * must come before another module can be chosen. The fixture keeps that order for each test.
 * Expected values come from small test libraries, the program's version block file and the XDG
 * environment variables.
 */
#include "wxQZ/AppInfo.h"

#include "VersionBlock.h"
#include "rtest/TestHome.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/debug.h>

extern "C" int wxQZTestToolModule();
extern "C" int wxQZTestDottedModule();
extern "C" int wxQZTestPortableModule();

using wxQZ::AppInfo;

namespace {

const std::string kLibDir = RESONARA_LIB_DIR "/";

// Maps an unset variable to an empty string, since a std::string must not be built from a null
// pointer.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Utf8(const wxString& text)
{
    return text.utf8_string();
}

// Counts the toolkit's assertion reports and keeps the last message.
struct AssertCatcher {
    // The handler is a plain function pointer and cannot carry an object, hence the static counter
    // and message. Construction does not reset them; SetUp clears the counter. The destructor puts
    // the earlier handler back, so a catcher only acts within its scope.
    AssertCatcher() { previous = wxSetAssertHandler(&AssertCatcher::Handle); }
    ~AssertCatcher() { wxSetAssertHandler(previous); }
    static void Handle(const wxString&, int, const wxString&, const wxString& cond, const wxString& msg)
    {
        ++count;
        last = msg.empty() ? cond : msg;
    }
    wxAssertHandler_t previous;
    static int count;
    static wxString last;
};
int AssertCatcher::count = 0;
wxString AssertCatcher::last;

// Each test chooses its module and gets a fresh identity.
class AppInfoTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Calling into the three libraries gives the test program real references to them, so a
        // linker that drops unneeded libraries keeps them. A module that is not loaded cannot be
        // found by name. A failure here skips the test body.
        ASSERT_EQ(wxQZTestToolModule() + wxQZTestDottedModule() + wxQZTestPortableModule(), 3);
        wxQZ::Manager<AppInfo>::Free();
        AssertCatcher::count = 0;
    }
    void TearDown() override
    {
        // Free has to come first: setting the module while an instance exists throws.
        wxQZ::Manager<AppInfo>::Free();
        AppInfo::SetAppInfoModule("");
    }

    // Sets the module before Get creates the instance. The reference is valid only until the next
    // Free.
    static AppInfo& Identity(const wxString& module)
    {
        AppInfo::SetAppInfoModule(module);
        return wxQZ::Manager<AppInfo>::Get();
    }
};

} // namespace

TEST_F(AppInfoTest, ReadsNameVersionAndFoldersOfItsModule)
{
    AppInfo& info = Identity("wxQZ_test_tool");
    EXPECT_EQ(info.getName(), "Test Tool");
    EXPECT_EQ(info.getVersion(), "1.3.6.0");
    EXPECT_EQ(info.getNameAndVersion(2, false), "Test Tool v1.3");
    // The module is chosen without the "lib" prefix, but the application name is the library's
    // file name, prefix included and extension removed.
    EXPECT_EQ(info.getAppName(), "libwxQZ_test_tool");
    EXPECT_EQ(Utf8(info.getAppPath()), kLibDir);
    EXPECT_EQ(info.getCompany(), "Testfirma GmbH");
    EXPECT_EQ(info.getInfo("ShortCompanyName"), "TestCo");
    EXPECT_EQ(info.getInfo("Missing"), "");
}

TEST_F(AppInfoTest, VersionPartsTable)
{
    AppInfo& info = Identity("wxQZ_test_tool");
    struct Case {
        unsigned parts;
        bool pad;
        const char* expected;
    };
    for (const Case& c :
        { Case { 2, false, "1.3" }, Case { 4, false, "1.3.6.0" }, Case { 6, false, "1.3.6.0" },
            Case { 6, true, "1.3.6.0.0.0" }, Case { 0, true, "" }, Case { 1, false, "1" } })
        EXPECT_EQ(info.getVersion(c.parts, c.pad), c.expected) << c.parts << " " << c.pad;
}

TEST_F(AppInfoTest, NameWithSeveralDotsAndBlockWithoutNameOrProductVersion)
{
    // Only the final extension may be removed, so ".x2" stays in the name. With no product name in
    // the block, the file name takes its place.
    AppInfo& info = Identity("tool.x2");
    EXPECT_EQ(info.getAppName(), "libtool.x2");
    EXPECT_EQ(info.getName(), "libtool.x2");
    EXPECT_EQ(info.getVersion(), "2");
    EXPECT_EQ(info.getVersion(3, true), "2.0.0");
    EXPECT_EQ(info.getVersion(3, false), "2");
    EXPECT_EQ(info.getNameAndVersion(2, false), "libtool.x2 v2");
}

TEST_F(AppInfoTest, ProgramIdentityComesFromTheProgramsBlock)
{
    std::string block = rtest::ReadFile(WXQZ_TESTS_VERSION_BLOCK);
    ASSERT_FALSE(block.empty());
    // An empty module name selects the running program itself.
    AppInfo& info = Identity("");
    EXPECT_EQ(Utf8(info.getName()), BlockValue(block, "ProductName"));
    EXPECT_EQ(Utf8(info.getVersion()), BlockValue(block, "ProductVersion"));
    EXPECT_EQ(Utf8(info.getVersionDate()), BlockValue(block, "ProductDate"));
    EXPECT_EQ(Utf8(info.getEmail()), BlockValue(block, "Email"));
    EXPECT_EQ(Utf8(info.getWebpage()), BlockValue(block, "Webpage"));
    EXPECT_EQ(Utf8(info.getCopyright()), BlockValue(block, "LegalCopyright"));
    EXPECT_EQ(info.getDescription(), "wxQZ tests");
    EXPECT_EQ(info.getInternalName(), "wxQZ_tests");
    EXPECT_EQ(info.getAppName(), "wxQZ_tests");
    EXPECT_EQ(Utf8(info.getAppPath()), std::string(RESONARA_DATA_DIR) + "/");
}

// The library is found but has no version block, so name and description come from the program
// while file name and folder remain the library's own.
TEST_F(AppInfoTest, LibraryWithoutBlockPresentsTheProgramsIdentity)
{
    std::string block = rtest::ReadFile(WXQZ_TESTS_VERSION_BLOCK);
    AppInfo& info = Identity("wxQZ_test_owner");
    EXPECT_EQ(Utf8(info.getName()), BlockValue(block, "ProductName"));
    EXPECT_EQ(info.getDescription(), "wxQZ tests");
    EXPECT_EQ(info.getAppName(), "libwxQZ_test_owner");
    EXPECT_EQ(Utf8(info.getAppPath()), kLibDir);
}

TEST_F(AppInfoTest, ModuleNotLoadedIsReportedAndFallsBackToTheProgram)
{
    // Must exist before Identity, because the report is raised while the instance is being built.
    // In contrast to a library without a block, file name and folder are empty here.
    AssertCatcher catcher;
    std::string block = rtest::ReadFile(WXQZ_TESTS_VERSION_BLOCK);
    AppInfo& info = Identity("notLoaded");
    EXPECT_EQ(AssertCatcher::count, 1);
    EXPECT_EQ(AssertCatcher::last, "FileVersionInfo::getFilename should return an absolute filename!");
    EXPECT_EQ(info.getAppName(), "");
    EXPECT_EQ(info.getAppPath(), "");
    EXPECT_EQ(Utf8(info.getName()), BlockValue(block, "ProductName"));
}

TEST_F(AppInfoTest, ModuleCannotChangeOnceTheIdentityExists)
{
    AppInfo& info = Identity("wxQZ_test_tool");
    try {
        AppInfo::SetAppInfoModule("tool.x2");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "AppInfo module set after instance has been created!");
    }
    // The refused change must leave the existing instance untouched: same name, same address.
    EXPECT_EQ(wxQZ::Manager<AppInfo>::Get().getName(), "Test Tool");
    EXPECT_EQ(&wxQZ::Manager<AppInfo>::Get(), &info);
}

TEST_F(AppInfoTest, UserFolderBelowTheConfigFolderPrivateToTheUser)
{
    const std::string config = Env("XDG_CONFIG_HOME");
    ASSERT_FALSE(config.empty());
    AppInfo& tool = Identity("wxQZ_test_tool");
    const std::string expected = config + "/TestCo/libwxQZ_test_tool/";
    EXPECT_EQ(Utf8(tool.getAppUserPath()), expected);
    struct stat st { };
    // The folder must already exist on disk once its path has been asked for, with access for the
    // owner alone.
    ASSERT_EQ(::stat(expected.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Needed before the second Identity call, which would otherwise throw. The earlier reference
    // is dead from here on.
    wxQZ::Manager<AppInfo>::Free();
    // Without a short company name the folder is named by the application alone.
    EXPECT_EQ(Utf8(Identity("tool.x2").getAppUserPath()), config + "/libtool.x2/");
}

TEST_F(AppInfoTest, SettingsFileBesideTheModuleMakesItPortable)
{
    const std::string folder = std::string(WXQZ_PORTABLE_DIR) + "/";
    const std::string marker = folder + "libwxQZ_test_portable.config";
    ASSERT_TRUE(rtest::WriteFile(marker, "<config/>"));
    // Deletes the marker on every way out of the test. A leftover file would keep this module
    // portable in later runs.
    struct Remove {
        std::string path;
        ~Remove() { std::remove(path.c_str()); }
    } remove { marker };
    // The marker is the application name plus ".config" in the module's folder. It has to be there
    // before the user folder is determined, which then is the module's folder instead of one below
    // the config folder.
    EXPECT_EQ(Utf8(Identity("wxQZ_test_portable").getAppUserPath()), folder);
}

TEST_F(AppInfoTest, SetUserFolder)
{
    AssertCatcher catcher;
    AppInfo& info = Identity("wxQZ_test_tool");
    const wxString determined = info.getAppUserPath();
    // An empty path leaves the determined folder in force and raises no report.
    info.setAppUserPath("");
    EXPECT_EQ(info.getAppUserPath(), determined);
    info.setAppUserPath("/some/where/");
    EXPECT_EQ(info.getAppUserPath(), "/some/where/");
    EXPECT_EQ(AssertCatcher::count, 0);
    // A folder must be absolute and end with a separator. Each of these calls breaks one of the
    // two rules and the count reaches 2, yet the last value is still taken over.
    info.setAppUserPath("relative/");
    info.setAppUserPath("/no/separator");
    EXPECT_EQ(AssertCatcher::count, 2);
    EXPECT_EQ(info.getAppUserPath(), "/no/separator");
}

TEST_F(AppInfoTest, PlaceholderExpansionTable)
{
    AppInfo& info = Identity("wxQZ_test_tool");
    const std::string user = Env("XDG_CONFIG_HOME") + "/TestCo/libwxQZ_test_tool/";
    const std::string temp = Env("XDG_CACHE_HOME") + "/TestCo/libwxQZ_test_tool/tmp";
    // The parent of the library folder, needed because "%APP_PATH%../b.txt" is normalised: with a
    // library folder /x/lib the result is /x/b.txt.
    const std::string buildDir
        = std::string(RESONARA_LIB_DIR).substr(0, std::string(RESONARA_LIB_DIR).rfind('/'));
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    struct Case {
        const char* text;
        const char* base;
        std::string expected;
    };
    // Placeholders are replaced first, then a relative result is joined to the base, or to the
    // working directory if the base is empty. Absolute results ignore the base. Doubled slashes
    // collapse, so "x/" followed by the library folder has one slash between them. Names are
    // case-sensitive: "%cpath%x" is just a relative file name. The temporary folder has no
    // trailing slash, unlike the other folders, so that case supplies its own.
    const Case cases[] = {
        { "%CPATH%a.json", "", user + "a.json" },
        { "%CONFIG_PATH%a.json", "", user + "a.json" },
        { "%APP_PATH%../b.txt", "", buildDir + "/b.txt" },
        { "%APP_PATH%x/%APP_PATH%", "", kLibDir + "x" + kLibDir },
        { "rel/c.txt", "/base", "/base/rel/c.txt" },
        { "a/./b/../c.txt", "/base", "/base/a/c.txt" },
        { "rel/c.txt", "", std::string(cwd) + "/rel/c.txt" },
        { "%cpath%x", "/base", "/base/%cpath%x" },
        { "%TEMP_PATH%/t.txt", "", temp + "/t.txt" },
        { "~/h.txt", "", Env("HOME") + "/h.txt" },
        { "/abs/d.txt", "/base", "/abs/d.txt" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8(info.convertStringToFilename(c.text, c.base)), c.expected) << c.text;

    // Expanding the temporary placeholder must also leave that folder on disk, open to its owner
    // only.
    struct stat st { };
    ASSERT_EQ(::stat(temp.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(AppInfoTest, ResourceTextsAreDecodedAsUtf8)
{
    AppInfo& info = Identity("wxQZ_test_tool");
    const std::string credits = rtest::ReadFile(std::string(RESONARA_TEST_DATA) + "/identity/credits.html");
    EXPECT_EQ(info.getCredits(), wxString::FromUTF8(credits));
    // The literal is split because a hex escape takes every hex digit that follows; joined, the
    // "e" would become part of the last byte's escape.
    EXPECT_TRUE(info.getCredits().Contains(wxString::FromUTF8("gr\xc3\xbc\xc3\x9f"
                                                              "e")));
    EXPECT_EQ(info.loadHtmlResource("CREDITS"), info.getCredits());
    EXPECT_EQ(info.loadTextResource("notes"), "Some notes.\n");
    // The result must be exactly these five characters, with nothing read past the end of the
    // resource.
    EXPECT_EQ(info.loadFileResource("Five", "data"), "ABCDE");
    // Bytes that are not UTF-8, and missing resources, give empty texts.
    EXPECT_EQ(info.loadTextResource("Latin1"), "");
    EXPECT_EQ(info.loadTextResource("Missing"), "");
}

// A program without the page gives an empty text rather than an error.
TEST_F(AppInfoTest, ProgramWithoutCreditsPageHasNoCredits)
{
    EXPECT_EQ(Identity("").getCredits(), "");
}
