#include "UI/rTreeCtrl.h"

#include "PlotTestSupport.h"
#include "rtest/ScreenGrab.h"
#include "rtest/WxTest.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/Config.h>
#include <wxQZ/UI/UIManager.h>

using rtest::PixelOf;

namespace {

constexpr unsigned STRIPES = 0xff6464;
constexpr unsigned BLACK = 0x000000;

// Counts the repaints the tree asks for; paints as the toolkit's own tree does while
// `toolkitPaint` is set.
class CountingTree : public rTreeCtrl {
public:
    CountingTree(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
        : rTreeCtrl(parent, id, pos, size, style)
    {
        Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            if (toolkitPaint)
                wxGenericTreeCtrl::OnPaint(event);
            else
                event.Skip();
        });
    }
    void Refresh(bool erase, const wxRect* rect) override
    {
        ++refreshes;
        rTreeCtrl::Refresh(erase, rect);
    }
    int refreshes = 0;
    bool toolkitPaint = false;
};

// Pixels of the light grey hint colour and a little darker (its anti-aliased strokes on
// white are lighter only) inside the rows.
int HintPixels(const wxImage& image, int top, int bottom)
{
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.GetHeight()); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            const unsigned char r = image.GetRed(x, y);
            count += r == image.GetGreen(x, y) && r == image.GetBlue(x, y) && r >= 190 && r <= 210;
        }
    return count;
}

class rTreeCtrlTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        plottest::RegisterElements(); // the settings
        frame = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(360, 300));
        tree = new CountingTree(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 220),
            wxTR_DEFAULT_STYLE | wxTR_HIDE_ROOT | wxTR_MULTIPLE);
        root = tree->AddRoot("root");
    }
    void TearDown() override
    {
        for (const char* key : { "/rpanel/colours/start", "/rpanel/colours/end", "/rpanel/colours/stripes" })
            wxQZ::Config::Get().removeParam(key);
        rtest::WxTest::TearDown();
    }

    void Show()
    {
        frame->Show();
        ASSERT_TRUE(rtest::PumpUntil([this] { return tree->IsShownOnScreen(); }));
    }
    // Waits until the screen shows what `done` looks for; returns the last picture.
    wxImage ScreenWhen(const std::function<bool(const wxImage&)>& done)
    {
        wxImage image;
        rtest::PumpUntil(
            [&] {
                image = rtest::GrabClientArea(*tree);
                return done(image);
            },
            5000);
        return image;
    }
    bool StripesShown(const wxImage& image) const
    {
        return PixelOf(image, image.GetWidth() - 10, image.GetHeight() - 8) == STRIPES;
    }

    wxFrame* frame = nullptr;
    CountingTree* tree = nullptr;
    wxTreeItemId root;
};

} // namespace

TEST_F(rTreeCtrlTest, GradientRunsLeftToRightUnderThreeCornerStripes)
{
    Show();
    // Waits for both ends of the gradient too: another test's window may cover the tree.
    const wxImage image = ScreenWhen([this](const wxImage& i) {
        const int y = i.GetHeight() / 2, right = i.GetWidth() - 1;
        return StripesShown(i) && PixelOf(i, 0, y) == 0xffffffu && std::abs(i.GetBlue(right, y) - 0xc8) <= 2;
    });
    const int w = image.GetWidth(), h = image.GetHeight();
    ASSERT_EQ(wxSize(w, h), tree->GetClientSize());
    for (int above : { 11, 22, 33 }) {
        // 20 x 7, flush with the right edge.
        for (int y = h - above; y < h - above + 7; ++y)
            for (int x = w - 20; x < w; ++x)
                ASSERT_EQ(PixelOf(image, x, y), STRIPES) << x << "," << y;
        EXPECT_NE(PixelOf(image, w - 21, h - above + 3), STRIPES);
        EXPECT_NE(PixelOf(image, w - 10, h - above + 7), STRIPES) << "a gap below each stripe";
    }
    // From "#ffffff" at the left to "#ffefc8" at the right, blue falling fastest.
    const int y = h / 2;
    EXPECT_EQ(PixelOf(image, 0, y), 0xffffffu);
    EXPECT_NEAR(image.GetBlue(w - 1, y), 0xc8, 2);
    EXPECT_NEAR(image.GetGreen(w - 1, y), 0xef, 2);
    EXPECT_NEAR(image.GetBlue(w / 2, y), (0xff + 0xc8) / 2, 3);
}

