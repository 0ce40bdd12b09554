#include "FilePanelTestSupport.h"
#include "ScriptedProgress.h"
#include "edit/CMD_InsertElements.h"
#include "edit/CMD_RemoveElements.h"
#include "edit/ElementDataInfo.h"
#include "file/ABCDEvents.h"
#include "file/OpenProgress.h"

#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/aui/auibook.h>
#include <iterator>
#include <vector>
#include <wx/font.h>
#include <wx/textctrl.h>

using filetest::FilePanelTest;
using filetest::Items;
using filetest::ItemOf;
using filetest::Named;
using filetest::SampleTree;
using filetest::Structure;

namespace {

std::vector<std::string> Selections(std::vector<std::string> lines)
{
    std::vector<std::string> selections;
    for (std::string& line : lines)
        if (line.compare(0, 7, "SELECT ") == 0)
            selections.push_back(line);
    return selections;
}

// Counts the idle and update-UI events a window handles, pushed on it for its lifetime.
class IdleWork : public wxEvtHandler {
public:
    explicit IdleWork(wxWindow& window)
        : m_window(window)
    {
        Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
            ++idles;
            event.Skip();
        });
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
            ++updates;
            event.Skip();
        });
        m_window.PushEventHandler(this);
    }
    ~IdleWork() override { m_window.RemoveEventHandler(this); }
    IdleWork(const IdleWork&) = delete;
    IdleWork& operator=(const IdleWork&) = delete;

    int idles = 0;
    int updates = 0;

private:
    wxWindow& m_window;
};

// The top-level items of a tree, in order.
std::vector<wxTreeItemId> TopLevelItems(const ABCDTreeCtrl& tree)
{
    std::vector<wxTreeItemId> items;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = tree.GetFirstChild(tree.GetRootItem(), cookie); item.IsOk();
         item = tree.GetNextChild(tree.GetRootItem(), cookie))
        items.push_back(item);
    return items;
}

// The vertical positions of the top-level items of a tree, as it lays them out.
std::vector<int> Rows(const ABCDTreeCtrl& tree)
{
    std::vector<int> rows;
    for (const wxTreeItemId& item : TopLevelItems(tree)) {
        wxRect rect;
        rows.push_back(tree.GetBoundingRect(item, rect) ? rect.y : -1);
    }
    return rows;
}

} // namespace

TEST_F(FilePanelTest, TopMostElementsLeavesOutElementsWhoseAncestorIsListed)
{
    ABCDFile* a = Document("a.abcd");
    ABCD::Element* group = Named(*a, "G");
    ABCD::Element* inner = Named(*a, "E");
    ABCD::Element* leaf = Named(*a, "G1");
    ABCD::Element* other = Named(*a, "S1");
    using List = std::vector<ABCD::Element*>;
    EXPECT_EQ(TopMostElements({ leaf, other, group }), (List { other, group }));
    EXPECT_EQ(TopMostElements({ inner, leaf }), (List { inner, leaf }));
    EXPECT_EQ(TopMostElements({ group, inner }), (List { group }));
    EXPECT_EQ(TopMostElements({}), List {});
}

TEST(DropsBefore, UpperHalfAndMiddleLineGoBefore)
{
    const wxRect line(0, 20, 100, 17);
    EXPECT_TRUE(DropsBefore(20, line));
    EXPECT_TRUE(DropsBefore(28, line)); // the middle line: 20 + 17 / 2
    EXPECT_FALSE(DropsBefore(29, line));
    EXPECT_FALSE(DropsBefore(36, line));
}

