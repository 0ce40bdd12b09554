/*
 * Checks the settings dialog from its layout file to the values it writes. The fixture loads a
 * settings file and points /layout at a layout of two pages; the dialog builds its elements from
 * that, leaving out those whose filters are not allowed. Entries typed into the elements stay in
 * the dialog until ApplyOnOK() accepts all of them together, and only then reach the settings.
 * Prompts and log messages are recorded, so failures can be checked by their text.
 */
#include "wxQZ/UI/ConfigDlg.h"

#include "LogRecorder.h"
#include "ParamPanelTestSupport.h"
#include "PromptRecorder.h"
#include "wxQZ/Config.h"
#include "wxQZ/MasterManager.h"
#include "wxQZ/ParamPanel/PP_Choice.h"

#include <gtest/gtest.h>
#include <wx/choice.h>

using namespace wxQZ;

namespace {

// The one settings object of the process, shared by the dialog and the checks; Config::Load() in
// SetUp() fills it.
Config& Settings()
{
    return Manager<Config>::Get();
}

// The filter on /expert/level names two words joined by '&', written as &amp; in XML, and shows
// the element only if both are allowed. The path "scale" is relative: inside the choice for
// /view/mode it becomes /view/scale. It belongs to the case "fancy", so it matters only while that
// choice is picked.
const char* const kLayout = "<config_layout>"
                            "<page title=\"General\"><string path=\"/user/name\"/>"
                            "<string path=\"/user/secret\" filter=\"guest\"/></page>"
                            "<page title=\"Expert\">"
                            "<int path=\"/expert/level\" filter=\"expert&amp;debug\" default=\"1\"/>"
                            "<choice_panel path=\"/view/mode\" choices=\"plain,fancy\" default=\"plain\">"
                            "<case value=\"fancy\"><double path=\"scale\"/></case></choice_panel>"
                            "</page></config_layout>";

class SettingsDialogTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        m_folder = rtest::MakeTempDir("settings");
        ASSERT_TRUE(rtest::WriteFile(m_folder + "/Resonara.config",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n  <user name=\"ann\"/>\n</config>\n"));
        ASSERT_TRUE(Config::Load(wxString::FromUTF8(m_folder + "/Resonara.config"), nullptr));
        ASSERT_TRUE(rtest::WriteFile(m_folder + "/dialog.xml", kLayout));
        // Set after loading and in memory only, so that the settings read from the file do not
        // have to name the temporary folder.
        Settings().setString("/layout", wxString::FromUTF8(m_folder + "/dialog.xml"));
    }

    void TearDown() override
    {
        // The dialogs' panels point at the settings object, so the base class finishes before
        // ShutDown() ends the settings.
        rtest::WxTest::TearDown();
        // The next test starts with settings of its own.
        MasterManager::ShutDown();
        // These two are static and outlive the settings object, so without clearing them the next
        // test would start with this one's file name.
        Config::M_fileName.clear();
        Config::M_filePath.clear();
    }

    // The dialog is made on the heap and the tests do not delete it themselves. A failed Create()
    // is reported here, but the pointer is returned all the same.
    ConfigDlg* Dialog(const wxString& filter)
    {
        auto* dialog = new ConfigDlg(filter);
        EXPECT_TRUE(dialog->Create(nullptr, wxID_ANY, "Settings"));
        return dialog;
    }

    std::string m_folder;
};

TEST_F(SettingsDialogTest, WithoutALayoutSettingTheDialogReadsConfigLayoutXml)
{
    // Without this value the dialog falls back to the name config_layout.xml, which the message
    // must show as an absolute path.
    Settings().removeParam("/layout");
    LogRecorder log(0);
    Log::Get().Clear(-1); // what earlier tests left pending is not ours
    log.Register();
    ConfigDlg dialog;
    EXPECT_FALSE(dialog.Create(nullptr, wxID_ANY, "Settings"));
    ASSERT_EQ(log.messages.size(), 1u);
    const std::string& text = log.messages[0].text;
    EXPECT_EQ(text.rfind("ParamPanel: invalid layout file '/", 0), 0u) << text;
    EXPECT_NE(text.find("/config_layout.xml'."), std::string::npos) << text;
}

TEST_F(SettingsDialogTest, ALayoutWithAnotherRootFailsCreate)
{
    ASSERT_TRUE(rtest::WriteFile(m_folder + "/dialog.xml", "<settings><page/></settings>"));
    LogRecorder log(0);
    Log::Get().Clear(-1); // what earlier tests left pending is not ours
    log.Register();
    ConfigDlg dialog("expert");
    EXPECT_FALSE(dialog.Create(nullptr, wxID_ANY, "Settings"));
    // The file is well-formed XML and is refused for its root alone. One message is expected, and
    // it names the root that was found.
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].text.find("(root is 'settings')"), std::string::npos);
}

