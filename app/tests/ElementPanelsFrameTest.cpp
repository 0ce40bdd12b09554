// The element panels inside the program's frame: where they dock and the frame's actions
// that use them.
#include "FilePanelTestSupport.h"
#include "LayoutTestSupport.h"
#include "MainFrame.h"
#include "PanelTestSupport.h"
#include "TestSettings.h"
#include "UI/ABCDTreeCtrl.h"
#include "UI/DlgSetupGroup.h"
#include "UI/ElementDataObject.h"
#include "UI/ElementDropTarget.h"
#include "UI/PnlABCDFile.h"
#include "UI/PnlElemProperties.h"
#include "UI/PnlElemPropList.h"
#include "UI/PnlElements.h"
#include "UI/PnlGroupVariable.h"
#include "UI/ShownName.h"
#include "UI/rListCtrl.h"
#include "edit/ElementDataInfo.h"
#include "rtest/ClipboardLock.h"
#include "rtest/KeyPress.h"
#include "rtest/TestHome.h"
#include "wxABCDApp.h"

#include <ResonaraElements/ABCDCavity.h>
#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <resonara/Utf8.h>
#include <map>
#include <set>
#include <tinyxml.h>
#include <wx/combobox.h>
#include <wx/aui/auibook.h>
#include <wx/cmdproc.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wxQZ/Action.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/Config.h>
#include <wxQZ/Log/Log.h>
#include <wxQZ/UI/AEditCtrl.h>
#include <wxQZ/UI/TextCtrl.h>

namespace {

wxQZ::ActionManager& Actions()
{
    return wxQZ::ActionManager::Get();
}

const char* const Spaces = "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\" L=\"1000\" index=\"1\"/>\n"
                           "<elem typeid=\"Elem_Space\" id=\"3\" name=\"S2\" L=\"500\" index=\"1\"/>\n";

// Every set-up document the program ships and its tests read, below the source tree.
std::vector<std::filesystem::path> ShippedDocuments()
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(RESONARA_TEST_DATA).parent_path().parent_path().parent_path();
    std::vector<fs::path> folders { root / "data" / "examples" };
    for (const fs::directory_entry& library : fs::directory_iterator(root))
        if (fs::is_directory(library.path() / "tests" / "data"))
            folders.push_back(library.path() / "tests" / "data");
    std::vector<fs::path> documents;
    for (const fs::path& folder : folders)
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().extension() == ".abcd")
                documents.push_back(entry.path());
    std::sort(documents.begin(), documents.end());
    return documents;
}

} // namespace

class ElementPanelsFrameTest : public paneltest::MainFramePanelTest {
protected:
    // A copy of the document beside copies of the documents of its folder, which it
    // may embed; the copy's name.
    std::string CopyWithItsFolder(const std::filesystem::path& document, const std::string& folder)
    {
        namespace fs = std::filesystem;
        const fs::path target = fs::path(Path(folder));
        fs::create_directories(target);
        for (const fs::directory_entry& entry : fs::directory_iterator(document.parent_path()))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), target / entry.path().filename());
        return (target / document.filename()).string();
    }

    // The tree of the document open under that file name, or of that document.
    ABCDTreeCtrl* Tree(const wxString& name) const { return main->GetFilePanel()->GetTree(name); }
    ABCDTreeCtrl* Tree(const std::string& path) const { return Tree(wxString::FromUTF8(path)); }
    ABCDTreeCtrl* Tree(const ABCDFile* file) const { return Tree(ABCDFileManager::Get().GetName(file)); }

    // Clicks the element's item in the document's tree: it alone is selected and, as the
    // tree's timer does, announced.
    static void Click(ABCDTreeCtrl& tree, const wxTreeItemId& item)
    {
        tree.UnselectAll();
        tree.SelectItem(item, true);
        tree.SetFocusedItem(item);
        tree.SendSelection();
    }

    // The items of the tree below `item`, depth first.
    static void ItemsBelow(ABCDTreeCtrl& tree, const wxTreeItemId& item, std::vector<wxTreeItemId>& items)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree.GetFirstChild(item, cookie); child.IsOk();
             child = tree.GetNextChild(item, cookie)) {
            items.push_back(child);
            ItemsBelow(tree, child, items);
        }
    }

    // Opens as the active document `file` the shipped ring cavity whose layout declares
    // `variables` beside its type, with those `texts` on the cavity and Side 1's length
    // `side1`; null when it does not open.
    ABCDFile* OpenRing(
        const std::string& file, const std::string& variables, const std::string& texts, const std::string& side1)
    {
        std::string ring = rtest::ReadFile(RESONARA_DATA_DIR "/examples/ring_cavity.abcd");
        const auto put = [&ring](const std::string& after, const std::string& text) {
            const std::size_t at = ring.find(after);
            EXPECT_NE(at, std::string::npos) << after;
            if (at != std::string::npos)
                ring.insert(at + after.size(), text);
        };
        put("type=\"ring cavity\"", texts);
        put("choices=\"standing wave (folded),standing wave (unfolded),ring cavity\" />", variables);
        const std::string length = "name=\"Side 1\" condition=\"\" L=\"300\"";
        const std::size_t at = ring.find(length);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            ring.replace(at, length.size(), "name=\"Side 1\" condition=\"\" L=\"" + side1 + "\"");
        if (!rtest::WriteFile(Path(file), ring))
            return nullptr;
        wxString name = wxString::FromUTF8(Path(file));
        return manager().Load(name, true) ? manager().GetFile(name) : nullptr;
    }
};

namespace {

bool Marked(const ABCDTreeCtrl& tree, const ABCD::Element* element)
{
    return tree.GetItemBackgroundColour(filetest::ItemOf(tree, element))
        == wxQZ::AEditCtrl::ErrorBackground();
}

} // namespace

// A lens set-up whose last space has no step: the space is drawn in the default count,
// and the user reads why in the log, sees the element marked in the tree and its field on the error
// background, until the count is put right.
TEST_F(ElementPanelsFrameTest, ASpaceOfNoStepIsToldMarkedAndShownRed)
{
    filetest::ApplicationLog log;
    ABCDFile* file = Load("lens.abcd",
        "<elem typeid=\"Beam_Basic\" id=\"2\" name=\"Laser\"/>\n"
        "<elem typeid=\"Elem_Space\" id=\"3\" name=\"To the lens\" L=\"1000\" index=\"1\" steps=\"100\"/>\n"
        "<elem typeid=\"Elem_ThinLens\" id=\"4\" name=\"Lens\"/>\n"
        "<elem typeid=\"Elem_Space\" id=\"5\" name=\"After the lens\" L=\"500\" index=\"1\" steps=\"0\"/>\n");
    EXPECT_EQ(log.Warnings(),
        std::vector<std::string> {
            "WARNING lens.abcd: element 'After the lens': parameter 'steps' = '0' is not "
            "used: 0 steps are fewer than the 1 needed; the beam is drawn in 100 steps" });
    ABCDTreeCtrl* tree = Tree(file);
    ASSERT_TRUE(tree);
    for (std::uint32_t id : { 2, 3, 4 })
        EXPECT_FALSE(Marked(*tree, file->FindElementById(id))) << id;
    EXPECT_TRUE(Marked(*tree, file->FindElementById(5)));

    Select(file, file->FindElementById(5));
    const wxColour lightRed(255, 200, 200);
    EXPECT_EQ(Editor("steps")->GetBackgroundColour(), lightRed);
    EXPECT_NE(Editor("L")->GetBackgroundColour(), lightRed);

    Type(Editor("steps"), "50");
    EXPECT_NE(Editor("steps")->GetBackgroundColour(), lightRed);
    EXPECT_FALSE(Marked(*tree, file->FindElementById(5)));
    Type(Editor("steps"), "-5");
    EXPECT_TRUE(Marked(*tree, file->FindElementById(5)));
    EXPECT_EQ(log.Warnings().back(),
        "WARNING lens.abcd: element 'After the lens': parameter 'steps' = '-5' is not used: "
        "-5 steps are fewer than the 1 needed; the beam is drawn in 100 steps");
}

// An element named by megabytes, as a careless script or a crafted file makes it: a click
// on it selects it and shows it at once, and what shows the name shows its beginning and
// an ellipsis: the tree's label and the name field of the properties, which takes no
// typing and tells why. Renaming in place is refused with the reason; the whole name stays.
TEST_F(ElementPanelsFrameTest, AClickOnAnElementOfAMegabyteNameSelectsItAndShowsTheNameCut)
{
    const std::string name = "Long" + std::string(3 << 20, 'x');
    const wxString cut = wxString::FromUTF8("Long" + std::string(MaxShownNameBytes - 4, 'x') + "\xE2\x80\xA6");
    ABCDFile* file = Load("long.abcd",
        "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\" L=\"100\" index=\"1\"/>\n"
        "<elem typeid=\"Elem_Space\" id=\"3\" name=\""
            + name + "\" L=\"500\" index=\"1\"/>\n");
    ABCD::Element* element = file->FindElementById(3);
    ASSERT_TRUE(element);
    ABCDTreeCtrl* tree = Tree(file);
    ASSERT_TRUE(tree);
    const wxTreeItemId item = filetest::ItemOf(*tree, element);
    ASSERT_TRUE(item.IsOk());
    EXPECT_EQ(tree->GetItemText(item), cut);

    ASSERT_TRUE(Focus(tree));
    wxRect line;
    ASSERT_TRUE(tree->GetBoundingRect(item, line, true));
    wxUIActionSimulator mouse;
    // On the label's first letters: the label runs on far beyond the tree's right edge.
    mouse.MouseMove(tree->ClientToScreen(line.GetPosition() + wxPoint(8, line.height / 2)));
    mouse.MouseClick();
    ASSERT_TRUE(rtest::PumpUntil([&] { return tree->IsSelected(item); }));
    ASSERT_TRUE(rtest::PumpUntil([&] { return main->GetPropertiesPanel()->GetElement() == element; }));
    wxQZ::TextCtrl* field = Editor("name");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->GetValue(), cut);
    EXPECT_FALSE(field->IsEditable());
    EXPECT_EQ(field->GetToolTipText(), TooLongToEdit());
    Type(field, cut);
    EXPECT_EQ(element->GetName(), name);

    filetest::ApplicationLog log;
    tree->SetFocusedItem(item);
    main->GetFilePanel()->EditFocusedLabel();
    EXPECT_EQ(tree->GetEditControl(), nullptr);
    rtest::PumpQueued();
    EXPECT_EQ(element->GetName(), name);
    EXPECT_EQ(tree->GetItemText(item), cut);
    EXPECT_FALSE(file->IsModified());
    EXPECT_EQ(log.Warnings(),
        std::vector<std::string> { "WARNING This name is longer than an editor holds (65534 bytes) and is not "
                                   "renamed in place; the document keeps it whole: '"
            + cut.utf8_string() + "'" });
}

