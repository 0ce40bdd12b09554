// The material manager: which files it loads, what it logs, how it answers the choice
// editors and how it leaves the shared registries.
#include "ElementsTestSupport.h"
#include "wxQZ/AppInfo.h"
#include "wxQZ/EventManager.h"
#include "wxQZ/InstanceManager.h"
#include "wxQZ/ParamPanel/ParamPanelEvents.h"

#include <cmath>
#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

namespace {

// What a choice editor gets back for its list text.
std::string AskChoices(const std::string& choices, wxChar separator = ',')
{
    // The event carries the question out and the answer back: handlers rewrite its string during
    // ProcessEvent, which returns only after they have run. With no handler connected the text
    // comes back as it went in.
    wxCommandEvent question(wxQZ::ppEVT_CHOICE_STRING, 7);
    question.SetString(wxString::FromUTF8(choices));
    question.SetInt(separator);
    wxQZ::EventManager::Get().ProcessEvent(question);
    return question.GetString().utf8_string();
}

// SetUp stores the paths and frees the manager, so nothing is loaded until a test first calls
// MaterialManager::Get(). A test can therefore still change the settings or start a log capture
// before the load. TearDown does the same again, so that a test's own files do not reach later
// tests in the process.
class MaterialManagerTest : public testing::Test {
protected:
    void SetUp() override { UseMaterials(TestData("materials_main.json")); }
    void TearDown() override { UseMaterials(TestData("materials_main.json")); }
};

TEST_F(MaterialManagerTest, LoadsTheMainFileThenTheCustomFileAndLogsTheCounts)
{
    UseMaterials(TestData("materials_main.json"), TestData("materials_custom.json"));
    // The capture has to exist before Get(), because the messages are written while the manager is
    // being built.
    LogCapture log;
    MaterialManager& materials = MaterialManager::Get();

    // The total counts names, not entries read: the custom file adds three new names to the five,
    // and its Glass15 takes the place of an existing one.
    EXPECT_EQ(log.Find(0, 0, "materials"),
        (std::vector<std::string> { "5 materials loaded", "Custom materials loaded (8 total)" }));
    EXPECT_EQ(materials.GetMaterials().size(), 8u);

    // The custom file's Glass15 (n = 1.6) replaced the main file's (n = 1.5).
    const Material* glass = materials.GetMaterial("Glass15");
    ASSERT_TRUE(glass);
    EXPECT_NEAR(glass->GetIndex(2.0), 1.6, 1e-12);
}

TEST_F(MaterialManagerTest, ReloadingTheCustomFileUpdatesMaterialsInPlace)
{
    const std::string folder = rtest::MakeTempDir("custom");
    const std::string custom = folder + "/custom.json";
    // With formula 0 and only B1 given, the index is sqrt(1 + B1) at any wavelength: B1 = 3 gives
    // 2.0 here, and the later 1.56 gives sqrt(2.56) = 1.6.
    ASSERT_TRUE(rtest::WriteFile(custom, R"([{"name": "Glass15", "formula": 0, "B1": 3, "ref": "x"}])"));
    UseMaterials(TestData("materials_main.json"), custom);
    MaterialManager& materials = MaterialManager::Get();
    const Material* held = materials.GetMaterial("Glass15");
    ASSERT_TRUE(held);
    EXPECT_NEAR(held->GetIndex(2.0), 2.0, 1e-12);

    ASSERT_TRUE(rtest::WriteFile(custom, R"([{"name": "Glass15", "formula": 0, "B1": 1.56, "ref": "x"}])"));
    LogCapture log;
    materials.reloadCustomMaterials();
    EXPECT_EQ(log.Find(0, 0, "Custom materials loaded").size(), 1u);
    // Callers may keep a Material pointer across a reload, so the object must stay the same and
    // only its values change. The next check reads through the pointer taken before the reload.
    EXPECT_EQ(materials.GetMaterial("Glass15"), held);
    EXPECT_NEAR(held->GetIndex(2.0), 1.6, 1e-12);
}

TEST_F(MaterialManagerTest, AMissingMainFileIsAnErrorAndAMissingCustomFileIsSilent)
{
    // Only the folder is created; the file named in it is never written.
    const std::string missing = rtest::MakeTempDir("missing") + "/materials.json";
    UseMaterials(missing);
    LogCapture log;
    MaterialManager& materials = MaterialManager::Get();
    EXPECT_TRUE(materials.GetMaterials().empty());
    const auto errors = log.Find(0, 2, "unable to load material database from file");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(missing), std::string::npos);
    // UseMaterials without a second argument names a custom file that does not exist, so this run
    // misses both files, yet only the main one may be mentioned.
    EXPECT_TRUE(log.Find(0, 0, "Custom materials").empty());
    EXPECT_TRUE(log.Find(0, 2, "custom").empty());
}

