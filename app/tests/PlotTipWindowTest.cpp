#include "UI/plot/PlotTipWindow.h"

#include "PlotTestSupport.h"
#include "rtest/WxTest.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/panel.h>

using plottest::PumpUntil;

TEST(PlotTipWindowText, NextLineSplitsLinesAndCodes)
{
    wxString text = "i|first\nb|second\nthird\nx|fourth";
    wxString line, codes;
    const std::pair<const char*, const char*> expected[]
        = { { "first", "i" }, { "second", "b" }, { "third", "" }, { "fourth", "x" } };
    for (const auto& [l, c] : expected) {
        ASSERT_TRUE(PlotTipWindow::NextLine(text, line, codes));
        EXPECT_EQ(line, l);
        EXPECT_EQ(codes, c);
    }
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(PlotTipWindow::NextLine(text, line, codes));
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(codes.empty());

    // Only the first "|" ends the codes; an empty line between two is a line.
    text = "<b|a|b\n\nend";
    ASSERT_TRUE(PlotTipWindow::NextLine(text, line, codes));
    EXPECT_EQ(codes, "<b");
    EXPECT_EQ(line, "a|b");
    ASSERT_TRUE(PlotTipWindow::NextLine(text, line, codes));
    EXPECT_TRUE(line.empty());
    ASSERT_TRUE(PlotTipWindow::NextLine(text, line, codes));
    EXPECT_EQ(line, "end");
}

// Read from a place in the text, which moves on, the lines are the same; a line end at
// the end of the text starts none.
TEST(PlotTipWindowText, NextLineReadsOnFromAPlace)
{
    const wxString text = "i|first\n<b|a|b\n\nend\n";
    size_t from = 0;
    wxString line, codes;
    const std::pair<const char*, const char*> expected[]
        = { { "first", "i" }, { "a|b", "<b" }, { "", "" }, { "end", "" } };
    for (const auto& [l, c] : expected) {
        ASSERT_TRUE(PlotTipWindow::NextLine(text, from, line, codes));
        EXPECT_EQ(line, l);
        EXPECT_EQ(codes, c);
    }
    EXPECT_EQ(from, text.size());
    EXPECT_FALSE(PlotTipWindow::NextLine(text, from, line, codes));
    EXPECT_TRUE(line.empty());
    EXPECT_TRUE(codes.empty());
}

TEST(PlotTipWindowText, WidthsRoundUpToSteps)
{
    EXPECT_EQ(PlotTipWindow::RoundedWidth(101), 125);
    EXPECT_EQ(PlotTipWindow::RoundedWidth(100), 100);
    EXPECT_EQ(PlotTipWindow::RoundedWidth(1), 25);
    EXPECT_EQ(PlotTipWindow::RoundedWidth(0), 0);
}

TEST(PlotTipWindowText, TipSitsInTheOwnersBottomLeftCorner)
{
    // The tip's top edge is the owner's bottom edge less the tip's height and 1 pixel.
    EXPECT_EQ(PlotTipWindow::Placement(wxRect(100, 200, 400, 300), wxSize(125, 40)), wxPoint(100, 459));
}