// A long text of the document or of an element is edited whole where a field holds it, and
// otherwise shown cut, read-only, with the reason: no edit saves a text the user did not
// see whole. The user ends the field with two letters and Return, and saves with Ctrl-S.
TEST_F(ElementPanelsFrameTest, ALongTextIsEditedWholeOrShownReadOnlyAndKeptWhole)
{
    // Words, as a user writes them, of exactly so many bytes.
    const auto words = [](std::size_t bytes, const std::string& letter) {
        std::string text;
        for (int word = 0; text.size() < bytes; ++word)
            text += (text.empty() ? "" : " ") + letter + std::to_string(word);
        text.resize(Utf8::CutLength(text, bytes));
        text.resize(bytes, '.');
        return text;
    };
    const std::string umlaut = "\xC3\xA4";
    struct Case {
        const char* what;
        std::string text;
        bool editable;
    };
    const Case cases[] = {
        { "22 000 characters", words(22000, "w"), true },
        // The two letters typed fill the field.
        { "as long as a field holds", words(MaxEditedBytes - 2, umlaut), true },
        { "one byte more", std::string(MaxEditedBytes + 1, 'x'), false },
        { "megabytes", words(3 << 20, "w"), false },
    };
    const auto saved = [](const std::string& path) {
        TiXmlDocument document(path);
        const bool read = document.LoadFile();
        const char* text = read ? document.RootElement()->Attribute("description") : nullptr;
        return text ? std::string(text) : std::string("<unread>");
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(FitsEditor(c.text) == c.editable) << c.text.size();
        const std::string path = Path("long" + std::to_string(++number) + ".abcd");
        ASSERT_TRUE(rtest::WriteFile(path,
            "<?xml version=\"1.0\" ?>\n<ABCDFile version=\"2.0\" name=\"\" description=\"" + c.text + "\">\n"
                + Spaces + "</ABCDFile>\n"));
        wxString name = wxString::FromUTF8(path);
        ASSERT_TRUE(manager().Load(name, true));
        ABCDFile* file = manager().GetFile(name);
        ASSERT_TRUE(file);
        Select(file, nullptr);
        wxQZ::TextCtrl* field = Editor("description");
        ASSERT_TRUE(field);
        EXPECT_EQ(field->IsEditable(), c.editable);
        if (c.editable) {
            EXPECT_TRUE(field->GetValue().utf8_string() == c.text) << field->GetValue().utf8_string().size();
        } else {
            EXPECT_EQ(field->GetValue(), ShownName(c.text));
            EXPECT_EQ(field->GetToolTipText(), TooLongToEdit());
        }

        ASSERT_TRUE(Focus(field));
        field->SetInsertionPointEnd();
        for (int key : { int('O'), int('K'), int(WXK_RETURN) })
            ASSERT_TRUE(rtest::PressKey(field, key));
        const std::string expected = c.editable ? c.text + "ok" : c.text;
        EXPECT_TRUE(rtest::PumpUntil([&] {
            std::string description;
            file->GetParameter("description", description, false);
            return description == expected;
        }));
        Actions().Call("FileSave");
        const std::string written = saved(path);
        EXPECT_TRUE(written == expected) << written.size() << " bytes of " << expected.size() << ", ending "
                                         << written.substr(written.size() - std::min<std::size_t>(written.size(), 20));
        EXPECT_EQ(file->IsModified(), false);
        ASSERT_TRUE(manager().Close(name, 0));
    }
}

// The summary's row of a space whose length is a formula longer than a field holds: the
// length shows cut and read-only, and neither an edit of the row's other field nor the
// wheel over the length changes it.
TEST_F(ElementPanelsFrameTest, ASummaryRowKeepsAFormulaItCannotShowWhole)
{
    std::string ones = "1";
    while (ones.size() <= MaxEditedBytes)
        ones += "+1";
    ABCDFile* file = Load("ones.abcd",
        "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S\" L=\"" + ones + "\" index=\"1\"/>\n");
    ASSERT_TRUE(file);
    ABCD::Element* space = file->FindElementById(2);
    Select(file, space);
    PnlElemProperties* properties = main->GetPropertiesPanel();
    EXPECT_FALSE(Editor("L")->IsEditable());
    wxAuiNotebook* pages = properties->GetNotebook();
    pages->SetSelection(static_cast<size_t>(pages->GetPageIndex(properties->GetPropList())));
    PnlElemPropList* list = properties->GetPropList();
    ASSERT_TRUE(rtest::PumpUntil([list] { return list->IsShownOnScreen() && !list->GetShownRows().empty(); }));
    ABCDDoubleCtrl* row = list->GetShownRows().front();
    ASSERT_EQ(row->GetElement(), space);
    wxQZ::TextCtrl* length = row->GetEditors().at("L");
    wxQZ::TextCtrl* index = row->GetEditors().at("index");
    EXPECT_FALSE(length->IsEditable());
    EXPECT_EQ(length->GetValue(), ShownName(ones));
    EXPECT_EQ(length->GetToolTipText(), TooLongToEdit());
    EXPECT_TRUE(index->IsEditable());

    ASSERT_TRUE(Focus(length));
    length->SetInsertionPoint(0);
    ASSERT_TRUE(rtest::TurnWheel(length, true));
    ASSERT_TRUE(Focus(index));
    index->SelectAll();
    for (int key : { int('2'), int(WXK_RETURN) })
        ASSERT_TRUE(rtest::PressKey(index, key));
    EXPECT_TRUE(rtest::PumpUntil([&] { return Parameter(space, "index") == "2"; }));
    EXPECT_TRUE(Parameter(space, "L") == ones) << Parameter(space, "L").size() << " bytes";
    EXPECT_EQ(History(file).GetCommands().size(), 1u);
}

// A mirror whose radius names nothing: its field's tip tells why once, however often the
// user comes back to the mirror.
TEST_F(ElementPanelsFrameTest, AFailingFormulasTipTellsItsProblemOnceHoweverOftenItIsLookedAt)
{
    filetest::ApplicationLog log;
    ABCDFile* file = Load("fold.abcd",
        "<elem typeid=\"Elem_Space\" id=\"2\" name=\"Arm\" L=\"400\" index=\"1\" steps=\"10\"/>\n"
        "<elem typeid=\"Elem_Toroid\" id=\"3\" name=\"Fold\" R_s=\"foo*2\" R_t=\"1000\" alpha=\"10\"/>\n");
    const wxString problem = "Position 3: no function 'foo' with 0 arguments";
    for (int look = 0; look < 3; ++look) {
        Select(file, file->FindElementById(2));
        Select(file, file->FindElementById(3));
        ASSERT_TRUE(Editor("R_s"));
        EXPECT_EQ(Editor("R_s")->GetToolTipText(), problem) << "look " << look;
        EXPECT_EQ(Editor("R_s")->GetBackgroundColour(), wxQZ::AEditCtrl::ErrorBackground());
    }
    EXPECT_EQ(file->FindElementById(3)->GetErrors().size(), 1u);
    EXPECT_FALSE(file->IsModified());
    const std::string told = "WARNING fold.abcd: element 'Fold': parameter 'R_s' = 'foo*2' is not used: "
                             "Position 3: no function 'foo' with 0 arguments";
    EXPECT_EQ(log.Warnings(), std::vector<std::string> { told });
}

// The pointer is the display's: this suite runs alone, as the other suites that move it.
class TreeMenuFrameTest : public ElementPanelsFrameTest {
protected:
    // A chosen entry's command reaches its action through the application, as in the
    // program.
    void SetUp() override
    {
        ElementPanelsFrameTest::SetUp();
        Actions().RegisterEventHandler(wxTheApp);
    }
    void TearDown() override
    {
        Actions().UnregisterEventHandler(wxTheApp);
        ElementPanelsFrameTest::TearDown();
    }

    // What a real right click showed while its menu was open.
    struct MenuSight {
        bool seen = false;
        int opened = 0; // the times a menu opened for the click
        // The menu's entries: the action of each, enabled or not.
        std::map<std::string, bool> entries;
        // What the window clicked showed (a tree's items as filetest::Items writes them),
        // and the element the properties page showed.
        std::string items;
        const ABCD::Element* shown = nullptr;
    };

    // Clicks the tab of the properties page with the pointer, which takes the focus there.
    bool ClickPropertiesTab()
    {
        wxWindowList windows = main->GetPropertiesPanel()->GetChildren();
        for (size_t i = 0; i < windows.size(); ++i)
            for (wxWindow* child : windows[i]->GetChildren())
                windows.push_back(child);
        const auto tabs = std::find_if(windows.begin(), windows.end(),
            [](const wxWindow* window) { return dynamic_cast<const wxAuiTabCtrl*>(window); });
        if (tabs == windows.end())
            return false;
        wxUIActionSimulator mouse;
        mouse.MouseMove((*tabs)->ClientToScreen(wxPoint(30, (*tabs)->GetClientSize().y / 2)));
        mouse.MouseClick();
        return rtest::PumpUntil([&] { return wxWindow::FindFocus() == *tabs; });
    }

    // Right-clicks the element's item with the pointer and, once the menu is open, chooses
    // the entry of that action with the keys, or without one closes the menu with Escape.
    MenuSight RightClick(ABCDTreeCtrl& tree, const ABCD::Element* element, const char* choice = nullptr)
    {
        wxRect line;
        if (!tree.GetBoundingRect(filetest::ItemOf(tree, element), line, true)) {
            ADD_FAILURE() << "no item of " << element->GetName();
            return MenuSight();
        }
        return RightClickAt(tree, line.GetPosition() + wxPoint(line.width / 2, line.height / 2), choice,
            [&tree] { return filetest::Items(tree); });
    }

