/*
 * Checks what the log's text view displays for messages sent through the log. A view is created
 * for one context, registers itself as a handler, and writes what it was given when pending events
 * are processed. The tests therefore send first, then call Shown, which processes those events and
 * returns the text, and look at colours only after that. The log is shared by the tests, so the
 * fixture clears it at both ends.
 */
#include "wxQZ/UI/LogTextCtrl.h"

#include "rtest/WxTest.h"
#include "wxQZ/Log/Log.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

using wxQZ::Log;
using wxQZ::LogTextCtrl;

namespace {

class LogTextCtrlTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        // A message left pending by an earlier test would otherwise appear in the first view that
        // registers.
        TheLog().Clear(Log::CONTEXT_ANY);
        m_frame = new wxFrame(nullptr, wxID_ANY, "log");
    }
    void TearDown() override
    {
        TheLog().Clear(Log::CONTEXT_ANY);
        rtest::WxTest::TearDown();
    }

    static Log& TheLog() { return wxQZ::Manager<Log>::Get(); }

    // The frame is the view's parent and deletes it, so tests keep plain pointers.
    LogTextCtrl* View(long context) { return new LogTextCtrl(m_frame, wxID_ANY, context); }

    // The views write what they were given on the next turn of the event loop.
    static wxString Shown(LogTextCtrl* view)
    {
        wxTheApp->ProcessPendingEvents();
        return view->GetValue();
    }

    // The position is an index into the text that Shown returned, which fits as long as the
    // control counts a line end as one character.
    static wxColour ColourAt(LogTextCtrl* view, long position)
    {
        wxTextAttr attr;
        view->GetStyle(position, attr);
        return attr.GetTextColour();
    }

    wxFrame* m_frame = nullptr;
};

} // namespace

TEST_F(LogTextCtrlTest, AViewShowsItsContextAndMessagesForAll)
{
    LogTextCtrl* debug = View(Log::CONTEXT_DEBUG);
    LogTextCtrl* all = View(Log::CONTEXT_ANY);
    TheLog().Message(Log::CONTEXT_APPLICATION, Log::LOG, "for the application");
    // CONTEXT_ANY has two roles: as a message's context it reaches the views of both contexts
    // here, and as a view's context it means no filter.
    TheLog().Message(Log::CONTEXT_ANY, Log::LOG, "for everybody");
    TheLog().Message(Log::CONTEXT_DEBUG, Log::LOG, "for debugging");
    EXPECT_EQ(Shown(debug), "for everybody\nfor debugging\n");
    EXPECT_EQ(Shown(all), "for the application\nfor everybody\nfor debugging\n");
    EXPECT_TRUE(debug->IsMultiLine());
    EXPECT_FALSE(debug->IsEditable());
}

TEST_F(LogTextCtrlTest, SeverityWordsLineEndsAndColours)
{
    LogTextCtrl* view = View(Log::CONTEXT_APPLICATION);
    TheLog().Message(0, Log::LOG, "plain");
    TheLog().Message(0, Log::WARNING, "careful");
    TheLog().Message(0, Log::ERROR, "broken");
    // The flag drops the word but not the colour: the line stays blue because the colour follows
    // the style.
    TheLog().Message(0, Log::WARNING, "bare", Log::NO_SEVERITY_WORD);
    // Leaves the line open, so "orange" continues it in its own colour and the two read "open
    // orange".
    TheLog().Message(0, Log::LOG, "open ", Log::NO_LINE_STAMP);
    TheLog().Message(0, Log::LOG, "orange", 0, Log::STYLE_ORANGE);
    // The view has no style 42 and falls back to the black of normal text.
    TheLog().Message(0, Log::LOG, "undefined style", 0, 42);
    const wxString text = Shown(view);
    EXPECT_EQ(text,
        "plain\n" + Log::WARNINGSTR + ": careful\n" + Log::ERRORSTR
            + ": broken\nbare\nopen orange\nundefined style\n");
    EXPECT_EQ(ColourAt(view, text.find("plain")), *wxBLACK);
    EXPECT_EQ(ColourAt(view, text.find("careful")), *wxBLUE);
    EXPECT_EQ(ColourAt(view, text.find("broken")), *wxRED);
    EXPECT_EQ(ColourAt(view, text.find("bare")), *wxBLUE);
    EXPECT_EQ(ColourAt(view, text.find("orange")), wxColour(255, 165, 0));
    EXPECT_EQ(ColourAt(view, text.find("undefined")), *wxBLACK);
}

