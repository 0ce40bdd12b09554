#include "wxQZ/DDEManager.h"

#include "LogRecorder.h"
#include "rtest/WxTest.h"
#include "wxQZ/Config.h"
#include "wxQZ/ActionManager.h"
#include "wxQZ/DDECommand.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <wx/msgdlg.h>
#include <wx/timer.h>

extern char** environ;

namespace {

using wxQZ::DDEManager;

struct Received {
    std::string name;
    std::vector<std::string> args;
    std::string topic;
    bool remote;
};

struct HelperRun {
    int exitCode = -1;
    std::string output;
};

class DDEManagerTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        WxTest::SetUp();
        const std::string settings = rtest::MakeTempDir("dde") + "/test.config";
        ASSERT_TRUE(rtest::WriteFile(settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config/>\n"));
        ASSERT_TRUE(wxQZ::Config::Load(wxString::FromUTF8(settings), nullptr));
        static int counter = 0;
        m_service = "wxqz-dde-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
        m_log.Register();
    }

    void TearDown() override
    {
        wxQZ::Manager<DDEManager>::Free();
        wxQZ::Manager<wxQZ::ActionManager>::Free();
        WxTest::TearDown();
        wxQZ::MasterManager::ShutDown();
        wxQZ::Config::M_fileName.clear();
        wxQZ::Config::M_filePath.clear();
    }

    DDEManager& Manager() { return wxQZ::Manager<DDEManager>::Get(); }

    // Serves the test's service with the topic "control" and notes every command that
    // reaches the program's handler, which carries out every command, or with `skip`
    // leaves each to the manager's own handler. A command named "refuse" fails, telling
    // its sender its first argument.
    void Serve(bool skip = false)
    {
        ASSERT_TRUE(Manager().CreateServer(m_service, "control"));
        Manager().Bind(wxQZ::wxEVT_DDE_SERVER_EXECUTE, [this, skip](wxQZ::DDE_Event& event) {
            Received r { event.GetString().utf8_string(), {}, event.m_topic.utf8_string(), event.m_remote };
            for (const wxString& a : event.m_args)
                r.args.push_back(a.utf8_string());
            m_received.push_back(r);
            if (event.GetString() == "refuse")
                event.Fail(event.m_args.empty() ? wxString() : event.m_args[0]);
            event.Skip(skip);
        });
    }

    // The settings of the test with the time-out of the remote control.
    void SetTimeout(long ms) { wxQZ::Manager<wxQZ::Config>::Get().setInt("/DDE/timeout", ms); }

    std::string SocketPath() const { return SocketFolder() + "/control.socket"; }

    // A connection to the service that says nothing unless the test writes to it; it
    // never blocks the test, which serves the other end.
    int RawConnection() const
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", SocketPath().c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    std::string SocketFolder() const { return rtest::HomePath() + "/run/" + m_service; }

    // `count` connections that send `first` (nothing when empty) and no more, each taken
    // in by the server before the next comes; fewer when one cannot be made.
    std::vector<int> QuietConnections(int count, const std::string& first = "") const
    {
        std::vector<int> fds;
        for (int i = 0; i < count; ++i) {
            const int fd = RawConnection();
            if (fd < 0)
                break;
            fds.push_back(fd);
            if (!first.empty() && ::send(fd, first.data(), first.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(first.size()))
                break;
            rtest::PumpQueued();
        }
        return fds;
    }

    // Runs the helper to its end while this process's event loop serves.
    HelperRun RunHelper(const std::vector<std::string>& args)
    {
        const std::string out = rtest::MakeTempDir("helper") + "/out.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> all { WXQZ_DDE_HELPER };
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        HelperRun run;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0)
            return run;
        int status = 0;
        rtest::PumpUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 30000);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.output = rtest::ReadFile(out);
        return run;
    }

    HelperRun Send(const std::string& command, long timeoutMs = 10000)
    {
        return RunHelper({ "send", m_service, "control", command, "0", "host", std::to_string(timeoutMs) });
    }