    // The same at a point of the window whose menu it is; `items` tells what the window
    // shows while the menu is open.
    MenuSight RightClickAt(wxWindow& window, const wxPoint& point, const char* choice,
        const std::function<std::string()>& items)
    {
        MenuSight sight;
        const auto look = [&](wxMenuEvent& event) {
            event.Skip();
            ++sight.opened;
            if (sight.seen || !event.GetMenu())
                return;
            sight.seen = true;
            for (const wxMenuItem* entry : event.GetMenu()->GetMenuItems())
                if (const wxQZ::Action* action = Actions().GetAction(entry->GetId()))
                    sight.entries[action->GetName().utf8_string()] = entry->IsEnabled();
            sight.items = items();
            sight.shown = main->GetPropertiesPanel()->GetElement();
        };
        int highlighted = wxID_NONE;
        const auto highlight = [&](wxMenuEvent& event) {
            event.Skip();
            highlighted = event.GetMenuId();
        };
        bool closed = false;
        const auto close = [&](wxMenuEvent& event) {
            event.Skip();
            closed = true;
        };
        window.Bind(wxEVT_MENU_OPEN, look);
        window.Bind(wxEVT_MENU_HIGHLIGHT, highlight);
        window.Bind(wxEVT_MENU_CLOSE, close);
        // The pop-up runs its own loop and may take the keys a moment after it shows: the
        // timer presses them from inside that loop until they have done their part. Up
        // goes round to the last entry.
        const int chosen = choice ? static_cast<int>(Actions().GetAction(choice)->GetId()) : wxID_NONE;
        bool chose = false;
        wxTimer press;
        press.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!sight.seen || chose)
                return;
            wxUIActionSimulator keys;
            if (!choice) {
                keys.Char(WXK_ESCAPE);
            } else if (highlighted == chosen) {
                chose = true;
                keys.Char(WXK_RETURN);
            } else {
                keys.Char(WXK_UP);
            }
        });
        press.Start(100);
        wxUIActionSimulator mouse;
        mouse.MouseMove(window.ClientToScreen(point));
        mouse.MouseClick(wxMOUSE_BTN_RIGHT);
        EXPECT_TRUE(rtest::PumpUntil([&] { return closed; }));
        press.Stop();
        window.Unbind(wxEVT_MENU_OPEN, look);
        window.Unbind(wxEVT_MENU_HIGHLIGHT, highlight);
        window.Unbind(wxEVT_MENU_CLOSE, close);
        // A second right click at once on the same place would be a double click.
        rtest::PumpEvents(2 * wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC));
        return sight;
    }
};

// A right click on a group while another element is shown: the menu's commands act on
// what the properties page shows, so the page shows the group before the menu appears.
TEST_F(TreeMenuFrameTest, TheFirstRightClickOnAGroupOffersItsSetUp)
{
    ABCDFile* file = Load("a.abcd",
        "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\" L=\"1000\" index=\"1\"/>\n"
        "<elem typeid=\"Group\" id=\"3\" name=\"G\"><vars><double name=\"d\" "
        "default=\"3\"/></vars></elem>\n");
    ABCDTreeCtrl* tree = Tree(file);
    ASSERT_TRUE(tree);
    ASSERT_TRUE(Focus(tree));
    const wxTreeItemId space = filetest::ItemOf(*tree, file->FindElementById(2));
    tree->UnselectAll();
    tree->SelectItem(space);
    tree->SetFocusedItem(space);
    ASSERT_TRUE(rtest::PumpUntil(
        [&] { return main->GetPropertiesPanel()->GetElement() == file->FindElementById(2); }));

    const MenuSight sight = RightClick(*tree, file->FindElementById(3));
    ASSERT_TRUE(sight.seen);
    EXPECT_EQ(sight.shown, file->FindElementById(3));
    EXPECT_TRUE(sight.entries.at("SetupGroup"));
}

// As in other programs, a right click acts on the element under the pointer wherever the
// keyboard focus was (here the tab of the properties page, clicked):
// outside the selection it selects that element alone, on a selected one the selection
// stays and the page shows the element under the pointer. The menu offers what applies to
// that selection at once.
TEST_F(TreeMenuFrameTest, ARightClickActsOnTheElementUnderThePointerWhereverTheFocusWas)
{
    ABCDFile* file = Load("a.abcd",
        "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\" L=\"1000\" index=\"1\"/>\n"
        "<elem typeid=\"Elem_Space\" id=\"3\" name=\"S2\" L=\"500\" index=\"1\"/>\n"
        "<elem typeid=\"Group\" id=\"4\" name=\"G\"><vars><double name=\"d\" "
        "default=\"3\"/></vars></elem>\n");
    ABCDTreeCtrl* tree = Tree(file);
    ASSERT_TRUE(tree);
    struct Case {
        const char* what;
        std::vector<std::uint32_t> selected; // the first one focused
        std::uint32_t clicked;
        const char* items;
        bool groupSetUp;
    };
    const Case cases[] = {
        { "an element outside the selection", { 2 }, 3, "S1 S2*^ G", false },
        { "a group outside the selection", { 2, 3 }, 4, "S1 S2 G*^", true },
        { "a selected group", { 2, 4 }, 4, "S1* S2 G*^", true },
        { "a selected element", { 4, 2, 3 }, 3, "S1* S2*^ G*", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The item selected last is the focused one.
        tree->UnselectAll();
        for (auto id = c.selected.rbegin(); id != c.selected.rend(); ++id)
            tree->SelectItem(filetest::ItemOf(*tree, file->FindElementById(*id)), true);
        tree->SendSelection();
        ASSERT_EQ(main->GetPropertiesPanel()->GetElement(), file->FindElementById(c.selected.front()));
        ASSERT_TRUE(ClickPropertiesTab());

        const MenuSight sight = RightClick(*tree, file->FindElementById(c.clicked));
        ASSERT_TRUE(sight.seen);
        EXPECT_EQ(sight.opened, 1);
        EXPECT_EQ(sight.items, c.items);
        EXPECT_EQ(sight.shown, file->FindElementById(c.clicked));
        std::map<std::string, bool> offered;
        for (const char* action : { "CutElements", "CopyElements", "PasteElements", "RemoveElements",
                 "SelectAllElements", "GroupElements", "GroupElementsToCavity" })
            offered[action] = true;
        offered["SetupGroup"] = c.groupSetUp;
        EXPECT_EQ(sight.entries, offered);
    }
}

// The group's set-up chosen from the tree's menu renames a variable as it does from the
// Group menu: a slow second click on its name, or F2, opens the name's editor.
TEST_F(TreeMenuFrameTest, TheSetUpChosenFromTheTreesMenuRenamesItsVariables)
{
    ABCDFile* file = Load("a.abcd",
        "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\" L=\"1000\" index=\"1\"/>\n"
        "<elem typeid=\"Group\" id=\"3\" name=\"G\"><vars><double name=\"d\" default=\"3\"/>"
        "<double name=\"e\" default=\"4\"/></vars></elem>\n");
    ABCDTreeCtrl* tree = Tree(file);
    ASSERT_TRUE(tree);
    ASSERT_TRUE(Focus(tree));
    const auto renamed = [](wxTreeCtrl& variables, const wxTreeItemId& item, const wxString& name) {
        if (!rtest::PumpUntil([&] { return variables.GetEditControl() != nullptr; }, 5000))
            return false;
        variables.GetEditControl()->SetValue(name);
        return rtest::PressKey(variables.GetEditControl(), WXK_RETURN)
            && rtest::PumpUntil([&] { return variables.GetItemText(item) == name; });
    };
    bool slowClick = false;
    bool f2 = false;
    rtest::DialogScript::Get().Push([&](wxDialog& shown) {
        auto* dialog = dynamic_cast<DlgSetupGroup*>(&shown);
        if (!dialog)
            return wxID_CANCEL;
        dialog->Show();
        wxTreeCtrl& variables = *dialog->GetTree();
        if (!rtest::PumpUntil([&] { return variables.IsShownOnScreen(); }))
            return wxID_CANCEL;
        const auto item = [&](const char* name) {
            wxTreeItemIdValue cookie;
            for (wxTreeItemId child = variables.GetFirstChild(variables.GetRootItem(), cookie); child.IsOk();
                 child = variables.GetNextChild(variables.GetRootItem(), cookie))
                if (variables.GetItemText(child) == name)
                    return child;
            return wxTreeItemId();
        };
        const wxTreeItemId d = item("d");
        const wxTreeItemId e = item("e");
        wxRect label;
        if (!d.IsOk() || !e.IsOk() || !variables.GetBoundingRect(d, label, true))
            return wxID_CANCEL;
        // Two clicks on the name, further apart than a double click.
        wxUIActionSimulator mouse;
        mouse.MouseMove(variables.ClientToScreen(label.GetPosition() + wxPoint(label.width / 2, label.height / 2)));
        mouse.MouseClick();
        if (!rtest::PumpUntil([&] { return variables.GetSelection() == d && variables.HasFocus(); }))
            return wxID_CANCEL;
        rtest::PumpEvents(2 * wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC));
        mouse.MouseClick();
        slowClick = renamed(variables, d, "length");

        variables.SelectItem(e);
        f2 = rtest::PressKey(&variables, WXK_F2) && renamed(variables, e, "width");
        return wxID_OK;
    });
    const MenuSight sight = RightClick(*tree, file->FindElementById(3), "SetupGroup");
    ASSERT_TRUE(sight.seen);
    ASSERT_TRUE(sight.entries.at("SetupGroup"));
    ASSERT_TRUE(rtest::PumpUntil([] { return rtest::DialogScript::Get().Pending() == 0; }));
    EXPECT_TRUE(slowClick);
    EXPECT_TRUE(f2);
    const auto* group = dynamic_cast<const ABCD::Group*>(file->FindElementById(3));
    ASSERT_TRUE(group);
    std::vector<std::string> names;
    for (const TiXmlElement* v = group->GetLayout()->FirstChildElement(); v; v = v->NextSiblingElement())
        names.push_back(v->Attribute("name"));
    EXPECT_EQ(names, (std::vector<std::string> { "length", "width" }));
}