TEST_F(rTreeCtrlTest, PlainFillTakesTheStartColourAndBadColoursTheirDefault)
{
    wxQZ::Config::Get().setString("/rpanel/colours/start", "#204060");
    wxQZ::Config::Get().setString("/rpanel/colours/stripes", "not a colour");
    tree->m_gradient = false;
    Show();
    // Other tests' windows share the display and may cover the tree for a moment: wait
    // until every probed point shows the plain fill.
    const auto probes = [](const wxImage& i) {
        const int w = i.GetWidth(), h = i.GetHeight();
        return std::vector<wxPoint> { wxPoint(0, 0), wxPoint(w / 2, h / 2), wxPoint(w - 1, 0), wxPoint(w - 30, h - 5) };
    };
    const wxImage image = ScreenWhen([&](const wxImage& i) {
        if (!StripesShown(i))
            return false;
        for (const wxPoint& p : probes(i))
            if (PixelOf(i, p.x, p.y) != 0x204060u)
                return false;
        return true;
    });
    const int w = image.GetWidth(), h = image.GetHeight();
    for (const wxPoint& p : probes(image))
        EXPECT_EQ(PixelOf(image, p.x, p.y), 0x204060u) << p.x << "," << p.y;
    EXPECT_EQ(PixelOf(image, w - 1, h - 33), STRIPES);
}

TEST_F(rTreeCtrlTest, HintShowsOnlyWhileTheTreeIsEmpty)
{
    tree->SetHint("drag elements\ninto this window");
    tree->m_gradient = false;
    Show();
    const int h = tree->GetClientSize().y;
    wxImage image = ScreenWhen([&](const wxImage& i) { return HintPixels(i, h / 2 - 30, h / 2 + 30) > 20; });
    ASSERT_GT(HintPixels(image, h / 2 - 30, h / 2 + 30), 20);
    // Centred: as much grey left of the middle as right of it, give or take a glyph.
    int left = 0, right = 0;
    for (int y = h / 2 - 30; y < h / 2 + 30; ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) <= 210 && image.GetRed(x, y) == image.GetBlue(x, y))
                (x < image.GetWidth() / 2 ? left : right)++;
    EXPECT_NEAR(left, right, (left + right) / 5);

    tree->AppendItem(root, "Lens");
    image = ScreenWhen(
        [&](const wxImage& i) { return StripesShown(i) && HintPixels(i, h / 2 - 30, h / 2 + 30) == 0; });
    EXPECT_EQ(HintPixels(image, h / 2 - 30, h / 2 + 30), 0);
}

