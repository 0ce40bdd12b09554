/*
 * Checks the two-column list that shows log messages as a file path and a text. Messages sent
 * through the shared Log become rows of the lists for their context, and Rows joins both columns
 * with "|" for comparison. For user input, Send fakes a list event on a row, and the fixture's
 * frame records the selection events that climb up to it from the list.
 */
#include "wxQZ/UI/LogSummaryCtrl.h"

#include "rtest/WxTest.h"
#include "wxQZ/Log/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>

using wxQZ::Log;
using wxQZ::LogSummaryCtrl;

// The function returns the quoted part and cuts it off its argument, so both are checked. Inside
// the quotes a backslash stands for the character after it: two give one, and \" gives a quote
// that does not end the path. Text without a leading quote is returned whole and leaves nothing
// over, and a missing end quote is tolerated.
TEST(LogSummaryCtrl, ExtractQuotedStringTakesTheLeadingQuotedPath)
{
    struct Case {
        const char* text;
        const char* result;
        const char* rest;
    };
    const Case cases[] = {
        { R"("C:\\data\\cavity.abcd" line 3: bad)", R"(C:\data\cavity.abcd)", " line 3: bad" },
        { "no path here", "no path here", "" },
        { R"("unterminated path)", "unterminated path", "" },
        { R"("a\"b" c)", R"(a"b)", " c" },
        { R"("ends with backslash\)", "ends with backslash", "" },
        { R"("" rest)", "", " rest" },
        { "", "", "" },
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, because the call changes it.
        wxString text = wxString::FromUTF8(c.text);
        EXPECT_EQ(LogSummaryCtrl::ExtractQuotedString(text).utf8_string(), c.result) << c.text;
        EXPECT_EQ(text.utf8_string(), c.rest) << c.text;
    }
}

namespace {

class LogSummaryCtrlTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        TheLog().Clear(Log::CONTEXT_ANY);
        m_frame = new wxFrame(nullptr, wxID_ANY, "summary");
        // Copies the fields out, as the event does not outlive the handler. One recorder serves
        // both kinds of event, which the stored type tells apart.
        const auto record = [this](wxQZ::LogSelectedEvent& event) {
            m_selected.push_back({ event.GetEventType(), event.GetId(), event.GetString().utf8_string(),
                event.GetString2().utf8_string(), event.GetContext() });
        };
        m_frame->Bind(wxQZ::wxEVT_LOG_ITEM_SELECTED, record);
        m_frame->Bind(wxQZ::wxEVT_LOG_ITEM_RIGHT_CLICK, record);
    }
    void TearDown() override
    {
        TheLog().Clear(Log::CONTEXT_ANY);
        rtest::WxTest::TearDown();
    }

    static Log& TheLog() { return wxQZ::Manager<Log>::Get(); }

    static std::vector<std::string> Rows(LogSummaryCtrl* list)
    {
        std::vector<std::string> rows;
        for (long row = 0; row < list->GetItemCount(); ++row)
            rows.push_back(
                list->GetItemText(row, 0).utf8_string() + "|" + list->GetItemText(row, 1).utf8_string());
        return rows;
    }

    void Send(LogSummaryCtrl* list, wxEventType type, long row)
    {
        wxListEvent event(type, list->GetId());
        event.SetIndex(row);
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
        // Handles whatever the list has queued in response, so that the announcement is recorded
        // before Send returns.
        wxTheApp->ProcessPendingEvents();
    }

    struct Selected {
        wxEventType type;
        int id;
        std::string path;
        std::string message;
        long context;
        bool operator==(const Selected& o) const
        {
            return type == o.type && id == o.id && path == o.path && message == o.message
                && context == o.context;
        }
    };

    wxFrame* m_frame = nullptr;
    std::vector<Selected> m_selected;
};

} // namespace