// The palette's menu, opened while another pane has the keyboard focus, acts on the entry
// under the pointer as the tree's does: an entry outside the selection is selected alone,
// and its type, not the one selected before, is what the menu adds; a selected entry keeps
// the selection. The menu opens once, also while no entry had the focus.
TEST_F(TreeMenuFrameTest, ARightClickOnAPaletteEntryOffersToAddIt)
{
    Load("a.abcd", Spaces);
    rListCtrl* list = main->GetElementsPanel()->GetActiveList();
    ASSERT_TRUE(list);
    ASSERT_GE(list->GetItemCount(), 2);
    const auto selected = [list] {
        std::string rows;
        for (long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
             row = list->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
            rows += (rows.empty() ? "" : " ") + std::to_string(row);
        return rows;
    };
    struct Case {
        const char* what;
        std::vector<long> selected;
        long focused; // -1: none
        long clicked;
        const char* after;
    };
    const Case cases[] = {
        { "outside the selection, no entry focused", { 0 }, -1, 1, "1" },
        { "outside the selection, an entry focused", { 1 }, 1, 0, "0" },
        { "on a selected entry", { 0, 1 }, 0, 1, "0 1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (long row = 0; row < list->GetItemCount(); ++row) {
            const bool on = std::find(c.selected.begin(), c.selected.end(), row) != c.selected.end();
            list->SetItemState(row, (on ? wxLIST_STATE_SELECTED : 0) | (row == c.focused ? wxLIST_STATE_FOCUSED : 0),
                wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        }
        ASSERT_TRUE(ClickPropertiesTab());
        wxRect entry;
        ASSERT_TRUE(list->GetItemRect(c.clicked, entry, wxLIST_RECT_LABEL));
        const MenuSight sight = RightClickAt(
            *list, entry.GetPosition() + wxPoint(entry.width / 2, entry.height / 2), nullptr, selected);
        ASSERT_TRUE(sight.seen);
        EXPECT_EQ(sight.opened, 1);
        EXPECT_EQ(sight.items, c.after);
        EXPECT_TRUE(sight.entries.at("AddElements"));
        EXPECT_TRUE(sight.entries.at("SelectAllElements"));
    }
}

// Information rows are worked out in the element's group: dropped into another group,
// the element shows the new group's values at once. L/n with L = 300 mm: 300 mm in
// the group of n = 1, 150 mm in the group of n = 2.
TEST_F(ElementPanelsFrameTest, AnElementDroppedIntoAnotherGroupShowsItsInformationThere)
{
    ABCDFile* file = Load("a.abcd",
        "<elem typeid=\"Group\" id=\"2\" name=\"G1\" n=\"1\"><vars><double name=\"n\" default=\"1\"/></vars>"
        "<elem typeid=\"Elem_Space\" id=\"3\" name=\"S\" L=\"300\" index=\"n\"/></elem>\n"
        "<elem typeid=\"Group\" id=\"4\" name=\"G2\" n=\"2\"><vars><double name=\"n\" default=\"2\"/></vars>"
        "<elem typeid=\"Elem_Space\" id=\"5\" name=\"T\" L=\"10\" index=\"1\"/></elem>\n");
    ABCD::Element* moved = file->FindElementById(3);
    Select(file, moved);
    const auto opticalLength = [this] {
        const auto* row
            = dynamic_cast<wxStaticText*>(main->GetPropertiesPanel()->GetInfoControls().at("Bs*1000"));
        return row ? row->GetLabel() : wxString("<none>");
    };
    EXPECT_EQ(opticalLength(), "300");

    ABCDTreeCtrl* tree = Tree(file);
    ASSERT_TRUE(tree);
    wxRect line;
    ASSERT_TRUE(tree->GetBoundingRect(filetest::ItemOf(*tree, file->FindElementById(5)), line, false));
    ElementDataInfo record;
    record.SetFile(file);
    record.SetElements({ moved });
    record.sourceKind = 2;
    record.result = 2;
    ASSERT_TRUE(dynamic_cast<ElementDropTarget*>(tree->GetDropTarget())
                    ->OnDropElements(line.x + 5, line.y + line.height - 1, record));
    ASSERT_EQ(moved->GetParent(), file->FindElementById(4));
    EXPECT_EQ(main->GetPropertiesPanel()->GetElement(), moved);
    EXPECT_EQ(opticalLength(), "150");
}

TEST_F(ElementPanelsFrameTest, TheTreeThePropertiesAndThePaletteShareTheColumnLeftOfThePlot)
{
    wxAuiManager& docking = main->GetDockingManager();
    struct Expected {
        const char* name;
        wxWindow* window;
        const char* caption;
    };
    const Expected column[] = {
        { "ABCDFile", main->GetFilePanel(), "File" },
        { "ElemProperties", main->GetPropertiesPanel(), "Element properties" },
        { "Elements", main->GetElementsPanel(), "Elements" },
    };
    for (size_t i = 0; i < std::size(column); ++i) {
        const wxAuiPaneInfo& pane = docking.GetPane(column[i].name);
        ASSERT_TRUE(pane.IsOk()) << column[i].name;
        EXPECT_EQ(pane.window, column[i].window);
        EXPECT_EQ(pane.caption, column[i].caption);
        EXPECT_EQ(pane.dock_direction, wxAUI_DOCK_LEFT) << column[i].name;
        EXPECT_EQ(pane.dock_layer, 1)
            << column[i].name << ": outside the log, which lies under the plot only";
        EXPECT_EQ(pane.dock_pos, static_cast<int>(i)) << column[i].name;
    }
    EXPECT_EQ(docking.GetPane("LogWindow").dock_layer, 0);
    EXPECT_TRUE(Actions().GetAction("ShowElements"));
    EXPECT_TRUE(Actions().GetAction("ShowElemProperties"));
    // A first start shows every pane beside the plot, with room to work in.
    for (const char* name : { "Elements", "ABCDFile", "ElemProperties", "Plot" }) {
        wxWindow* pane = docking.GetPane(name).window;
        EXPECT_TRUE(docking.GetPane(name).IsShown()) << name;
        EXPECT_TRUE(rtest::PumpUntil([pane] { return pane->IsShownOnScreen() && pane->GetSize().y > 40; })) << name << " " << pane->GetSize().x << "x" << pane->GetSize().y;
    }
}

TEST_F(ElementPanelsFrameTest, AddElementsNeedsTheFocusedPaletteWithASelection)
{
    ABCDFile* file = Load("a.abcd", Spaces);
    PnlElements* palette = main->GetElementsPanel();
    wxAuiNotebook* pages = palette->GetNotebook();
    for (size_t page = 0; page < pages->GetPageCount(); ++page)
        if (pages->GetPageText(page) == "Basic")
            pages->SetSelection(page);
    rListCtrl* list = palette->GetActiveList();
    ASSERT_TRUE(Focus(list));
    main->UpdateActions();
    EXPECT_FALSE(Actions().GetAction("AddElements")->IsEnabled());
    EXPECT_TRUE(Actions().GetAction("SelectAllElements")->IsEnabled());
    Actions().Call("SelectAllElements");
    const int count = list->GetItemCount();
    EXPECT_EQ(palette->GetSelectedCount(), count);
    main->UpdateActions();
    ASSERT_TRUE(Actions().GetAction("AddElements")->IsEnabled());
    Actions().Call("AddElements");
    ASSERT_EQ(file->elements().size(), 2u + count);
    EXPECT_EQ((*std::next(file->elements().begin(), 2))->GetConstructor()->GetId(), "Elem_ThinLens");
    EXPECT_EQ(History(file).GetCommands().size(), 1u);
}

TEST_F(ElementPanelsFrameTest, TheFrameFollowsTheSelectionAndUndoCommitsTheFieldFirst)
{
    ABCDFile* file = Load("a.abcd", Spaces);
    Select(file, file->FindElementById(3));
    EXPECT_EQ(main->GetPropertiesPanel()->GetElement(), file->FindElementById(3));
    ASSERT_TRUE(Focus(Editor("L")));
    Editor("L")->wxTextCtrl::ChangeValue("250");
    Actions().Call("EditUndo");
    // What was typed became a step of its own, and that step is what was undone.
    EXPECT_EQ(Parameter(file->FindElementById(3), "L"), "500");
    EXPECT_EQ(main->GetPropertiesPanel()->GetElement(), file->FindElementById(3));
    EXPECT_EQ(Editor("L")->GetValue(), "500");
    Actions().Call("EditRedo");
    EXPECT_EQ(Parameter(file->FindElementById(3), "L"), "250");
    EXPECT_EQ(Editor("L")->GetValue(), "250");
}

TEST_F(ElementPanelsFrameTest, CtrlCCtrlVAndDelInAPropertyFieldEditItsTextAndLeaveTheDocumentUnchanged)
{
    rtest::ClipboardLock clipboard;
    ABCDFile* file = Load("a.abcd", Spaces);
    ABCD::Element* s2 = file->FindElementById(3);
    Select(file, s2);
    wxQZ::TextCtrl* field = Editor("L");
    ASSERT_TRUE(Focus(field));
    const std::string before = filetest::Structure(*file);

    // The same keys are the frame's copy, paste and remove of elements; in a field they
    // are the field's.
    field->SelectAll();
    ASSERT_TRUE(rtest::PressKey(field, 'C', wxMOD_CONTROL));
    field->SetInsertionPointEnd();
    ASSERT_TRUE(rtest::PressKey(field, 'V', wxMOD_CONTROL));
    EXPECT_TRUE(rtest::PumpUntil([&] { return field->GetValue() == "500500"; })) << field->GetValue();
    field->SetInsertionPoint(0);
    ASSERT_TRUE(rtest::PressKey(field, WXK_DELETE));
    EXPECT_TRUE(rtest::PumpUntil([&] { return field->GetValue() == "00500"; })) << field->GetValue();

    EXPECT_EQ(filetest::Structure(*file), before);
    EXPECT_EQ(Parameter(s2, "L"), "500");
    EXPECT_TRUE(History(file).GetCommands().empty());
}

TEST_F(ElementPanelsFrameTest, TheGroupSetUpTakesTheShownGroupAndIsAStepOfItsDocument)
{
    ABCDFile* a = Load("a.abcd",
        "<elem typeid=\"Group\" id=\"2\" name=\"G\"><vars><double name=\"d\" default=\"3\"/></vars></elem>\n");
    ABCDFile* b = Load("b.abcd", Spaces); // active
    wxCommandEvent event;
    main->OnSetupGroup(event);
    EXPECT_TRUE(rtest::DialogScript::Get().SeenDialogs().empty());

    Select(a, a->FindElementById(2));
    rtest::DialogScript::Get().Push(wxID_OK);
    main->OnSetupGroup(event);
    EXPECT_EQ(rtest::DialogScript::Get().SeenDialogs().size(), 1u);
    ASSERT_EQ(History(a).GetCommands().size(), 1u);
    EXPECT_EQ(History(a).GetCurrentCommand()->GetName(), "setup group");
    EXPECT_TRUE(History(b).GetCommands().empty());
    EXPECT_EQ(main->GetPropertiesPanel()->GetElement(), a->FindElementById(2));
}

namespace {

// The parameters a group type declares both in its own layout (what the element reads
// whatever its variables) and in the variable layout a new element of it carries, beside
// the name and condition every element reads; none for a type that is no group.
std::vector<std::string> OwnDeclaredParameters(const ABCD::ElementConstructor& type)
{
    std::unique_ptr<ABCD::Element> element(ABCD::ElementManager::Get().Construct(type.GetId()));
    const auto* group = dynamic_cast<const ABCD::Group*>(element.get());
    std::vector<std::string> own;
    if (!group)
        return own;
    for (const std::string& name : ABCD::DeclaredVariables(group->GetLayout()))
        if (name != "name" && name != "condition" && ABCD::FindParameterInLayout(name, type.GetLayout()))
            own.push_back(name);
    return own;
}

// Runs the frame's group set-up on the shown group: the user selects the variable
// `variable`, deletes it (an empty `newName`) or renames it, and confirms with OK.
void SetUpGroup(wxABCDFrame& main, filetest::ScriptedAnswers& answers, const std::string& variable,
    const std::string& newName)
{
    rtest::DialogScript::Get().Push([&](wxDialog& shown) {
        auto& dialog = dynamic_cast<DlgSetupGroup&>(shown);
        wxTreeCtrl& tree = *dialog.GetTree();
        wxTreeItemId item;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree.GetFirstChild(tree.GetRootItem(), cookie); c.IsOk();
             c = tree.GetNextChild(tree.GetRootItem(), cookie))
            if (tree.GetItemText(c) == wxString::FromUTF8(variable))
                item = c;
        EXPECT_TRUE(item.IsOk()) << variable;
        if (!item.IsOk())
            return wxID_CANCEL;
        tree.SelectItem(item);
        if (newName.empty()) {
            answers.Answer(wxYES);
            wxCommandEvent press(wxEVT_BUTTON);
            dialog.OnBtnDelete(press);
        } else {
            wxTreeEvent edit(wxEVT_TREE_END_LABEL_EDIT, &tree, item);
            edit.SetLabel(wxString::FromUTF8(newName));
            dialog.OnEndLabelEdit(edit);
            EXPECT_TRUE(edit.IsAllowed());
            tree.SetItemText(item, edit.GetLabel());
        }
        return wxID_OK;
    });
    wxCommandEvent event;
    main.OnSetupGroup(event);
    EXPECT_EQ(rtest::DialogScript::Get().Pending(), 0u);
}

} // namespace

// An element reads its own parameters whatever its variable layout declares (a cavity
// its type, which the help sends users to the set-up for): taking one out of the layout,
// or renaming it, leaves its text, which the saved file keeps. The shipped ring stays a
// ring: stability |A+D|/2 = |1 - L/(2f)| with L = 900 mm and the curved mirror's
// f = R/(2 cos 30°) = 577.35 mm sagittally and R cos 30°/2 = 433.01 mm tangentially,
// 0.2206 and 0.0392; as a folded standing wave it would have no eigenmode.
TEST_F(ElementPanelsFrameTest, TheGroupSetUpKeepsTheTextsOfTheElementsOwnParameters)
{
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    std::map<std::string, std::vector<std::string>> ownOf; // type -> its own declared parameters
    for (unsigned i = 0; i < registry.Count(); ++i)
        if (std::vector<std::string> own = OwnDeclaredParameters(*registry.At(i)); !own.empty())
            ownOf[registry.At(i)->GetId()] = own;
    ASSERT_TRUE(ownOf.count("Cavity"));

    for (const char* newName : { "", "kind" }) {
        SCOPED_TRACE(*newName ? "renamed" : "deleted");
        namespace fs = std::filesystem;
        const std::string path = Path(std::string("ring") + newName + ".abcd");
        fs::copy_file(RESONARA_DATA_DIR "/examples/ring_cavity.abcd", path);
        wxString name = wxString::FromUTF8(path);
        ASSERT_TRUE(manager().Load(name, true));
        ABCDFile* file = manager().GetFile(name);
        ASSERT_TRUE(file);
        auto* ring = dynamic_cast<ABCD::Group*>(file->FindElementById(2));
        ASSERT_TRUE(ring);
        Select(file, ring);
        SetUpGroup(*main, *answers, "type", newName);
        ASSERT_TRUE(manager().Save(name, false, wxString()));
        ABCDFile reopened;
        ASSERT_TRUE(reopened.LoadFromFile(path)) << reopened.GetError();
        auto* cavity = dynamic_cast<ABCD::Cavity*>(reopened.FindElementById(2));
        ASSERT_TRUE(cavity);
        EXPECT_EQ(Parameter(cavity, "type"), "ring cavity");
        std::vector<double> sagittal, tangential;
        ASSERT_TRUE(cavity->GetStability(sagittal, tangential));
        ASSERT_EQ(sagittal.size(), 1u);
        EXPECT_NEAR(sagittal[0], 0.220577, 1e-6);
        EXPECT_NEAR(tangential[0], 0.039230, 1e-6);
        ASSERT_TRUE(manager().Close(name, ABCDFileManager::CLOSE_FORCE));
    }

    // Every other group type with parameters of its own: each keeps a text that is not
    // its default.
    for (const auto& [type, own] : ownOf) {
        for (const std::string& parameter : own) {
            SCOPED_TRACE(type + " " + parameter);
            std::unique_ptr<ABCD::Element> element(registry.Construct(type));
            const TiXmlElement* entry = element->GetParameterLayout(parameter);
            ASSERT_TRUE(entry);
            std::string text = "7";
            if (const char* choices = entry->Attribute("choices")) {
                text = choices;
                text = text.substr(text.rfind(',') + 1);
            }
            element->SetParameter(parameter, text);
            TiXmlElement elements("elements");
            ASSERT_TRUE(element->Save(&elements));
            TiXmlPrinter printer;
            elements.FirstChildElement()->Accept(&printer);
            const std::string document = type + "_" + parameter + ".abcd";
            ABCDFile* file = Load(document, printer.Str());
            ABCD::Element* shown = file->elements().front();
            Select(file, shown);
            SetUpGroup(*main, *answers, parameter, "");
            wxString name = wxString::FromUTF8(Path(document));
            ASSERT_TRUE(manager().Save(name, false, wxString()));
            ABCDFile reopened;
            ASSERT_TRUE(reopened.LoadFromFile(Path(document))) << reopened.GetError();
            ASSERT_EQ(reopened.elements().size(), 1u);
            EXPECT_EQ(Parameter(reopened.elements().front(), parameter), text);
        }
    }
}

// The user's ring cavity, whose layout holds a sub-group with a caption, a variable with
// a default and a list mark, a text, an information row and a sweep default, as the
// shipped components do. OK without a change and Ctrl-S write the file the program wrote
// before, and so do undo and redo of that step; the information row and the summary's
// column stay.
TEST_F(ElementPanelsFrameTest, OkInTheSetUpWithoutAChangeLeavesTheFileAsItWas)
{
    ABCDFile* file = OpenRing("ring.abcd",
        "<group caption=\"Arm lengths\"><double name=\"arm\" caption=\"Arm [mm]\" default=\"300\" "
        "list=\"1\" /></group><string name=\"note\" default=\"built in lab 3\" /><!-- by hand -->"
        "<info><double caption=\"Round trip [mm]\" formula=\"Bs*1000\" /></info><loop default=\"arm\" />",
        "", "arm");
    ASSERT_TRUE(file);
    const std::string path = Path("ring.abcd");
    auto* ring = dynamic_cast<ABCD::Group*>(file->FindElementById(2));
    ASSERT_TRUE(ring);
    Actions().Call("FileSave");
    const std::string saved = rtest::ReadFile(path);
    ASSERT_NE(saved.find("<loop default=\"arm\" />"), std::string::npos) << saved;
    Select(file, ring);
    PnlElemProperties* properties = main->GetPropertiesPanel();
    ASSERT_TRUE(properties->GetInfoControls().count("Bs*1000"));

    rtest::DialogScript::Get().Push(wxID_OK);
    wxCommandEvent event;
    main->OnSetupGroup(event);
    ASSERT_EQ(rtest::DialogScript::Get().Pending(), 0u);
    ASSERT_EQ(History(file).GetCommands().size(), 1u);
    EXPECT_TRUE(properties->GetInfoControls().count("Bs*1000")) << "the information row is shown";
    wxAuiNotebook* pages = properties->GetNotebook();
    pages->SetSelection(static_cast<size_t>(pages->GetPageIndex(properties->GetPropList())));
    PnlElemPropList* list = properties->GetPropList();
    ASSERT_TRUE(
        rtest::PumpUntil([list] { return list->IsShownOnScreen() && !list->GetShownRows().empty(); }));
    const std::vector<ABCDDoubleCtrl*> rows = list->GetShownRows();
    const auto ringRow = std::find_if(
        rows.begin(), rows.end(), [ring](const ABCDDoubleCtrl* row) { return row->GetElement() == ring; });
    ASSERT_NE(ringRow, rows.end());
    EXPECT_TRUE((*ringRow)->GetEditors().count("arm")) << "the summary lists the arm";

    Actions().Call("FileSave");
    EXPECT_EQ(rtest::ReadFile(path), saved);
    for (const char* step : { "EditUndo", "EditRedo" }) {
        SCOPED_TRACE(step);
        Actions().Call(step);
        Actions().Call("FileSave");
        EXPECT_EQ(rtest::ReadFile(path), saved);
    }
}

// A text variable of any kind that the set-up deletes is gone at once: the element that
// uses it is marked, no later change writes its text back, and undo gives the file back
// as it was.
TEST_F(ElementPanelsFrameTest, ADeletedTextVariableIsForgottenAtOnce)
{
    const struct {
        const char* kind;
        const char* declaration;
    } cases[] = {
        { "string", "<string name=\"var1\" />" },
        { "file", "<file name=\"var1\" />" },
        { "choice", "<choice name=\"var1\" choices=\"400,500\" />" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string path = Path(std::string(c.kind) + ".abcd");
        ABCDFile* file = OpenRing(std::string(c.kind) + ".abcd", c.declaration, " var1=\"400\"", "%var1%");
        ASSERT_TRUE(file);
        auto* ring = dynamic_cast<ABCD::Group*>(file->FindElementById(2));
        ABCD::Element* side1 = file->FindElementById(5);
        ASSERT_TRUE(ring && side1);
        ASSERT_EQ(side1->GetEvaluatedParameter("L"), "400");
        Actions().Call("FileSave");
        const std::string saved = rtest::ReadFile(path);
        ABCDTreeCtrl* tree = Tree(file);
        ASSERT_TRUE(tree);
        ASSERT_FALSE(Marked(*tree, side1));
        Select(file, ring);

        SetUpGroup(*main, *answers, "var1", "");
        std::string text;
        EXPECT_FALSE(ring->ResolveStringVar("var1", text));
        EXPECT_NE(side1->GetErrors("L"), "");
        EXPECT_TRUE(Marked(*tree, side1)) << "Side 1 is marked at once";
        EXPECT_FALSE(ring->GetParameter()->Attribute("var1"));

        // A later change of the cavity.
        PnlElemProperties::ChangeParameters(file, ring, { { "name", "Ring cavity", "Ring" } });
        EXPECT_EQ(ring->GetName(), "Ring");
        EXPECT_FALSE(ring->GetParameter()->Attribute("var1"));
        Actions().Call("FileSave");
        EXPECT_EQ(rtest::ReadFile(path).find(" var1="), std::string::npos);

        Actions().Call("EditUndo");
        Actions().Call("EditUndo");
        Actions().Call("FileSave");
        EXPECT_EQ(rtest::ReadFile(path), saved);
        EXPECT_EQ(side1->GetEvaluatedParameter("L"), "400");
        EXPECT_FALSE(Marked(*tree, side1));
        ASSERT_TRUE(manager().Close(wxString::FromUTF8(path), ABCDFileManager::CLOSE_FORCE));
    }
}

// A renamed variable, a number or a text, keeps its value under the new name: Side 2
// given the new name measures the 250 mm the arm held, while Side 1, which names the old
// one, is marked. Undo brings back the old name with its value, and the file as it was.
TEST_F(ElementPanelsFrameTest, ARenamedVariableKeepsItsValue)
{
    const struct {
        const char* declaration;
        const char* oldUse;
        const char* newUse;
    } cases[] = {
        { "<double name=\"arm\" default=\"300\" />", "arm", "length" },
        { "<string name=\"arm\" default=\"300\" />", "%arm%", "%length%" },
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.declaration);
        const std::string document = "ring" + std::to_string(++number) + ".abcd";
        const std::string path = Path(document);
        ABCDFile* file = OpenRing(document, c.declaration, " arm=\"250\"", c.oldUse);
        ASSERT_TRUE(file);
        auto* ring = dynamic_cast<ABCD::Group*>(file->FindElementById(2));
        ABCD::Element* side1 = file->FindElementById(5);
        ABCD::Element* side2 = file->FindElementById(7);
        ASSERT_TRUE(ring && side1 && side2);
        ASSERT_EQ(side1->GetEvaluatedParameter("L"), "250");
        Actions().Call("FileSave");
        const std::string saved = rtest::ReadFile(path);
        ABCDTreeCtrl* tree = Tree(file);
        Select(file, ring);

        SetUpGroup(*main, *answers, "arm", "length");
        EXPECT_EQ(Parameter(ring, "length"), "250");
        EXPECT_FALSE(ring->GetParameter()->Attribute("arm"));
        EXPECT_TRUE(Marked(*tree, side1));
        Select(file, side2);
        Type(Editor("L"), c.newUse);
        EXPECT_EQ(side2->GetEvaluatedParameter("L"), "250");
        EXPECT_FALSE(Marked(*tree, side2));

        Actions().Call("EditUndo");
        Actions().Call("EditUndo");
        EXPECT_EQ(Parameter(ring, "arm"), "250");
        EXPECT_EQ(side1->GetEvaluatedParameter("L"), "250");
        EXPECT_FALSE(Marked(*tree, side1));
        Actions().Call("FileSave");
        EXPECT_EQ(rtest::ReadFile(path), saved);
        ASSERT_TRUE(manager().Close(wxString::FromUTF8(path), ABCDFileManager::CLOSE_FORCE));
    }
}

namespace {

// A beam and a group of `count` variables v1, v2, ... holding 1, 2, ..., with a space
// that reads v1.
std::string GroupOfVariables(int count)
{
    std::string declarations;
    std::string texts;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        declarations += "<double name=\"v" + n + "\" caption=\"Variable " + n + "\"/>";
        texts += " v" + n + "=\"" + n + "\"";
    }
    return "<elem typeid=\"Beam_Basic\" id=\"3\" name=\"Beam\"/>\n"
           "<elem typeid=\"Group\" id=\"2\" name=\"G\" condition=\"\""
        + texts + "><vars>" + declarations
        + "</vars><elem typeid=\"Elem_Space\" id=\"4\" name=\"S\" L=\"v1*100\"/></elem>\n";
}

// The parameter editors among the page's windows, top to bottom as the page holds them.
std::vector<const wxWindow*> EditorsInOrder(const wxScrolledWindow& page)
{
    std::vector<const wxWindow*> editors;
    for (const wxWindow* child : page.GetChildren())
        if (dynamic_cast<const wxQZ::TextCtrl*>(child))
            editors.push_back(child);
    return editors;
}

} // namespace

