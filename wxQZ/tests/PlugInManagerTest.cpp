/*
 * Runs the plug-in manager on real shared libraries, which are copied into an emptied folder for
 * each test. The usual path is Install, Load, PlugIns, then initialising, finalising or unloading
 * through the manager. The plug-ins write their calls to a shared journal, the manager's warnings
 * are collected by a log recorder, and IsLoaded asks the dynamic loader what is still mapped.
 * Libraries are released through the event queue, so a test pumps it before it expects one to be
 * gone.
 */
#include "wxQZ/Plugins/PlugInManager.h"

#include "LogRecorder.h"
#include "plugins/TestPlugIn.h"
#include "rtest/WxTest.h"
#include "wxQZ/Config.h"
#include "wxQZ/AppInfo.h"

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using wxQZ::PlugInManager;

// Whether the library file is mapped into the process.
bool IsLoaded(const std::string& path)
{
    // RTLD_NOLOAD gives a handle only if the library is already loaded, but that handle counts as
    // a use. It must be closed again, or the check itself would keep the library mapped.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// Gives each test an empty plug-in folder, a minimal configuration and a recorder for log
// messages.
class PlugInManagerTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        WxTest::SetUp();
        const std::string settings = rtest::MakeTempDir("plugins-config") + "/test.config";
        ASSERT_TRUE(rtest::WriteFile(settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config/>\n"));
        ASSERT_TRUE(wxQZ::Config::Load(wxString::FromUTF8(settings), nullptr));
        const auto folders = wxQZ::PlugInFolders();
        ASSERT_EQ(folders.size(), 2U);
        m_folder = folders[1].utf8_string();
        // Drops the trailing separator, since the paths built from m_folder add their own.
        m_folder.pop_back();
        // Removes what an earlier run may have left, so that only libraries installed by the test
        // are found.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_log.Register();
    }

    void TearDown() override
    {
        // Freed first: plug-ins destroyed here still write to the journal, and their files should
        // not vanish while the manager is using them.
        wxQZ::Manager<PlugInManager>::Free();
        fs::remove_all(m_folder);
        WxTest::TearDown();
        wxQZ::MasterManager::ShutDown();
        // These are static and would carry the temporary path of this test into the next one.
        wxQZ::Config::M_fileName.clear();
        wxQZ::Config::M_filePath.clear();
    }

    PlugInManager& Manager() { return wxQZ::Manager<PlugInManager>::Get(); }

    // Puts the test library of that kind into `folder` as <name>.plugin, unique per test
    // so that no copy loaded before is met again.
    std::string Install(const std::string& kind, const std::string& folder, const std::string& name = "")
    {
        // Shared by all tests of the process, so that generated names do not repeat:
        // "good-1.plugin", then "good-2.plugin" and so on.
        static int counter = 0;
        const std::string target
            = folder + "/" + (name.empty() ? kind + "-" + std::to_string(++counter) : name) + ".plugin";
        // The copy takes over the permissions of its source, so the mode is then set explicitly; a
        // file writable by its group would be refused.
        fs::copy_file(std::string(WXQZ_TEST_PLUGINS) + "/" + kind + ".plugin", target);
        ::chmod(target.c_str(), 0644);
        return target;
    }
    std::string Install(const std::string& kind) { return Install(kind, m_folder); }

    bool Load() { return Manager().LoadPlugIns(wxString::FromUTF8(m_folder + "/*.plugin")); }

    // Also connects each plug-in to the journal. It has to be called after Load and before
    // InitializePlugIns, or the calls made in between go unrecorded; the size checks in the tests
    // serve this purpose too.
    std::vector<TestPlugIn*> PlugIns()
    {
        std::vector<TestPlugIn*> all;
        for (wxQZ::PlugIn* p : Manager().GetPlugIns()) {
            // The cast is not checked at run time and relies on the test libraries creating
            // nothing but TestPlugIn objects.
            all.push_back(static_cast<TestPlugIn*>(p));
            all.back()->SetJournal(&m_journal);
        }
        return all;
    }

    std::string Warning(const std::string& format, const std::string& path)
    {
        return wxString::Format(wxString::FromUTF8(format), wxString::FromUTF8(path)).utf8_string();
    }

    // What the manager told the user.
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> texts;
        // Messages from other contexts are left out, so the tests can compare the whole list.
        for (const LogRecorder::Entry& e : m_log.messages)
            if (e.context == wxQZ::Log::CONTEXT_APPLICATION)
                texts.push_back(e.text);
        return texts;
    }

    std::string m_folder;
    std::vector<std::string> m_journal;
    LogRecorder m_log { 0 };
};

TEST_F(PlugInManagerTest, PlugInsMayComeFromTheProgramFolderAndItsUserDataFolder)
{
    const auto folders = wxQZ::PlugInFolders();
    EXPECT_EQ(folders[0], wxQZ::Manager<wxQZ::AppInfo>::Get().getAppPath());
    const std::string data = rtest::HomePath() + "/.local/share/";
    // Searching backwards from position 0 can match only there, which makes this a test for the
    // beginning of the string.
    EXPECT_EQ(folders[1].utf8_string().rfind(data, 0), 0U);
    const std::string own = "/wxQZ_tests/";
    EXPECT_EQ(folders[1].utf8_string().substr(folders[1].size() - own.size()), own);
}