    // The helper's line for the answer it got.
    static std::string Answer(wxQZ::DDEAnswer::Status status, const std::string& why = "")
    {
        return "answer:" + std::to_string(status) + ":" + why + "\n";
    }

    bool Logged(const std::string& text) const
    {
        const auto texts = Errors();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // What the manager told the user.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> texts;
        for (const LogRecorder::Entry& e : m_log.messages)
            if (e.context == wxQZ::Log::CONTEXT_APPLICATION && e.type > 0)
                texts.push_back(e.text);
        return texts;
    }

    std::string m_service;
    std::vector<Received> m_received;
    LogRecorder m_log { 0 };
};

TEST_F(DDEManagerTest, AnyFileNameArrivesFromAnotherProcessAsTheOnlyArgument)
{
    Serve();
    const wxString name = wxString::FromUTF8("/tmp/it's \")][quit()][open(\"x\n ä.abcd ");
    const wxString command = "[open(" + wxQZ::QuoteDDEArgument(name) + ")][ new ]";
    const HelperRun run = Send(command.utf8_string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(rtest::PumpUntil([&] { return m_received.size() >= 2; }));
    ASSERT_TRUE(rtest::PumpQueued());
    ASSERT_EQ(m_received.size(), 2U);
    EXPECT_EQ(m_received[0].name, "open");
    EXPECT_EQ(m_received[0].args, std::vector<std::string> { name.utf8_string() });
    EXPECT_EQ(m_received[0].topic, "control");
    EXPECT_TRUE(m_received[0].remote);
    EXPECT_EQ(m_received[1].name, "new");
    EXPECT_TRUE(m_received[1].args.empty());
}

TEST_F(DDEManagerTest, LocalCommandsRunLaterInOrder)
{
    Serve();
    EXPECT_TRUE(Manager().ServerExecute(L"[AssociateFileExt()][new()]"));
    EXPECT_TRUE(m_received.empty());
    ASSERT_TRUE(rtest::PumpUntil([&] { return m_received.size() == 2; }));
    EXPECT_EQ(m_received[0].name, "AssociateFileExt");
    EXPECT_EQ(m_received[1].name, "new");
    EXPECT_EQ(m_received[0].topic, "control");
    EXPECT_FALSE(m_received[0].remote);
}

TEST_F(DDEManagerTest, AGoodCommandBeforeAMalformedOneIsTakenAndTheSenderToldOfTheFault)
{
    Serve();
    const HelperRun run = Send("[new()][open(");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(Answer(wxQZ::DDEAnswer::REFUSED, "DDEServer: invalid dde command '' (missing ')')")),
        std::string::npos)
        << run.output;
    ASSERT_TRUE(rtest::PumpQueued());
    ASSERT_EQ(m_received.size(), 1U);
    EXPECT_EQ(m_received[0].name, "new");
    EXPECT_TRUE(Logged("DDEServer: invalid dde command '' (missing ')')"));
}

TEST_F(DDEManagerTest, ARemoteCommandRunsNoActionALocalOneDoes)
{
    Serve(true);
    int quits = 0;
    wxQZ::Manager<wxQZ::ActionManager>::Get().RegisterAction("Quit", [&] { ++quits; });
    const HelperRun remote = Send("[Quit(now)]");
    EXPECT_EQ(remote.exitCode, 1);
    EXPECT_NE(remote.output.find(Answer(wxQZ::DDEAnswer::REFUSED, "unknown command 'Quit'")), std::string::npos)
        << remote.output;
    EXPECT_TRUE(Logged("DDEServer: invalid dde command 'Quit' (unknown command) [args:now]"));
    EXPECT_EQ(quits, 0);

    Manager().ServerExecute(L"[Quit()]");
    ASSERT_TRUE(rtest::PumpUntil([&] { return quits == 1; }));
    Manager().ServerExecute(L"[NoSuchThing(a, b)]");
    ASSERT_TRUE(rtest::PumpUntil([&] { return Logged("DDEServer: invalid dde command 'NoSuchThing' (unknown command) [args:a,b]"); }));
}

