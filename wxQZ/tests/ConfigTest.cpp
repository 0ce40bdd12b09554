/*
 * Runs the settings through whole program lives: finding or creating the file, loading it,
 * changing values and saving at exit. The fixture copies a small module into a fresh folder and
 * makes it the program, so that the search beside the program and in the user folder can be
 * steered by placing files. MasterManager::ShutDown() stands for the end of a run, as it saves the
 * settings. The later tests cover files that cannot be read, saves that fail, and loading a second
 * time.
 */
#include "wxQZ/Config.h"

#include "LogRecorder.h"
#include "ToolkitAsserts.h"
#include "rtest/TestHome.h"
#include "wxQZ/AppInfo.h"
#include "wxQZ/MasterManager.h"

#include <csignal>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using wxQZ::Config;

// Holds the single value /a/v = "1". Some tests compare files with this text byte for byte, so its
// layout counts as well as its content.
const char* const kSettings
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n  <a v=\"1\"/>\n</config>\n";

// Each test runs a program "Resonara" that lives in a fresh folder of its own, with
// the private XDG folders of the test process.
class ConfigTest : public testing::Test {
protected:
    // The order matters. The copied module is loaded first, so that it can be found by its name
    // and its folder becomes the program folder. Managers left from an earlier test are shut down
    // before the module is switched. UserFolder() comes last because it asks AppInfo for the
    // company name of the new module.
    void SetUp() override
    {
        m_programFolder = rtest::MakeTempDir("program") + "/";
        const std::string module = m_programFolder + "Resonara.so";
        std::filesystem::copy_file(WXQZ_SETTINGS_PROGRAM, module);
        m_module = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(m_module) << dlerror();
        wxQZ::MasterManager::ShutDown();
        wxQZ::AppInfo::SetAppInfoModule("Resonara.so");
        // The home folder is shared by the tests of this process, so settings saved by an earlier
        // one would otherwise be found here.
        std::filesystem::remove_all(UserFolder());
    }

    void TearDown() override
    {
        // Shutting down can still save the settings, so it comes before the module is unloaded and
        // the file names are cleared.
        wxQZ::MasterManager::ShutDown();
        wxQZ::AppInfo::SetAppInfoModule("");
        if (m_module)
            dlclose(m_module);
        // Static members keep their values beyond the settings object, so they are emptied by hand
        // for the next test.
        Config::M_fileName.clear();
        Config::M_filePath.clear();
    }

    // Fetched anew at each call, because the object does not outlive a ShutDown() in the middle of
    // a test.
    static Config& Settings() { return wxQZ::Manager<Config>::Get(); }

    // Where the settings go when the program is not portable.
    static std::string UserFolder() { return rtest::HomePath() + "/.config/" + ShortCompany() + "Resonara/"; }

    // Returns the name with a slash behind it, or nothing if the module has none, so UserFolder()
    // never gets an empty folder level: .config/Name/Resonara/ or .config/Resonara/.
    static std::string ShortCompany()
    {
        const wxString company = wxQZ::Manager<wxQZ::AppInfo>::Get().getInfo("ShortCompanyName");
        return company.empty() ? std::string() : company.utf8_string() + "/";
    }

    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    std::string m_programFolder;
    void* m_module = nullptr;
};