TEST_F(MaterialManagerTest, ABrokenCustomFileIsReportedAndTheMainDatabaseStays)
{
    UseMaterials(TestData("materials_main.json"), TestData("materials_broken.json"));
    LogCapture log;
    MaterialManager& materials = MaterialManager::Get();
    EXPECT_EQ(materials.GetMaterials().size(), 5u);
    EXPECT_FALSE(materials.GetMaterial("Broken"));
    // The failure gives two errors: one naming the file, checked here, and one giving the reason,
    // checked last.
    const auto errors = log.Find(0, 2, "unable to load custom materials from file");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("materials_broken.json"), std::string::npos);
    EXPECT_EQ(log.Find(0, 2, "not valid JSON").size(), 1u);
}

TEST_F(MaterialManagerTest, AMistypedCustomMaterialIsLeftOutAndToldWithItsFile)
{
    const std::string custom = rtest::MakeTempDir("mistyped") + "/mine.json";
    // B1 of Glass15 is quoted, hence text and not a number, which drops that entry alone. Mine has
    // no "formula" and still loads, with the index sqrt(1 + 1).
    ASSERT_TRUE(rtest::WriteFile(custom,
        R"([{"name": "Glass15", "formula": 0, "B1": "1.56", "ref": "x"}, {"name": "Mine", "B1": 1, "ref": "x"}])"));
    UseMaterials(TestData("materials_main.json"), custom);
    LogCapture log;
    MaterialManager& materials = MaterialManager::Get();
    EXPECT_EQ(log.Find(0, 1, "mine.json"),
        (std::vector<std::string> { "mine.json: material 'Glass15' is left out: not a number: \"B1\"" }));
    // The main file's Glass15 (n = 1.5) stays; the other custom material is there.
    ASSERT_TRUE(materials.GetMaterial("Glass15"));
    EXPECT_NEAR(materials.GetMaterial("Glass15")->GetIndex(2.0), 1.5, 1e-12);
    ASSERT_TRUE(materials.GetMaterial("Mine"));
    EXPECT_NEAR(materials.GetMaterial("Mine")->GetIndex(2.0), std::sqrt(2.0), 1e-12);
}

TEST_F(MaterialManagerTest, WithoutSettingsTheShippedFileAndTheCustomFileBesideTheSettingsAreUsed)
{
    UseMaterials(TestData("materials_main.json"));
    // Both keys must be gone before the first Get(), since the paths are read when the manager
    // loads.
    wxQZ::Config::Get().removeParam("/materials/database");
    wxQZ::Config::Get().removeParam("/materials/customDatabase");
    wxQZ::AppInfo& info = wxQZ::AppInfo::Get();
    const wxString settingsFolder = info.getAppUserPath();
    ASSERT_TRUE(rtest::WriteFile((settingsFolder + "customMaterials.json").utf8_string(),
        R"([{"name": "Mine", "formula": 0, "B1": 1.25, "ref": "own"}])"));

    LogCapture log;
    MaterialManager& materials = MaterialManager::Get();
    EXPECT_EQ(wxFileName(materials.getCustomMaterialPath()).GetFullPath(),
        wxFileName(settingsFolder + "customMaterials.json").GetFullPath());
    // The program folder holds the shipped materials file beside the test program.
    EXPECT_TRUE(materials.GetMaterial("Fused Silica"));
    EXPECT_TRUE(materials.GetMaterial("Mine"));
    EXPECT_EQ(log.Find(0, 0, "Custom materials loaded").size(), 1u);
    // The settings folder outlives this test, so the file is removed. The checks after the write
    // are all EXPECTs, so a failing one does not skip this line.
    wxRemoveFile(settingsFolder + "customMaterials.json");
}

