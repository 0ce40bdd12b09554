/*
 * Writes debug trace lines from small functions and checks the text that reaches a recorder
 * registered with the log. A line comes either from a format with arguments or from a callable
 * that returns the finished text. Managers are shut down before and after each test, so that no
 * test depends on log state left by another. Stamps differ from run to run, so they are matched by
 * pattern or by bounds.
 */
#include "wxQZ/Debug/Trace.h"

#include "LogRecorder.h"
#include "wxQZ/MasterManager.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace {

using wxQZ::Log;

class Trace : public testing::Test {
protected:
    void SetUp() override { wxQZ::MasterManager::ShutDown(); }
    void TearDown() override { wxQZ::MasterManager::ShutDown(); }
};

void Reload()
{
    WXQZ_TRACE("Reload");
}

void LoadPlugins(int count, const wxString& folder)
{
    WXQZ_TRACE("load %d plugins from %s", count, folder);
}

// A line put together by its writer, as one written per element is.
void Insert(const std::string& id)
{
    wxQZ::TraceDirect("Insert", [id] { return "INSERT[1.2] <- " + id; });
}

TEST_F(Trace, TimeHasMilliseconds)
{
    // Every field is zero-padded: 9 seconds and 7 milliseconds give "09.007", so a stamp has 12
    // characters at any time of day.
    EXPECT_EQ(wxQZ::TraceTime(wxDateTime(9, wxDateTime::Mar, 2015, 14, 5, 9, 7)), "14:05:09.007");
    EXPECT_EQ(wxQZ::TraceTime(wxDateTime(1, wxDateTime::Jan, 2020, 0, 0, 0, 999)), "00:00:00.999");
}

TEST_F(Trace, LineGoesToTheDebugContextWithTimeAndFunction)
{
    LogRecorder recorder;
    recorder.Register();
    Reload();
    LoadPlugins(3, wxString::FromUTF8("/opt/r\xc3\xa9sonara"));
    Insert("r\xc3\xa9");
    ASSERT_EQ(recorder.messages.size(), 3u);
    for (const LogRecorder::Entry& e : recorder.messages) {
        EXPECT_EQ(e.context, Log::CONTEXT_DEBUG);
        EXPECT_EQ(e.type, Log::LOG);
        EXPECT_EQ(e.flags, Log::NO_RAISE);
        EXPECT_EQ(e.style, Log::STYLE_NORMAL);
    }
    // regex_match has to cover the whole line, so an extra prefix or a trailing line break would
    // fail too.
    const std::string time = "\\[[0-2][0-9]:[0-5][0-9]:[0-5][0-9]\\.[0-9]{3}\\] ";
    EXPECT_TRUE(std::regex_match(recorder.messages[0].text, std::regex(time + "\\[Reload\\]: Reload")))
        << recorder.messages[0].text;
    EXPECT_TRUE(std::regex_match(recorder.messages[1].text,
        std::regex(time + "\\[LoadPlugins\\]: load 3 plugins from /opt/r\xc3\xa9sonara")))
        << recorder.messages[1].text;
    EXPECT_TRUE(std::regex_match(
        recorder.messages[2].text, std::regex(time + "\\[Insert\\]: INSERT\\[1\\.2\\] <- r\xc3\xa9")))
        << recorder.messages[2].text;
}

TEST_F(Trace, LineWrittenBeforeAnyViewWaitsForTheFirst)
{
    const wxString before = wxQZ::TraceTime();
    Reload();
    Insert("7");
    LogRecorder recorder;
    recorder.Register();
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_NE(recorder.messages[1].text.find("] [Insert]: INSERT[1.2] <- 7"), std::string::npos);
    // Stamped when written, not when shown.
    const wxString after = wxQZ::TraceTime();
    for (const LogRecorder::Entry& e : recorder.messages) {
        // Character 0 is the opening bracket; the 12 after it are the stamp, whose fixed width
        // makes comparing strings the same as comparing times.
        const std::string stamp = e.text.substr(1, 12);
        if (before <= after) { // not across midnight
            EXPECT_GE(stamp, before.utf8_string());
            EXPECT_LE(stamp, after.utf8_string());
        }
    }
}

} // namespace