// A group may hold as many variables as a file reads back. The pane makes the editors of
// the rows near what it shows only, so a click on the group answers at once, and so do
// its set-up dialog, an add and OK (their costs per variable are in bench/); the values
// are shown, edited and kept wherever the rows are.
TEST_F(ElementPanelsFrameTest, AGroupOfAsManyVariablesAsAFileHoldsAnswersAtOnce)
{
    constexpr int count = 4092; // with typeid, id, name and condition, 4096 attributes
    ABCDFile* file = Load("wide.abcd", GroupOfVariables(count));
    auto* group = dynamic_cast<ABCD::Group*>(file->FindElementById(2));
    ASSERT_TRUE(group);
    Select(file, group);
    PnlElemProperties* pane = main->GetPropertiesPanel();
    wxScrolledWindow* page = pane->GetPropertiesPage();
    // The editor of a variable while its row is made.
    const auto Made = [pane](const char* name) {
        const auto found = pane->GetControls().find(name);
        return found == pane->GetControls().end() ? nullptr : dynamic_cast<wxQZ::TextCtrl*>(found->second);
    };
    ASSERT_EQ(pane->GetElement(), group);
    ASSERT_TRUE(Made("v1"));
    EXPECT_EQ(Made("v1")->GetValue(), "1");
    const std::size_t few = 500; // some screens of rows, not thousands
    EXPECT_LT(page->GetChildren().size(), few);
    EXPECT_FALSE(Made("v4092"));

    // Down to the last row: it is made as it comes into sight, those far above go.
    int unit = 0;
    page->GetScrollPixelsPerUnit(nullptr, &unit);
    ASSERT_GT(unit, 0);
    page->Scroll(0, page->GetVirtualSize().y / unit);
    ASSERT_TRUE(Made("v4092"));
    EXPECT_EQ(Made("v4092")->GetValue(), "4092");
    EXPECT_TRUE(Made("v4092")->GetScreenRect().Intersects(page->GetScreenRect())) << "in sight";
    EXPECT_FALSE(Made("v1"));
    EXPECT_LT(page->GetChildren().size(), few);
    Type(Made("v4092"), "4092.5");
    EXPECT_EQ(Parameter(group, "v4092"), "4092.5");

    // Back up: the first rows are made again, with their values, and the keys still go
    // down the page row by row.
    page->Scroll(0, 0);
    ASSERT_TRUE(Made("v1"));
    EXPECT_EQ(Made("v1")->GetValue(), "1");
    const std::vector<const wxWindow*> editors = EditorsInOrder(*page);
    ASSERT_GT(editors.size(), 10u);
    for (std::size_t i = 1; i < editors.size(); ++i)
        EXPECT_LT(editors[i - 1]->GetPosition().y, editors[i]->GetPosition().y) << i;

    // The set-up: at the bound an add is refused; v2 deleted, an add gives var1, which
    // the user calls "dist".
    rtest::DialogScript::Get().Push([&](wxDialog& shown) {
        auto& dialog = dynamic_cast<DlgSetupGroup&>(shown);
        wxTreeCtrl& tree = *dialog.GetTree();
        EXPECT_EQ(tree.GetChildrenCount(tree.GetRootItem()), static_cast<std::size_t>(count));
        wxCommandEvent press(wxEVT_BUTTON);
        tree.SelectItem(tree.GetRootItem());
        answers->Answer(wxOK);
        dialog.OnBtnAdd(press);
        wxTreeItemIdValue cookie;
        const wxTreeItemId v1 = tree.GetFirstChild(tree.GetRootItem(), cookie);
        tree.SelectItem(tree.GetNextSibling(v1));
        EXPECT_EQ(dialog.GetEditor()->m_name->GetLabelText(), "v2");
        answers->Answer(wxYES);
        dialog.OnBtnDelete(press);
        tree.SelectItem(v1);
        dialog.OnBtnAdd(press);
        const wxTreeItemId added = tree.GetSelection();
        EXPECT_EQ(tree.GetItemText(added), "var1");
        wxTreeEvent edit(wxEVT_TREE_END_LABEL_EDIT, &tree, added);
        edit.SetLabel("dist");
        dialog.OnEndLabelEdit(edit);
        EXPECT_TRUE(edit.IsAllowed());
        tree.SetItemText(added, "dist");
        return wxID_OK;
    });
    wxCommandEvent event;
    main->OnSetupGroup(event);
    ASSERT_EQ(answers->shown.size(), 2u);
    EXPECT_EQ(answers->shown[0].message,
        "The group holds no more than 4092 variables: a file of more would not be read back.");
    EXPECT_EQ(pane->GetElement(), group);
    EXPECT_LT(page->GetChildren().size(), few);
    ASSERT_TRUE(Made("v1"));
    EXPECT_FALSE(Made("v2"));

    wxString name = wxString::FromUTF8(Path("wide.abcd"));
    ASSERT_TRUE(manager().Save(name, false, wxString()));
    ABCDFile reopened;
    ASSERT_TRUE(reopened.LoadFromFile(Path("wide.abcd"))) << reopened.GetError();
    auto* read = dynamic_cast<ABCD::Group*>(reopened.FindElementById(2));
    ASSERT_TRUE(read);
    EXPECT_EQ(ABCD::DeclaredVariables(read->GetLayout()).size(), static_cast<std::size_t>(count));
    EXPECT_TRUE(read->ResolveComplexVar("dist"));
    EXPECT_FALSE(read->ResolveComplexVar("v2"));
    ASSERT_TRUE(read->ResolveComplexVar("v4092"));
    EXPECT_EQ(read->ResolveComplexVar("v4092")->real(), 4092.5);
}

