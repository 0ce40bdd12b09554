#include "FilePanelTestSupport.h"
#include "UI/MeasuredTabArt.h"
#include "file/ABCDEvents.h"
#include "rtest/ScreenGrab.h"
#include "rtest/WxTest.h"

#include <ResonaraModel/ABCDFile.h>
#include <gtest/gtest.h>
#include <memory>
#include <wx/aui/auibook.h>
#include <wxQZ/EventManager.h>

using filetest::FilePanelTest;
using filetest::ItemOf;
using filetest::Items;
using filetest::Named;
using Lines = std::vector<std::string>;

namespace {

std::vector<std::string> Titles(wxAuiNotebook& notebook)
{
    std::vector<std::string> titles;
    for (size_t i = 0; i < notebook.GetPageCount(); ++i)
        titles.push_back(notebook.GetPageText(i).utf8_string()
            + (static_cast<int>(i) == notebook.GetSelection() ? "<" : ""));
    return titles;
}

void Announce(ABCDFile* file, ABCD::Element* element)
{
    ABCDElementEvent event(wxEVT_ABCDELEMENT_SELECT, 0);
    event.file = file;
    event.element = element;
    wxQZ::Manager<wxQZ::EventManager>::Get().ProcessEvent(event);
}

// What the document notebook's tab art did: the tabs it measured, the times it painted
// the tab strip.
struct TabWork {
    int measured = 0;
    int painted = 0;
};

// The document notebook's tab art, counting its work.
class CountingTabArt : public MeasuredTabArt {
public:
    explicit CountingTabArt(std::shared_ptr<TabWork> work)
        : m_work(std::move(work))
    {
    }
    wxAuiTabArt* Clone() override { return new CountingTabArt(*this); }
    void DrawBackground(wxDC& dc, wxWindow* wnd, const wxRect& rect) override
    {
        ++m_work->painted;
        MeasuredTabArt::DrawBackground(dc, wnd, rect);
    }

protected:
    wxSize MeasureTab(wxDC& dc, wxWindow* wnd, const wxString& caption, const wxBitmapBundle& bitmap,
        bool active, int closeButtonState) override
    {
        ++m_work->measured;
        return MeasuredTabArt::MeasureTab(dc, wnd, caption, bitmap, active, closeButtonState);
    }

private:
    std::shared_ptr<TabWork> m_work;
};

wxAuiTabCtrl* TabStrip(const wxAuiNotebook& notebook)
{
    for (wxWindow* child : notebook.GetChildren())
        if (auto* strip = dynamic_cast<wxAuiTabCtrl*>(child))
            return strip;
    return nullptr;
}

// The file panel's tests that read back what the screen shows: they run alone, since a
// window of a test running beside them can cover the pixels being read.
class FilePanelLookTest : public FilePanelTest {};

} // namespace

// The document notebook keeps the font and colours the toolkit gives it, to spare the
// toolkit from being asked at every paint; its tabs look as those of a notebook that
// asks.
TEST_F(FilePanelLookTest, TheTabsLookAsThoseOfANotebookLeftToTheToolkit)
{
    ASSERT_FALSE(manager().New(true).empty());
    wxAuiNotebook& notebook = *panel->GetNotebook();
    const wxRect beside = frame->GetScreenRect();
    auto* plainFrame = new wxFrame(
        nullptr, wxID_ANY, "plain", wxPoint(beside.GetRight() + 20, beside.y), frame->GetSize());
    const std::unique_ptr<wxFrame, void (*)(wxFrame*)> closing(plainFrame, [](wxFrame* f) { f->Destroy(); });
    auto* plain = new wxAuiNotebook(
        plainFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, notebook.GetWindowStyleFlag());
    plain->SetArtProvider(new MeasuredTabArt);
    for (size_t i = 0; i < notebook.GetPageCount(); ++i)
        plain->AddPage(new wxWindow(plain, wxID_ANY), notebook.GetPageText(i),
            static_cast<int>(i) == notebook.GetSelection());
    plainFrame->Show();
    plain->SetSize(notebook.GetSize());
    wxAuiTabCtrl* strip = TabStrip(notebook);
    wxAuiTabCtrl* plainStrip = TabStrip(*plain);
    ASSERT_TRUE(strip && plainStrip);
    // A strip of another font would never reach the size of the other.
    rtest::PumpUntil(
        [&] { return plainFrame->IsShownOnScreen() && strip->GetSize() == plainStrip->GetSize(); }, 3000);
    ASSERT_TRUE(rtest::PumpQueued());
    const wxImage shown = rtest::GrabClientArea(*strip);
    const wxImage expected = rtest::GrabClientArea(*plainStrip);
    ASSERT_EQ(shown.GetSize(), expected.GetSize());
    EXPECT_EQ(rtest::DifferingPixels(shown, expected, wxRect(shown.GetSize())), 0)
        << "of " << shown.GetWidth() << "x" << shown.GetHeight();
}

