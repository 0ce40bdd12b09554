#include "wxQZ/DDEManager.h"

#include "LogRecorder.h"
#include "rtest/WxTest.h"
#include "wxQZ/Config.h"
#include "wxQZ/ActionManager.h"
#include "wxQZ/DDECommand.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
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
    // reaches the program's handler.
    void Serve()
    {
        ASSERT_TRUE(Manager().CreateServer(m_service, "control"));
        Manager().Bind(wxQZ::wxEVT_DDE_SERVER_EXECUTE, [this](wxQZ::DDE_Event& event) {
            Received r { event.GetString().utf8_string(), {}, event.m_topic.utf8_string(), event.m_remote };
            for (const wxString& a : event.m_args)
                r.args.push_back(a.utf8_string());
            m_received.push_back(r);
            event.Skip();
        });
    }

    std::string SocketFolder() const { return rtest::HomePath() + "/run/" + m_service; }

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

    HelperRun Send(const std::string& command)
    {
        return RunHelper({ "send", m_service, "control", command, "0", "host" });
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

TEST_F(DDEManagerTest, AGoodCommandBeforeAMalformedOneIsTakenAndTheRequestAcknowledged)
{
    Serve();
    const HelperRun run = Send("[new()][open(");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ASSERT_TRUE(rtest::PumpUntil([&] { return !m_received.empty(); }));
    ASSERT_TRUE(rtest::PumpQueued());
    ASSERT_EQ(m_received.size(), 1U);
    EXPECT_EQ(m_received[0].name, "new");
    EXPECT_TRUE(Logged("DDEServer: invalid dde command '' (missing ')')"));
}

TEST_F(DDEManagerTest, ARemoteCommandRunsNoActionALocalOneDoes)
{
    Serve();
    int quits = 0;
    wxQZ::Manager<wxQZ::ActionManager>::Get().RegisterAction("Quit", [&] { ++quits; });
    EXPECT_EQ(Send("[Quit(now)]").exitCode, 0);
    ASSERT_TRUE(rtest::PumpUntil([&] { return Logged("DDEServer: invalid dde command 'Quit' (unknown command) [args:now]"); }));
    EXPECT_EQ(quits, 0);

    Manager().ServerExecute(L"[Quit()]");
    ASSERT_TRUE(rtest::PumpUntil([&] { return quits == 1; }));
    Manager().ServerExecute(L"[NoSuchThing(a, b)]");
    ASSERT_TRUE(rtest::PumpUntil([&] { return Logged("DDEServer: invalid dde command 'NoSuchThing' (unknown command) [args:a,b]"); }));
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

TEST_F(DDEManagerTest, CommandsWaitWhileHeldAndFollowInOrderAfterTheLastHold)
{
    Serve();
    {
        const DDEManager::Hold hold(Manager());
        const HelperRun run = Send("[new()][open(\"/x.abcd\")]");
        EXPECT_EQ(run.exitCode, 0) << run.output;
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