// The sender waits until its commands have been carried out and learns of every one that
// failed, with the reason its handler gave.
TEST_F(DDEManagerTest, TheAnswerTellsWhatTheHandlerDecided)
{
    Serve();
    const std::string longest = "[new(" + std::string(wxQZ::DDEServer::MAX_COMMAND_BYTES - 8, 'x') + ")]";
    const struct {
        std::string command;
        int exitCode;
        std::string answer;
    } cases[] = {
        { "[new()][open(\"/x.abcd\")]", 0, Answer(wxQZ::DDEAnswer::DONE) },
        { "[refuse(\"no such file\")]", 1, Answer(wxQZ::DDEAnswer::REFUSED, "no such file") },
        { "[new()][refuse(one)][refuse(two)]", 1, Answer(wxQZ::DDEAnswer::REFUSED, "one\ntwo") },
        // A command of 65536 bytes with its end mark is the longest read.
        { longest, 0, Answer(wxQZ::DDEAnswer::DONE) },
    };
    for (const auto& c : cases) {
        const HelperRun run = Send(c.command);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.command.substr(0, 40);
        EXPECT_NE(run.output.find(c.answer), std::string::npos) << run.output.substr(0, 200);
    }
    // The sender does not send a longer one at all.
    const HelperRun tooLong = Send("[new(" + std::string(wxQZ::DDEServer::MAX_COMMAND_BYTES, 'x') + ")]");
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_NE(tooLong.output.find(Answer(wxQZ::DDEAnswer::REFUSED, "the command text is longer than 65536 bytes")),
        std::string::npos)
        << tooLong.output.substr(0, 200);
}

TEST_F(DDEManagerTest, TheSocketFolderIsPrivateAndAnOpenOneIsRefused)
{
    Serve();
    struct stat info {};
    ASSERT_EQ(::stat(SocketFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);

    wxQZ::Manager<DDEManager>::Free();
    const std::string open = rtest::HomePath() + "/run/wxqz-dde-open-" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(open.c_str(), 0755), 0);
    ::chmod(open.c_str(), 0755);
    EXPECT_FALSE(Manager().CreateServer(wxString::FromUTF8(open.substr(open.rfind('/') + 1)), "control"));
    EXPECT_TRUE(Logged("DDEServer: DDE service cannot be installed!"));
    EXPECT_FALSE(Manager().CreateServer(m_service, "control"));
}

// A first start in a fresh home: neither a runtime folder nor a cache folder exists yet.
TEST_F(DDEManagerTest, AHomeWithoutACacheFolderStillGetsTheService)
{
    const std::string savedRuntime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedCache = std::getenv("XDG_CACHE_HOME");
    const std::string cache = rtest::MakeTempDir("fresh") + "/home/.cache";
    ::unsetenv("XDG_RUNTIME_DIR");
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const bool installed = Manager().CreateServer(m_service, "control");
    struct stat info {};
    const int found = ::stat((cache + "/" + m_service).c_str(), &info);
    wxQZ::Manager<DDEManager>::Free();
    ::setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);

    EXPECT_TRUE(installed);
    EXPECT_FALSE(Logged("DDEServer: DDE service cannot be installed!"));
    ASSERT_EQ(found, 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
}

TEST_F(DDEManagerTest, ASecondServerInAnotherProcessLeavesTheFirstReachable)
{
    Serve();
    const HelperRun second = RunHelper({ "create", m_service, "control" });
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_NE(second.output.find("2:DDEServer: DDE service cannot be installed!"), std::string::npos) << second.output;
    EXPECT_EQ(Send("[new()]").exitCode, 0);
    ASSERT_TRUE(rtest::PumpUntil([&] { return m_received.size() == 1; }));
}

TEST_F(DDEManagerTest, WithoutAServerTenAttemptsAndOneError)
{
    // A listener that hangs up on every caller counts the attempts.
    const std::string folder = SocketFolder();
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/control.socket";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 16), 0);
    std::atomic<int> attempts { 0 };
    std::thread counter([&] {
        for (int fd; (fd = ::accept(listener, nullptr, nullptr)) >= 0;) {
            ++attempts;
            ::close(fd);
        }
    });

    EXPECT_FALSE(Manager().Execute("host", m_service, "control", "[new()]", false));
    ::shutdown(listener, SHUT_RDWR);
    counter.join();
    ::close(listener);
    EXPECT_EQ(attempts, 10);
    EXPECT_EQ(Errors(),
        std::vector<std::string> { "DDE: unable to make connection to host 'host', service '" + m_service + "', topic 'control'" });
}