TEST_F(FilePanelTest, TreeShowsTheDocumentWithNamesAndIcons)
{
    ABCDTreeCtrl* tree = TreeOf("a.abcd");
    EXPECT_EQ(Items(*tree), "S1 S2 G(G1 E G2) S3");
    const wxTreeItemId group = ItemOf(*tree, Named(*Document("a.abcd"), "G"));
    ASSERT_TRUE(group.IsOk());
    const int groupImage = ABCD::ElementManager::Get().GetImageId(Named(*Document("a.abcd"), "G")->GetConstructor());
    EXPECT_EQ(tree->GetItemImage(group), groupImage);
    EXPECT_EQ(tree->GetImageList(), ABCD::ElementManager::Get().GetImageList());
}

TEST_F(FilePanelTest, RebuildKeepsCollapsedGroupsSelectionAndFocus)
{
    ABCDTreeCtrl* tree = TreeOf("a.abcd");
    ABCDFile* a = Document("a.abcd");
    tree->Collapse(ItemOf(*tree, Named(*a, "G")));
    Select("a.abcd", { "S3", "S1" });
    ASSERT_EQ(Items(*tree), "S1* S2 G-(G1 E G2) S3*^");

    // A new group elsewhere comes expanded, selected as the insertion asks; the old one
    // stays collapsed.
    ABCDFile* b = Document("b.abcd");
    Named(*b, "G")->SetName("H");
    ElementDataInfo copy;
    copy.SetFile(b);
    copy.SetElements({ Named(*b, "H") });
    ASSERT_TRUE(manager().PushCommand(new CMD_InsertElements(copy, a, Named(*a, "S2"), true)));
    EXPECT_EQ(Items(*tree), "S1 H*^(G1 E G2) S2 G-(G1 E G2) S3");
    Select("a.abcd", { "S3", "S1" });
    ASSERT_TRUE(panel->Reload(wxString::FromUTF8(Path("a.abcd"))));
    EXPECT_EQ(Items(*tree), "S1* H(G1 E G2) S2 G-(G1 E G2) S3*^");

    // With the focused element gone, the last reselected item takes the focus.
    History("a.abcd")->Undo();
    Select("a.abcd", { "S2", "S1", "S3" });
    tree->SetFocusedItem(ItemOf(*tree, Named(*a, "S2")));
    ASSERT_TRUE(manager().PushCommand(new CMD_RemoveElements({ Named(*a, "S2") }, a)));
    EXPECT_EQ(Items(*tree), "S1* G-(G1 E G2) S3*^");
}

TEST_F(FilePanelTest, HiddenGroupIsALeaf)
{
    auto* group = dynamic_cast<ABCD::Group*>(Named(*Document("a.abcd"), "G"));
    ASSERT_NE(group, nullptr);
    group->SetHidden(true);
    EXPECT_EQ(Items(*TreeOf("a.abcd")), "S1 S2 G S3");
}

// The tree of a document being opened is filled while the open is in course: a Cancel
// of that open stops the filling, and the trees of other documents are not stopped.
TEST_F(FilePanelTest, ACancelledOpenStopsFillingTheTreeOfItsDocument)
{
    const int count = 3000;
    ABCDTreeCtrl* tree = OpenSpaces(count, false);
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), static_cast<size_t>(count));

    long asked = 0;
    OpenProgress::SetFactory(
        [&](const Progress::Request&) {
            return std::make_unique<ScriptedProgress>([&](long) { return ++asked < 3; });
        },
        0, 0);
    {
        OpenProgress open(*Document("c.abcd"), wxString::FromUTF8(Path("c.abcd")));
        tree->Reload();
        TreeOf("a.abcd")->Reload();
        EXPECT_EQ(asked, 3) << "nothing asked after the Cancel";
        const size_t shown = tree->GetChildrenCount(tree->GetRootItem(), false);
        EXPECT_GT(shown, 0u);
        EXPECT_LT(shown, static_cast<size_t>(count) / 2);
        EXPECT_EQ(Items(*TreeOf("a.abcd")), "S1 S2 G(G1 E G2) S3");
    }
    OpenProgress::SetDefaultFactory();
    tree->Reload();
    EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), static_cast<size_t>(count));
}

