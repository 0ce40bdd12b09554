/*
 * Drives the log singleton and checks what registered handlers receive: which messages wait while
 * nobody takes them, in what order they come out, and how holds, clears, contexts, styles and the
 * cap on waiting messages change that. Messages enter through Message or DeferredMessage, travel
 * to the handlers as LogEvents and end up in a LogRecorder, whose entries hold context, type,
 * text, flags and style. The log is process-wide state, so the fixture shuts the manager down
 * around each test. Further tests cover the redirected wxLog target and the fatal message, which
 * runs in a forked child because it ends the process.
 */
#include "wxQZ/Log/Log.h"

#include "LogRecorder.h"
#include "ToolkitAsserts.h"
#include "wxQZ/Log/LogRedirector.h"
#include "wxQZ/MasterManager.h"
#include "wxQZ/Prompt.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <wx/defs.h>
#include <wx/log.h>

namespace {

using wxQZ::Log;
using Texts = std::vector<std::string>;

// Shutting down on both sides means that a test neither inherits pending messages and handlers nor
// leaves its own behind. Recorders that are locals of a test body are already gone when TearDown
// runs.
class LogTest : public testing::Test {
protected:
    void SetUp() override { wxQZ::MasterManager::ShutDown(); }
    void TearDown() override { wxQZ::MasterManager::ShutDown(); }