// However many documents are open, a new one has only its own tab measured (in its few
// states: with and without the selection, the close button), and the one it takes the
// selection from: the notebook does not measure every tab again.
TEST_F(FilePanelTest, ANewDocumentHasOnlyItsOwnTabMeasured)
{
    auto work = std::make_shared<TabWork>();
    panel->GetNotebook()->SetArtProvider(new CountingTabArt(work));
    for (int i = 0; i < 40; ++i)
        ASSERT_FALSE(manager().New(true).empty());
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_GE(work->measured, 40);
    work->measured = 0;
    ASSERT_FALSE(manager().New(true).empty());
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_GE(work->measured, 1);
    EXPECT_LE(work->measured, 8);
    EXPECT_EQ(panel->GetNotebook()->GetPageCount(), 43U);
}

// The tab strip, which goes over every tab each time it is painted, is painted at once
// when a page is added and when the selection moves; a new document's tab comes with
// its title, so the strip is not painted a third time to retitle it.
TEST_F(FilePanelTest, ANewDocumentsTabIsTitledAsItIsAdded)
{
    auto work = std::make_shared<TabWork>();
    wxAuiNotebook& notebook = *panel->GetNotebook();
    notebook.SetArtProvider(new CountingTabArt(work));
    ASSERT_TRUE(rtest::PumpQueued());
    work->painted = 0;
    const wxString name = manager().New(true);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(work->painted, 2);
    EXPECT_EQ(Titles(notebook), (Lines { "b", "a", name.utf8_string() + " [*]<" }));
}

TEST_F(FilePanelTest, APagePerDocumentTitledWithItsBaseName)
{
    wxAuiNotebook& notebook = *panel->GetNotebook();
    EXPECT_EQ(Titles(notebook), (Lines { "b", "a<" }));
    EXPECT_EQ(panel->GetActiveTree(), TreeOf("a.abcd"));
    EXPECT_EQ(manager().GetFileData("PnlABCDFile"), TreeOf("a.abcd"));

    // Announcing the same document again adds nothing.
    wxCommandEvent again(wxEVT_ABCDFILE_OPENED);
    again.SetString(wxString::FromUTF8(Path("a.abcd")));
    panel->OnFile_Opened(again);
    EXPECT_EQ(notebook.GetPageCount(), 2U);
}

TEST_F(FilePanelTest, TitlesShowUnsavedChangesAndFollowSaveAs)
{
    wxAuiNotebook& notebook = *panel->GetNotebook();
    Named(*Document("a.abcd"), "S1")->SetName("T1");
    EXPECT_EQ(Titles(notebook), (Lines { "b", "a [*]<" }));
    EXPECT_EQ(Items(*TreeOf("a.abcd")), "T1 S2 G(G1 E G2) S3");

    wxString saved = wxString::FromUTF8(Path("a.abcd"));
    ASSERT_TRUE(manager().Save(saved, true, wxString::FromUTF8(Path("renamed.abcd"))));
    EXPECT_EQ(Titles(notebook), (Lines { "b", "renamed<" }));
    ABCDTreeCtrl* tree = TreeOf("renamed.abcd");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(TreeOf("a.abcd"), nullptr);
    Named(*Document("renamed.abcd"), "S2")->SetName("T2");
    EXPECT_EQ(Titles(notebook), (Lines { "b", "renamed [*]<" }));
    EXPECT_EQ(Items(*tree), "T1 T2 G(G1 E G2) S3");
    wxString name;
    ASSERT_TRUE(manager().Save(name, false, wxString()));
    EXPECT_EQ(Titles(notebook), (Lines { "b", "renamed<" }));
}

TEST_F(FilePanelTest, ATabSwitchBecomesAnActivation)
{
    wxAuiNotebook& notebook = *panel->GetNotebook();
    notebook.SetSelection(0);
    EXPECT_EQ(manager().GetActiveName().utf8_string(), Path("b.abcd"));
    EXPECT_EQ(Titles(notebook), (Lines { "b<", "a" }));
    EXPECT_EQ(panel->GetActiveTree(), TreeOf("b.abcd"));
    const Lines seen = events->Take();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "ACTIVATED 1 b.abcd"), seen.end());
    // The other panels learn the newly active document's selection.
    EXPECT_EQ(seen.back(), "SELECT 0");
}