// A service of the test's own on the service's socket, run by a thread: it takes each
// caller's topic and then acts as `serve` says with the caller's socket.
class FakeService {
public:
    FakeService(const std::string& folder, std::function<void(int)> serve)
        : m_serve(std::move(serve))
    {
        ::mkdir(folder.c_str(), 0700);
        m_path = folder + "/control.socket";
        const std::string& path = m_path;
        m_listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
        m_ok = ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
            && ::listen(m_listener, 16) == 0;
        m_thread = std::thread([this] {
            for (int fd; (fd = ::accept(m_listener, nullptr, nullptr)) >= 0;) {
                m_serve(fd);
                ::close(fd);
            }
        });
    }
    ~FakeService()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
        ::unlink(m_path.c_str());
    }
    bool IsOk() const { return m_ok; }

    // Reads the caller's request for a topic and takes it.
    static bool TakeTopic(int fd)
    {
        char head[5];
        if (::recv(fd, head, 5, MSG_WAITALL) != 5)
            return false;
        std::string topic(static_cast<unsigned char>(head[1]), '\0');
        return ::recv(fd, topic.data(), topic.size(), MSG_WAITALL) == static_cast<ssize_t>(topic.size())
            && ::send(fd, "\x0a", 1, MSG_NOSIGNAL) == 1;
    }
    // Reads one execute request whole.
    static bool ReadExecute(int fd)
    {
        char head[6];
        if (::recv(fd, head, 6, MSG_WAITALL) != 6)
            return false;
        std::string data(static_cast<unsigned char>(head[2]), '\0');
        return ::recv(fd, data.data(), data.size(), MSG_WAITALL) == static_cast<ssize_t>(data.size());
    }

private:
    std::function<void(int)> m_serve;
    std::string m_path;
    int m_listener = -1;
    bool m_ok = false;
    std::thread m_thread;
};

// A command that the service has read has arrived, even when the service ends before it
// answers the request for the result; one that it ends without reading has not.
TEST_F(DDEManagerTest, ACommandReadBeforeTheServiceEndsHasArrived)
{
    const struct {
        const char* what;
        bool readsCommand;
        bool arrived;
    } cases[] = { { "read, then ended", true, true }, { "ended unread", false, false } };
    for (const auto& c : cases) {
        FakeService service(SocketFolder(), [&](int fd) {
            if (!FakeService::TakeTopic(fd))
                return;
            if (c.readsCommand) {
                FakeService::ReadExecute(fd);
                return;
            }
            pollfd entry { fd, POLLIN, 0 };
            ::poll(&entry, 1, 5000);
        });
        ASSERT_TRUE(service.IsOk());
        EXPECT_EQ(Manager().Execute("host", m_service, "control", "[new()]", false), c.arrived) << c.what;
        Manager().Clear();
    }
}

// A service that takes connections but never answers (a stopped process) is given up
// when the time is up, the opening of the connection included: the sender gives up while
// the service still holds its connection.
TEST_F(DDEManagerTest, AServiceThatNeverAnswersIsGivenUpInTime)
{
    std::atomic<bool> senderDone { false };
    std::atomic<bool> heldUntilSenderDone { false };
    FakeService service(SocketFolder(), [&](int) {
        // However long the sender would wait, the service holds out longer.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!senderDone && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        heldUntilSenderDone = senderDone.load();
    });
    ASSERT_TRUE(service.IsOk());
    const wxQZ::DDEAnswer answer = Manager().Send("host", m_service, "control", "[new()]", false, 300);
    senderDone = true;
    EXPECT_EQ(answer.status, wxQZ::DDEAnswer::UNREACHED);
    Manager().Clear();
    ASSERT_TRUE(rtest::PumpUntil([&] { return heldUntilSenderDone.load(); }, 60000));
}