    // Asks for the log at each call instead of keeping a reference, because the first Get after a
    // shutdown builds a new instance.
    static Log& TheLog() { return wxQZ::Manager<Log>::Get(); }
};

TEST_F(LogTest, MessagesBeforeAnyHandlerArriveOldestFirstAtRegistration)
{
    TheLog().Message(0, Log::LOG, "first");
    TheLog().Message(1, Log::WARNING, "second");
    TheLog().Message(0, Log::ERROR, "third");

    // Constructing a recorder does not subscribe it. Register does, and the same call flushes the
    // pending list into it.
    LogRecorder recorder;
    EXPECT_TRUE(recorder.messages.empty());
    recorder.Register();
    EXPECT_EQ(recorder.Texts(), (Texts { "first", "second", "third" }));
    // No style was passed with the message, so the log has filled in the default for a warning.
    EXPECT_EQ(
        recorder.messages[1], (LogRecorder::Entry { 1, Log::WARNING, "second", 0, Log::STYLE_WARNING }));

    // Delivered messages are no longer pending.
    LogRecorder late;
    late.Register();
    EXPECT_TRUE(late.messages.empty());
}

TEST_F(LogTest, UnhandledPendingMessageStopsTheFlush)
{
    TheLog().Message(0, Log::LOG, "application");
    TheLog().Message(1, Log::LOG, "debug");

    // The argument is the context this recorder takes. A message of another context is still
    // recorded when offered, but then left unhandled.
    LogRecorder debugOnly(1);
    debugOnly.Register();
    // The oldest stays unhandled, so the younger one is not offered, though it would
    // have been taken.
    EXPECT_EQ(debugOnly.Texts(), Texts { "application" });

    // Without an argument the recorder takes both contexts, so the flush gets past "application"
    // and reaches "debug".
    LogRecorder all;
    all.Register();
    EXPECT_EQ(all.Texts(), (Texts { "application", "debug" }));
}

TEST_F(LogTest, FlushOfOneContextLeavesTheOthers)
{
    TheLog().Message(0, Log::LOG, "a0");
    TheLog().Message(1, Log::LOG, "d1");
    TheLog().Message(0, Log::LOG, "a1");
    TheLog().Message(1, Log::LOG, "d2");

    LogRecorder debugOnly(1);
    // Put straight into the list, because Register would flush at once and stop at the unhandled
    // a0, as in the test before.
    TheLog().m_handlers.push_back(&debugOnly);
    // A flush of one context passes over the messages of the others without offering them, so a0
    // and a1 cannot stop it, and d1 and d2 leave the list.
    TheLog().Flush(1);
    EXPECT_EQ(debugOnly.Texts(), (Texts { "d1", "d2" }));

    LogRecorder all;
    all.Register();
    EXPECT_EQ(all.Texts(), (Texts { "a0", "a1" }));
}

TEST_F(LogTest, SkippingHandlerGetsPendingMessagesAtEveryFlush)
{
    // The second argument makes the recorder skip what it gets, so the message counts as unhandled
    // and stays pending. That gives one delivery at sending and one for each of the two flushes,
    // three in all.
    LogRecorder skipper(-1, true);
    skipper.Register();
    TheLog().Message(0, Log::LOG, "kept");
    EXPECT_EQ(skipper.Texts(), Texts { "kept" });
    TheLog().Flush(-1);
    TheLog().Flush(0);
    EXPECT_EQ(skipper.Texts(), (Texts { "kept", "kept", "kept" }));
}

TEST_F(LogTest, ClearDropsPendingMessagesOfItsContextAndTellsHandlers)
{
    TheLog().Message(0, Log::LOG, "a");
    TheLog().Message(1, Log::LOG, "d");
    TheLog().Clear(0);

    LogRecorder recorder;
    recorder.Register();
    EXPECT_EQ(recorder.Texts(), Texts { "d" });

    // This message is handled at once, so the second Clear finds nothing to drop but still tells
    // the handler. The first Clear ran before the recorder registered and is not repeated for it,
    // hence a single 0 in clears.
    TheLog().Message(0, Log::LOG, "handled now");
    TheLog().Clear(0);
    EXPECT_EQ(recorder.clears, std::vector<long> { 0 });
}

TEST_F(LogTest, ClearOfAllContextsEmptiesThePendingList)
{
    TheLog().Message(0, Log::LOG, "a");
    TheLog().Message(1, Log::LOG, "d");
    TheLog().Clear(-1); // nobody hears it, and it does not wait for anybody

    LogRecorder recorder;
    recorder.Register();
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_TRUE(recorder.clears.empty());
}

// A style of -1 lets the log choose by type; an explicit one is passed through, even 0. So an
// error sent with style 0 keeps 0 instead of getting 2, and type 7, which has no default of its
// own, ends up with 0.
struct StyleCase {
    int type;
    int style;
    int expected;
};

TEST_F(LogTest, StyleDefaultsBySeverity)
{
    const StyleCase cases[] = {
        { Log::LOG, -1, 0 },
        { Log::WARNING, -1, 1 },
        { Log::ERROR, -1, 2 },
        { 7, -1, 0 },
        { Log::LOG, 3, 3 },
        { Log::ERROR, 0, 0 },
    };
    LogRecorder recorder;
    recorder.Register();
    for (const StyleCase& c : cases) {
        // Emptied in each round so that messages[0] is the message just sent.
        recorder.messages.clear();
        TheLog().Message(0, c.type, "x", 0, c.style);
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].style, c.expected) << "severity " << c.type << ", style " << c.style;
        EXPECT_EQ(recorder.messages[0].type, c.type);
    }
}

TEST_F(LogTest, EveryMessageIsAnnouncedBeforeItIsSent)
{
    // Neither function skips its event, so the announcement counts as processed here, and the
    // message event must follow all the same.
    struct Watcher : wxEvtHandler {
        std::vector<wxEventType> types;
        Watcher()
        {
            Bind(wxQZ::wxEVT_LOG_PROCESS_MESSAGE,
                [this](wxQZ::LogEvent& e) { types.push_back(e.GetEventType()); });
            Bind(wxQZ::wxEVT_LOG_MESSAGE, [this](wxQZ::LogEvent& e) { types.push_back(e.GetEventType()); });
        }
        // Takes the handler off the log's list before its wxEvtHandler part is destroyed, so the
        // log is not left with the address of a dead object.
        ~Watcher() override { Log::UnregisterHandler(this); }
    } watcher;
    Log::RegisterHandler(&watcher);
    TheLog().Message(0, Log::LOG, "x");
    EXPECT_EQ(watcher.types,
        (std::vector<wxEventType> { wxQZ::wxEVT_LOG_PROCESS_MESSAGE, wxQZ::wxEVT_LOG_MESSAGE }));
}