// A tip wanted where it would run off the screen moves back onto it, as little as it must.
TEST(PlotTipWindowText, ATipStaysWholeOnTheScreen)
{
    const wxRect screen(0, 0, 1600, 1200);
    const wxSize tip(300, 1000);
    const struct {
        wxPoint wanted, placed;
    } cases[] = {
        { { 100, 150 }, { 100, 150 } },
        { { 100, 400 }, { 100, 200 } }, // its bottom at 1400: up to 1200
        { { 1500, 100 }, { 1300, 100 } },
        { { -20, -5 }, { 0, 0 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlotTipWindow::OnScreen(c.wanted, tip, screen), c.placed) << c.wanted.x << "," << c.wanted.y;
    // Taller than the screen: it starts at the screen's top.
    EXPECT_EQ(PlotTipWindow::OnScreen({ 10, 500 }, wxSize(300, 1500), screen), wxPoint(10, 0));
}

TEST(PlotTipWindowText, LinesWiderThanTheRoomBreakAfterTheirValues)
{
    // Six pixels a character, room for 40.
    const PlotTipWindow::Measure measure
        = [](const wxString& line, const wxString&) { return 6 * int(line.length()); };
    const wxString text
        = wxString::FromUTF8("i|z: 187.848 mm, w: 365.854 µm\n"
                             "b|1 sag.: w:390.559 µm, zf:-187.848 mm, div.:0.985 mrad, R:0.838 m, "
                             "I:4.242e+02 W/cm²\n"
                             "        w:1 µm, zf:2 mm, div.:3 mrad, R:4 m, I:5 W/cm²\n"
                             "a,b: no-separator-in-this-long-line-of-more-than-forty");
    // The values go on under the first one, after "1 sag.: ", and keep their line's codes;
    // an indented line goes on under its own indent; a line without ", " stays whole.
    const wxString expected = wxString::FromUTF8("i|z: 187.848 mm, w: 365.854 µm\n"
                                                 "b|1 sag.: w:390.559 µm, zf:-187.848 mm,\n"
                                                 "b|        div.:0.985 mrad, R:0.838 m,\n"
                                                 "b|        I:4.242e+02 W/cm²\n"
                                                 "        w:1 µm, zf:2 mm, div.:3 mrad,\n"
                                                 "        R:4 m, I:5 W/cm²\n"
                                                 "a,b: no-separator-in-this-long-line-of-more-than-forty");
    EXPECT_EQ(PlotTipWindow::Wrap(text, 240, measure), expected);
    // With room enough nothing changes.
    EXPECT_EQ(PlotTipWindow::Wrap(text, 6 * 90, measure), text);
}

namespace {

class PlotTipWindowTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        frame = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(50, 50), wxSize(500, 400));
        owner = new wxPanel(frame, wxID_ANY);
        owner->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) { motions.push_back(e.GetPosition()); });
        frame->Bind(
            wxEVT_PLOTTIP_DESTROYED, [this](wxCommandEvent& e) { destroyedEvents.push_back(e.GetId()); });
        frame->Show();
        PumpUntil([this] { return owner->IsShownOnScreen(); });
    }
    void TearDown() override
    {
        if (tip)
            tip->Dismiss();
        rtest::PumpEvents(20);
        rtest::WxTest::TearDown();
    }
    PlotTipWindow* Show(const wxString& text)
    {
        tip = new PlotTipWindow(owner, text, &tip);
        return tip;
    }

    wxFrame* frame = nullptr;
    wxPanel* owner = nullptr;
    PlotTipWindow* tip = nullptr;
    std::vector<wxPoint> motions;
    std::vector<int> destroyedEvents;
};

} // namespace