TEST_F(rTreeCtrlTest, EndMarkerLiesUnderTheLastVisibleItemPointingLeft)
{
    tree->AppendItem(root, "A");
    const wxTreeItemId group = tree->AppendItem(root, "Group");
    tree->AppendItem(group, "G1");
    const wxTreeItemId inner = tree->AppendItem(group, "Inner");
    tree->AppendItem(inner, "I1");
    tree->Expand(group);
    // Down the expanded group to its last child, which is collapsed: not into it.
    EXPECT_EQ(tree->GetLastVisibleItem(), inner);

    Show();
    tree->SetDropMarker(wxTreeItemId(), false);
    wxRect line;
    ASSERT_TRUE(rtest::PumpUntil([&] { return tree->GetBoundingRect(inner, line, false); }));
    const int y0 = line.y + line.height - 1, cx = line.x + line.width / 2;
    const wxImage image = ScreenWhen(
        [&](const wxImage& i) { return StripesShown(i) && PixelOf(i, cx - 5, y0 + 4) == BLACK; });
    for (int x : { line.x + 2, cx, line.x + line.width - 3 })
        for (int y = y0; y < y0 + 3; ++y)
            EXPECT_EQ(PixelOf(image, x, y), BLACK) << x << "," << y;
    EXPECT_EQ(PixelOf(image, cx - 5, y0 + 4), BLACK) << "the triangle points left";
    EXPECT_NE(PixelOf(image, cx + 5, y0 + 4), BLACK);
    EXPECT_NE(PixelOf(image, cx, y0 + 12), BLACK);

    // Before the first item: on its top edge, pointing left.
    const wxTreeItemId first = tree->GetFirstVisibleItem();
    tree->SetDropMarker(first, true);
    ASSERT_TRUE(tree->GetBoundingRect(first, line, false));
    const wxImage before = ScreenWhen(
        [&](const wxImage& i) {
            return StripesShown(i) && PixelOf(i, line.x + 2, line.y + 1) == BLACK && PixelOf(i, cx - 5, y0 + 4) != BLACK;
        });
    EXPECT_EQ(PixelOf(before, line.x + 2, line.y + 1), BLACK);
    EXPECT_NE(PixelOf(before, cx - 5, y0 + 4), BLACK) << "the old marker is gone";
}

TEST_F(rTreeCtrlTest, SameMarkerTwiceRepaintsOnceAndClearingAlwaysRepaints)
{
    const wxTreeItemId item = tree->AppendItem(root, "A");
    tree->refreshes = 0;
    tree->SetDropMarker(item, true);
    tree->SetDropMarker(item, true);
    EXPECT_EQ(tree->refreshes, 1);
    tree->SetDropMarker(item, false);
    EXPECT_EQ(tree->refreshes, 2) << "the other side of the item";
    tree->SetDropMarker(wxTreeItemId(), false);
    EXPECT_EQ(tree->refreshes, 3) << "the end position";
    tree->ClearDropMarker();
    tree->ClearDropMarker();
    EXPECT_EQ(tree->refreshes, 5);
    EXPECT_EQ(tree->m_markerPos, 0);
}

TEST_F(rTreeCtrlTest, CollapsedPathsSurviveARebuild)
{
    wxArrayString none;
    tree->GetCollapsedPaths(none);
    EXPECT_TRUE(none.empty());

    const wxTreeItemId a = tree->AppendItem(root, "A");
    tree->AppendItem(a, "A1");
    const wxTreeItemId b = tree->AppendItem(root, "B");
    const wxTreeItemId b1 = tree->AppendItem(b, "B1");
    tree->AppendItem(b1, "Y");
    tree->Expand(b);
    wxArrayString paths;
    tree->GetCollapsedPaths(paths);
    EXPECT_EQ(wxJoin(paths, ';'), "/A;/B/B1");

    tree->Expand(a);
    tree->Collapse(b);
    tree->Expand(b1);
    tree->RestoreCollapsedPaths(paths);
    EXPECT_FALSE(tree->IsExpanded(a));
    EXPECT_TRUE(tree->IsExpanded(b));
    EXPECT_FALSE(tree->IsExpanded(b1));

    // A group inside a collapsed group keeps its own state as well.
    tree->Expand(a);
    tree->Expand(b1);
    const wxArrayString nested = wxSplit("/B;/B/B1", ';');
    tree->RestoreCollapsedPaths(nested);
    EXPECT_TRUE(tree->IsExpanded(a));
    EXPECT_FALSE(tree->IsExpanded(b));
    EXPECT_FALSE(tree->IsExpanded(b1));
    tree->Expand(b);
    EXPECT_FALSE(tree->IsExpanded(b1)) << "opening the outer group shows the inner one collapsed";
}