TEST_F(LogTest, HeldMessagesWaitForTheLastRelease)
{
    LogRecorder recorder;
    recorder.Register();
    // Adds an entry per announcement to the same list that ordinary messages go to, with flags and
    // style set to 0 because only the texts are compared. It has to be read while the hold lasts,
    // before the release delivers the messages themselves.
    LogRecorder announced;
    announced.Bind(wxQZ::wxEVT_LOG_PROCESS_MESSAGE, [&announced](wxQZ::LogEvent& e) {
        announced.messages.push_back({ e.GetContext(), e.GetType(), e.GetString().utf8_string(), 0, 0 });
        e.Skip();
    });
    announced.Register();
    {
        // Holds nest: the end of inner releases nothing, and the log stays locked until outer goes
        // out of scope.
        Log::Hold outer;
        TheLog().Message(0, Log::LOG, "first");
        {
            Log::Hold inner;
            TheLog().Message(1, Log::WARNING, "second");
        }
        // A handler registering meanwhile does not end the hold either.
        TheLog().Flush(-1);
        // Declared after outer and therefore destroyed before it, so late no longer exists when
        // the release delivers.
        LogRecorder late;
        late.Register();
        EXPECT_TRUE(late.messages.empty());
        EXPECT_TRUE(recorder.messages.empty());
        // Announcements are not held: log files keep writing.
        EXPECT_EQ(announced.Texts(), (Texts { "first", "second" }));
    }
    // The release delivers in the order of sending, across contexts.
    EXPECT_EQ(recorder.Texts(), (Texts { "first", "second" }));
    EXPECT_FALSE(TheLog().IsLocked());
}

TEST_F(LogTest, UnmatchedUnLockIsReportedAndChangesNothing)
{
    // Has to exist before the call, so that the failed assertion ends up in Messages().
    ToolkitAsserts asserts;
    TheLog().UnLock();
    EXPECT_EQ(ToolkitAsserts::Messages(), std::vector<std::string> { "m_lock > 0" });
    // Prompt delivery shows that the refused UnLock left the log unlocked.
    LogRecorder recorder;
    recorder.Register();
    TheLog().Message(0, Log::LOG, "shown");
    EXPECT_EQ(recorder.Texts(), Texts { "shown" });
}

TEST_F(LogTest, ContextNamesAndIds)
{
    // Names are matched without regard to case, so "optics" finds the id 2 given to "Optics". The
    // ids 0 and 1 are taken from the start and new names count up from 2; an empty name gives 0
    // and "<ANY>" gives -1.
    Log& log = TheLog();
    EXPECT_EQ(log.NewContext("APPLICATION"), 0);
    EXPECT_EQ(log.NewContext(""), 0);
    EXPECT_EQ(log.NewContext("<ANY>"), -1);
    EXPECT_EQ(log.NewContext("debug"), 1);
    EXPECT_EQ(log.NewContext("Optics"), 2);
    EXPECT_EQ(log.NewContext("Plots"), 3);
    EXPECT_EQ(log.NewContext("optics"), 2);

    // The lookup accepts ids that were never given out: the negative -7 reads as "<any>", and 42,
    // beyond the last id, as "<unknown>".
    const std::pair<long, const char*> names[] = { { -7, "<any>" }, { 0, "Application" }, { 1, "Debug" },
        { 2, "Optics" }, { 3, "Plots" }, { 42, "<unknown>" } };
    for (const auto& [id, name] : names)
        EXPECT_EQ(log.GetContextName(id), name) << id;
}