TEST_F(PlotTipWindowTest, FontCodesChangeOnlyTheirLine)
{
    Show("plain");
    const wxFont plain = tip->GetFont();
    EXPECT_EQ(plain.GetPointSize(), 8);
    EXPECT_TRUE(plain.IsFixedWidth());
    EXPECT_EQ(plain.GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(plain.GetStyle(), wxFONTSTYLE_NORMAL);

    struct Code {
        const char* codes;
        int points;
        wxFontWeight weight;
        wxFontStyle style;
    };
    const Code table[] = {
        { "<", 7, wxFONTWEIGHT_NORMAL, wxFONTSTYLE_NORMAL },
        { ">", 9, wxFONTWEIGHT_NORMAL, wxFONTSTYLE_NORMAL },
        { "b", 8, wxFONTWEIGHT_BOLD, wxFONTSTYLE_NORMAL },
        { "i", 8, wxFONTWEIGHT_NORMAL, wxFONTSTYLE_ITALIC },
        { "<bi", 7, wxFONTWEIGHT_BOLD, wxFONTSTYLE_ITALIC },
        { "x", 8, wxFONTWEIGHT_NORMAL, wxFONTSTYLE_NORMAL }, // no code: ignored
        { "", 8, wxFONTWEIGHT_NORMAL, wxFONTSTYLE_NORMAL },
    };
    for (const Code& c : table) {
        SCOPED_TRACE(c.codes);
        const wxFont font = tip->LineFont(c.codes);
        EXPECT_EQ(font.GetPointSize(), c.points);
        EXPECT_EQ(font.GetWeight(), c.weight);
        EXPECT_EQ(font.GetStyle(), c.style);
    }
    EXPECT_EQ(tip->GetFont().GetPointSize(), 8);
}

TEST_F(PlotTipWindowTest, SizesItselfToItsTextAtTheOwnersBottomLeft)
{
    Show("  i|z: 100 mm\nb|1 sag.: w:504.567 \n");
    ASSERT_TRUE(PumpUntil([this] { return tip->IsShown(); }));
    EXPECT_EQ(tip->GetText(), "i|z: 100 mm\nb|1 sag.: w:504.567");
    const wxSize client = tip->GetClientSize();
    EXPECT_GT(client.x, 0);
    EXPECT_EQ(client.x % 25, 0);
    // Two lines of an 8-point font.
    EXPECT_GT(client.y, 16);
    EXPECT_LT(client.y, 60);
    const wxRect ownerRect = owner->GetScreenRect();
    const wxPoint expected(ownerRect.x, ownerRect.GetBottom() + 1 - tip->GetSize().y - 1);
    EXPECT_TRUE(PumpUntil([&] { return tip->GetScreenPosition() == expected; }))
        << tip->GetScreenPosition().x << "," << tip->GetScreenPosition().y;
    // A pop-up never takes the keyboard focus.
    EXPECT_FALSE(tip->HasFocus());
}

TEST_F(PlotTipWindowTest, BlankTextDestroysTheTipAndClearsTheOwnersPointer)
{
    Show(" \n\t \n ");
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->IsShown());
    ASSERT_TRUE(PumpUntil([this] { return tip == nullptr; }));
    EXPECT_EQ(destroyedEvents.size(), 1u);

    // A shown tip that gets a blank text goes as well.
    Show("text");
    tip->SetText("\n");
    ASSERT_TRUE(PumpUntil([this] { return tip == nullptr; }));
    EXPECT_EQ(destroyedEvents.size(), 2u);
}

TEST_F(PlotTipWindowTest, DestroyTellsTheOwnerOnceAndDismissNever)
{
    Show("tip");
    const int id = tip->GetId();
    tip->Destroy();
    tip->Destroy();
    ASSERT_TRUE(PumpUntil([this] { return tip == nullptr; }));
    ASSERT_EQ(destroyedEvents.size(), 1u);
    EXPECT_EQ(destroyedEvents[0], id);

    PlotTipWindow* dismissed = Show("tip");
    tip->Dismiss();
    rtest::PumpEvents(50);
    EXPECT_EQ(destroyedEvents.size(), 1u);
    // The owner's field is the owner's business after Dismiss.
    EXPECT_EQ(tip, dismissed);
    tip = nullptr;
}

TEST_F(PlotTipWindowTest, MotionOverTheTipReachesTheOwnerWhereItIs)
{
    Show("i|a tip\nb|of two lines");
    ASSERT_TRUE(PumpUntil([this] { return tip->IsShown(); }));
    const wxRect ownerRect = owner->GetScreenRect();
    ASSERT_TRUE(PumpUntil([&] { return tip->GetScreenPosition().x == ownerRect.x; }));
    wxMouseEvent motion(wxEVT_MOTION);
    motion.SetPosition(wxPoint(5, 3));
    motion.SetEventObject(tip);
    tip->GetEventHandler()->ProcessEvent(motion);
    ASSERT_EQ(motions.size(), 1u);
    // The tip's left edge is the owner's; its top lies its height and 1 pixel above the
    // owner's bottom.
    EXPECT_EQ(motions[0], wxPoint(5, ownerRect.height - tip->GetSize().y - 1 + 3));
}