TEST_F(LogSummaryCtrlTest, RowsSplitThePathFromTheMessage)
{
    auto* list = new LogSummaryCtrl(m_frame, 77, Log::CONTEXT_APPLICATION);
    EXPECT_EQ(list->GetColumnCount(), 2);
    EXPECT_EQ(list->GetColumnWidth(0), 200);
    EXPECT_EQ(list->GetColumnWidth(1), 400);
    // Trailing blanks and the line end are cut off, but the space after the closing quote stays,
    // giving " cannot be read".
    TheLog().Message(0, Log::ERROR, "\"/data/lens.abcd\" cannot be read  \n");
    TheLog().Message(0, Log::WARNING, "no path");
    // When a second quoted string follows the path, it alone becomes the message and " tail" is
    // dropped.
    TheLog().Message(0, Log::LOG, "\"/data/a.abcd\"\"quoted message\" tail", 0, Log::STYLE_ORANGE);
    EXPECT_EQ(Rows(list),
        (std::vector<std::string> {
            "/data/lens.abcd| cannot be read", "|no path", "/data/a.abcd|quoted message" }));
    // Without a style the type sets the colour, red for an error and blue for a warning; the style
    // given with the third message takes its place.
    EXPECT_EQ(list->GetItemTextColour(0), *wxRED);
    EXPECT_EQ(list->GetItemTextColour(1), *wxBLUE);
    EXPECT_EQ(list->GetItemTextColour(2), wxColour(255, 165, 0));
}

TEST_F(LogSummaryCtrlTest, AListShowsItsContextAndMessagesForAll)
{
    auto* any = new LogSummaryCtrl(m_frame, wxID_ANY, Log::CONTEXT_ANY);
    auto* application = new LogSummaryCtrl(m_frame, wxID_ANY, Log::CONTEXT_APPLICATION);
    TheLog().Message(Log::CONTEXT_APPLICATION, Log::LOG, "application");
    TheLog().Message(Log::CONTEXT_ANY, Log::LOG, "everybody");
    TheLog().Message(Log::CONTEXT_DEBUG, Log::LOG, "debug");
    // A list for CONTEXT_ANY shows only messages addressed to all, not the messages of every
    // context.
    EXPECT_EQ(Rows(any), std::vector<std::string> { "|everybody" });
    EXPECT_EQ(Rows(application), (std::vector<std::string> { "|application", "|everybody" }));
    // Clearing one context empties its list, including the row that was meant for everybody, while
    // the other list keeps its copy.
    TheLog().Clear(Log::CONTEXT_APPLICATION);
    EXPECT_TRUE(Rows(application).empty());
    EXPECT_EQ(Rows(any).size(), 1u);
}

TEST_F(LogSummaryCtrlTest, ChosenRowsAreAnnouncedToTheParents)
{
    auto* list = new LogSummaryCtrl(m_frame, 77, Log::CONTEXT_APPLICATION);
    TheLog().Message(0, Log::ERROR, "\"/data/lens.abcd\" cannot be read");
    TheLog().Message(0, Log::LOG, "no path");
    Send(list, wxEVT_LIST_ITEM_ACTIVATED, 0);
    // Row 1 has no path, so activating it announces nothing. The right click on the same row is
    // announced with an empty path, which makes two events out of three actions.
    Send(list, wxEVT_LIST_ITEM_ACTIVATED, 1);
    Send(list, wxEVT_LIST_ITEM_RIGHT_CLICK, 1);
    EXPECT_EQ(m_selected,
        (std::vector<Selected> { { wxQZ::wxEVT_LOG_ITEM_SELECTED, 77, "/data/lens.abcd", " cannot be read",
                                     Log::CONTEXT_APPLICATION },
            { wxQZ::wxEVT_LOG_ITEM_RIGHT_CLICK, 77, "", "no path", Log::CONTEXT_APPLICATION } }));
}

TEST_F(LogSummaryCtrlTest, TheOldestRowsGoBeyondTheLimit)
{
    auto* list = new LogSummaryCtrl(m_frame, wxID_ANY, Log::CONTEXT_APPLICATION);
    // With a limit of two rows, adding "three" removes "one" from the top.
    list->SetRowLimit(2);
    for (const char* line : { "one", "two", "three" })
        TheLog().Message(0, Log::LOG, line);
    EXPECT_EQ(Rows(list), (std::vector<std::string> { "|two", "|three" }));
}
