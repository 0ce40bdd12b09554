#include "wxQZ/UI/FileHistoryMenu.h"

#include "MenuTestSupport.h"
#include "wxQZ/Config.h"
#include "wxQZ/EventManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/frame.h>

namespace {

using wxQZ::FileHistoryMenu;

wxQZ::Config& Settings()
{
    return wxQZ::Manager<wxQZ::Config>::Get();
}

// Counts the open events that reach it and takes them unless told to pass them on.
class OpenListener {
public:
    void OnOpen(wxCommandEvent& event)
    {
        files.push_back(event.GetString().utf8_string());
        event.Skip(pass);
    }
    std::vector<std::string> files;
    bool pass = false;
};

class FileHistoryMenuTest : public MenuSettingsTest {
protected:
    void SetUp() override
    {
        MenuSettingsTest::SetUp();
        WriteMenuSettings(
            "<filehistory max=\"3\" file1=\"\" file2=\"/a &amp; b.abcd\" file3=\"\" file4=\"/c.abcd\"/>");
        m_frame = new wxFrame(nullptr, wxID_ANY, "history");
    }

    static std::vector<std::string> Stored()
    {
        std::vector<std::string> files;
        for (int i = 1; i <= 4; ++i) {
            const wxString key = wxString::Format("/filehistory/file%d", i);
            files.push_back(
                Settings().hasParam(key) ? Settings().getString(key, "").utf8_string() : "<absent>");
        }
        return files;
    }

    // Sends the command of the menu item at the position, as choosing it does.
    static void Choose(wxMenu& menu, size_t position)
    {
        wxCommandEvent command(wxEVT_MENU, menu.FindItemByPosition(position)->GetId());
        menu.ProcessEvent(command);
    }

    wxFrame* m_frame = nullptr;
};

TEST_F(FileHistoryMenuTest, MenuMirrorsAStoredListWithGaps)
{
    FileHistoryMenu menu(m_frame, "/filehistory", 9);
    // The stored maximum wins; the fourth entry lies beyond it.
    ASSERT_EQ(menu.GetFiles().Slots().size(), 3u);
    EXPECT_EQ(Dump(menu), "/a && b.abcd");
    EXPECT_EQ(menu.FindItemByPosition(0)->GetItemLabelText(), "/a & b.abcd");
    menu.SetRecentFile("/d.abcd");
    EXPECT_EQ(Dump(menu), "/d.abcd,/a && b.abcd");
    EXPECT_EQ(Stored(), (std::vector<std::string> { "/d.abcd", "/a & b.abcd", "", "/c.abcd" }));
}

TEST_F(FileHistoryMenuTest, WithoutSettingsTheMenuIsEmptyAndMaxStaysAbsent)
{
    FileHistoryMenu menu(nullptr, "/other/", 4);
    EXPECT_EQ(menu.GetMenuItemCount(), 0u);
    EXPECT_EQ(menu.GetFiles().Slots().size(), 4u);
    EXPECT_FALSE(Settings().hasParam("/other/max"));
    menu.SetRecentFile("");
    EXPECT_FALSE(Settings().hasParam("/other/file1"));
    menu.SetRecentFile("/x.abcd");
    menu.SetRecentFile("/X.abcd");
    menu.SetRecentFile("/x.abcd");
    EXPECT_EQ(Dump(menu), "/x.abcd,/X.abcd");
    EXPECT_EQ(Settings().getString("/other/file2", "?"), "/X.abcd");
    EXPECT_EQ(Settings().getString("/other/file4", "?"), "");
    EXPECT_FALSE(Settings().hasParam("/other/max"));
}

TEST_F(FileHistoryMenuTest, NegativeOrHugeStoredMaximumIsKeptWithinBounds)
{
    Settings().setInt("/neg/max", -4);
    Settings().setInt("/huge/max", 1000000);
    FileHistoryMenu negative(nullptr, "/neg", 9);
    FileHistoryMenu huge(nullptr, "/huge", 9);
    EXPECT_EQ(negative.GetFiles().Slots().size(), 0u);
    EXPECT_EQ(huge.GetFiles().Slots().size(), 50u);
    negative.SetRecentFile("/a.abcd");
    EXPECT_EQ(negative.GetMenuItemCount(), 0u);
}

TEST_F(FileHistoryMenuTest, ChosenFileReachesTheWindowFirst)
{
    auto* menu = new FileHistoryMenu(m_frame, "/filehistory", 9);
    OpenListener window;
    m_frame->Bind(wxQZ::wxEVT_HISTORY_FILE_OPEN, &OpenListener::OnOpen, &window);
    OpenListener bus;
    wxQZ::Manager<wxQZ::EventManager>::Get().Connect(wxQZ::wxEVT_HISTORY_FILE_OPEN,
        new wxQZ::EventManager::Handler<OpenListener, wxCommandEvent>(&bus, &OpenListener::OnOpen));

    Choose(*menu, 0);
    EXPECT_EQ(window.files, std::vector<std::string> { "/a & b.abcd" });
    EXPECT_TRUE(bus.files.empty());

    // Nobody on the window takes it: the event bus gets it.
    window.pass = true;
    Choose(*menu, 0);
    EXPECT_EQ(bus.files, std::vector<std::string> { "/a & b.abcd" });

    // A handler on the menu itself comes before the window.
    OpenListener own;
    menu->Bind(wxQZ::wxEVT_HISTORY_FILE_OPEN, &OpenListener::OnOpen, &own);
    Choose(*menu, 0);
    EXPECT_EQ(own.files, std::vector<std::string> { "/a & b.abcd" });
    EXPECT_EQ(bus.files.size(), 1u);

    wxQZ::Manager<wxQZ::EventManager>::Get().Disconnect(&bus);
    delete menu;
    EXPECT_EQ(m_frame->GetEventHandler(), m_frame);
}

TEST_F(FileHistoryMenuTest, CommandOfAnotherItemGoesOnToTheWindow)
{
    FileHistoryMenu menu(m_frame, "/filehistory", 9);
    EXPECT_EQ(m_frame->GetEventHandler(), &menu);
    int commands = 0;
    m_frame->Bind(
        wxEVT_MENU, [&commands](wxCommandEvent&) { ++commands; }, 4711);
    wxCommandEvent command(wxEVT_MENU, 4711);
    m_frame->GetEventHandler()->ProcessEvent(command);
    EXPECT_EQ(commands, 1);
}

} // namespace
