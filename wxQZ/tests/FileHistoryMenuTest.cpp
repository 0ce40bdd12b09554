#include "wxQZ/UI/FileHistoryMenu.h"

#include "MenuTestSupport.h"
#include "rtest/TestHome.h"
#include "wxQZ/Config.h"
#include "wxQZ/EventManager.h"
#include "wxQZ/MasterManager.h"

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

    // The files as the settings keep them, one element each.
    static std::vector<std::string> Stored(const wxString& base = "/filehistory/")
    {
        std::vector<std::string> files;
        for (wxQZ::AParamSource::Ptr entry = Settings().queryNode(base + "file"); entry;
             entry = entry->queryNextNode())
            files.push_back(entry->getString("name", "<encoded>").utf8_string());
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
    // Written in the form of one element a file; the attributes of the earlier form go.
    EXPECT_EQ(Stored(), (std::vector<std::string> { "/d.abcd", "/a & b.abcd" }));
    for (const char* key : { "file1", "file2", "file4" })
        EXPECT_FALSE(Settings().hasParam(wxString("/filehistory/") + key)) << key;
    EXPECT_EQ(Settings().getInt("/filehistory/max", 0), 3);
}

TEST_F(FileHistoryMenuTest, WithoutSettingsTheMenuIsEmptyAndMaxStaysAbsent)
{
    FileHistoryMenu menu(nullptr, "/other/", 4);
    EXPECT_EQ(menu.GetMenuItemCount(), 0u);
    EXPECT_EQ(menu.GetFiles().Slots().size(), 4u);
    EXPECT_FALSE(Settings().hasParam("/other/max"));
    menu.SetRecentFile("");
    EXPECT_FALSE(Settings().queryNode("/other"));
    menu.SetRecentFile("/x.abcd");
    menu.SetRecentFile("/X.abcd");
    menu.SetRecentFile("/x.abcd");
    EXPECT_EQ(Dump(menu), "/x.abcd,/X.abcd");
    EXPECT_EQ(Stored("/other/"), (std::vector<std::string> { "/x.abcd", "/X.abcd" }));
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

// A path of PATH_MAX - 1 bytes, the longest Linux opens: folders of up to NAME_MAX bytes
// led by the index and filled with the characters of `fill` in turn; "x" takes the last
// bytes that a character of `fill` does not fit in.
wxString LongestPath(int index, const std::vector<std::string>& fill)
{
    constexpr size_t pathMax = 4096 - 1, nameMax = 255;
    std::string path;
    size_t next = 0;
    while (path.size() + 8 < pathMax) {
        std::string name = std::to_string(index);
        for (;;) {
            const std::string& c = fill[next % fill.size()];
            if (name.size() + c.size() > nameMax - 4 || path.size() + 1 + name.size() + c.size() > pathMax)
                break;
            name += c;
            ++next;
        }
        path += "/" + name;
    }
    path.append(pathMax - path.size(), 'x');
    return wxString::FromUTF8(path);
}

// The list at its largest, of the longest paths, made of the characters XML writes as
// several and of characters XML 1.0 cannot hold at all: one element held every name and
// outgrew the reader's longest tag, and a name with U+0001 or U+FFFF was written as it is
// and made the whole file unreadable. Written at exit, read at the next start: every name
// comes back unchanged, in order.
TEST_F(FileHistoryMenuTest, TheLongestPathsOfAnyCharactersReadBackAtTheLargestSlotCount)
{
    wxQZ::MasterManager::ShutDown();
    WriteMenuSettings("<filehistory max=\"50\"/>");
    const std::string file = wxQZ::Config::M_fileName.utf8_string();
    const std::vector<std::vector<std::string>> fills
        = { { "&" }, { "\"" }, { "<" }, { ">" }, { "\"", "'" }, { "\t", "\n", "\r" }, { "&", "\"", "<" },
              { "\x01" }, { "\xEF\xBF\xBF" }, { "\xEF\xBF\xBE", "\x1F", "&" }, { "\xC3\xA9" } };
    std::vector<wxString> paths;
    {
        FileHistoryMenu menu(nullptr, "/filehistory/", 9);
        ASSERT_EQ(menu.GetFiles().Slots().size(), 50u);
        for (int i = 0; i < 50; ++i) {
            paths.insert(paths.begin(), LongestPath(i, fills[static_cast<size_t>(i) % fills.size()]));
            ASSERT_EQ(paths.front().utf8_string().size(), 4095u);
            menu.SetRecentFile(paths.front());
        }
    }
    wxQZ::MasterManager::ShutDown();
    const std::string written = rtest::ReadFile(file);
    EXPECT_EQ(written.find('\x01'), std::string::npos);
    EXPECT_EQ(written.find("\xEF\xBF\xBF"), std::string::npos);

    ASSERT_TRUE(wxQZ::Config::Load(wxString::FromUTF8(file), nullptr));
    FileHistoryMenu reread(nullptr, "/filehistory/", 9);
    std::vector<wxString> names;
    for (const auto& slot : reread.GetFiles().Slots())
        names.push_back(slot.name);
    ASSERT_EQ(names.size(), paths.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(names[i] == paths[i]) << "slot " << i;
    EXPECT_EQ(reread.GetMenuItemCount(), 50u);

    // And once more through a second exit and start.
    wxQZ::MasterManager::ShutDown();
    ASSERT_TRUE(wxQZ::Config::Load(wxString::FromUTF8(file), nullptr));
    EXPECT_TRUE(FileHistoryMenu(nullptr, "/filehistory/", 9).GetFiles().Slots()[49].name == paths[49]);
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