TEST_F(LogTest, RegisteringTwiceKeepsOneEntryButFlushes)
{
    LogRecorder skipper(-1, true);
    skipper.Register();
    TheLog().Message(0, Log::LOG, "m");
    // Adds no second entry but flushes again, so "m", still pending because it was skipped,
    // arrives a second time.
    skipper.Register();
    EXPECT_EQ(std::count(TheLog().m_handlers.begin(), TheLog().m_handlers.end(), &skipper), 1);
    EXPECT_EQ(skipper.Texts(), (Texts { "m", "m" }));
}

TEST_F(LogTest, ThrowingHandlerEndsTheRound)
{
    LogRecorder first;
    LogRecorder thrower;
    LogRecorder last;
    thrower.action = [](wxQZ::LogEvent&) { throw std::runtime_error("view broke"); };
    first.Register();
    thrower.Register();
    last.Register();

    // Handlers are called in the order of registration: first takes the message, thrower throws,
    // and the round ends before last. The exception does not come out of Message.
    TheLog().Message(0, Log::LOG, "m");
    EXPECT_EQ(first.Texts(), Texts { "m" });
    EXPECT_TRUE(last.messages.empty());

    // Handled by the first one: nothing stays pending for a newcomer.
    LogRecorder newcomer;
    newcomer.Register();
    EXPECT_TRUE(newcomer.messages.empty());
}

TEST_F(LogTest, HandlerMayDestroyAnotherDuringTheRound)
{
    LogRecorder killer;
    auto victim = std::make_unique<LogRecorder>();
    LogRecorder after;
    killer.Register();
    victim->Register();
    after.Register();
    // Runs the victim's destructor in the middle of the round. The log must not call a handler
    // from a list taken beforehand without checking that it is still registered, and the removal
    // must not make it miss the handler that follows.
    killer.action = [&](wxQZ::LogEvent&) { victim.reset(); };

    TheLog().Message(0, Log::LOG, "m");
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(after.Texts(), Texts { "m" });
    EXPECT_EQ(TheLog().m_handlers.size(), 2u);
}

TEST_F(LogTest, HandlerMayRegisterAnotherAndLogDuringTheRound)
{
    LogRecorder first;
    LogRecorder second;
    first.Register();
    // The inner message runs a full round inside the outer one. second registers too late for the
    // round under way and gets "inner" only. The test on the text stops the recursion, since first
    // receives the inner message too.
    first.action = [&](wxQZ::LogEvent& e) {
        if (e.GetString() == "outer") {
            second.Register();
            TheLog().Message(1, Log::LOG, "inner");
        }
    };
    TheLog().Message(0, Log::LOG, "outer");
    EXPECT_EQ(first.Texts(), (Texts { "outer", "inner" }));
    EXPECT_EQ(second.Texts(), Texts { "inner" });
}

TEST_F(LogTest, HandlersOutlivingTheLogLeaveQuietly)
{
    auto recorder = std::make_unique<LogRecorder>();
    recorder->Register();
    // The recorder now outlives the log. Its destructor must not fetch the log through Get, which
    // would build a new one just to take a handler off; the null instance afterwards shows that
    // none was made.
    wxQZ::MasterManager::ShutDown();
    EXPECT_EQ(wxQZ::Manager<Log>::M_instance, nullptr);
    recorder.reset();
    EXPECT_EQ(wxQZ::Manager<Log>::M_instance, nullptr);
}

