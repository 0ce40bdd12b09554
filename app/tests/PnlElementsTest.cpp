/*
 * Checks the element palette, from the two free functions that split a list of names and place a
 * category among the pages to the live panel with its notebook of lists. The panel tests build a
 * palette in the fixture's frame, then read it back through its notebook or send it the events a
 * user would cause. The entries come from the element types registered in the program-wide
 * manager, so a test that adds types registers them before it builds the palette and takes them
 * out again afterwards.
 */
#include "UI/PnlElements.h"

#include "PanelTestSupport.h"
#include "UI/rListCtrl.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <wx/aui/auibook.h>
#include <wx/cmdproc.h>
#include <wx/dcclient.h>
#include <wx/sizer.h>
#include <wxQZ/Config.h>

using paneltest::ElementPanelTest;

namespace {

// Puts each name in angle brackets, so that an empty name or a blank left at an end shows up in
// the comparison: two names give "<Beams><Space>", no names give an empty text.
std::string Join(const wxArrayString& names)
{
    std::string text;
    for (const wxString& name : names)
        text += "<" + name.utf8_string() + ">";
    return text;
}

// A type of the test's own, registered for its lifetime.
class TestType : public ABCD::ElementConstructor {
public:
    TestType(std::string id, std::string category)
        : m_id(std::move(id))
        , m_category(std::move(category))
    {
    }
    std::string GetId() const override { return m_id; }
    std::string GetCategory() const override { return m_category; }
    // The palette tests only list these types and never add one to a file, so there is no element
    // to build.
    ABCD::Element* Create(TiXmlElement*) const override { return nullptr; }

private:
    std::string m_id;
    std::string m_category;
};

} // namespace

TEST(SplitNames, CommasAndBlanksBothSeparate)
{
    // The second case mixes everything: blanks around commas, two commas in a row and a tab still
    // give four names and no empty one. "Two Words" shows that a configured name cannot contain a
    // blank.
    const std::pair<const char*, const char*> cases[] = {
        { "Beams,Space", "<Beams><Space>" },
        { " Beams , Space,,Basic\tPlates ", "<Beams><Space><Basic><Plates>" },
        { "Two Words", "<Two><Words>" },
        { "", "" },
        { " , ", "" },
    };
    for (const auto& [text, names] : cases)
        EXPECT_EQ(Join(SplitNames(text)), names) << text;
}

TEST(CategoryPagePosition, ConfiguredCategoriesKeepTheirOrderAndOthersFollow)
{
    // "Special" stands here twice, and its first place counts: with pages Beams and Misc it
    // belongs at 1, before Misc, where its second place would give 2. "space" at 1 shows that case
    // is ignored, since an unknown category would go to the end, at 2.
    const wxArrayString order = SplitNames("Beams,Space,Basic,Plates,Special,Misc,Special,Advanced");
    struct Case {
        std::vector<wxString> pages;
        const char* category;
        size_t position;
    };
    const Case cases[] = {
        { {}, "Space", 0 },
        { { "Beams" }, "Space", 1 },
        { { "Space" }, "Beams", 0 },
        { { "Beams", "Basic" }, "space", 1 },
        { { "Beams", "Basic" }, "Unknown", 2 },
        { { "Beams", "Unknown" }, "Basic", 1 },
        { { "Beams", "Misc" }, "Special", 1 },
        { { "Beams", "Misc" }, "Advanced", 2 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CategoryPagePosition(c.pages, order, c.category), c.position) << c.category;
}

class PnlElementsTest : public ElementPanelTest {
protected:
    // The captions of the pages, in order, that are among `captions`: other tests of the
    // program may have registered types of further categories.
    static std::string Pages(const PnlElements& palette, const std::vector<std::string>& captions)
    {
        std::string text;
        wxAuiNotebook* notebook = palette.GetNotebook();
        for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
            const std::string caption = notebook->GetPageText(page).utf8_string();
            // The comparison is exact, so a page "beams" would be reported apart from "Beams".
            if (std::find(captions.begin(), captions.end(), caption) != captions.end())
                text += caption + " ";
        }
        return text;
    }

    // The entries of every page as "caption:entry".
    static std::set<std::string> Entries(const PnlElements& palette)
    {
        // A set forgets order and duplicates; it answers only whether an entry stands on a page.
        std::set<std::string> entries;
        wxAuiNotebook* notebook = palette.GetNotebook();
        for (size_t page = 0; page < notebook->GetPageCount(); ++page) {
            auto* list = dynamic_cast<rListCtrl*>(notebook->GetPage(page));
            for (long item = 0; item < list->GetItemCount(); ++item)
                entries.insert(notebook->GetPageText(page).utf8_string() + ":" + list->GetItemText(item).utf8_string());
        }
        return entries;
    }

    // Returns the index of the first page with exactly this caption, or -1 if there is none.
    static int PageOf(const PnlElements& palette, const wxString& caption)
    {
        wxAuiNotebook* notebook = palette.GetNotebook();
        for (size_t page = 0; page < notebook->GetPageCount(); ++page)
            if (notebook->GetPageText(page) == caption)
                return static_cast<int>(page);
        return -1;
    }
};