TEST_F(LogTextCtrlTest, MessagesWaitingForAViewAreShownWhenOneRegisters)
{
    TheLog().Message(Log::CONTEXT_DEBUG, Log::WARNING, "early");
    TheLog().Message(Log::CONTEXT_APPLICATION, Log::LOG, "also early");
    // The constructor registers the view, and registering flushes the log. The messages appear in
    // the order of sending, not grouped by context.
    LogTextCtrl* all = View(Log::CONTEXT_ANY);
    EXPECT_EQ(Shown(all), Log::WARNINGSTR + ": early\nalso early\n");
}

TEST_F(LogTextCtrlTest, ClearingAContextEmptiesItsViews)
{
    LogTextCtrl* application = View(Log::CONTEXT_APPLICATION);
    LogTextCtrl* debug = View(Log::CONTEXT_DEBUG);
    TheLog().Message(Log::CONTEXT_ANY, Log::LOG, "both");
    // Neither view has written "both" yet, so the clearing must also remove text that is still
    // queued in the debug view.
    TheLog().Clear(Log::CONTEXT_DEBUG);
    EXPECT_EQ(Shown(application), "both\n");
    EXPECT_EQ(Shown(debug), "");
}

TEST_F(LogTextCtrlTest, TheOldestLinesGoBeyondTheLimit)
{
    LogTextCtrl* view = View(Log::CONTEXT_APPLICATION);
    // Five lines against a limit of three drop "one" and "two". The line end after "five" does not
    // count as a further, empty line.
    view->SetLineLimit(3);
    for (const char* line : { "one", "two", "three", "four", "five" })
        TheLog().Message(0, Log::LOG, line);
    EXPECT_EQ(Shown(view), "three\nfour\nfive\n");
}

// A burst far beyond the limit shows what a line-by-line write would have left, colours too.
TEST_F(LogTextCtrlTest, ABurstBeyondTheLimitKeepsItsLastLines)
{
    LogTextCtrl* view = View(Log::CONTEXT_APPLICATION);
    view->SetLineLimit(3);
    TheLog().Message(0, Log::LOG, "shown before");
    // Runs the event loop once, so that the burst meets a control that already has text, which
    // must give way as well.
    ASSERT_EQ(Shown(view), "shown before\n");
    for (int i = 0; i < 50; ++i)
        TheLog().Message(0, i == 10 ? Log::ERROR : Log::LOG, wxString::Format("line %d", i), Log::NO_SEVERITY_WORD);
    TheLog().Message(0, Log::ERROR, "red ", Log::NO_SEVERITY_WORD | Log::NO_LINE_STAMP);
    TheLog().Message(0, Log::LOG, "end", Log::NO_SEVERITY_WORD);
    const wxString text = Shown(view);
    EXPECT_EQ(text, "line 48\nline 49\nred end\n");
    EXPECT_EQ(ColourAt(view, text.find("line 48")), *wxBLACK);
    EXPECT_EQ(ColourAt(view, text.find("red")), *wxRED);
    EXPECT_EQ(ColourAt(view, text.find("end")), *wxBLACK);
}

// One burst of messages with a clearing inside it: what came before the clearing goes,
// what came after it stays, in colour.
TEST_F(LogTextCtrlTest, AClearingInsideABurstKeepsWhatFollowsIt)
{
    LogTextCtrl* view = View(Log::CONTEXT_APPLICATION);
    TheLog().Message(0, Log::LOG, "before");
    TheLog().Clear(Log::CONTEXT_APPLICATION);
    TheLog().Message(0, Log::ERROR, "after", Log::NO_SEVERITY_WORD);
    TheLog().Message(0, Log::LOG, "last");
    // Both parts of the burst and the clearing are processed only here, so the clearing has to
    // keep its place among the queued messages.
    const wxString text = Shown(view);
    EXPECT_EQ(text, "after\nlast\n");
    EXPECT_EQ(ColourAt(view, text.find("after")), *wxRED);
    EXPECT_EQ(ColourAt(view, text.find("last")), *wxBLACK);
}

TEST_F(LogTextCtrlTest, StylesCanBeRedefined)
{
    LogTextCtrl* view = View(Log::CONTEXT_APPLICATION);
    // Replaces the style that plain messages get by default, while 7 below is a number that gets
    // its definition here.
    view->SetStyle(Log::STYLE_NORMAL, wxTextAttr(*wxGREEN));
    view->SetStyle(7, wxTextAttr(wxColour(1, 2, 3)));
    TheLog().Message(0, Log::LOG, "green");
    TheLog().Message(0, Log::LOG, "seven", 0, 7);
    const wxString text = Shown(view);
    EXPECT_EQ(ColourAt(view, text.find("green")), *wxGREEN);
    EXPECT_EQ(ColourAt(view, text.find("seven")), wxColour(1, 2, 3));
}