// A long fill measures its labels in steps, between its asks whether to go on, and
// remembers the widths of labels that differ only in their digits: the labels come out
// as wide as the toolkit measures them itself, in the tree's own font, also where the
// font kerns some of its digits or its digits differ in width.
TEST_F(FilePanelTest, ALongFillMeasuresItsLabelsAsTheToolkitDoes)
{
    const int count = 2500;
    const char* const shapes[] = { "S#", "T#", "Y7#", "#.5 mm", "AV#", "W#V", "ffi#", "L1-#", "Pump 1/#", "Mirror" };
    // Serif faces kern "11": the first labels of a shape can be alike and a later one not.
    std::vector<std::string> names = { "S10", "S12", "S11", "S13", "S21", "S111" };
    for (int i = static_cast<int>(names.size()) + 1; i <= count; ++i) {
        std::string name = shapes[i % std::size(shapes)];
        if (const size_t at = name.find('#'); at != std::string::npos)
            name.replace(at, 1, std::to_string(i));
        names.push_back(name);
    }
    std::string elements;
    for (int i = 1; i <= count; ++i) {
        const std::string& name = names[i - 1];
        elements += "<elem typeid=\"Elem_Space\" id=\"" + std::to_string(i + 1) + "\" name=\"" + name
            + "\" L=\"1\"/>\n";
    }
    wxString file = wxString::FromUTF8(WriteSetup("c.abcd", elements));
    ASSERT_TRUE(manager().Load(file, false));
    ASSERT_TRUE(rtest::PumpQueued());
    ABCDTreeCtrl* tree = TreeOf("c.abcd");
    ASSERT_NE(tree, nullptr);

    auto widths = [tree] {
        std::vector<int> shown;
        for (const wxTreeItemId& item : TopLevelItems(*tree)) {
            wxRect label;
            shown.push_back(tree->GetBoundingRect(item, label, true) ? label.width : -1);
        }
        return shown;
    };
    // The default face, faces whose digits are kerned ("11") or differ in width, and
    // others.
    const wxFont fonts[] = { wxFontInfo(22).Bold(), wxFontInfo(13).FaceName("Liberation Serif"),
        wxFontInfo(17).FaceName("D050000L"), wxFontInfo(17).FaceName("Z003").Italic(),
        wxFontInfo(9).FaceName("DejaVu Serif") };
    for (const wxFont& font : fonts) {
        const std::string face = font.GetNativeFontInfoDesc().utf8_string();
        tree->SetFont(font);
        tree->Reload();
        const std::vector<int> filled = widths();
        ASSERT_EQ(filled.size(), static_cast<size_t>(count)) << face;
        EXPECT_LT(filled[0], filled[count - 1]) << face << ": 'S10' is narrower than 'S2500'";
        // Setting a label's text has the toolkit measure it again.
        for (const wxTreeItemId& item : TopLevelItems(*tree))
            tree->SetItemText(item, tree->GetItemText(item));
        const std::vector<int> measured = widths();
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(filled[i], measured[i]) << face << ": '" << names[i] << "'";
    }
}