TEST_F(LogTest, EventsCloneWithAllFields)
{
    // The defaults are not all zero: context and style start at -1, the value that stands for all
    // contexts and for the style chosen by severity.
    wxQZ::LogEvent event(wxQZ::wxEVT_LOG_MESSAGE);
    EXPECT_EQ(event.GetContext(), -1);
    EXPECT_EQ(event.GetType(), 0);
    EXPECT_EQ(event.GetFlags(), 0);
    EXPECT_EQ(event.GetStyle(), -1);
    // The values differ from the defaults and from one another, so a field that Clone forgets or
    // mixes up shows. wxWidgets clones events posted for later handling, and a lost field would go
    // missing there.
    event.SetContext(4);
    event.SetType(2);
    event.SetFlags(5);
    event.SetStyle(3);
    event.SetString("text");
    // Clone hands over an object that the caller has to delete. The cast then checks that the
    // derived class was copied and not just its base.
    std::unique_ptr<wxEvent> clone(event.Clone());
    auto* copy = dynamic_cast<wxQZ::LogEvent*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetEventType(), wxQZ::wxEVT_LOG_MESSAGE);
    EXPECT_EQ(copy->GetContext(), 4);
    EXPECT_EQ(copy->GetType(), 2);
    EXPECT_EQ(copy->GetFlags(), 5);
    EXPECT_EQ(copy->GetStyle(), 3);
    EXPECT_EQ(copy->GetString(), "text");

    wxQZ::LogSelectedEvent selected(wxQZ::wxEVT_LOG_ITEM_SELECTED, 17);
    selected.SetString("row");
    selected.SetString2("detail");
    selected.SetContext(1);
    std::unique_ptr<wxEvent> selectedClone(selected.Clone());
    auto* selectedCopy = dynamic_cast<wxQZ::LogSelectedEvent*>(selectedClone.get());
    ASSERT_NE(selectedCopy, nullptr);
    EXPECT_EQ(selectedCopy->GetId(), 17);
    EXPECT_EQ(selectedCopy->GetString(), "row");
    EXPECT_EQ(selectedCopy->GetString2(), "detail");
    EXPECT_EQ(selectedCopy->GetContext(), 1);
}

TEST_F(LogTest, EventTypesAreDistinct)
{
    // Handlers are found by the value of the event type, so two equal types would reach each
    // other's handlers. Each type is compared with those after it, ten pairs for five types.
    const std::vector<wxEventType> types = { wxQZ::wxEVT_LOG_PROCESS_MESSAGE, wxQZ::wxEVT_LOG_MESSAGE,
        wxQZ::wxEVT_LOG_CLEAR, wxQZ::wxEVT_LOG_ITEM_SELECTED, wxQZ::wxEVT_LOG_ITEM_RIGHT_CLICK };
    for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_NE(types[i], wxEVT_NULL);
        for (std::size_t j = i + 1; j < types.size(); ++j)
            EXPECT_NE(types[i], types[j]);
    }
    EXPECT_EQ(Log::WARNINGSTR, "Warning");
    EXPECT_EQ(Log::ERRORSTR, "Error");
}

// Runs `body` in a child process and returns what the child wrote to `out` and how
// it ended.
struct ChildResult {
    std::string output;
    // The raw value from waitpid, to be read with WIFEXITED and WEXITSTATUS.
    int status;
};

// The body receives the write end of a pipe and is expected to end the process itself. The parent
// collects the output up to end of file and only then reaps the child.
ChildResult RunInChild(const std::function<void(int out)>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return { "pipe failed", -1 };
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        body(fds[1]);
        _exit(99); // the body should not have come back
    }
    // The parent has to close its own copy of the write end, or read would never report end of
    // file and the loop below would hang.
    close(fds[1]);
    std::string output;
    char buffer[256];
    ssize_t n;
    // Output longer than 256 bytes arrives in pieces. Reading to the end before waitpid also
    // matters, because a child blocked on a full pipe would never exit.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return { output, status };
}

// Writes straight to the descriptor, with no stream buffer that would be lost when the process
// ends without flushing.
void Say(int out, const std::string& text)
{
    const std::string line = text + "\n";
    if (write(out, line.data(), line.size()) < 0)
        _exit(98);
}

// Global because the functions that write to it capture nothing; std::atexit, for one, takes a
// plain function pointer.
int g_childOut = -1;