// Tab and Shift-Tab step one row at a time through a group of as many variables as a file
// holds, however fast the keys come: with no turn of the toolkit's loop between them, and
// with one. A look at another page and back shows the rows the user left, the field left
// focused.
TEST_F(ElementPanelsFrameTest, TabStepsOneRowAtAnyKeyRateAndAPageSwitchKeepsTheRows)
{
    ABCDFile* file = Load("wide.abcd", GroupOfVariables(4092));
    auto* group = dynamic_cast<ABCD::Group*>(file->FindElementById(2));
    ASSERT_TRUE(group);
    Select(file, group);
    PnlElemProperties* pane = main->GetPropertiesPanel();
    wxScrolledWindow* page = pane->GetPropertiesPage();
    const auto made = [pane](const std::string& name) {
        const auto found = pane->GetControls().find(name);
        return found == pane->GetControls().end() ? nullptr : found->second;
    };
    // The variable whose field has the focus, in sight; empty when none has.
    const auto focused = [&]() -> std::string {
        const wxWindow* focus = wxWindow::FindFocus();
        for (const auto& [name, editor] : pane->GetControls())
            if (focus && (focus == editor || focus->GetParent() == editor))
                return page->GetScreenRect().Contains(editor->GetScreenRect())
                    ? name.utf8_string()
                    : name.utf8_string() + " out of sight";
        return std::string();
    };
    const auto press = [&](int times, int modifiers, bool turn) {
        for (int i = 0; i < times; ++i)
            if (!rtest::PressKey(main, WXK_TAB, modifiers) || (turn && !rtest::PumpQueued()))
                return false;
        return true;
    };
    ASSERT_TRUE(Focus(made("v1")));

    ASSERT_TRUE(press(150, 0, false));
    EXPECT_EQ(focused(), "v151");
    ASSERT_TRUE(press(100, wxMOD_SHIFT, false));
    EXPECT_EQ(focused(), "v51");
    ASSERT_TRUE(press(30, 0, true));
    EXPECT_EQ(focused(), "v81");

    wxAuiNotebook* pages = pane->GetNotebook();
    int start = 0;
    page->GetViewStart(nullptr, &start);
    pages->SetSelection(1);
    pages->SetSelection(0);
    ASSERT_TRUE(rtest::PumpUntil([&] { return focused() == "v81"; })) << focused();
    int after = 0;
    page->GetViewStart(nullptr, &after);
    EXPECT_EQ(after, start);

    // On to the last row.
    int unit = 0;
    page->GetScrollPixelsPerUnit(nullptr, &unit);
    ASSERT_GT(unit, 0);
    page->Scroll(0, page->GetVirtualSize().y / unit);
    ASSERT_TRUE(Focus(made("v4080")));
    ASSERT_TRUE(press(12, 0, false));
    EXPECT_EQ(focused(), "v4092");
}