TEST_F(ConfigTest, FirstStartWithoutAnyFileWritesTheRunsSettingsAtExit)
{
    // False means that no file was read, not that the settings are unusable: names, folder and
    // defaults all work from here on.
    EXPECT_FALSE(Config::Load(nullptr));
    const std::string folder = UserFolder();
    EXPECT_EQ(Settings().getConfigFilename().utf8_string(), folder + "Resonara.config");
    EXPECT_EQ(Settings().getConfigPath().utf8_string(), folder);
    struct stat info { };
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The mask keeps the permission bits only; the new folder must be open to its owner and to
    // nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Asking with a default does not store it. The file written at exit therefore holds the 250
    // set below and no trace of the 1000.
    EXPECT_EQ(Settings().getInt("/DDE/timeout", 1000), 1000);
    Settings().setInt("/DDE/timeout", 250);
    // The folder exists at once, but the file is written only at the end of the run.
    EXPECT_FALSE(Exists(folder + "Resonara.config"));

    wxQZ::MasterManager::ShutDown();
    EXPECT_EQ(rtest::ReadFile(folder + "Resonara.config"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n  <DDE timeout=\"250\"/>\n</config>\n");
}

TEST_F(ConfigTest, FirstStartCopiesTheDefaultFileBesideTheProgram)
{
    ASSERT_TRUE(rtest::WriteFile(m_programFolder + "Resonara.config.default", kSettings));
    EXPECT_TRUE(Config::Load(nullptr));
    EXPECT_EQ(Settings().getString("/a/v", ""), "1");
    // The copy is there right after loading, and it equals the default file byte for byte.
    EXPECT_EQ(rtest::ReadFile(UserFolder() + "Resonara.config"), kSettings);
    Settings().setString("/a/v", "2");
    wxQZ::MasterManager::ShutDown();
    // The change to "2" goes into the user's copy; the default file stays as it was for other
    // users.
    EXPECT_EQ(rtest::ReadFile(m_programFolder + "Resonara.config.default"), kSettings);
    EXPECT_NE(rtest::ReadFile(UserFolder() + "Resonara.config").find("<a v=\"2\"/>"), std::string::npos);
}

TEST_F(ConfigTest, SettingsFileBesideTheProgramIsUsedInPlace)
{
    ASSERT_TRUE(rtest::WriteFile(m_programFolder + "Resonara.config", kSettings));
    EXPECT_TRUE(Config::Load(nullptr));
    EXPECT_EQ(Settings().getConfigPath().utf8_string(), m_programFolder);
    EXPECT_EQ(Settings().getString("/a/v", ""), "1");
    // %CPATH% stands for the folder of the settings file, here the program folder, and includes
    // its trailing slash.
    EXPECT_EQ(wxQZ::Manager<wxQZ::AppInfo>::Get().convertStringToFilename("%CPATH%x.json", "").utf8_string(),
        m_programFolder + "x.json");
    Settings().setString("/a/w", "3");
    wxQZ::MasterManager::ShutDown();
    EXPECT_NE(rtest::ReadFile(m_programFolder + "Resonara.config").find("w=\"3\""), std::string::npos);
    // With a file beside the program not even the folder in the user's home is created.
    EXPECT_FALSE(Exists(rtest::HomePath() + "/.config/" + ShortCompany() + "Resonara"));
}

TEST_F(ConfigTest, UnreadableFileIsKeptAsideWithAWarning)
{
    const std::string folder = UserFolder();
    std::filesystem::create_directories(folder);
    // The element a is never closed, so the parser meets </config> where it expects </a>, hence
    // the 'mismatched tag' below.
    const std::string broken = "<config><a v=\"1\"></config>";
    ASSERT_TRUE(rtest::WriteFile(folder + "Resonara.config", broken));

    EXPECT_FALSE(Config::Load(nullptr));
    EXPECT_EQ(rtest::ReadFile(folder + "Resonara.config.bad"), broken);
    // The refused file is moved, not copied: its old name is free for the settings of this run.
    EXPECT_FALSE(Exists(folder + "Resonara.config"));
    EXPECT_EQ(Settings().getString("/a/v", "default"), "default");

    // The recorder is registered after loading and still gets the warning, as the log keeps
    // messages until somebody listens. At the time of loading there is usually no window to show
    // them.
    LogRecorder recorder;
    recorder.Register();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].type, wxQZ::Log::WARNING);
    EXPECT_EQ(recorder.messages[0].text,
        "The settings could not be read. Unable to open file '" + folder
            + "Resonara.config': XML parsing error: 'mismatched tag' at line 1. The file was kept as '"
            + folder + "Resonara.config.bad' and the default settings are used.");

    Settings().setString("/b/v", "new");
    wxQZ::MasterManager::ShutDown();
    EXPECT_EQ(rtest::ReadFile(folder + "Resonara.config.bad"), broken);
    // The new settings go to the usual name, and the file kept aside is left as it was.
    EXPECT_NE(rtest::ReadFile(folder + "Resonara.config").find("<b v=\"new\"/>"), std::string::npos);
}

