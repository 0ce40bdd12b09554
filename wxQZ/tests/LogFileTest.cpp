/*
 * Runs the file sink of the log against real files and compares what was written, from the opening
 * banner to the marks left by a clear. Each test shuts the managers down before and after, so that
 * no message or handler of one test reaches the next, and works in a temporary folder of its own.
 * Send passes messages to the shared Log, which offers them to the LogFile on the stack, and
 * Contents reads the file back. This often happens while the sink still lives, so lines have to
 * reach the file without waiting for its destructor.
 */
#include "wxQZ/Log/LogFile.h"

#include "LogRecorder.h"
#include "rtest/TestHome.h"
#include "wxQZ/MasterManager.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace {

using wxQZ::Log;
using wxQZ::LogFile;

class LogFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        wxQZ::MasterManager::ShutDown();
        m_dir = rtest::MakeTempDir("logfile");
        m_path = m_dir + "/run.log";
    }
    void TearDown() override { wxQZ::MasterManager::ShutDown(); }

    // The file with every time stamp replaced by "<T>", after checking its form.
    std::string Contents() const
    {
        // A stamp of another form is not replaced and makes the comparison in the test fail.
        static const std::regex stamp("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}: ");
        return std::regex_replace(rtest::ReadFile(m_path), stamp, "<T> ");
    }

    static void Send(long context, int type, const char* text, long flags = 0)
    {
        Log::Get().Message(context, type, wxString::FromUTF8(text), flags, -1);
    }

    std::string m_dir;
    std::string m_path;
};

TEST_F(LogFileTest, SinkOfOneContextWritesStampedLines)
{
    // The arguments are the context, the file name, whether to start the file new, and whether to
    // skip messages so that they stay pending.
    LogFile file(0, m_path, true, false);
    Send(0, Log::LOG, "plain");
    Send(0, Log::WARNING, "careful");
    Send(0, Log::ERROR, "broken");
    Send(1, Log::LOG, "debug, not mine");
    Send(0, Log::WARNING, "bare", Log::NO_SEVERITY_WORD);
    // This flag drops the line end as well as the stamp, so the next message continues on the same
    // line with its own stamp.
    Send(0, Log::LOG, "progress...", Log::NO_LINE_STAMP);
    Send(0, Log::LOG, "done");
    // The literal is split because a hex escape takes in every hex digit that follows, and the
    // final "e" would become part of it.
    Send(0, Log::LOG,
        "Gr\xc3\xbc\xc3\x9f"
        "e");
    EXPECT_EQ(Contents(),
        "<T> LOG STARTED\n"
        "<T> plain\n"
        "<T> Warning: careful\n"
        "<T> Error: broken\n"
        "<T> bare\n"
        "progress...<T> done\n"
        "<T> Gr\xc3\xbc\xc3\x9f"
        "e\n");
    EXPECT_EQ(file.GetFilename(), m_path);
}

TEST_F(LogFileTest, SinkOfAllContextsNamesThemAndMarksClears)
{
    // With context -1 the sink takes messages of all contexts and puts the context's name before
    // each text.
    LogFile file(-1, m_path, true, false);
    Send(0, Log::ERROR, "text of the message");
    Send(1, Log::LOG, "trace");
    Send(-1, Log::LOG, "to all");
    Send(Log::Get().NewContext("Optics"), Log::WARNING, "w");
    // A clear erases nothing in the file; it adds a row of 80 "#" without a stamp.
    Log::Get().Clear(1);
    EXPECT_EQ(Contents(),
        "<T> LOG STARTED\n"
        "<T> Application: Error: text of the message\n"
        "<T> Debug: trace\n"
        "<T> <any>: to all\n"
        "<T> Optics: Warning: w\n"
            + std::string(80, '#') + "\n");
}

TEST_F(LogFileTest, ClearOfAnotherContextIsNotMarked)
{
    LogFile file(0, m_path, true, false);
    // Of the three clears only those of context 0 and of all contexts concern this sink, hence two
    // rows.
    Log::Get().Clear(1);
    Log::Get().Clear(0);
    Log::Get().Clear(-1);
    EXPECT_EQ(Contents(), "<T> LOG STARTED\n" + std::string(80, '#') + "\n" + std::string(80, '#') + "\n");
}

TEST_F(LogFileTest, PendingMessagesFollowTheBanner)
{
    // No handler exists yet, so both messages wait in the log until the sink registers.
    Send(0, Log::LOG, "early");
    Send(1, Log::LOG, "debug");
    {
        LogFile file(-1, m_path, true, false);
    }
    EXPECT_EQ(Contents(), "<T> LOG STARTED\n<T> Application: early\n<T> Debug: debug\n");

    // Handled by the sink: nothing waits for a later handler.
    LogRecorder later;
    // Registering offers a handler whatever is still pending, which would show up here at once.
    later.Register();
    EXPECT_TRUE(later.messages.empty());
}