TEST_F(rTreeCtrlTest, RightClickShowsTheDeclaredMenuOrGoesOnToTheParent)
{
    const wxTreeItemId item = tree->AppendItem(root, "A");
    int reachedParent = 0;
    frame->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, [&](wxTreeEvent&) { ++reachedParent; });
    const auto rightClick = [&] {
        wxTreeEvent event(wxEVT_TREE_ITEM_RIGHT_CLICK, tree, item);
        tree->HandleWindowEvent(event);
    };
    rightClick(); // no menu named
    tree->SetContextMenu("rTreeTestUndeclared");
    rightClick();
    EXPECT_EQ(reachedParent, 2);

    wxQZ::ActionManager::Get().RegisterAction("rTreeTestAction", [] {});
    wxQZ::UIManager::Get().DeclareMenu("rTreeTestContext", "rTreeTestAction", false);
    tree->SetContextMenu("rTreeTestContext");
    Show();
    // The pop-up runs its own loop until it closes; Escape closes it from inside.
    wxTimer escape;
    int presses = 0;
    escape.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++presses;
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    escape.Start(200);
    tree->WarpPointer(20, 10);
    rightClick();
    escape.Stop();
    wxQZ::ActionManager::Get().UnRegisterAction("rTreeTestAction");
    EXPECT_GE(presses, 1) << "the menu was shown";
    EXPECT_EQ(reachedParent, 2);
}

// The tree paints only the items near the update where the toolkit walks all of them: the
// picture is the toolkit's own, at the top, inside an open group whose row is out of
// sight, and at the end, with selected, open and closed items.
TEST_F(rTreeCtrlTest, PaintingOnlyTheRowsInSightShowsWhatTheToolkitPaints)
{
    std::vector<wxTreeItemId> groups;
    for (int i = 0; i < 600; ++i) {
        const wxTreeItemId item = tree->AppendItem(root, wxString::Format("Item %d", i));
        if (i % 50 == 7) {
            for (int k = 0; k < 12; ++k)
                tree->AppendItem(item, wxString::Format("Member %d.%d", i, k));
            groups.push_back(item);
        }
        if (i % 37 == 3)
            tree->SelectItem(item);
    }
    for (size_t g = 0; g < groups.size(); g += 2)
        tree->Expand(groups[g]);
    Show();
    // The frame reaches its size, and the tree its scroll bars, in their own time.
    const auto settle = [this] {
        wxSize before;
        for (int turn = 0; turn < 40 && tree->GetClientSize() != before; ++turn) {
            before = tree->GetClientSize();
            rtest::PumpEvents(50);
        }
    };
    settle();

    const auto picture = [this](bool toolkit) {
        tree->toolkitPaint = toolkit;
        tree->Refresh(true, nullptr);
        tree->Update();
        rtest::PumpQueued();
        return rtest::GrabClientArea(*tree);
    };
    const auto inkOf = [](const wxImage& image) {
        int dark = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                dark += image.GetRed(x, y) < 100 && image.GetGreen(x, y) < 100;
        return dark;
    };
    // The last member of an open group at the top: its group's row is out of sight.
    wxTreeItemIdValue cookie;
    const wxTreeItemId first = tree->GetFirstChild(root, cookie);
    const wxTreeItemId inGroup = tree->GetLastChild(groups[4]);
    for (const wxTreeItemId& shown : { first, inGroup, tree->GetLastChild(root) }) {
        tree->ScrollTo(shown);
        settle();
        const wxImage own = picture(false);
        const wxImage toolkit = picture(true);
        const std::string label = tree->GetItemText(shown).utf8_string();
        ASSERT_GT(inkOf(toolkit), 500) << label;
        ASSERT_EQ(own.GetSize(), toolkit.GetSize()) << label;
        // The rows, not the toolkit's overlay scroll bar at the right edge, which fades in
        // its own time.
        const wxRect rows(0, 0, own.GetWidth() - 20, own.GetHeight());
        EXPECT_EQ(rtest::DifferingPixels(own, toolkit, rows), 0) << "pixels differ, scrolled to " << label;
    }
}