// Each refusal keeps its file beside the ones kept before: the first one kept used to be
// replaced by the second, so the user's settings survived one restart only.
TEST_F(ConfigTest, TwoRefusalsInARowKeepBothFiles)
{
    const std::string folder = UserFolder();
    std::filesystem::create_directories(folder);
    const std::string first = "<config><mine v=\"1\"></config>";
    // This one is well-formed XML, but its single tag has more than 70000 bytes and so exceeds the
    // limit of 65536 named in the message.
    const std::string second = "<config wide=\"" + std::string(70000, 'x') + "\"/>";
    ASSERT_TRUE(rtest::WriteFile(folder + "Resonara.config", first));
    EXPECT_FALSE(Config::Load(nullptr));
    // Ends the first run; the second broken file then takes the place of whatever that run saved.
    wxQZ::MasterManager::ShutDown();
    ASSERT_TRUE(rtest::WriteFile(folder + "Resonara.config", second));
    EXPECT_FALSE(Config::Load(nullptr));

    LogRecorder recorder;
    recorder.Register();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_NE(recorder.messages[0].text.find("a tag is longer than 65536 bytes"), std::string::npos)
        << recorder.messages[0].text;
    // The name with .bad is taken by the first file, so the second one gets a number.
    EXPECT_NE(
        recorder.messages[0].text.find("kept as '" + folder + "Resonara.config.bad.2'"), std::string::npos)
        << recorder.messages[0].text;
    wxQZ::MasterManager::ShutDown();
    // Checked after the second run has ended as well, since saving at exit must not touch either
    // of them.
    EXPECT_EQ(rtest::ReadFile(folder + "Resonara.config.bad"), first);
    EXPECT_EQ(rtest::ReadFile(folder + "Resonara.config.bad.2"), second);
}

// A name that leaves no room for ".bad" cannot be moved aside: the file stays as it is,
// through the run and its end, and the warning says so.
TEST_F(ConfigTest, AFileThatCannotBeKeptAsideIsNeverOverwritten)
{
    const std::string folder = rtest::MakeTempDir("longname") + "/";
    // The name has 250 + 4 = 254 bytes, which fits the usual limit of 255, while adding .bad would
    // make 258.
    const std::string file = folder + std::string(250, 'n') + ".cfg";
    const std::string broken = "<config><a v=\"1\"></config>";
    ASSERT_TRUE(rtest::WriteFile(file, broken));

    EXPECT_FALSE(Config::Load(wxString::FromUTF8(file), nullptr));
    LogRecorder recorder;
    recorder.Register();
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_NE(
        recorder.messages[0].text.find("The file could not be kept aside (its name is too long): it is left "
                                       "as it is, the default settings are used and the settings of this "
                                       "run are not saved."),
        std::string::npos)
        << recorder.messages[0].text;
    Settings().setString("/b/v", "new");
    // Saving on request is refused, and the ShutDown() below must hold back in the same way,
    // though there is a changed value to save.
    EXPECT_FALSE(Settings().store());
    wxQZ::MasterManager::ShutDown();
    EXPECT_EQ(rtest::ReadFile(file), broken);
}

// A save that fails (the disk "full" after a few kilobytes, through a file size limit)
// used to lose the run's settings without a word: the log says what was not saved and
// why, and the file stays as it was.
TEST_F(ConfigTest, ASaveThatFailsSaysWhyInTheLogAndKeepsTheFile)
{
    const std::string file = m_programFolder + "Resonara.config";
    ASSERT_TRUE(rtest::WriteFile(file, kSettings));
    ASSERT_TRUE(Config::Load(nullptr));
    // The value alone has 100000 characters, far more than the 4096 bytes allowed below, so the
    // save must fail on the way.
    Settings().setString("/big/value", wxString('x', 100000));
    LogRecorder recorder;
    recorder.Register();

    // Writing beyond the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with "File too large" instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous {};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
    // again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    wxString why;
    const bool stored = Settings().store(&why);
    // The limit holds for the whole process, so it is lifted before the checks, which may write
    // files themselves.
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_FALSE(stored);
    const std::string reason = "Unable to write file '" + file + "': File too large.";
    EXPECT_EQ(why.utf8_string(), reason);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].type, wxQZ::Log::ERROR);
    // The caller gets the bare reason, while the log puts in front of it what was lost.
    EXPECT_EQ(recorder.messages[0].text, "The settings were not saved: " + reason);
    EXPECT_EQ(rtest::ReadFile(file), kSettings);
}

TEST_F(ConfigTest, RelativeNamesLieInTheUserFolderAbsoluteOnesAreKept)
{
    EXPECT_FALSE(Config::Load("sub/other.config", nullptr));
    EXPECT_EQ(Settings().getConfigFilename().utf8_string(), UserFolder() + "sub/other.config");
    // The folder in the relative name is created by loading, even though there is no file in it
    // yet.
    EXPECT_TRUE(Exists(UserFolder() + "sub"));
    // Ends the first settings, as a second Load() on living ones would be reported.
    wxQZ::MasterManager::ShutDown();

    const std::string folder = rtest::MakeTempDir("elsewhere");
    ASSERT_TRUE(rtest::WriteFile(folder + "/mine.config", kSettings));
    EXPECT_TRUE(Config::Load(wxString::FromUTF8(folder + "/mine.config"), nullptr));
    EXPECT_EQ(Settings().getConfigPath().utf8_string(), folder + "/");
    // The user path of AppInfo follows the settings file, so other files of the user are looked
    // for beside it too.
    EXPECT_EQ(wxQZ::Manager<wxQZ::AppInfo>::Get().getAppUserPath().utf8_string(), folder + "/");
}