TEST_F(SettingsDialogTest, FiltersArriveBeforeThePagesAreBuilt)
{
    // Both words are allowed, so /expert/level is built; /user/secret asks for "guest" and is left
    // out.
    ConfigDlg* dialog = Dialog("expert,debug");
    ConfigPanel* panel = dialog->GetPanel();
    EXPECT_EQ(panel->GetParamSource(), &Settings());
    EXPECT_EQ(panel->GetPages().size(), 2u);
    EXPECT_TRUE(FindElement<PP_String>(panel, "/expert/level"));
    EXPECT_FALSE(FindElement<PP_String>(panel, "/user/secret"));
    EXPECT_EQ(FindElement<PP_String>(panel, "/user/name")->GetTextCtrl()->GetValue(), "ann");

    ConfigDlg* plain = Dialog("");
    EXPECT_TRUE(plain->GetPanel()->GetAllowedFilters().empty());
    EXPECT_FALSE(FindElement<PP_String>(plain->GetPanel(), "/expert/level"));
}

// The name "bob" is valid and "high" is no integer, so the first attempt has to hold back the good
// entry together with the bad one.
TEST_F(SettingsDialogTest, OkWithAnInvalidEntryStaysOpenAndWritesOnlyAfterTheCorrection)
{
    ConfigDlg* dialog = Dialog("expert,debug");
    ConfigPanel* panel = dialog->GetPanel();
    Type(FindElement<PP_String>(panel, "/user/name"), "bob");
    Type(FindElement<PP_String>(panel, "/expert/level"), "high");
    // The choice panel is found under its folder /view/, not under the path /view/mode of the
    // choice in it.
    auto* mode = FindElement<PP_ChoicePanel>(panel, "/view/");
    ASSERT_TRUE(mode);
    wxChoice* list = mode->GetChoice()->GetChoiceCtrl();
    // Index 1 of "plain,fancy" is fancy. SetSelection() sends no event, so the event below has to
    // tell the panel about the pick before /view/scale can be filled in.
    list->SetSelection(1);
    wxCommandEvent picked(wxEVT_CHOICE, list->GetId());
    picked.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(picked);
    Type(FindElement<PP_String>(panel, "/view/scale"), "2.5");

    PromptRecorder prompts;
    EXPECT_FALSE(dialog->ApplyOnOK());
    ASSERT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(prompts[0].message, "Unable to apply configuration due to invalid value");
    EXPECT_EQ(prompts[0].caption, "Config-Error");
    EXPECT_EQ(prompts[0].style, wxOK | wxICON_ERROR);
    // Nothing may be written halfway: the valid name is still "ann" and the mode is not stored at
    // all.
    EXPECT_EQ(Settings().getString("/user/name", ""), "ann");
    EXPECT_FALSE(Settings().hasParam("/view/mode"));

    Type(FindElement<PP_String>(panel, "/expert/level"), "3");
    EXPECT_TRUE(dialog->ApplyOnOK());
    // Still one prompt in total, so the second attempt went through without asking.
    EXPECT_EQ(prompts.Count(), 1u);
    EXPECT_EQ(Settings().getString("/user/name", ""), "bob");
    EXPECT_EQ(Settings().getString("/expert/level", ""), "3");
    EXPECT_EQ(Settings().getString("/view/mode", ""), "fancy");
    EXPECT_EQ(Settings().getString("/view/scale", ""), "2.5");
}

TEST_F(SettingsDialogTest, CancelAndClosingWriteNothing)
{
    ConfigDlg* dialog = Dialog("expert,debug");
    // The script has to be in place before ShowModal(), which runs it in the user's stead and
    // returns its result.
    rtest::DialogScript::Get().Push([](wxDialog& shown) {
        auto* panel = dynamic_cast<ConfigDlg&>(shown).GetPanel();
        Type(FindElement<PP_String>(panel, "/user/name"), "carl");
        return wxID_CANCEL;
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
    EXPECT_EQ(Settings().getString("/user/name", ""), "ann");
    // Destroying the dialog while "carl" is still typed in must not write it either.
    dialog->Destroy();
    EXPECT_EQ(Settings().getString("/user/name", ""), "ann");
}

// A later subscriber to the choice-list offers.
struct LateListener {
    // Subscribes on construction and drops every subscription of this object on destruction, so no
    // event can reach it afterwards.
    LateListener()
    {
        EventManager::Get().Connect(ppEVT_CHOICE_STRING,
            new EventManager::Handler<LateListener, wxCommandEvent>(this, &LateListener::OnList));
    }
    ~LateListener() { EventManager::Get().Disconnect(this); }
    void OnList(wxCommandEvent& event) { seen.push_back(event.GetString().utf8_string()); }
    std::vector<std::string> seen;
};

TEST_F(SettingsDialogTest, ChoiceListOffersStillReachLaterSubscribers)
{
    // The order matters: the dialog is built first, so the listener subscribes behind its
    // elements. It must still get the offer, and with the text unchanged.
    Dialog("expert");
    LateListener late;
    wxCommandEvent offer(ppEVT_CHOICE_STRING, 3);
    offer.SetString("a,b");
    EventManager::Get().ProcessEvent(offer);
    EXPECT_EQ(late.seen, std::vector<std::string> { "a,b" });
    EXPECT_EQ(offer.GetString(), "a,b");
}

} // namespace