TEST_F(LogTest, FatalMessageShowsItsBoxAndEndsTheProcessAtOnce)
{
    const ChildResult result = RunInChild([](int out) {
        g_childOut = out;
        wxQZ::SetPromptFunction([](const wxString& message, const wxString& caption, long style) {
            Say(g_childOut,
                "prompt " + caption.utf8_string() + " | " + message.utf8_string() + " | "
                    + std::to_string(style));
            return wxOK;
        });
        // Neither this line nor the one from the exit handler may turn up in the output: a fatal
        // message ends the process without the manager's shutdown and without exit handlers.
        wxQZ::MasterManager::Get().registerShutDownFunction([] { Say(g_childOut, "shutdown ran"); });
        std::atexit([] { Say(g_childOut, "exit handler ran"); });
        static LogRecorder recorder;
        recorder.action = [](wxQZ::LogEvent& e) { Say(g_childOut, "event " + e.GetString().utf8_string()); };
        recorder.Register();
        Log::Get().Message(0, Log::FATAL, "Out of beams");
        // Reached only if Message returns. The extra line and the exit code 0 would then both give
        // it away.
        Say(g_childOut, "came back");
        std::exit(0);
    });
    // The lines stand in the order of writing: handlers hear the message first, then the box is
    // shown. The number is the style handed to the prompt function.
    EXPECT_EQ(result.output, "event Out of beams\nprompt FATAL ERROR | Out of beams | 512\n");
    ASSERT_TRUE(WIFEXITED(result.status)) << result.status;
    EXPECT_EQ(WEXITSTATUS(result.status), EXIT_FAILURE);
}

TEST_F(LogTest, ToolkitRecordsMapToMessages)
{
    struct Case {
        wxLogLevel level;
        long context;
        int severity;
        long flags;
        const char* text;
    };
    // Levels without a severity of their own, including trace, progress and user-defined ones,
    // become plain LOG messages in context 0. Debug is the one that moves to context 1 and carries
    // a flag.
    const Case cases[] = {
        { wxLOG_FatalError, 0, Log::FATAL, 0, "[wxLog] abc" },
        { wxLOG_Error, 0, Log::ERROR, 0, "[wxLog] abc" },
        { wxLOG_Warning, 0, Log::WARNING, 0, "[wxLog] abc" },
        { wxLOG_Message, 0, Log::LOG, 0, "[wxLog] abc" },
        { wxLOG_Status, 0, Log::LOG, 0, "[wxLog] abc" },
        { wxLOG_Info, 0, Log::LOG, 0, "[wxLog] abc" },
        { wxLOG_Debug, 1, Log::LOG, 8, "[wxLog] abc" },
        { wxLOG_Trace, 0, Log::LOG, 0, "[wxLog] abc" },
        { wxLOG_Progress, 0, Log::LOG, 0, "[wxLog] abc" },
        { wxLOG_User + 3, 0, Log::LOG, 0, "[wxLog] abc" },
    };
    for (const Case& c : cases) {
        // Map computes the result and sends nothing, so the fatal level can be checked here
        // without ending the process.
        const Log::LogRedirector::Mapping m = Log::LogRedirector::Map(c.level, "abc");
        EXPECT_EQ(m.context, c.context) << c.level;
        EXPECT_EQ(m.severity, c.severity) << c.level;
        EXPECT_EQ(m.flags, c.flags) << c.level;
        EXPECT_EQ(m.text, c.text) << c.level;
    }
}

TEST_F(LogTest, ToolkitLogReachesTheLogOnceItExists)
{
    LogRecorder recorder;
    // The log has to exist before the wxLog calls below, because its creation installs the
    // redirector as the active target.
    recorder.Register();
    wxLogWarning("disk %d is full", 3);
    // wxLogDebug can compile to nothing, depending on the build settings; a direct OnLog does not
    // depend on them.
    wxLog::OnLog(wxLOG_Debug, "abc", 0);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[0], (LogRecorder::Entry { 0, Log::WARNING, "[wxLog] disk 3 is full", 0, 1 }));
    EXPECT_EQ(recorder.messages[1], (LogRecorder::Entry { 1, Log::LOG, "[wxLog] abc", 8, 0 }));
}