TEST_F(ConfigTest, StoreRestoreAndExport)
{
    ASSERT_TRUE(rtest::WriteFile(m_programFolder + "Resonara.config", kSettings));
    ASSERT_TRUE(Config::Load(nullptr));
    const std::string file = m_programFolder + "Resonara.config";

    Settings().setString("/a/v", "stored");
    ASSERT_TRUE(Settings().store());
    EXPECT_NE(rtest::ReadFile(file).find("v=\"stored\""), std::string::npos);

    // Taken before restore() to show what becomes of a node held across it: restoring builds a new
    // tree, and what is written to the old node no longer reaches the settings.
    wxQZ::AParamSource::Ptr node = Settings().getNode("/a");
    Settings().setString("/a/v", "unsaved");
    ASSERT_TRUE(Settings().restore());
    EXPECT_EQ(Settings().getString("/a/v", ""), "stored");
    node->setString("v", "lost");
    EXPECT_EQ(Settings().getString("/a/v", ""), "stored");

    const std::string copy = rtest::MakeTempDir("export") + "/copy.config";
    // This value exists in memory only. It must appear in the exported copy but not in the
    // settings' own file, whose name also stays in force.
    Settings().setString("/b/w", "x");
    ASSERT_TRUE(Settings().exportFile(wxString::FromUTF8(copy)));
    EXPECT_NE(rtest::ReadFile(copy).find("<b w=\"x\"/>"), std::string::npos);
    EXPECT_EQ(Settings().getConfigFilename().utf8_string(), file);
    EXPECT_EQ(rtest::ReadFile(file).find("<b"), std::string::npos);

    // Collects the toolkit's asserts, so that the one raised by the empty name can be compared as
    // text.
    ToolkitAsserts asserts;
    EXPECT_FALSE(Settings().exportFile(""));
    EXPECT_EQ(ToolkitAsserts::Messages(),
        (std::vector<std::string> { "Invalid filename in Config::exportFile()." }));
}

// The settings file lies beside the program here, so %CPATH% gives the program folder as well. The
// second name is not in the file: its default layouts.xml is a bare name and gets the same folder
// in front.
TEST_F(ConfigTest, FileNamesResolveAgainstTheProgramFolder)
{
    ASSERT_TRUE(rtest::WriteFile(
        m_programFolder + "Resonara.config", "<config><actions icons=\"%CPATH%my.zip\"/></config>"));
    ASSERT_TRUE(Config::Load(nullptr));
    EXPECT_EQ(Settings().getFilename("/actions/icons", wxString("icons.zip")).utf8_string(),
        m_programFolder + "my.zip");
    EXPECT_EQ(Settings().getFilename("/elements/layouts", wxString("layouts.xml")).utf8_string(),
        m_programFolder + "layouts.xml");
}

TEST_F(ConfigTest, LoadingTwiceIsReportedAndReadsTheNewFile)
{
    // Has to exist before the second Load(), whose complaint it records.
    ToolkitAsserts asserts;
    const std::string folder = rtest::MakeTempDir("twice");
    ASSERT_TRUE(rtest::WriteFile(folder + "/one.config", "<config><k v=\"1\"/></config>"));
    ASSERT_TRUE(rtest::WriteFile(folder + "/two.config", "<config><k v=\"2\"/></config>"));
    ASSERT_TRUE(Config::Load(wxString::FromUTF8(folder + "/one.config"), nullptr));
    Config& first = Settings();
    ASSERT_TRUE(Config::Load(wxString::FromUTF8(folder + "/two.config"), nullptr));
    // The second load refills the same object, so references taken earlier stay valid and see the
    // values of the new file.
    EXPECT_EQ(&Settings(), &first);
    EXPECT_EQ(Settings().getString("/k/v", ""), "2");
    EXPECT_EQ(
        ToolkitAsserts::Messages(), (std::vector<std::string> { "Call to load after Config is created." }));
}

} // namespace