TEST_F(LogFileTest, SkippingSinkLeavesMessagesPending)
{
    // The sink writes "m" but leaves it unhandled. When the recorder registers, the log offers the
    // message to both handlers again, so the file has it twice and the recorder once.
    LogFile file(0, m_path, true, true);
    Send(0, Log::LOG, "m");
    LogRecorder later;
    later.Register();
    EXPECT_EQ(later.Texts(), std::vector<std::string> { "m" });
    EXPECT_EQ(Contents(), "<T> LOG STARTED\n<T> m\n<T> m\n");
}

TEST_F(LogFileTest, AppendsOrStartsNew)
{
    {
        LogFile file(0, m_path, true, false);
        Send(0, Log::LOG, "first run");
    }
    {
        // Appending keeps the first run and adds a second banner; starting new, further down,
        // leaves only the latest banner.
        LogFile file(0, m_path, false, false);
        Send(0, Log::LOG, "second run");
    }
    EXPECT_EQ(Contents(), "<T> LOG STARTED\n<T> first run\n<T> LOG STARTED\n<T> second run\n");
    {
        LogFile file(0, m_path, true, false);
    }
    EXPECT_EQ(Contents(), "<T> LOG STARTED\n");
}

TEST_F(LogFileTest, NamesAreTakenFromTheProgramFolderAndHome)
{
    const wxString programFolder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    testing::internal::CaptureStderr();
    {
        // A relative name is resolved against the program's folder, and "no-such-folder/.."
        // cancels out. The remaining folder does not exist and is not created, so opening fails.
        LogFile file(0, "no-such-folder/../no-such-folder/x.log", true, false);
        EXPECT_EQ(file.GetFilename(), programFolder + "/no-such-folder/x.log");
        // Two messages are lost, but the exact comparison below allows a single report of the
        // failure.
        Send(0, Log::LOG, "lost");
        Send(0, Log::LOG, "lost too");
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors,
        "Cannot open the log file " + (programFolder + "/no-such-folder/x.log").utf8_string()
            + ": No such file or directory\n");

    // "~" becomes the home folder, and "sub/.." is removed from the name, so "sub" need not exist.
    LogFile home(0, "~/sub/../home.log", true, false);
    EXPECT_EQ(home.GetFilename(), wxString::FromUTF8(rtest::HomePath() + "/home.log"));
    EXPECT_NE(rtest::ReadFile(rtest::HomePath() + "/home.log").find("LOG STARTED"), std::string::npos);
}

// Points the temporary folder at a folder of the test while it lives.
class TempFolder {
public:
    explicit TempFolder(const std::string& path)
    {
        // The old value is copied into a string before setenv, which may invalidate the pointer. A
        // flag tells an unset variable from an empty one, so that the destructor restores either
        // state.
        const char* old = std::getenv("TMPDIR");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("TMPDIR", path.c_str(), 1);
    }
    ~TempFolder()
    {
        if (m_had)
            setenv("TMPDIR", m_old.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

private:
    bool m_had = false;
    std::string m_old;
};

TEST_F(LogFileTest, LinkInTheTemporaryFolderIsNotFollowed)
{
    const std::string temp = rtest::MakeTempDir("temp");
    const std::string precious = m_dir + "/precious.txt";
    ASSERT_TRUE(rtest::WriteFile(precious, "keep me\n"));
    ASSERT_EQ(symlink(precious.c_str(), (temp + "/planted.log").c_str()), 0);
    ASSERT_EQ(symlink(precious.c_str(), (m_dir + "/mine.log").c_str()), 0);
    // Has to be in place before the sink opens its file, so that planted.log counts as lying in
    // the temporary folder.
    TempFolder folder(temp);

    testing::internal::CaptureStderr();
    {
        // Starting the file new through the link would empty precious.txt; the open must fail and
        // leave the text as it was.
        LogFile planted(0, temp + "/planted.log", true, false);
        Send(0, Log::LOG, "overwrite?");
    }
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("Cannot open the log file " + temp + "/planted.log"),
        std::string::npos);
    EXPECT_EQ(rtest::ReadFile(precious), "keep me\n");

    // A link the user made elsewhere is the user's choice.
    {
        // The same target through a link outside the temporary folder: here the sink follows it
        // and appends its banner.
        LogFile mine(0, m_dir + "/mine.log", false, false);
    }
    EXPECT_NE(rtest::ReadFile(precious).find("LOG STARTED"), std::string::npos);
}

} // namespace