// The event loop has its turns between the commands of one command string, so the
// window answers while a long one is carried out: each command here takes longer than
// the timer's period, so the timer is due after each and fires before the next one
// whatever the load of the machine.
TEST_F(DDEManagerTest, TheEventLoopTurnsBetweenTheCommandsOfOneString)
{
    Serve();
    Manager().Bind(wxQZ::wxEVT_DDE_SERVER_EXECUTE, [](wxQZ::DDE_Event& event) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        event.Skip();
    });
    std::vector<size_t> receivedAtTicks;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { receivedAtTicks.push_back(m_received.size()); });
    std::wstring text;
    for (int i = 0; i < 20; ++i)
        text += L"[new()]";
    Manager().ServerExecute(text.c_str());
    timer.Start(1);
    ASSERT_TRUE(rtest::PumpUntil([&] { return m_received.size() == 20; }));
    timer.Stop();
    const auto between = std::count_if(
        receivedAtTicks.begin(), receivedAtTicks.end(), [](size_t received) { return received > 0 && received < 20; });
    EXPECT_GE(between, 10) << "the timer fired between the commands";
}

TEST_F(DDEManagerTest, AHostThatOpensItsServerLateIsStartedOnce)
{
    const std::string journal = rtest::MakeTempDir("late") + "/starts.txt";
    const std::string host = std::string("'") + WXQZ_DDE_HELPER + "' serve " + m_service + " control '" + journal + "' 700";
    EXPECT_TRUE(Manager().Execute(wxString::FromUTF8(host), m_service, "control", "[new()]", true));
    EXPECT_EQ(rtest::ReadFile(journal), "start\n");
}

TEST_F(DDEManagerTest, ACommandWaitsWhileAModalDialogIsOpen)
{
    Serve();
    size_t duringDialog = 99;
    rtest::DialogScript::Get().Push([&](wxDialog&) {
        Manager().ServerExecute(L"[first()][second()]");
        rtest::PumpQueued();
        rtest::PumpQueued();
        duringDialog = m_received.size();
        return wxID_YES;
    });
    {
        wxMessageDialog question(nullptr, "Save the changes?", "Question", wxYES_NO);
        EXPECT_EQ(question.ShowModal(), wxID_YES);
    }
    EXPECT_EQ(duringDialog, 0U);
    ASSERT_TRUE(rtest::PumpUntil([&] { return m_received.size() == 2; }));
    EXPECT_EQ(m_received[0].name, "first");
    EXPECT_EQ(m_received[1].name, "second");
}

// Held commands are not carried out: their sender, when its time is up, learns that they
// are queued, which counts as delivered, and they follow once the last hold has ended.
TEST_F(DDEManagerTest, CommandsWaitWhileHeldAndFollowInOrderAfterTheLastHold)
{
    Serve();
    {
        const DDEManager::Hold hold(Manager());
        const HelperRun run = Send("[new()][open(\"/x.abcd\")]", 500);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(Answer(wxQZ::DDEAnswer::PENDING)), std::string::npos) << run.output;
        Manager().ServerExecute(L"[third()]");
        // Neither a nested hold nor a dialog that ends under the hold lets them through.
        { const DDEManager::Hold nested(Manager()); }
        rtest::DialogScript::Get().Push([](wxDialog&) { return wxID_YES; });
        {
            wxMessageDialog question(nullptr, "Save the changes?", "Question", wxYES_NO);
            EXPECT_EQ(question.ShowModal(), wxID_YES);
        }
        rtest::PumpQueued();
        rtest::PumpQueued();
        EXPECT_TRUE(m_received.empty());
    }
    ASSERT_TRUE(rtest::PumpUntil([&] { return m_received.size() == 3; }));
    EXPECT_EQ(m_received[0].name, "new");
    EXPECT_TRUE(m_received[0].remote);
    EXPECT_EQ(m_received[1].name, "open");
    EXPECT_EQ(m_received[1].args, std::vector<std::string> { "/x.abcd" });
    EXPECT_EQ(m_received[2].name, "third");
    EXPECT_FALSE(m_received[2].remote);
}