TEST_F(ElementPanelsFrameTest, PaletteEntriesDropOnAnyTreeAndTreeElementsDroppedOnThePaletteGo)
{
    ABCDFile* a = Load("a.abcd", Spaces);
    ABCDFile* b = Load("b.abcd", Spaces);
    ASSERT_TRUE(manager().Activate(wxString::FromUTF8(Path("a.abcd"))));
    PnlElements* palette = main->GetElementsPanel();
    auto* paletteTarget = dynamic_cast<Elements_ElementDropTarget*>(palette->GetActiveList()->GetDropTarget());
    ASSERT_TRUE(paletteTarget);

    // Two placeholders of the palette, as its drag writes them, dropped below B's items.
    class Placeholder : public ABCD::Element {
    public:
        using ABCD::Element::Element;
        bool Apply(ABCD::Beam&) override { return false; }
    };
    ABCD::ElementManager& types = ABCD::ElementManager::Get();
    Placeholder lens(types.FindConstructor("Elem_ThinLens"));
    Placeholder space(types.FindConstructor("Elem_Space"));
    ElementDataObject writer;
    writer.GetInfo().SetFile(nullptr);
    writer.GetInfo().SetElements({ &lens, &space });
    writer.GetInfo().sourceKind = 1;
    ABCDTreeCtrl* tree = Tree(Path("b.abcd"));
    ASSERT_TRUE(tree);
    auto* treeTarget = static_cast<ElementDropTarget*>(tree->GetDropTarget());
    std::vector<char> bytes(writer.GetDataSize());
    ASSERT_TRUE(writer.GetDataHere(bytes.data()));
    ASSERT_TRUE(treeTarget->GetElementData().SetData(bytes.size(), bytes.data()));
    EXPECT_EQ(treeTarget->Drop(10, tree->GetClientSize().y - 5, wxDragCopy), wxDragCopy);
    ASSERT_EQ(b->elements().size(), 4u);
    EXPECT_EQ((*std::next(b->elements().begin(), 2))->GetConstructor()->GetId(), "Elem_ThinLens");
    EXPECT_EQ(Parameter(b->elements().back(), "L"), "1000");
    EXPECT_EQ(History(b).GetCommands().size(), 1u);
    EXPECT_TRUE(History(a).GetCommands().empty());

    // A document element dropped on a palette page: the drop answers "moved to the
    // palette", so the writer removes it; the palette stays as it was.
    ElementDataObject fromTree;
    fromTree.GetInfo().SetFile(a);
    fromTree.GetInfo().SetElements({ a->FindElementById(2) });
    fromTree.GetInfo().sourceKind = 2;
    const int entries = palette->GetActiveList()->GetItemCount();
    bytes.assign(fromTree.GetDataSize(), 0);
    ASSERT_TRUE(fromTree.GetDataHere(bytes.data()));
    ASSERT_TRUE(paletteTarget->GetElementData().SetData(bytes.size(), bytes.data()));
    paletteTarget->Drop(5, 5, wxDragMove);
    EXPECT_EQ(fromTree.GetInfo().targetKind, 1);
    EXPECT_EQ(fromTree.GetInfo().result, 2);
    EXPECT_EQ(palette->GetActiveList()->GetItemCount(), entries);
}

TEST_F(ElementPanelsFrameTest, LookingAtEveryElementOfEveryShippedDocumentChangesNothing)
{
    const std::vector<std::filesystem::path> documents = ShippedDocuments();
    ASSERT_GE(documents.size(), 4u);
    int folder = 0;
    for (const std::filesystem::path& document : documents) {
        SCOPED_TRACE(document.string());
        const std::string copy = CopyWithItsFolder(document, std::to_string(++folder));
        const std::string original = rtest::ReadFile(copy);
        wxString name = wxString::FromUTF8(copy);
        if (!manager().Load(name, true)) {
            // A document the program refuses is left as it was.
            EXPECT_EQ(rtest::ReadFile(copy), original);
            continue;
        }
        ABCDFile* file = manager().GetFile(name);
        ASSERT_NE(file, nullptr);
        // What the program writes for the document as it was opened.
        Actions().Call("FileSave");
        const std::string saved = rtest::ReadFile(copy);
        ASSERT_FALSE(saved.empty());

        ABCDTreeCtrl* tree = Tree(copy);
        ASSERT_NE(tree, nullptr);
        std::vector<wxTreeItemId> items;
        ItemsBelow(*tree, tree->GetRootItem(), items);
        for (const wxTreeItemId& item : items) {
            Click(*tree, item);
            ASSERT_EQ(main->GetPropertiesPanel()->GetElement(), tree->GetElement(item));
        }
        // The document's own page, then an element again.
        tree->UnselectAll();
        tree->ClearFocusedItem();
        tree->SendSelection();
        EXPECT_EQ(main->GetPropertiesPanel()->GetElement(), nullptr);
        if (!items.empty())
            Click(*tree, items.front());

        EXPECT_FALSE(file->IsModified());
        EXPECT_TRUE(History(file).GetCommands().empty());
        Actions().Call("FileSave");
        EXPECT_EQ(rtest::ReadFile(copy), saved);
        ASSERT_TRUE(manager().Close(name, ABCDFileManager::CLOSE_FORCE));
    }
}

TEST_F(ElementPanelsFrameTest, ABoolStoredAsOneIsShownAsStoredAndKeptUntilTheUserChoosesAnother)
{
    const std::string copy = CopyWithItsFolder(
        std::filesystem::path(RESONARA_TEST_DATA) / "../../../ResonaraMath/tests/data/fold_transmit.abcd", "fold");
    wxString name = wxString::FromUTF8(copy);
    ASSERT_TRUE(manager().Load(name, true));
    ABCDFile* file = manager().GetFile(name);
    ABCDTreeCtrl* tree = Tree(copy);
    ASSERT_NE(tree, nullptr);
    ABCD::Element* fold = file->FindElementById(4);
    ABCD::Element* after = file->FindElementById(5);

    auto transmitEditor = [&] {
        Click(*tree, filetest::ItemOf(*tree, fold));
        return dynamic_cast<wxComboBox*>(main->GetPropertiesPanel()->GetControls().at("transmit"));
    };
    wxComboBox* transmit = transmitEditor();
    ASSERT_NE(transmit, nullptr);
    EXPECT_EQ(transmit->GetValue(), "1");
    Click(*tree, filetest::ItemOf(*tree, after));
    EXPECT_FALSE(file->IsModified());
    EXPECT_EQ(main->GetFilePanel()->GetNotebook()->GetPageText(main->GetFilePanel()->GetNotebook()->GetSelection()),
        "fold_transmit");
    Actions().Call("FileSave");
    EXPECT_NE(rtest::ReadFile(copy).find("transmit=\"1\""), std::string::npos) << rtest::ReadFile(copy);
    EXPECT_EQ(Parameter(fold, "transmit"), "1");

    // What the user does choose is written, and the stored text no longer stands in the list.
    transmit = transmitEditor();
    ASSERT_NE(transmit, nullptr);
    transmit->SetStringSelection("false");
    wxCommandEvent chosen(wxEVT_COMBOBOX, transmit->GetId());
    chosen.SetEventObject(transmit);
    transmit->ProcessWindowEvent(chosen);
    EXPECT_EQ(Parameter(fold, "transmit"), "false");
    EXPECT_EQ(transmit->FindString("1", true), wxNOT_FOUND);
    Click(*tree, filetest::ItemOf(*tree, after));
    EXPECT_EQ(History(file).GetCommands().size(), 1u);
    EXPECT_TRUE(file->IsModified());
}

TEST_F(ElementPanelsFrameTest, EveryValueFieldShowsTheShippedValuesWhole)
{
    ABCDFile* file = Load("a.abcd",
        "<elem typeid=\"Elem_Space\" id=\"2\" name=\"From the fold\" L=\"100\"/>\n"
        "<elem typeid=\"Elem_Material\" id=\"3\" name=\"Plate\" material=\"Fused Silica\"/>\n"
        "<elem typeid=\"Elem_Toroid\" id=\"4\" name=\"Toroidal Mirror\"/>\n"
        "<elem typeid=\"Cavity\" id=\"5\" name=\"Cavity\" type=\"standing wave (folded)\"><vars>"
        "<choice name=\"type\" caption=\"cavity type\""
        " choices=\"standing wave (folded),standing wave (unfolded),ring cavity\"/></vars></elem>\n");
    struct Case {
        std::uint32_t id;
        const char* parameter;
        const char* value;
    };
    const Case cases[] = {
        { 2, "name", "From the fold" },
        { 3, "material", "Fused Silica" },
        { 4, "name", "Toroidal Mirror" },
        { 5, "type", "standing wave (folded)" },
    };
    // The width the toolkit asks for to show the text whole in that field.
    auto needed = [](wxControl* field, const wxString& text) {
        return field->GetSizeFromTextSize(field->GetTextExtent(text).x).x;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Select(file, file->FindElementById(c.id));
        const auto& controls = main->GetPropertiesPanel()->GetControls();
        ASSERT_TRUE(controls.count(c.parameter));
        auto* field = dynamic_cast<wxControl*>(controls.at(c.parameter));
        ASSERT_NE(field, nullptr);
        wxString shown;
        if (auto* edit = dynamic_cast<wxTextCtrl*>(field))
            shown = edit->GetValue();
        else if (auto* list = dynamic_cast<wxComboBox*>(field))
            shown = list->GetValue();
        EXPECT_EQ(shown, c.value);
        EXPECT_GE(field->GetSize().x, needed(field, c.value));
        // Every entry of a list reads whole, not only the one chosen.
        if (auto* list = dynamic_cast<wxComboBox*>(field)) {
            for (const wxString& entry : list->GetStrings())
                EXPECT_GE(field->GetSize().x, needed(field, entry)) << entry;
        }
    }
}