TEST_F(FilePanelTest, ClosingAModifiedTabAsksAndCancelKeepsIt)
{
    wxAuiNotebook& notebook = *panel->GetNotebook();
    Named(*Document("a.abcd"), "S1")->SetName("T1");
    auto closeTab = [&] {
        wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, notebook.GetId());
        close.SetSelection(1);
        close.SetEventObject(&notebook);
        notebook.GetEventHandler()->ProcessEvent(close);
    };
    events->Take();
    closeTab();
    ASSERT_EQ(answers->shown.size(), 1U);
    EXPECT_EQ(Titles(notebook), (Lines { "b", "a [*]<" }));

    answers->Answer(wxNO);
    closeTab();
    EXPECT_EQ(Titles(notebook), (Lines { "b<" }));
    const Lines seen = events->Take();
    const auto noSelection = std::find(seen.begin(), seen.end(), "SELECT 0");
    const auto closed = std::find(seen.begin(), seen.end(), "CLOSED a.abcd");
    ASSERT_NE(closed, seen.end());
    EXPECT_LT(noSelection, closed);
}

TEST_F(FilePanelTest, MirrorsSelectionsOfTheActiveDocumentOnly)
{
    ABCDTreeCtrl* a = TreeOf("a.abcd");
    ABCDTreeCtrl* b = TreeOf("b.abcd");
    Announce(Document("b.abcd"), Named(*Document("b.abcd"), "G1"));
    EXPECT_EQ(Items(*b), "S1 S2 G(G1 E G2) S3");
    EXPECT_EQ(Items(*a), "S1 S2 G(G1 E G2) S3");

    Announce(Document("a.abcd"), Named(*Document("a.abcd"), "G1"));
    EXPECT_EQ(Items(*a), "S1 S2 G(G1*^ E G2) S3");
    Announce(Document("a.abcd"), nullptr);
    EXPECT_EQ(Items(*a), "S1 S2 G(G1 E G2) S3");
}

TEST_F(FilePanelTest, HasSelectionAgreesWithTheSelectionCount)
{
    ABCDTreeCtrl* tree = TreeOf("a.abcd");
    ABCDFile* document = Document("a.abcd");
    const auto agrees = [&](const char* when, bool expected) {
        EXPECT_EQ(panel->HasSelection(), expected) << when << ": " << Items(*tree);
        EXPECT_EQ(panel->GetSelectionCount() > 0, expected) << when;
    };
    tree->UnselectAll();
    agrees("nothing selected", false);

    // Selected inside a collapsed group while the focus rests on another, unselected item.
    const wxTreeItemId group = ItemOf(*tree, Named(*document, "G"));
    tree->SelectItem(ItemOf(*tree, Named(*document, "G2")));
    tree->Collapse(group);
    tree->SetFocusedItem(ItemOf(*tree, Named(*document, "S1")));
    tree->UnselectItem(ItemOf(*tree, Named(*document, "S1")));
    agrees("hidden selection, focus elsewhere", true);

    tree->UnselectAll();
    agrees("all unselected again", false);
    Select("a.abcd", { "S3" });
    agrees("the focused item selected", true);

    // A click selects without any call of ours; a collapse hides, a deletion drops, a
    // selected item.
    tree->UnselectAll();
    tree->Expand(group);
    agrees("unselected before a click", false);
    wxRect row;
    ASSERT_TRUE(tree->GetBoundingRect(ItemOf(*tree, Named(*document, "G2")), row, true));
    for (const auto type : { wxEVT_LEFT_DOWN, wxEVT_LEFT_UP }) {
        wxMouseEvent click(type);
        click.SetPosition(row.GetPosition() + wxPoint(2, row.height / 2));
        click.SetEventObject(tree);
        tree->GetEventHandler()->ProcessEvent(click);
    }
    agrees("clicked", true);
    tree->Collapse(group);
    agrees("collapsed over the clicked item", panel->GetSelectionCount() > 0);
    tree->SelectItem(ItemOf(*tree, Named(*document, "S3")));
    tree->UnselectItem(ItemOf(*tree, Named(*document, "S3")));
    agrees("unselected by hand", panel->GetSelectionCount() > 0);
    tree->UnselectAll();
    tree->SelectItem(ItemOf(*tree, Named(*document, "S3")));
    agrees("selected by hand", true);
    tree->Delete(ItemOf(*tree, Named(*document, "S3")));
    agrees("its item deleted", false);
}
