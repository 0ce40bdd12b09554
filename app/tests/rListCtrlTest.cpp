/*
 * Checks how rListCtrl draws and reacts by putting one in a real frame and reading pixels back
 * from the screen. The fixture builds the frame and list; a drawing test fills the list, calls
 * Show and has ScreenWhen grab the surface until the wanted pixels appear, since painting follows
 * later from the event loop. Item rectangles are shifted into the picture's coordinates to serve
 * as probe areas. Two tests need no screen: one counts Refresh calls, the other sends an event
 * directly.
 */
#include "UI/rListCtrl.h"

#include "PlotTestSupport.h"
#include "rtest/ScreenGrab.h"
#include "rtest/WxTest.h"

#include <functional>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/imaglist.h>

using rtest::PixelOf;

namespace {

constexpr unsigned BLUE = 0x0000ff;

class CountingList : public rListCtrl {
public:
    using rListCtrl::rListCtrl;
    void Refresh(bool erase, const wxRect* rect) override
    {
        ++refreshes;
        rListCtrl::Refresh(erase, rect);
    }
    int refreshes = 0;
};

// Pixels of the given kind inside the rectangle.
int Count(const wxImage& image, const wxRect& rect, const std::function<bool(unsigned)>& kind)
{
    int count = 0;
    // GetBottom() is the last row inside, hence the + 1. Parts of the rectangle outside the
    // picture are not counted: a bar 3 pixels wide at x = -1 yields at most 2 columns.
    for (int y = std::max(rect.y, 0); y < std::min(rect.GetBottom() + 1, image.GetHeight()); ++y)
        for (int x = std::max(rect.x, 0); x < std::min(rect.GetRight() + 1, image.GetWidth()); ++x)
            count += kind(PixelOf(image, x, y));
    return count;
}

// Each channel must be below 100, so light anti-aliased edges drop out, and neither BLUE (0xff)
// nor the icon's green (0xc0) counts as text.
bool Dark(unsigned pixel)
{
    return ((pixel >> 16) & 0xff) < 100 && ((pixel >> 8) & 0xff) < 100 && (pixel & 0xff) < 100;
}

// Equal channels from 190 to 210: the hint's light grey passes, white (255) and black do not.
bool Grey(unsigned pixel)
{
    const unsigned r = (pixel >> 16) & 0xff;
    return r == ((pixel >> 8) & 0xff) && r == (pixel & 0xff) && r >= 190 && r <= 210;
}

class rListCtrlTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        plottest::RegisterElements(); // the settings
        frame = new wxFrame(nullptr, wxID_ANY, "list", wxDefaultPosition, wxSize(360, 300));
        list = new CountingList(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 220), wxLC_ICON);
        list->m_gradient = false; // white, as the default start colour
    }

    void Show()
    {
        frame->Show();
        // A failed ASSERT_TRUE leaves only this helper; the calling test runs on.
        ASSERT_TRUE(rtest::PumpUntil([this] { return list->IsShownOnScreen(); }));
    }
    wxWindow& Surface() const { return *list->GetTargetWindow(); }
    // The list has painted itself: its stripes are on the screen.
    static bool Painted(const wxImage& image)
    {
        return PixelOf(image, image.GetWidth() - 1, image.GetHeight() - 11) == 0xff6464u;
    }
    wxImage ScreenWhen(const std::function<bool(const wxImage&)>& done)
    {
        wxImage image;
        // When time runs out the last grab is returned although done was not met, so callers check
        // the picture again and fail there.
        rtest::PumpUntil(
            [&] {
                image = rtest::GrabClientArea(Surface());
                return done(image);
            },
            5000);
        return image;
    }
    // The item's rectangle in the coordinates of the window that shows the items.
    wxRect Rect(long item, int code) const
    {
        wxRect rect;
        EXPECT_TRUE(list->GetItemRect(item, rect, code));
        // GetItemRect counts from the list control, the grabbed picture from its target window:
        // with that window at y = 20, a row at 25 becomes 5.
        rect.Offset(-Surface().GetPosition());
        return rect;
    }

    wxFrame* frame = nullptr;
    CountingList* list = nullptr;
};

} // namespace

TEST_F(rListCtrlTest, SelectedLabelIsWhiteOnBlueOthersBlackOnTheBackground)
{
    list->InsertItem(0, "Lens");
    list->InsertItem(1, "Mirror");
    list->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    Show();
    const wxRect plain = Rect(0, wxLIST_RECT_LABEL), selected = Rect(1, wxLIST_RECT_LABEL);
    const wxImage image = ScreenWhen([&](const wxImage& i) {
        return Painted(i) && PixelOf(i, selected.x + 2, selected.y + 2) == BLUE && Count(i, plain, Dark) > 10;
    });
    const int w = image.GetWidth(), h = image.GetHeight();
    EXPECT_EQ(PixelOf(image, w - 1, h - 11), 0xff6464u) << "the stripes";
    EXPECT_EQ(PixelOf(image, w / 2, h - 40), 0xffffffu) << "the plain fill";
    EXPECT_GT(
        Count(image, selected, [](unsigned p) { return p == BLUE; }), selected.width * selected.height / 2);
    EXPECT_GT(Count(image, selected, [](unsigned p) { return p == 0xffffffu; }), 10) << "white text";
    EXPECT_EQ(Count(image, plain, [](unsigned p) { return p == BLUE; }), 0);
    EXPECT_GT(Count(image, plain, Dark), 10) << "black text";
}