TEST(FirstStartFrameRect, MostOfTheWorkAreaCentredOnItAndAllOfASmallOne)
{
    struct Case {
        wxRect workArea;
        wxRect frame;
    };
    const Case cases[] = {
        { wxRect(0, 0, 1600, 1000), wxRect(80, 50, 1440, 900) },
        { wxRect(0, 0, 1920, 1200), wxRect(96, 60, 1728, 1080) },
        // Nine tenths of the width would be narrower than the layout's 1440.
        { wxRect(0, 0, 1280, 1024), wxRect(0, 51, 1280, 921) },
        { wxRect(0, 0, 1280, 800), wxRect(0, 0, 1280, 800) },
        { wxRect(0, 0, 1024, 700), wxRect(0, 0, 1024, 700) },
        // A panel along the top of a small screen.
        { wxRect(0, 24, 1366, 744), wxRect(0, 24, 1366, 744) },
        // A panel along the top and a second screen to the left of the first.
        { wxRect(-1920, 32, 1920, 1048), wxRect(-1824, 84, 1728, 943) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstStartFrameRect(c.workArea), c.frame) << c.workArea.width << "x" << c.workArea.height;
}

namespace {

// The program's frame as a first start shows it: nothing of the frame stored yet.
class FirstStartTest : public paneltest::ElementPanelTest {
protected:
    static void SetUpTestSuite()
    {
        UseTestSettings();
        wxABCDApp::InstallFileHandlers();
    }
    void SetUp() override
    {
        ElementPanelTest::SetUp();
        wxQZ::Config::Get().removeNode("/MainFrame");
        main = new wxABCDFrame(nullptr);
        main->Show();
        ASSERT_TRUE(rtest::PumpUntil([] { return !wxQZ::Log::Get().IsLocked(); }));
    }
    void TearDown() override
    {
        main->Destroy();
        rtest::PumpQueued();
        ElementPanelTest::TearDown();
    }

    wxABCDFrame* main = nullptr;
};

// The rows of editors of the properties panel that the pane shows whole.
int VisibleRows(const PnlElemProperties& panel)
{
    const wxWindow* page = panel.GetPropertiesPage();
    const wxRect shown(page->GetScreenPosition(), page->GetClientSize());
    std::set<int> rows;
    for (const auto& [name, control] : panel.GetControls())
        if (control->IsShownOnScreen() && shown.Contains(wxRect(control->GetScreenPosition(), control->GetSize())))
            rows.insert(control->GetScreenPosition().y);
    return static_cast<int>(rows.size());
}

} // namespace

TEST_F(FirstStartTest, TheFrameFillsMostOfTheScreenAndThePanesShowWhatTheyHold)
{
    const wxRect work = wxGetClientDisplayRect();
    ASSERT_TRUE(rtest::PumpUntil([&] { return main->GetSize().x >= work.width * 85 / 100; }))
        << main->GetSize().x << "x" << main->GetSize().y << " on " << work.width << "x" << work.height;
    EXPECT_GE(main->GetSize().y, work.height * 85 / 100);
    EXPECT_TRUE(work.Contains(main->GetRect()));

    // Every category of the palette has its tab in sight.
    wxAuiNotebook* categories = main->GetElementsPanel()->GetNotebook();
    ASSERT_GE(categories->GetPageCount(), 6u);
    wxAuiTabCtrl* tabs = categories->GetActiveTabCtrl();
    ASSERT_NE(tabs, nullptr);
    ASSERT_TRUE(rtest::PumpUntil([tabs] { return tabs->IsShownOnScreen() && tabs->GetSize().x > 100; }));
    wxClientDC dc(tabs);
    for (size_t page = 0; page < categories->GetPageCount(); ++page)
        EXPECT_TRUE(tabs->IsTabVisible(static_cast<int>(page), static_cast<int>(tabs->GetTabOffset()), &dc, tabs))
            << categories->GetPageText(page) << " in a strip of " << tabs->GetSize().x;

    // A source, whose ten parameters are the most of a common element.
    if (work.height < 1000)
        GTEST_SKIP() << "eight rows are promised from a screen of 1000 pixels on";
    ABCDFile* file = Load("a.abcd", "<elem typeid=\"Beam_Basic\" id=\"2\" name=\"Source\"/>\n");
    Select(file, file->FindElementById(2));
    const PnlElemProperties& properties = *main->GetPropertiesPanel();
    ASSERT_EQ(properties.GetElement(), file->FindElementById(2));
    EXPECT_TRUE(rtest::PumpUntil([&] { return VisibleRows(properties) >= 8; }))
        << VisibleRows(properties) << " rows in " << properties.GetPropertiesPage()->GetClientSize().y << " pixels";
}

// The summary of a long document in the program's window: whatever rows the scrolling
// hands on, their editors stand in one column each, alike wide.
TEST_F(ElementPanelsFrameTest, TheSummaryKeepsItsColumnsWhileItScrolls)
{
    ABCDFile* file = Load("long.abcd", paneltest::SpacesAndMirrors(400));
    ASSERT_TRUE(file);
    Select(file, nullptr);
    PnlElemProperties* properties = main->GetPropertiesPanel();
    wxAuiNotebook* pages = properties->GetNotebook();
    pages->SetSelection(static_cast<size_t>(pages->GetPageIndex(properties->GetPropList())));
    PnlElemPropList* list = properties->GetPropList();
    ASSERT_TRUE(rtest::PumpUntil([list] { return list->IsShownOnScreen() && !list->GetShownRows().empty(); }));
    int width = 0;
    for (int step = 0; step < 40; ++step) {
        for (int line = 0; line < 3; ++line) {
            wxScrollWinEvent event(wxEVT_SCROLLWIN_LINEDOWN, 0, wxVERTICAL);
            event.SetEventObject(list);
            list->ProcessWindowEvent(event);
        }
        rtest::PumpQueued();
        for (const ABCDDoubleCtrl* row : list->GetShownRows()) {
            std::vector<int> lefts;
            for (const auto& [name, editor] : row->GetEditors()) {
                if (width == 0)
                    width = editor->GetSize().x;
                EXPECT_EQ(editor->GetSize().x, width) << row->GetNameLabel()->GetLabel() << " " << name;
                lefts.push_back(editor->GetPosition().x);
            }
            std::sort(lefts.begin(), lefts.end());
            for (size_t k = 1; k < lefts.size(); ++k)
                EXPECT_EQ(lefts[k] - lefts[k - 1], lefts[1] - lefts[0]) << row->GetNameLabel()->GetLabel();
        }
    }
}

// Text typed into a field and neither entered nor left is what the document is saved
// with; closing the document or the program asks to save it, as any change. In each of
// the pane's kinds of field: a parameter editor, a row of the summary and the condition.
TEST_F(ElementPanelsFrameTest, TextTypedButNotYetCommittedIsSavedAndClosingAsksForIt)
{
    PnlElemProperties* properties = main->GetPropertiesPanel();
    auto summaryField = [&](ABCD::Element* element, const wxString& name) -> wxQZ::TextCtrl* {
        wxAuiNotebook* pages = properties->GetNotebook();
        pages->SetSelection(static_cast<size_t>(pages->GetPageIndex(properties->GetPropList())));
        PnlElemPropList* list = properties->GetPropList();
        if (!rtest::PumpUntil([list] { return list->IsShownOnScreen() && !list->GetShownRows().empty(); }))
            return nullptr;
        for (const ABCDDoubleCtrl* row : list->GetShownRows())
            if (row->GetElement() == element)
                return row->GetEditors().at(name);
        return nullptr;
    };
    struct Case {
        const char* field;
        const char* parameter;
        std::vector<const char*> typed; // saved, then closed, then quit
    };
    const Case cases[] = {
        { "properties", "L", { "700", "800", "900" } },
        { "summary", "L", { "70", "80", "90" } },
        { "condition", "condition", { "wavelength == 1064", "wavelength == 800", "0" } },
    };
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string name = std::to_string(++folder) + ".abcd";
        ABCDFile* file = Load(name, Spaces);
        ABCD::Element* s2 = file->FindElementById(3);
        Select(file, s2);
        auto type = [&](const char* text) {
            wxTextCtrl* field = nullptr;
            if (std::string(c.field) == "summary")
                field = summaryField(s2, c.parameter);
            else if (std::string(c.field) == "condition")
                field = dynamic_cast<wxTextCtrl*>(properties->GetControls().at("condition "));
            else
                field = Editor(c.parameter);
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(Focus(field));
            // Typed: the field shows the text, and no Return follows.
            field->wxTextCtrl::ChangeValue(text);
        };

        type(c.typed[0]);
        ASSERT_FALSE(file->IsModified());
        main->UpdateActions();
        EXPECT_TRUE(Actions().GetAction("FileSave")->IsEnabled()) << "the typed text is not saved yet";
        EXPECT_TRUE(Actions().Call("FileSave"));
        EXPECT_NE(rtest::ReadFile(Path(name)).find(std::string(c.parameter) + "=\"" + c.typed[0] + "\""),
            std::string::npos)
            << rtest::ReadFile(Path(name));
        EXPECT_FALSE(file->IsModified());
        EXPECT_EQ(History(file).GetCommands().size(), 1u);

        // Closing it asks; a Cancel keeps the document with the typed value.
        type(c.typed[1]);
        EXPECT_TRUE(Actions().Call("FileClose"));
        ASSERT_EQ(answers->shown.size(), 1u);
        EXPECT_EQ(answers->shown[0].message, "File\n  '" + Path(name) + "'\nis modified! Save it?");
        ASSERT_EQ(manager().GetFile(wxString::FromUTF8(Path(name))), file);
        EXPECT_EQ(Parameter(s2, c.parameter), c.typed[1]);

        // Quitting asks too, and a Cancel keeps the window.
        type(c.typed[2]);
        wxCloseEvent quit(wxEVT_CLOSE_WINDOW, main->GetId());
        quit.SetCanVeto(true);
        main->OnCloseFrame(quit);
        EXPECT_TRUE(quit.GetVeto());
        EXPECT_EQ(answers->shown.size(), 2u);
        EXPECT_EQ(Parameter(s2, c.parameter), c.typed[2]);
        answers->shown.clear();
        ASSERT_TRUE(manager().Close(wxString::FromUTF8(Path(name)), ABCDFileManager::CLOSE_FORCE));
    }
}

// A lens of a material the database lacks does nothing: the user is told why once in the
// log, sees it marked in the tree, and reads the reason beside its material's list when
// looking at it, which leaves the document as it was.
TEST_F(ElementPanelsFrameTest, ALensOfAMaterialTheDatabaseLacksIsToldAndMarked)
{
    filetest::ApplicationLog log;
    ABCDFile* file
        = Load("lens.abcd", "<elem typeid=\"Elem_ThinLens\" id=\"2\" name=\"Lens\" material=\"N-BK7x\"/>\n");
    const std::string reason = "the material database has no material 'N-BK7x'";
    EXPECT_EQ(log.Warnings(),
        std::vector<std::string> {
            "WARNING lens.abcd: element 'Lens': parameter 'material' = 'N-BK7x' is not used: " + reason });
    ABCDTreeCtrl* tree = Tree(file);
    ASSERT_TRUE(tree);
    ABCD::Element* lens = file->FindElementById(2);
    EXPECT_TRUE(Marked(*tree, lens));
    Select(file, lens);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back(), "ERROR Parameter: material: " + reason);
    EXPECT_FALSE(file->IsModified());
}