// Where several items can be selected, the toolkit's tree moved the selection with the
// keys but left it out of view. The item the keys move to, and the item of an element
// selected elsewhere, are scrolled into view.
TEST_F(FilePanelTest, TheItemTheKeysMoveToIsScrolledIntoView)
{
    const int count = 300;
    ABCDTreeCtrl* tree = OpenSpaces(count, true);
    ASSERT_NE(tree, nullptr);
    const std::vector<wxTreeItemId> items = TopLevelItems(*tree);
    ASSERT_EQ(items.size(), static_cast<size_t>(count));
    tree->SelectItem(items[0]);
    tree->SetFocusedItem(items[0]);
    ASSERT_FALSE(tree->IsVisible(items[40])) << "the tree shows fewer than 40 rows";

    const auto press = [tree](int key) {
        wxKeyEvent typed(wxEVT_CHAR);
        typed.m_keyCode = key;
        typed.SetEventObject(tree);
        tree->GetEventHandler()->ProcessEvent(typed);
        rtest::PumpQueued();
        return tree->GetItemText(tree->GetFocusedItem()).utf8_string();
    };
    // Page down scrolls the view and leaves the focus where it is.
    const struct {
        int key;
        int times;
        const char* focused;
        bool shown;
    } cases[] = { { WXK_DOWN, 40, "S41", true }, { WXK_END, 1, "S300", true }, { WXK_UP, 3, "S297", true },
        { WXK_HOME, 1, "S1", true }, { WXK_PAGEDOWN, 3, "S1", false } };
    for (const auto& typed : cases) {
        std::string focused;
        for (int i = 0; i < typed.times; ++i)
            focused = press(typed.key);
        EXPECT_EQ(focused, typed.focused) << "after key " << typed.key;
        EXPECT_EQ(tree->IsVisible(tree->GetFocusedItem()), typed.shown) << focused << " after key " << typed.key;
        EXPECT_TRUE(tree->IsSelected(tree->GetFocusedItem())) << focused;
    }

    tree->SelectElement(Named(*Document("c.abcd"), "S200"));
    EXPECT_TRUE(tree->IsVisible(items[199])) << "an element selected elsewhere";
    EXPECT_TRUE(tree->IsSelected(items[199]));
}

TEST_F(FilePanelTest, SelectionChangesInABurstAreAnnouncedOnce)
{
    ABCDTreeCtrl* tree = TreeOf("a.abcd");
    ABCDFile* a = Document("a.abcd");
    for (const char* name : { "S1", "S2", "G", "S3", "G1" }) {
        tree->UnselectAll();
        tree->SelectItem(ItemOf(*tree, Named(*a, name)));
    }
    ASSERT_TRUE(rtest::PumpUntil([&] { return !Selections(events->lines).empty(); }));
    // Nothing more comes after the one announcement.
    EXPECT_FALSE(rtest::PumpUntil([&] { return Selections(events->lines).size() > 1; }, 300));
    EXPECT_EQ(Selections(events->Take()), (std::vector<std::string> { "SELECT 5" }));

    panel->SelectAll();
    EXPECT_EQ(Items(*tree), "S1*^ S2* G*(G1* E* G2*) S3*");
    ASSERT_TRUE(rtest::PumpUntil([&] { return !Selections(events->lines).empty(); }));
    EXPECT_FALSE(rtest::PumpUntil([&] { return Selections(events->lines).size() > 1; }, 300));
    EXPECT_EQ(Selections(events->Take()), (std::vector<std::string> { "SELECT 2" }));
}