TEST_F(PlotTipWindowTest, OwnerGoingFirstLeavesNoDanglingTip)
{
    Show("tip");
    owner->Destroy();
    owner = nullptr;
    rtest::PumpEvents(50);
    EXPECT_TRUE(destroyedEvents.empty());
    tip = nullptr;
}

// Given the room of a narrow plot, a tip of long lines is no wider than that room.
TEST_F(PlotTipWindowTest, WrapsItsLinesToTheRoomItIsGiven)
{
    const wxString text = wxString::FromUTF8("i|z: 187.848 mm\nb|1 sag.: w:390.559 µm, zf:-187.848 mm, "
                                             "div.:0.985 mrad, R:0.838 m, I:4.242e+02 W/cm²");
    tip = new PlotTipWindow(owner, text, &tip);
    const wxSize wide = tip->GetClientSize();
    tip->Dismiss();
    tip = nullptr;
    const int room = wide.x / 2;
    tip = new PlotTipWindow(owner, text, &tip, PlotTipWindow::Placer(), [room] { return room; });
    EXPECT_LE(tip->GetClientSize().x, room);
    EXPECT_GT(tip->GetClientSize().y, wide.y) << "more lines";
    EXPECT_EQ(tip->GetText(), text) << "the text itself is kept whole";
}

// A text of thousands of lines: the tip is no taller than the screen, shows the lines from
// the first on as far as they fit, and last says how many more lines there are, those the
// text itself leaves out included. A short text shows whole.
TEST_F(PlotTipWindowTest, IsNeverTallerThanTheScreenAndCountsTheLinesLeftOut)
{
    const int screen = wxDisplay(0u).GetGeometry().height;
    ASSERT_GT(screen, 100);
    wxString text = "i|z: 10 mm, w: 500 um";
    constexpr long Lines = 5000;
    for (long i = 1; i <= Lines; ++i)
        text += wxString::Format("\nb|%ld sag.: w:500 um", i);
    // Placed where it would run off the bottom of the screen.
    const PlotTipWindow::Placer low = [screen](const wxSize&) { return wxPoint(20, screen - 100); };
    tip = new PlotTipWindow(owner, text, &tip, low, PlotTipWindow::Room(), 250);
    EXPECT_LE(tip->GetSize().y, screen);
    EXPECT_TRUE(PumpUntil([&] { return tip->GetScreenRect().GetBottom() < screen; }))
        << "on the screen, its last line to be read: " << tip->GetScreenRect().GetBottom();
    EXPECT_GT(tip->GetSize().y, screen / 2) << "the screen is used";
    EXPECT_EQ(tip->GetText(), text);
    const wxString shown = tip->GetShownText();
    const long shownLines = static_cast<long>(shown.Freq('\n')) + 1;
    // The header, the first lines in their order, then the count of the rest.
    EXPECT_TRUE(shown.StartsWith("i|z: 10 mm, w: 500 um\nb|1 sag.: w:500 um\nb|2 sag.: w:500 um\n")) << shown;
    const long listed = shownLines - 2;
    EXPECT_TRUE(shown.Contains(wxString::Format("\nb|%ld sag.: w:500 um\n", listed)));
    EXPECT_EQ(shown.AfterLast('\n'), wxString::Format("i|... %ld more lines", Lines - listed + 250));
    EXPECT_LE(shownLines, PlotTipWindow::MostLines(owner)) << "no text need hold more lines";

    tip->SetText("i|z: 10 mm\nb|1 sag.: w:500 um", 3);
    EXPECT_EQ(tip->GetShownText(), "i|z: 10 mm\nb|1 sag.: w:500 um\ni|... 3 more lines");
    tip->SetText("i|z: 10 mm\nb|1 sag.: w:500 um", 1);
    EXPECT_EQ(tip->GetShownText(), "i|z: 10 mm\nb|1 sag.: w:500 um\ni|... 1 more line");
    tip->SetText("i|z: 10 mm\nb|1 sag.: w:500 um");
    EXPECT_EQ(tip->GetShownText(), "i|z: 10 mm\nb|1 sag.: w:500 um");
}