TEST_F(PnlElementsTest, PagesStandInTheConfiguredOrderWithoutGroupsCavitiesAndFiles)
{
    ABCD::ElementManager& types = ABCD::ElementManager::Get();
    // The three types cover the special cases of a category: an empty one goes to Misc, one
    // differing only in case joins Beams, and an unknown one gets a page of its own after the
    // others.
    ASSERT_TRUE(types.Register(std::make_unique<TestType>("T_Empty", "")));
    ASSERT_TRUE(types.Register(std::make_unique<TestType>("T_Lower", "beams")));
    ASSERT_TRUE(types.Register(std::make_unique<TestType>("T_Other", "Zeta")));
    auto* palette = new PnlElements(frame);
    // The entries are copied as text while the types are still registered. The types can then be
    // removed before the checks, and a failing check does not leave them behind for other tests.
    const std::set<std::string> entries = Entries(*palette);
    types.UnRegister("T_Empty");
    types.UnRegister("T_Lower");
    types.UnRegister("T_Other");
    // "Advanced" and "beams" are looked for but missing from the expected text, so a page with
    // either caption fails the check.
    EXPECT_EQ(Pages(*palette, { "Beams", "Space", "Basic", "Plates", "Special", "Misc", "Advanced", "Zeta", "beams" }),
        "Beams Space Basic Plates Special Misc Zeta ");
    for (const char* entry : { "Beams:Beam", "Beams:CavityBeam", "Beams:T_Lower", "Space:Space", "Basic:Thin Lens",
             "Plates:Plate", "Special:Spherical Interface", "Misc:Beam Block", "Misc:T_Empty", "Zeta:T_Other" })
        EXPECT_TRUE(entries.count(entry)) << entry;
    // Compares the whole entry name after the colon, so "Beams:CavityBeam" passes although it
    // contains "Cavity".
    for (const std::string& entry : entries)
        for (const char* never : { ":Group", ":Cavity", ":File" })
            EXPECT_NE(entry.substr(entry.find(':')), never) << entry;
    EXPECT_EQ(palette->GetActiveCategory(), "Beams");
    EXPECT_EQ(palette->GetActiveList(), palette->GetNotebook()->GetPage(0));

    // Refilling keeps the pages, now empty where the types are gone.
    palette->FillLists();
    const int zeta = PageOf(*palette, "Zeta");
    ASSERT_GE(zeta, 0);
    EXPECT_EQ(dynamic_cast<rListCtrl*>(palette->GetNotebook()->GetPage(zeta))->GetItemCount(), 0);
}

TEST_F(PnlElementsTest, ADoubleClickAddsOneElementAtTheEndAsOneStep)
{
    ABCDFile* file = Load("a.abcd", "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\"/>\n");
    auto* palette = new PnlElements(frame);
    // The active list is that of the selected page, so the page must be chosen before the list is
    // fetched.
    palette->GetNotebook()->SetSelection(PageOf(*palette, "Basic"));
    rListCtrl* list = palette->GetActiveList();
    ASSERT_EQ(list->GetItemText(0), "Thin Lens");
    // Stands in for a double click on the first entry. Both the row and its item data are filled
    // in, as they are when the control itself reports an activation.
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activated.SetEventObject(list);
    activated.m_itemIndex = 0;
    activated.m_item.SetData(list->GetItemData(0));
    list->GetEventHandler()->ProcessEvent(activated);
    // One element was loaded and one added. The single command in the history means that one undo
    // takes the addition back.
    ASSERT_EQ(file->elements().size(), 2u);
    EXPECT_EQ(file->elements().back()->GetConstructor()->GetId(), "Elem_ThinLens");
    EXPECT_EQ(History(file).GetCommands().size(), 1u);
    EXPECT_EQ(History(file).GetCurrentCommand()->GetName(), "paste elements");

    // Select all and the selected types, in list order.
    palette->SelectAll();
    EXPECT_EQ(palette->GetSelectedCount(), list->GetItemCount());
    std::list<ABCD::ElementConstructor*> selected;
    palette->GetSelectedConstructors(selected);
    // The sizes must agree before the two ends of the selection are compared with the first and
    // last rows.
    ASSERT_EQ(selected.size(), static_cast<size_t>(list->GetItemCount()));
    EXPECT_EQ(selected.front()->GetId(), "Elem_ThinLens");
    EXPECT_EQ(selected.back()->GetCaption(), list->GetItemText(list->GetItemCount() - 1).utf8_string());
}