TEST_F(FilePanelTest, RenameInPlaceRenamesTheElementAndRefusesAnEmptyName)
{
    ABCDTreeCtrl* tree = TreeOf("a.abcd");
    ABCDFile* a = Document("a.abcd");
    ABCD::Element* s2 = Named(*a, "S2");
    const wxTreeItemId item = ItemOf(*tree, s2);
    auto rename = [&](const wxString& text) {
        tree->SetFocusedItem(item);
        panel->EditFocusedLabel();
        wxTextCtrl* edit = tree->GetEditControl();
        ASSERT_NE(edit, nullptr);
        edit->SetValue(text);
        tree->EndEditLabel(item, false);
        rtest::PumpQueued();
    };

    rename("");
    EXPECT_EQ(s2->GetName(), "S2");
    EXPECT_EQ(tree->GetItemText(item), "S2");

    rename(wxString::FromUTF8("\xc3\x98-Spiegel"));
    EXPECT_EQ(s2->GetName(), "\xc3\x98-Spiegel");
    EXPECT_EQ(tree->GetItemText(ItemOf(*tree, s2)).utf8_string(), "\xc3\x98-Spiegel");
    EXPECT_EQ(panel->GetNotebook()->GetPageText(panel->GetNotebook()->GetSelection()), "a [*]");

    // A name changed elsewhere shows with the document's next change of parameters.
    s2->SetName("Umlenkspiegel");
    manager().SetModified(a, ABCD::Element::ParameterChanged);
    EXPECT_EQ(tree->GetItemText(ItemOf(*tree, s2)), "Umlenkspiegel");
    // A name of half a million characters shows its beginning and an ellipsis, whole
    // characters only; the element keeps the name whole.
    std::string huge;
    for (int i = 0; i < 500000; ++i)
        huge += "\xe2\x82\xac";
    s2->SetName(huge);
    manager().SetModified(a, ABCD::Element::ParameterChanged);
    EXPECT_EQ(tree->GetItemText(ItemOf(*tree, s2)), wxString(wxUniChar(0x20AC), 85) + wxUniChar(0x2026));
    EXPECT_EQ(s2->GetName(), huge);
    s2->SetName("\xc3\x98-Spiegel");
    manager().SetModified(a, ABCD::Element::ParameterChanged);
    EXPECT_EQ(tree->GetItemText(ItemOf(*tree, s2)).utf8_string(), "\xc3\x98-Spiegel");

    wxString name;
    ASSERT_TRUE(manager().Save(name, false, wxString()));
    wxString path = wxString::FromUTF8(Path("a.abcd"));
    ASSERT_TRUE(manager().Close(path, ABCDFileManager::CLOSE_FORCE));
    ASSERT_EQ(TreeOf("a.abcd"), nullptr);
    ASSERT_TRUE(manager().Load(path, true));
    ABCD::Element* loaded = Named(*Document("a.abcd"), "\xc3\x98-Spiegel");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetId(), 3U);
    const wxTreeItemId shown = ItemOf(*TreeOf("a.abcd"), loaded);
    ASSERT_TRUE(shown.IsOk());
    EXPECT_EQ(TreeOf("a.abcd")->GetItemText(shown).utf8_string(), "\xc3\x98-Spiegel");
}

// Trees of documents behind other tabs do no idle work, however many are open; the
// shown one still does. A hidden tree still lays out what changed in its document, so
// it shows its items in place when its tab is chosen.
TEST_F(FilePanelTest, HiddenTreesDoNoIdleWorkAndKeepTheirLayout)
{
    for (int i = 0; i < 12; ++i)
        ASSERT_FALSE(manager().New(true).empty());
    ASSERT_TRUE(manager().Activate(wxString::FromUTF8(Path("a.abcd"))));
    ASSERT_TRUE(rtest::PumpQueued());

    ABCDFile* a = Document("a.abcd");
    ABCDFile* b = Document("b.abcd");
    ElementDataInfo copy;
    copy.SetFile(a);
    copy.SetElements({ Named(*a, "S1") });
    const wxString bName = wxString::FromUTF8(Path("b.abcd"));
    ASSERT_TRUE(manager().PushCommand(new CMD_InsertElements(copy, b, Named(*b, "S3"), true), bName));
    ABCDTreeCtrl* hidden = TreeOf("b.abcd");
    ASSERT_FALSE(hidden->IsShown());
    ASSERT_EQ(Items(*hidden), "S1 S2 G(G1 E G2) S1 S3");

    {
        IdleWork shownWork(*TreeOf("a.abcd"));
        IdleWork hiddenWork(*hidden);
        wxTheApp->ProcessIdle();
        EXPECT_EQ(hiddenWork.idles, 0);
        EXPECT_EQ(hiddenWork.updates, 0);
        EXPECT_EQ(shownWork.idles, 1);
        EXPECT_EQ(shownWork.updates, 1);
    }

    const std::vector<int> rows = Rows(*hidden);
    ASSERT_EQ(rows.size(), 5U);
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_GT(rows[i], rows[i - 1]) << "row " << i;
}