TEST_F(LogTest, RedirectionCanBeSwitchedAndIsUndoneAtShutdown)
{
    // Read before the log is made, since making it replaces the active target.
    wxLog* before = wxLog::GetActiveTarget();
    Log& log = TheLog();
    EXPECT_NE(wxLog::GetActiveTarget(), before);

    log.RedirectWX(false);
    EXPECT_EQ(wxLog::GetActiveTarget(), before);
    // Switching off twice must leave the restored target alone, and switching on twice below must
    // keep the same redirector.
    log.RedirectWX(false);
    EXPECT_EQ(wxLog::GetActiveTarget(), before);

    log.RedirectWX(true);
    wxLog* redirector = wxLog::GetActiveTarget();
    EXPECT_NE(redirector, before);
    log.RedirectWX(true);
    EXPECT_EQ(wxLog::GetActiveTarget(), redirector);

    // Deleted by someone else: the log forgets it and can make a new one.
    delete redirector;
    EXPECT_EQ(wxLog::GetActiveTarget(), before);
    log.RedirectWX(true);
    EXPECT_NE(wxLog::GetActiveTarget(), before);

    // The shutdown has to put the earlier target back, or wxLog would go on using a redirector
    // whose log is gone.
    wxQZ::MasterManager::ShutDown();
    EXPECT_EQ(wxLog::GetActiveTarget(), before);
}

// At its end the toolkit takes the active target away and deletes it; the target the
// redirector had replaced goes with it, and no new one is made on demand.
TEST_F(LogTest, ARedirectorTheToolkitDeletesAtItsEndLeavesNoTargetBehind)
{
    // Plays the target that was active before the log came, and reports its own deletion through a
    // flag owned by the test.
    struct Watched : wxLog {
        explicit Watched(bool& gone)
            : gone(gone)
        {
        }
        ~Watched() override { gone = true; }
        bool& gone;
    };
    bool gone = false;
    wxLog* const outside = wxLog::SetActiveTarget(new Watched(gone));
    TheLog();
    // Detaches the redirector first and deletes it afterwards, so its destructor runs while it is
    // no longer the active target.
    delete wxLog::SetActiveTarget(nullptr);
    EXPECT_TRUE(gone);
    // SetActiveTarget returns the current target without making one, whereas GetActiveTarget may
    // create a default. The same call puts the original target back.
    EXPECT_EQ(wxLog::SetActiveTarget(outside), nullptr);
}

// The pending list of a log that nobody hears keeps only the newest messages.
class PendingLimit : public LogTest {
protected:
    static std::string Dropped(unsigned long long count)
    {
        return std::to_string(count) + " earlier messages were dropped while nothing received the log.";
    }
    // `count` messages "<prefix>0", "<prefix>1", ... in context.
    static void Fill(long context, const std::string& prefix, size_t count)
    {
        for (size_t k = 0; k < count; ++k)
            TheLog().Message(context, Log::LOG, prefix + std::to_string(k));
    }
};

TEST_F(PendingLimit, NewestAreKeptAndTheDroppedAnnouncedFirst)
{
    // Three more than fit push out m0, m1 and m2, so m3 is the oldest left. The notice does not
    // count towards the limit, hence MAX_PENDING + 1 entries.
    Fill(0, "m", Log::MAX_PENDING + 3);

    LogRecorder recorder;
    recorder.Register();
    ASSERT_EQ(recorder.messages.size(), Log::MAX_PENDING + 1);
    EXPECT_EQ(
        recorder.messages[0], (LogRecorder::Entry { 0, Log::WARNING, Dropped(3), 0, Log::STYLE_WARNING }));
    EXPECT_EQ(recorder.messages[1].text, "m3");
    EXPECT_EQ(recorder.messages.back().text, "m" + std::to_string(Log::MAX_PENDING + 2));

    // Announced once.
    LogRecorder late;
    late.Register();
    EXPECT_TRUE(late.messages.empty());
}