TEST_F(rListCtrlTest, InListModeTheIconStandsLeftOfTheLabelAndCoversNoLetter)
{
    constexpr unsigned GREEN = 0x00c000;
    wxImageList icons(16, 16, false);
    wxImage square(16, 16);
    square.SetRGB(wxRect(0, 0, 16, 16), 0, 0xc0, 0);
    icons.Add(wxBitmap(square));
    // The mode comes from the style given to the constructor, so the fixture's icon-mode list is
    // replaced, and the gradient has to be switched off again on the new one.
    list->Destroy();
    list = new CountingList(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 220), wxLC_LIST);
    list->m_gradient = false;
    list->SetImageList(&icons, wxIMAGE_LIST_NORMAL);
    list->SetImageList(&icons, wxIMAGE_LIST_SMALL);
    list->InsertItem(0, "Lens", 0);
    list->InsertItem(1, "Mirror", 0);
    Show();
    for (long item = 0; item < 2; ++item) {
        SCOPED_TRACE(item);
        wxRect icon, label;
        ASSERT_TRUE(list->ItemParts(item, wxSize(16, 16), icon, label));
        EXPECT_FALSE(icon.Intersects(label));
        EXPECT_TRUE(Rect(item, wxLIST_RECT_BOUNDS).Contains(label));
        const wxImage image = ScreenWhen([&](const wxImage& i) {
            return Painted(i) && Count(i, icon, [](unsigned p) { return p == GREEN; }) == 256
                && Count(i, label, Dark) > 10;
        });
        EXPECT_EQ(Count(image, icon, [](unsigned p) { return p == GREEN; }), 256) << "the whole icon";
        EXPECT_EQ(Count(image, label, [](unsigned p) { return p == GREEN; }), 0) << "no icon over the text";
        EXPECT_EQ(Count(image, icon, Dark), 0) << "no letter under the icon";
        EXPECT_GT(Count(image, label, Dark), 10) << "the label is drawn";
    }
    // SetImageList leaves ownership with the caller, and icons is destroyed when this test body
    // ends, while the list may still live: detach it first.
    list->SetImageList(nullptr, wxIMAGE_LIST_NORMAL);
    list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
}

TEST_F(rListCtrlTest, DropBarStandsBeforeAnItemOrAfterTheLast)
{
    list->InsertItem(0, "Lens");
    list->InsertItem(1, "Mirror");
    Show();
    const wxRect second = Rect(1, wxLIST_RECT_BOUNDS);
    list->SetDropIndex(1);
    // Columns x - 1 .. x + 1 of the item's bounds, its full height.
    const wxRect bar(second.x - 1, second.y, 3, second.height);
    wxImage image
        = ScreenWhen([&](const wxImage& i) { return Count(i, bar, Dark) == bar.width * bar.height; });
    EXPECT_EQ(Count(image, bar, Dark), bar.width * bar.height);

    list->SetDropIndex(list->GetItemCount());
    // The right edge is column x + width - 1, and the bar takes one more column on either side:
    // with x = 80 and width = 60, columns 138 to 140.
    const wxRect end(second.x + second.width - 2, second.y, 3, second.height);
    image = ScreenWhen([&](const wxImage& i) {
        return Count(i, end, Dark) == end.width * end.height && Count(i, bar, Dark) == 0;
    });
    EXPECT_EQ(Count(image, end, Dark), end.width * end.height);
    EXPECT_EQ(Count(image, bar, Dark), 0) << "the old bar is gone";
}

TEST_F(rListCtrlTest, DropIndexRepaintsOnChangeAndAlwaysAtTheEnd)
{
    list->InsertItem(0, "Lens");
    list->refreshes = 0;
    list->SetDropIndex(0);
    list->SetDropIndex(0);
    EXPECT_EQ(list->refreshes, 1);
    // With one item, index 1 is the end position, so both calls repaint: 1 + 2 = 3. The first
    // clear below makes it 4, the second changes nothing.
    list->SetDropIndex(1);
    list->SetDropIndex(1);
    EXPECT_EQ(list->refreshes, 3) << "the end position repaints every time";
    list->ClearDropIndex();
    list->ClearDropIndex();
    EXPECT_EQ(list->refreshes, 4);
    EXPECT_EQ(list->m_dropIndex, -1);
}

TEST_F(rListCtrlTest, HintWithCountZeroShowsOnlyInAnEmptyList)
{
    list->SetHint("no elements", 0);
    Show();
    const wxSize size = Surface().GetClientSize();
    // A band 30 pixels high around the middle: in a surface 220 high, rows 95 to 124.
    const wxRect middle(0, size.y / 2 - 15, size.x, 30);
    wxImage image = ScreenWhen([&](const wxImage& i) { return Painted(i) && Count(i, middle, Grey) > 10; });
    EXPECT_GT(Count(image, middle, Grey), 10);

    list->InsertItem(0, "Lens");
    // Painted rules out a picture that lacks grey only because the list is covered or not yet
    // drawn.
    image = ScreenWhen([&](const wxImage& i) { return Painted(i) && Count(i, middle, Grey) == 0; });
    EXPECT_EQ(Count(image, middle, Grey), 0);
}

TEST_F(rListCtrlTest, RightClickWithoutAMenuGoesOnToTheParent)
{
    list->InsertItem(0, "Lens");
    int reachedParent = 0;
    frame->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [&](wxListEvent&) { ++reachedParent; });
    // This test declares no menu of that name, so the list must let the event pass; as a command
    // event it then climbs to the frame.
    list->SetContextMenu("rListTestUndeclared");
    wxListEvent event(wxEVT_LIST_ITEM_RIGHT_CLICK, list->GetId());
    event.SetEventObject(list);
    list->HandleWindowEvent(event);
    EXPECT_EQ(reachedParent, 1);
}