// A pane too narrow for every tab: the arrow shown beside the tabs brings each one into
// sight, and the width the palette names for all of them shows them all.
TEST_F(PnlElementsTest, EveryTabIsWithinReachOfANarrowPaneAndAllShowAtTheirWidth)
{
    auto* palette = new PnlElements(frame);
    // With proportion 0 the sizer gives the palette its minimum width, so resize() sets the real
    // width by changing the minimum size.
    frame->SetSizer(new wxBoxSizer(wxHORIZONTAL));
    frame->GetSizer()->Add(palette, 0, wxEXPAND);
    const auto resize = [&](int width) {
        palette->SetMinSize(wxSize(width, 200));
        frame->Layout();
        return rtest::PumpUntil([&] { return palette->GetSize().x == width; });
    };
    wxAuiNotebook* notebook = palette->GetNotebook();
    const int pages = static_cast<int>(notebook->GetPageCount());
    ASSERT_GE(pages, 6);
    wxAuiTabCtrl* tabs = notebook->GetActiveTabCtrl();
    // Reads the scroll offset anew at each call, so the answer follows the strip as it scrolls.
    // The device context is there to measure the tabs.
    const auto visible = [tabs](int page) {
        wxClientDC dc(tabs);
        return tabs->IsTabVisible(page, static_cast<int>(tabs->GetTabOffset()), &dc, tabs);
    };

    ASSERT_TRUE(resize(120));
    // The last tab must be out of sight first, or the loop below would end without a single click
    // and prove nothing.
    ASSERT_TRUE(rtest::PumpUntil([&] { return !visible(pages - 1); }));
    // The arrow to the right, where the user finds it on the strip.
    const int middle = tabs->GetSize().y / 2;
    wxAuiTabContainerButton* arrow = nullptr;
    // Probes the strip pixel by pixel from its right edge, at half its height, until the button
    // hit is the right arrow.
    for (int x = tabs->GetSize().x - 1; x >= 0 && !arrow; --x) {
        wxAuiTabContainerButton* hit = nullptr;
        if (tabs->ButtonHitTest(x, middle, &hit) && hit->id == wxAUI_BUTTON_RIGHT)
            arrow = hit;
    }
    ASSERT_NE(arrow, nullptr) << "no arrow to scroll the tabs";
    // At most one click per page, so the loop ends even if the clicks do not move the tabs.
    for (int click = 0; click < pages && !visible(pages - 1); ++click) {
        // The event carries the id of the pressed button as its integer and the strip as its
        // source.
        wxAuiNotebookEvent pressed(wxEVT_AUINOTEBOOK_BUTTON, tabs->GetId());
        pressed.SetInt(wxAUI_BUTTON_RIGHT);
        pressed.SetEventObject(tabs);
        tabs->GetEventHandler()->ProcessEvent(pressed);
    }
    EXPECT_TRUE(visible(pages - 1)) << notebook->GetPageText(pages - 1);

    ASSERT_TRUE(resize(palette->GetWidthForAllTabs()));
    // The clicks left the strip scrolled. Back at offset 0, the first tabs are in sight again and
    // the width alone decides whether all fit.
    tabs->SetTabOffset(0);
    tabs->Refresh();
    // The strip decides on its arrows when it paints.
    const auto all = [&] {
        for (int page = 0; page < pages; ++page)
            if (!visible(page))
                return false;
        return true;
    };
    EXPECT_TRUE(rtest::PumpUntil(all)) << "at " << palette->GetWidthForAllTabs();
}
