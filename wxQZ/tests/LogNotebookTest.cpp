/*
 * Checks the tabbed log pane: messages land on the page of their context, and some of them bring
 * that page to the front. Pane builds the notebook with one LogTextCtrl for each of two contexts,
 * the tests send through the shared Log, and Shown reads a page back. The log outlives the frame
 * of a test, so SetUp and TearDown both clear it to keep waiting messages out of the next test.
 */
#include "wxQZ/UI/LogNotebook.h"

#include "rtest/WxTest.h"
#include "wxQZ/Debug/Trace.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/UI/LogTextCtrl.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

using wxQZ::Log;
using wxQZ::LogNotebook;
using wxQZ::LogTextCtrl;

namespace {

class LogNotebookTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        TheLog().Clear(Log::CONTEXT_ANY);
        m_frame = new wxFrame(nullptr, wxID_ANY, "log pane");
    }
    void TearDown() override
    {
        TheLog().Clear(Log::CONTEXT_ANY);
        rtest::WxTest::TearDown();
    }

    static Log& TheLog() { return wxQZ::Manager<Log>::Get(); }

    // The log pane of the program: "Application" and "Debug" pages titled by their
    // contexts.
    LogNotebook* Pane()
    {
        auto* book = new LogNotebook(m_frame, wxID_ANY);
        // The empty title makes the notebook use the name of the context, which the first test
        // relies on.
        for (long context : { Log::CONTEXT_APPLICATION, Log::CONTEXT_DEBUG })
            EXPECT_TRUE(book->AddContextPage(context, new LogTextCtrl(book, wxID_ANY, context), ""));
        return book;
    }

    static wxString Shown(LogNotebook* book, long context)
    {
        // Events still queued are handled first, so that text added through them is there to read.
        // The context must have a LogTextCtrl as its page: GetContextPage returns null for an
        // unknown one.
        wxTheApp->ProcessPendingEvents();
        return static_cast<LogTextCtrl*>(book->GetContextPage(context))->GetValue();
    }

    wxFrame* m_frame = nullptr;
};

} // namespace

TEST_F(LogNotebookTest, StartUpMessagesAppearOnTheirPagesInTheirColours)
{
    // These are sent before any page exists; the log holds them until the controls are created.
    TheLog().Message(Log::CONTEXT_APPLICATION, Log::LOG, "started");
    TheLog().Message(Log::CONTEXT_APPLICATION, Log::ERROR, "no plug-ins");
    TheLog().Message(Log::CONTEXT_DEBUG, Log::WARNING, "slow disk");
    LogNotebook* book = Pane();
    ASSERT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(book->GetPageText(0), "Application");
    EXPECT_EQ(book->GetPageText(1), "Debug");
    const wxString application = Shown(book, Log::CONTEXT_APPLICATION);
    EXPECT_EQ(application, "started\n" + Log::ERRORSTR + ": no plug-ins\n");
    EXPECT_EQ(Shown(book, Log::CONTEXT_DEBUG), Log::WARNINGSTR + ": slow disk\n");
    wxTextAttr attr;
    // The offset of the text in the page serves as its position, so the colour is taken from the
    // message itself and not from the severity word before it.
    static_cast<LogTextCtrl*>(book->GetContextPage(Log::CONTEXT_APPLICATION))
        ->GetStyle(application.find("no plug-ins"), attr);
    EXPECT_EQ(attr.GetTextColour(), *wxRED);
}

TEST_F(LogNotebookTest, AContextHasOnePage)
{
    LogNotebook* book = Pane();
    auto* second = new LogTextCtrl(book, wxID_ANY, Log::CONTEXT_DEBUG);
    // A second page for a context is refused, and the first control goes on answering for it.
    EXPECT_FALSE(book->AddContextPage(Log::CONTEXT_DEBUG, second, "again"));
    EXPECT_EQ(book->GetPageCount(), 2u);
    EXPECT_NE(book->GetContextPage(Log::CONTEXT_DEBUG), second);
    EXPECT_EQ(book->GetContextPage(5), nullptr);
    // A number the log has no name for works too when the page brings its own title.
    EXPECT_TRUE(book->AddContextPage(5, new LogTextCtrl(book, wxID_ANY, 5), "Own title"));
    EXPECT_EQ(book->GetPageText(2), "Own title");
}

TEST_F(LogNotebookTest, AMessageBringsItsPageToTheFrontUnlessToldNotTo)
{
    LogNotebook* book = Pane();
    book->SetSelection(0);
    TheLog().Message(Log::CONTEXT_DEBUG, Log::LOG, "quiet", Log::NO_RAISE);
    EXPECT_EQ(book->GetSelection(), 0);
    // A message for all contexts is shown on both pages but raises neither, since it belongs to no
    // single one.
    TheLog().Message(Log::CONTEXT_ANY, Log::LOG, "for all");
    EXPECT_EQ(book->GetSelection(), 0);
    TheLog().Message(Log::CONTEXT_DEBUG, Log::LOG, "look");
    EXPECT_EQ(book->GetSelection(), 1);
    TheLog().Message(Log::CONTEXT_APPLICATION, Log::LOG, "back");
    EXPECT_EQ(book->GetSelection(), 0);
    EXPECT_EQ(Shown(book, Log::CONTEXT_DEBUG), "quiet\nfor all\nlook\n");
}

TEST_F(LogNotebookTest, TraceLinesLeaveTheUsersPageAndDebugProblemsComeForward)
{
    LogNotebook* book = Pane();
    EXPECT_EQ(book->GetSelection(), 0) << "the Application page comes first";
    // Trace lines go to the Debug page without raising it, unlike the plain Debug message in the
    // test above.
    WXQZ_TRACE("select element %d", 4);
    wxQZ::TraceLine("[12:00:00.000] [Insert]: INSERT[1.2] <- 3");
    EXPECT_EQ(book->GetSelection(), 0);
    TheLog().Message(Log::CONTEXT_DEBUG, Log::WARNING, "slow disk");
    EXPECT_EQ(book->GetSelection(), 1);
    // The warning has raised the Debug page, so the user's choice is restored before the next
    // trace line.
    book->SetSelection(0);
    WXQZ_TRACE("select element %d", 5);
    EXPECT_EQ(book->GetSelection(), 0);
    TheLog().Message(Log::CONTEXT_DEBUG, Log::ERROR, "disk gone");
    EXPECT_EQ(book->GetSelection(), 1);
    EXPECT_TRUE(Shown(book, Log::CONTEXT_DEBUG).Contains("select element 5"));
}