// Whether the server has closed the connection: it then reads as ended.
bool Closed(int fd)
{
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) >= 0 || errno != EAGAIN;
}

// Connections that say nothing cannot pile up: sixteen may wait for their first message,
// and each further one makes room by closing the oldest of them, so that a real sender
// still gets through while they are held.
TEST_F(DDEManagerTest, ASilentConnectionMakesRoomForANewOne)
{
    Serve();
    SetTimeout(60000);
    const std::vector<int> silent = QuietConnections(20);
    ASSERT_EQ(silent.size(), 20U);
    ASSERT_TRUE(rtest::PumpUntil([&] { return std::count_if(silent.begin(), silent.end(), Closed) >= 4; }));
    EXPECT_TRUE(std::all_of(silent.begin(), silent.begin() + 4, Closed));
    EXPECT_TRUE(std::none_of(silent.begin() + 4, silent.end(), Closed));

    const HelperRun run = Send("[new()]");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(Answer(wxQZ::DDEAnswer::DONE)), std::string::npos) << run.output;
    ASSERT_TRUE(rtest::PumpUntil([&] { return m_received.size() == 1; }));
    EXPECT_EQ(std::count_if(silent.begin(), silent.end(), Closed), 5) << "the sender made room as well";
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
    for (int fd : silent)
        ::close(fd);
}

// Connections that have begun a message are not closed to make room: beyond sixteen of
// them the server refuses more, with one warning for the run.
TEST_F(DDEManagerTest, ConnectionsThatHaveSpokenAreKeptAndFurtherOnesRefused)
{
    Serve();
    SetTimeout(60000);
    // The first byte of a request for a topic, and no more.
    const std::vector<int> speaking = QuietConnections(16, "\x0a");
    ASSERT_EQ(speaking.size(), 16U);
    const std::vector<int> further = QuietConnections(2);
    ASSERT_EQ(further.size(), 2U);
    ASSERT_TRUE(rtest::PumpUntil([&] { return std::all_of(further.begin(), further.end(), Closed); }));
    EXPECT_TRUE(std::none_of(speaking.begin(), speaking.end(), Closed));
    EXPECT_EQ(Errors(),
        std::vector<std::string> { "DDEServer: 16 connections wait for their first message; further ones are refused" });
    for (int fd : speaking)
        ::close(fd);
    for (int fd : further)
        ::close(fd);
}

// A connection that stays silent for the time-out is closed.
TEST_F(DDEManagerTest, ASilentConnectionIsClosedAfterTheTimeOut)
{
    Serve();
    SetTimeout(50);
    const int fd = RawConnection();
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(rtest::PumpUntil([&] { return Closed(fd); }));
    ::close(fd);
    EXPECT_TRUE(Errors().empty()) << testing::PrintToString(Errors());
}

// Time-out settings out of range: one so large that its deadline would lie beyond what
// the clock can tell (and wrap round into the past), and one below 1 ms, which is no
// time-out at all. Each is told with the setting's name and replaced.
struct OutOfRangeTimeout {
    long setting;
    long used;
};
const OutOfRangeTimeout OUT_OF_RANGE_TIMEOUTS[] = { { 1000000000000000L, 300000 }, { -5, 10000 } };

std::string OutOfRangeWarning(const OutOfRangeTimeout& c)
{
    return "DDE: the setting /DDE/timeout = " + std::to_string(c.setting) + " ms is out of range (1 to 300000 ms); "
        + std::to_string(c.used) + " ms are used";
}

