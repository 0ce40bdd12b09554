/*
 * Runs real child processes and checks the events that PipedProcess posts for their output and
 * their end. A Receiver turns the events into text lines in order of arrival, and the tests
 * compare that list with the expected one. Events only arrive while the event loop is pumped, so
 * the tests pump until the end event or a time limit. A launched process object goes away by
 * itself after the child ends and clears the pointer whose address it was given.
 */
#include "wxQZ/Plugins/PipedProcess.h"

#include <functional>
#include <atomic>
#include <cerrno>
#include <gtest/gtest.h>
#include <pthread.h>
#include <rtest/WxTest.h>
#include <string>
#include <sys/wait.h>
#include <vector>
#include <wx/filefn.h>
#include <wx/stopwatch.h>

using wxQZ::PipedProcess;

namespace {

// What the parent receives, in the order it arrives: "out:", "err:" and "end:" lines.
class Receiver : public wxEvtHandler {
public:
    Receiver()
    {
        Bind(wxQZ::ppEVT_PIPEDPROCESS_STDOUT, [this](wxCommandEvent& e) { Add("out:", e); });
        Bind(wxQZ::ppEVT_PIPEDPROCESS_STDERR, [this](wxCommandEvent& e) { Add("err:", e); });
        // The event's number is the child's exit code. The flag is set after the line is added, so
        // a test that waits for it finds the complete list.
        Bind(wxQZ::ppEVT_PIPEDPROCESS_TERMINATED, [this](wxCommandEvent& e) {
            seen.push_back("end:" + std::to_string(e.GetInt()));
            ended = true;
        });
    }

    std::vector<std::string> seen;
    bool ended = false;

private:
    void Add(const char* kind, wxCommandEvent& e)
    {
        // The id given to the PipedProcess constructor must come back on its output events; these
        // tests use 7 throughout.
        EXPECT_EQ(e.GetId(), 7);
        seen.push_back(kind + e.GetString().utf8_string());
    }
};

// While one lives, the parent side of every fork waits until a child has ended (without
// reaping it), so the toolkit sees the end of the child before the launch returns: the
// order a loaded machine produces now and then, made certain.
class ChildEndsBeforeLaunchReturns {
public:
    ChildEndsBeforeLaunchReturns()
    {
        // A fork handler cannot be unregistered, so it is installed once for the whole program and
        // s_active switches it on and off.
        static const int registered = pthread_atfork(nullptr, &WaitInParent, nullptr);
        EXPECT_EQ(registered, 0);
        s_active = true;
    }
    ~ChildEndsBeforeLaunchReturns() { s_active = false; }
    ChildEndsBeforeLaunchReturns(const ChildEndsBeforeLaunchReturns&) = delete;
    ChildEndsBeforeLaunchReturns& operator=(const ChildEndsBeforeLaunchReturns&) = delete;

private:
    static void WaitInParent()
    {
        if (!s_active)
            return;
        siginfo_t info {};
        // WNOWAIT leaves the ended child to be reaped by the toolkit, which still needs its exit
        // code. The wait is repeated only when a signal interrupts it; any other error, such as
        // having no child, ends the loop. A long-running child would block the launch here.
        while (waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }
    }

    static std::atomic<bool> s_active;
};

std::atomic<bool> ChildEndsBeforeLaunchReturns::s_active { false };

// The time limit makes a missing event fail the test instead of hanging it. The condition is
// evaluated once more at the end, so the result reflects the state after the last pump.
bool PumpUntil(const std::function<bool()>& condition, long limitMs = 10000)
{
    const wxStopWatch watch;
    while (!condition() && watch.Time() < limitMs)
        rtest::PumpEvents(10);
    return condition();
}

class PipedProcessTest : public rtest::WxTest {
protected:
    // Runs the command to its end; the object must then be gone and our pointer cleared.
    std::vector<std::string> Run(const wxString& command, int flags = 0, const wxString& dir = wxString())
    {
        // The process gets the address of m_process and sets it to null when it goes, which is
        // what the check below relies on.
        m_process = new PipedProcess(&m_receiver, 7, reinterpret_cast<void**>(&m_process));
        EXPECT_GT(m_process->Launch(command, dir, flags, 10), 0) << command;
        EXPECT_TRUE(PumpUntil([this] { return m_receiver.ended; })) << command;
        // The end event can be seen before the object is gone, so the loop gets a little more
        // time.
        rtest::PumpEvents(20);
        EXPECT_EQ(m_process, nullptr);
        return m_receiver.seen;
    }