TEST_F(PlugInManagerTest, EmptyOrMissingFolderLoadsNothingAndSucceeds)
{
    EXPECT_TRUE(Load());
    // A folder that does not exist counts as one without plug-ins, not as a failure.
    EXPECT_TRUE(Manager().LoadPlugIns(wxString::FromUTF8(m_folder + "/missing/*.plugin")));
    EXPECT_TRUE(Manager().InitializePlugIns());
    EXPECT_TRUE(Manager().GetPlugIns().empty());
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(PlugInManagerTest, FaultyLibrariesEachWarnAndLeaveNothing)
{
    struct Case {
        std::string kind;
        std::string warning;
        // Whether the library is still mapped after the failure; this is the case when creation
        // ended in an exception.
        bool staysLoaded;
    };
    const Case cases[] = {
        { "noentry", "invalid plugin: '%s' (no function 'Create_Plugin')", false },
        { "null", "invalid plugin: '%s' (no plugin created)", false },
        { "throwing", "exception on plugin creation '%s'", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m_log.messages.clear();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        const std::string path = Install(c.kind);
        // Loading reports success even though the library was rejected; the warning is the only
        // sign of it.
        EXPECT_TRUE(Load());
        EXPECT_TRUE(Manager().GetPlugIns().empty());
        EXPECT_EQ(Warnings(), std::vector<std::string> { Warning(c.warning, path) });
        EXPECT_EQ(IsLoaded(path), c.staysLoaded);
    }
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    m_log.messages.clear();
    const std::string junk = m_folder + "/junk.plugin";
    ASSERT_TRUE(rtest::WriteFile(junk, "not a library"));
    ::chmod(junk.c_str(), 0644);
    EXPECT_TRUE(Load());
    EXPECT_TRUE(Manager().GetPlugIns().empty());
    EXPECT_EQ(Warnings(), std::vector<std::string> { Warning("invalid plugin: '%s' (unable to load)", junk) });
}

TEST_F(PlugInManagerTest, FilesOthersCouldChangeOrFromElsewhereAreNotLoaded)
{
    // Mode 0664 lets the group write to the file, which is enough for it to be refused.
    const std::string writable = Install("good");
    ::chmod(writable.c_str(), 0664);
    const std::string outside = rtest::MakeTempDir("plugins");
    const std::string foreign = Install("good", outside);
    // The link lies in the right folder but leads to a file outside it.
    const std::string link = m_folder + "/link.plugin";
    fs::create_symlink(foreign, link);
    fs::create_directories(m_folder + "/sub");
    // Neither the copy in the subfolder nor the hidden one appears among the expected warnings:
    // they are passed over silently.
    Install("good", m_folder + "/sub");
    Install("good", m_folder, ".hidden");

    EXPECT_TRUE(Load());
    EXPECT_TRUE(Manager().LoadPlugIns(wxString::FromUTF8(outside + "/*.plugin")));
    EXPECT_TRUE(Manager().GetPlugIns().empty());
    auto texts = Warnings();
    // Sorted on both sides because the order in which files are visited is not part of the test.
    std::sort(texts.begin(), texts.end());
    std::vector<std::string> expected { Warning("invalid plugin: '%s' (unable to load)", writable),
        Warning("invalid plugin: '%s' (unable to load)", link),
        Warning("invalid plugin: '%s' (unable to load)", foreign) };
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(texts, expected);
    EXPECT_FALSE(IsLoaded(writable));
    // This covers the link as well, as it leads to the same file.
    EXPECT_FALSE(IsLoaded(foreign));
}

TEST_F(PlugInManagerTest, InitialisationAndFinalisationTouchOnlyPlugInsInTheirState)
{
    Install("initfalse");
    const std::string finalPath = Install("finalfalse");
    Install("initfalse", m_folder, "zz-initfalse");
    ASSERT_TRUE(Load());
    ASSERT_EQ(PlugIns().size(), 3U);
    Manager().InitializePlugIns();
    Manager().InitializePlugIns();
    int initialiseCalls = 0;
    for (const std::string& line : m_journal)
        initialiseCalls += line == "initfalse:initialize";
    // Two copies of initfalse, each asked in both rounds, make 2 * 2 = 4 calls.
    EXPECT_EQ(initialiseCalls, 4); // offered again: they never succeeded
    // Its first initialisation succeeded, so the second round skips it.
    EXPECT_EQ(std::count(m_journal.begin(), m_journal.end(), "finalfalse:initialize"), 1);
    m_journal.clear();
    Manager().FinalizePlugIns();
    EXPECT_EQ(m_journal, std::vector<std::string> { "finalfalse:finalize" });
    // Even the plug-in whose finalisation failed no longer counts as initialised, so the second
    // FinalizePlugIns below does not call it again.
    for (TestPlugIn* p : PlugIns())
        EXPECT_EQ(PlugInManager::CheckPlugInInitialized(p), nullptr);
    const auto texts = Warnings();
    EXPECT_NE(std::find(texts.begin(), texts.end(), Warning("finalization of plugin '%s' failed", finalPath)), texts.end());
    m_journal.clear();
    Manager().FinalizePlugIns();
    EXPECT_TRUE(m_journal.empty());
}

TEST_F(PlugInManagerTest, APlugInThatDestroysItselfLeavesTheWalkSoundAndItsLibraryUntilLater)
{
    const std::string selfInit = Install("selfinit");
    const std::string selfFinal = Install("selffinal");
    const std::string good = Install("good");
    ASSERT_TRUE(Load());
    ASSERT_EQ(PlugIns().size(), 3U);
    Manager().InitializePlugIns();
    EXPECT_EQ(std::count(m_journal.begin(), m_journal.end(), "selfinit:destroyed"), 1);
    // The plug-in after or before the destroyed one is still reached exactly once, though the list
    // shrinks during the walk.
    EXPECT_EQ(std::count(m_journal.begin(), m_journal.end(), "good:initialize"), 1);
    EXPECT_EQ(Manager().GetPlugIns().size(), 2U);
    // The library has to stay for now: the call that destroyed the plug-in still returns through
    // its code. The queued event unloads it later.
    EXPECT_TRUE(IsLoaded(selfInit));
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_FALSE(IsLoaded(selfInit));

    Manager().FinalizePlugIns();
    EXPECT_EQ(std::count(m_journal.begin(), m_journal.end(), "selffinal:destroyed"), 1);
    EXPECT_EQ(std::count(m_journal.begin(), m_journal.end(), "good:finalize"), 1);
    ASSERT_EQ(PlugIns().size(), 1U);
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_FALSE(IsLoaded(selfFinal));
    EXPECT_TRUE(IsLoaded(good));
}

TEST_F(PlugInManagerTest, APlugInAliveAfterUnloadingKeepsItsLibraryUntilItIsDestroyed)
{
    const std::string path = Install("good");
    ASSERT_TRUE(Load());
    // The pointers are fetched before unloading, because the manager's list is empty afterwards.
    const std::vector<TestPlugIn*> plugIns = PlugIns();
    ASSERT_EQ(plugIns.size(), 1U);
    Manager().InitializePlugIns();
    EXPECT_NE(PlugInManager::CheckPlugInInitialized(plugIns[0]), nullptr);
    EXPECT_TRUE(Manager().UnloadPlugIns(true));
    EXPECT_TRUE(Manager().GetPlugIns().empty());
    // The check also copes with a plug-in that is no longer listed and answers with null.
    EXPECT_EQ(PlugInManager::CheckPlugInInitialized(plugIns[0]), nullptr);
    EXPECT_EQ(m_journal, (std::vector<std::string> { "good:initialize", "good:finalize" }));
    ASSERT_TRUE(rtest::PumpQueued());
    // Pumping alone must not unload the library, as the living object still needs its code.
    EXPECT_TRUE(IsLoaded(path));
    EXPECT_EQ(plugIns[0]->Kind(), "good");
    // Once unloaded from the list the plug-in belongs to the test, which has to delete it; only
    // then is the library let go.
    delete plugIns[0];
    EXPECT_EQ(m_journal.back(), "good:destroyed");
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_FALSE(IsLoaded(path));
}

TEST_F(PlugInManagerTest, UnloadingWithoutFinalisingCallsNoFinalizeAndShutdownKeepsLivingPlugIns)
{
    const std::string path = Install("good");
    ASSERT_TRUE(Load());
    TestPlugIn* plugIn = PlugIns().at(0);
    Manager().InitializePlugIns();
    Manager().UnloadPlugIns(false);
    EXPECT_EQ(m_journal, std::vector<std::string> { "good:initialize" });
    // TearDown frees the manager a second time, so Free has to cope with being repeated.
    wxQZ::Manager<PlugInManager>::Free();
    EXPECT_TRUE(IsLoaded(path));
    EXPECT_EQ(plugIn->Kind(), "good");
    // The plug-in outlives its manager, and its destructor must still run without one.
    delete plugIn;
    EXPECT_EQ(m_journal.back(), "good:destroyed");
}

TEST_F(PlugInManagerTest, ShutdownFinalisesAndDestroysThePlugInsStillListed)
{
    Install("good");
    ASSERT_TRUE(Load());
    ASSERT_EQ(PlugIns().size(), 1U);
    Manager().InitializePlugIns();
    wxQZ::Manager<PlugInManager>::Free();
    // The order matters: a plug-in is finalised while it is still whole and destroyed after that.
    // Unlike in the two tests before, the manager does the deleting because the plug-in is still
    // listed.
    EXPECT_EQ(m_journal, (std::vector<std::string> { "good:initialize", "good:finalize", "good:destroyed" }));
}

} // namespace