TEST_F(MaterialManagerTest, ChoiceListsGetTheMaterialsWithAReferenceOrAUrl)
{
    UseMaterials(TestData("materials_main.json"), TestData("materials_custom.json"));
    // Creating the manager is what connects its handler; without it the marker would come back
    // unanswered.
    MaterialManager::Get();
    // The marker is replaced wherever it stands and as often as it occurs, by the sorted names
    // joined with the question's own separator. Its spelling is case-sensitive. Six of the eight
    // loaded materials qualify.
    const struct {
        std::string choices;
        wxChar separator;
        std::string expected;
    } cases[] = {
        { "Air,@materials", ',', "Air,Extra1,Extra2,Glass15,Glass20,Opaque,Silica" },
        { "@materials;none", ';', "Extra1;Extra2;Glass15;Glass20;Opaque;Silica;none" },
        { "@materials|@materials", '|',
            "Extra1|Extra2|Glass15|Glass20|Opaque|Silica|Extra1|Extra2|Glass15|Glass20|"
            "Opaque|Silica" },
        { "a,b", ',', "a,b" },
        { "@Materials", ',', "@Materials" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AskChoices(c.choices, c.separator), c.expected) << c.choices;
}

TEST_F(MaterialManagerTest, ChoiceListsAreEmptyWhenNoMaterialHasAReference)
{
    const std::string file = rtest::MakeTempDir("plain") + "/plain.json";
    ASSERT_TRUE(
        rtest::WriteFile(file, R"([{"name": "A", "formula": 0, "B1": 1}, {"name": "B", "formula": 0}])"));
    UseMaterials(file);
    EXPECT_EQ(MaterialManager::Get().GetMaterials().size(), 2u);
    // The marker is still answered, with an empty list, rather than left in the text.
    EXPECT_EQ(AskChoices("@materials"), "");
}

TEST_F(MaterialManagerTest, OtherHandlersStillGetTheChoiceQuestion)
{
    MaterialManager::Get();
    struct Later {
        std::string seen;
        void On(wxCommandEvent& event) { seen = event.GetString().utf8_string(); }
    } later;
    // Connected after the manager's handler, this one sees the list already filled in, which shows
    // that the manager passes the event on.
    wxQZ::EventManager::Get().Connect(wxQZ::ppEVT_CHOICE_STRING,
        new wxQZ::EventManager::Handler<Later, wxCommandEvent>(&later, &Later::On));
    AskChoices("x,@materials");
    // The handler points at a local object, so it must be disconnected before that object goes out
    // of scope.
    wxQZ::EventManager::Get().Disconnect(&later);
    EXPECT_EQ(later.seen, "x,Glass15,Glass20,Opaque,Silica");
}

TEST_F(MaterialManagerTest, RegistersItsDatabaseAndLeavesTheRegistriesWhenDestroyed)
{
    MaterialManager& materials = MaterialManager::Get();
    // The registry holds the manager under its base type, so the lookup and the comparison both
    // use MaterialDB.
    EXPECT_EQ(wxQZ::InstanceManager::Get().getInstance<MaterialDB>(), static_cast<MaterialDB*>(&materials));

    wxQZ::Manager<MaterialManager>::Free();
    EXPECT_EQ(wxQZ::InstanceManager::Get().getInstance<MaterialDB>(), nullptr);
    // Nobody answers any more: the marker stays.
    EXPECT_EQ(AskChoices("@materials"), "@materials");
}

TEST_F(MaterialManagerTest, ADatabaseRegisteredEarlierKeepsItsPlace)
{
    // Freeing first empties the registry's place, so that the other database is registered before
    // the next manager is built.
    wxQZ::Manager<MaterialManager>::Free();
    MaterialDB other;
    wxQZ::InstanceManager::Get().registerInstance<MaterialDB>(&other);
    MaterialManager::Get();
    // The manager may only withdraw its own registration; on destruction it must leave the other
    // database's entry alone.
    wxQZ::Manager<MaterialManager>::Free();
    EXPECT_EQ(wxQZ::InstanceManager::Get().getInstance<MaterialDB>(), &other);
    // The registered database is a local object and TearDown only frees the manager, so the entry
    // has to be withdrawn here or it would dangle.
    wxQZ::InstanceManager::Get().unregisterInstance<MaterialDB>();
}

} // namespace