    Receiver m_receiver;
    PipedProcess* m_process = nullptr;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(PipedProcessTest, PostsEachLineThenTheEnd)
{
    // Text without a line end is held until the line is complete or the child ends, unless
    // DELIVER_INCOMPLETE_LINES is set. A carriage return ends a line at once when nothing follows
    // it yet, so the line feed that comes after the pause counts as another, empty line; arriving
    // together, the two end just one.
    const struct {
        const char* command;
        int flags;
        Lines lines;
    } cases[] = {
        { R"(sh -c "printf 'a\\r\\nb\\nc'")", 0, { "out:a", "out:b", "out:c", "end:0" } },
        { R"(sh -c "printf 'a\\n\\nb\\n'; exit 3")", 0, { "out:a", "out:", "out:b", "end:3" } },
        { R"(sh -c "printf 'a\\r'; sleep 0.3; printf '\\nb\\n'")", 0, { "out:a", "out:", "out:b", "end:0" } },
        { R"(sh -c "printf part; sleep 0.3; printf 'ial\\n'")", 0, { "out:partial", "end:0" } },
        { R"(sh -c "printf part; sleep 0.3; printf 'ial\\n'")", PipedProcess::DELIVER_INCOMPLETE_LINES,
            { "out:part", "out:ial", "end:0" } },
        { "sh -c \"printf '\xC2\xB5m \xE2\x9C\x93\\\\n'\"", 0, { "out:\xC2\xB5m \xE2\x9C\x93", "end:0" } },
    };
    // The command line is split the way a shell splits it, so a backslash for printf is doubled.
    for (const auto& c : cases) {
        // All rows share one receiver. If ended stayed true, the next Run would stop waiting
        // immediately.
        m_receiver.seen.clear();
        m_receiver.ended = false;
        EXPECT_EQ(Run(wxString::FromUTF8(c.command), c.flags), c.lines) << c.command;
    }
}

TEST_F(PipedProcessTest, AChildThatEndsWithinTheLaunchIsReportedOnce)
{
    // It must be alive during the launch, because the fork happens there.
    const ChildEndsBeforeLaunchReturns quick;
    EXPECT_EQ(Run(R"(sh -c "echo quick; printf rest; exit 5")"), (Lines { "out:quick", "out:rest", "end:5" }));
    // Extra pumping gives a second end event the chance to show up; the count stays at two lines
    // and one end.
    rtest::PumpEvents(50);
    EXPECT_EQ(m_receiver.seen.size(), 3U);
}

TEST_F(PipedProcessTest, PostsStandardErrorFirstWithinOneUpdate)
{
    auto* process = new PipedProcess(&m_receiver, 7, nullptr);
    // A long poll interval: this test reads the streams itself.
    ASSERT_GT(process->Launch("sh -c \"echo out; echo err >&2; exec sleep 2\"", wxString(), 0, 100000), 0);
    const wxStopWatch watch;
    // Both streams must hold data before the single update, or the order would depend on timing.
    // The child wrote to standard output first, yet the error line is expected first.
    while (!(process->IsInputAvailable() && process->IsErrorAvailable()) && watch.Time() < 10000)
        wxMilliSleep(5);
    ASSERT_TRUE(process->UpdateStreams());
    ASSERT_TRUE(PumpUntil([this] { return m_receiver.seen.size() >= 2; }));
    EXPECT_EQ(m_receiver.seen, (Lines { "err:err", "out:out" }));
    process->CloseOutput();
    // The shell replaced itself with sleep through exec, so this pid is the sleeping program.
    // Waiting for the end event keeps the receiver alive until the process has reported to it.
    wxProcess::Kill(process->GetPid(), wxSIGKILL);
    EXPECT_TRUE(PumpUntil([this] { return m_receiver.ended; }));
}

TEST_F(PipedProcessTest, ACommandThatCannotStartPostsNothing)
{
    // Nothing starts, so the object does not delete itself and can live on the stack and be tried
    // twice.
    PipedProcess process(&m_receiver, 7, nullptr);
    EXPECT_EQ(process.Launch("/nonexistent/program --flag", wxString(), 0, 10), 0);
    EXPECT_EQ(process.Launch("", wxString(), 0, 10), 0);
    rtest::PumpEvents(100);
    EXPECT_TRUE(m_receiver.seen.empty());
}

TEST_F(PipedProcessTest, TheWorkingFolderIsTheChildsOnly)
{
    const wxString ours = wxGetCwd();
    const std::string dir = rtest::MakeTempDir("piped dir");
    EXPECT_EQ(Run("pwd", 0, wxString::FromUTF8(dir)), (Lines { "out:" + dir, "end:0" }));
    EXPECT_EQ(wxGetCwd(), ours);
}

TEST_F(PipedProcessTest, OutputEndsEachTextWithOneLineFeed)
{
    // A local pointer is used for the calls, since m_process is cleared when the object goes.
    PipedProcess* process = new PipedProcess(&m_receiver, 7, reinterpret_cast<void**>(&m_process));
    m_process = process;
    process->Output("before the child runs");
    ASSERT_GT(process->Launch("cat", wxString(), 0, 10), 0);
    // The text sent before the launch is dropped. Here "x" gains a line feed, the empty text sends
    // nothing, and the last text keeps the one it has, so cat returns exactly two lines.
    process->Output("x");
    process->Output("");
    process->Output(wxString::FromUTF8("y \xC2\xB5\n"));
    // Closing its input lets cat reach the end and exit; without this the wait below would run
    // into its limit.
    process->CloseOutput();
    ASSERT_TRUE(PumpUntil([this] { return m_receiver.ended; }));
    EXPECT_EQ(m_receiver.seen, (Lines { "out:x", "out:y \xC2\xB5", "end:0" }));
    EXPECT_EQ(m_process, nullptr);
}