TEST_F(PendingLimit, DropsAreCountedPerContextAndAnnouncedWhereTheyHappened)
{
    // Together 2 + 1 + 1 + (MAX_PENDING - 1) messages are three too many: debug0, debug1 and
    // "application" go. Context 1 lost its messages first, so its notice with 2 precedes that of
    // context 0 with 1, and MAX_PENDING messages follow the two notices.
    Fill(1, "debug", 2);
    TheLog().Message(0, Log::LOG, "application");
    TheLog().Message(1, Log::LOG, "kept debug");
    Fill(0, "fill", Log::MAX_PENDING - 1);

    LogRecorder recorder;
    recorder.Register();
    ASSERT_EQ(recorder.messages.size(), Log::MAX_PENDING + 2);
    EXPECT_EQ(
        recorder.messages[0], (LogRecorder::Entry { 1, Log::WARNING, Dropped(2), 0, Log::STYLE_WARNING }));
    EXPECT_EQ(
        recorder.messages[1], (LogRecorder::Entry { 0, Log::WARNING, Dropped(1), 0, Log::STYLE_WARNING }));
    EXPECT_EQ(recorder.messages[2].text, "kept debug");
    EXPECT_EQ(recorder.messages[3].text, "fill0");
}

TEST_F(PendingLimit, NoticeWaitsLikeAnyMessageForAHandlerOfItsContext)
{
    Fill(1, "debug", Log::MAX_PENDING + 1);

    LogRecorder applicationOnly(0);
    applicationOnly.Register();
    // Offered, not taken: it stays first in line.
    EXPECT_EQ(applicationOnly.Texts(), Texts { Dropped(1) });

    // The unhandled notice is still there with the same count, followed by debug1, the oldest
    // message that was kept.
    LogRecorder all;
    all.Register();
    ASSERT_EQ(all.messages.size(), Log::MAX_PENDING + 1);
    EXPECT_EQ(all.messages[0].text, Dropped(1));
    EXPECT_EQ(all.messages[1].text, "debug1");
}

TEST_F(PendingLimit, ClearForgetsTheDropsOfItsContext)
{
    // Two messages too many push out debug0 and m0. Clear(0) removes the remaining m messages and
    // the count for m0, which leaves just the notice for context 1.
    Fill(1, "debug", 1);
    Fill(0, "m", Log::MAX_PENDING + 1);
    TheLog().Clear(0);

    LogRecorder recorder;
    recorder.Register();
    EXPECT_EQ(recorder.Texts(), (Texts { Dropped(1) }));
}

TEST_F(PendingLimit, DeferredTextIsMadeOnlyForMessagesThatAreDelivered)
{
    size_t made = 0;
    // k is captured by value because the function may run long after the loop has moved on; made
    // is captured by reference and has to outlive the pending list's use of it.
    for (size_t k = 0; k < Log::MAX_PENDING + 5; ++k)
        TheLog().DeferredMessage(1, Log::LOG, [&made, k] {
            ++made;
            return wxString::Format("line %lu", static_cast<unsigned long>(k));
        });
    EXPECT_EQ(made, 0u);

    LogRecorder recorder;
    recorder.Register();
    EXPECT_EQ(made, Log::MAX_PENDING);
    ASSERT_EQ(recorder.messages.size(), Log::MAX_PENDING + 1);
    EXPECT_EQ(recorder.messages[0].text, Dropped(5));
    EXPECT_EQ(recorder.messages[1], (LogRecorder::Entry { 1, Log::LOG, "line 5", 0, Log::STYLE_NORMAL }));

    // With a handler there, the text is made at once, and the message goes the usual way.
    TheLog().DeferredMessage(0, Log::ERROR, [&made] {
        ++made;
        return wxString("now");
    });
    EXPECT_EQ(made, Log::MAX_PENDING + 1);
    EXPECT_EQ(recorder.messages.back(), (LogRecorder::Entry { 0, Log::ERROR, "now", 0, Log::STYLE_ERROR }));
}

} // namespace