// The server reads the time-out for every connection it takes in; another process's
// command still arrives and is answered, and the setting is told once.
TEST_F(DDEManagerTest, AnOutOfRangeTimeOutSettingIsToldOnceAndTheServerStillAnswers)
{
    Serve();
    std::vector<std::string> told;
    for (const OutOfRangeTimeout& c : OUT_OF_RANGE_TIMEOUTS) {
        SCOPED_TRACE(c.setting);
        SetTimeout(c.setting);
        EXPECT_EQ(DDEManager::TimeoutMs(), c.used);
        for (int i = 0; i < 2; ++i) {
            const HelperRun run = Send("[new()]");
            EXPECT_EQ(run.exitCode, 0) << run.output;
            EXPECT_NE(run.output.find(Answer(wxQZ::DDEAnswer::DONE)), std::string::npos) << run.output;
        }
        told.push_back(OutOfRangeWarning(c));
        EXPECT_EQ(Errors(), told);
    }
    EXPECT_EQ(m_received.size(), 4U);
}

// This process as the sender: its connection's deadlines come from the setting as well.
TEST_F(DDEManagerTest, AnOutOfRangeTimeOutSettingStillLetsACommandBeSent)
{
    for (const OutOfRangeTimeout& c : OUT_OF_RANGE_TIMEOUTS) {
        SCOPED_TRACE(c.setting);
        SetTimeout(c.setting);
        std::atomic<int> commands { 0 };
        {
            FakeService service(SocketFolder(), [&](int fd) {
                if (FakeService::TakeTopic(fd) && FakeService::ReadExecute(fd))
                    ++commands;
            });
            ASSERT_TRUE(service.IsOk());
            EXPECT_TRUE(Manager().Execute("host", m_service, "control", "[new()]", false));
            Manager().Clear();
        }
        EXPECT_EQ(commands, 1);
        EXPECT_TRUE(Logged(OutOfRangeWarning(c))) << testing::PrintToString(Errors());
    }
}

// A message longer than a command may be is refused from its announced length on: the
// server keeps none of its bytes and ends the connection with a warning.
TEST_F(DDEManagerTest, AnOverlongCommandIsRefusedUnread)
{
    Serve();
    const int fd = RawConnection();
    ASSERT_GE(fd, 0);
    const std::string connect = std::string("\x0a\x07\0\0\0control", 12);
    ASSERT_EQ(::send(fd, connect.data(), connect.size(), MSG_NOSIGNAL), 12);
    char answer = 0;
    ASSERT_TRUE(rtest::PumpUntil([&] { return ::recv(fd, &answer, 1, MSG_DONTWAIT) == 1; }));
    EXPECT_EQ(answer, '\x0a');
    // An execute request in UTF-8 text (format 17) announcing 10 000 000 bytes.
    const std::string header = std::string("\x01\x11\x80\x96\x98\x00", 6);
    ASSERT_EQ(::send(fd, header.data(), header.size(), MSG_NOSIGNAL), 6);
    ASSERT_TRUE(rtest::PumpUntil([&] {
        char byte = 0;
        return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }));
    ::close(fd);
    EXPECT_EQ(Errors(),
        std::vector<std::string> { "DDEServer: a message of 10000000 bytes is refused; commands are at most 65536 bytes" });
    EXPECT_TRUE(m_received.empty());
}

TEST_F(DDEManagerTest, ServerRefusesASecondServerAnEmptyServiceAndTopicsWithoutFactory)
{
    EXPECT_FALSE(Manager().CreateServer("", "control"));
    EXPECT_FALSE(Manager().RegisterServerTopic("other", new wxQZ::SimpleDDEServerConnectionConstructor<wxQZ::DefaultDDEServerConnection>));
    Serve();
    EXPECT_FALSE(Manager().CreateServer(m_service + "x", "control"));
    EXPECT_FALSE(Manager().RegisterServerTopic("control", new wxQZ::SimpleDDEServerConnectionConstructor<wxQZ::DefaultDDEServerConnection>));
    const HelperRun refused = RunHelper({ "send", m_service, "other", "[new()]", "0", "host" });
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(Manager().RegisterServerTopic("other", new wxQZ::SimpleDDEServerConnectionConstructor<wxQZ::DefaultDDEServerConnection>));
    EXPECT_EQ(RunHelper({ "send", m_service, "other", "[new()]", "0", "host" }).exitCode, 0);
    ASSERT_TRUE(rtest::PumpUntil([&] { return m_received.size() == 1; }));
}

} // namespace
