#include "remote/DDECommandHandler.h"

#include "FileManagerTestSupport.h"
#include "ProgramProcess.h"
#include "TestSettings.h"
#include "edit/CMD_InsertElements.h"
#include "wxABCDApp.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <algorithm>
#include <filesystem>
#include <wx/msgdlg.h>
#include <wx/snglinst.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/AppInfo.h>
#include <wxQZ/DDEManager.h>

using programtest::ProgramProcess;
using Lines = std::vector<std::string>;

namespace {

wxQZ::DDEManager& Remote()
{
    return wxQZ::Manager<wxQZ::DDEManager>::Get();
}

// Counts the runs of an action of the test's own while it lives.
class CountedAction {
public:
    explicit CountedAction(const char* name)
        : m_name(name)
    {
        wxQZ::ActionManager::Get().UnRegisterAction(m_name);
        wxQZ::ActionManager::Get().RegisterAction(m_name, [this] { ++runs; });
    }
    ~CountedAction() { wxQZ::ActionManager::Get().UnRegisterAction(m_name); }
    CountedAction(const CountedAction&) = delete;
    CountedAction& operator=(const CountedAction&) = delete;

    int runs = 0;

private:
    wxString m_name;
};

bool Load(const std::string& path)
{
    wxString name = wxString::FromUTF8(path);
    return ABCDFileManager::Get().Load(name, true);
}

// Adds a free space to the named document, so that it is modified.
bool Modify(const wxString& name)
{
    ABCDFileManager& files = ABCDFileManager::Get();
    const std::list<ABCD::ElementConstructor*> types { ABCD::ElementManager::Get().FindConstructor(
        "Elem_Space") };
    return files.PushCommand(new CMD_InsertElements(types, files.GetFile(name), nullptr, true), name);
}

// The test is the running instance: it holds the single-instance lock and serves the
// remote-control service with the program's command handler. Peers are other
// processes: the program as a second start, or another program of the user.
class FirstInstanceTest : public filetest::FileManagerTest {
protected:
    static void SetUpTestSuite() { UseTestSettings(); }

    void SetUp() override
    {
        FileManagerTest::SetUp();
        const wxString name = wxABCDApp::InstanceName();
        // The service lives as long as the test program; a later test finds it made.
        if (Remote().GetService().empty()) {
            ASSERT_TRUE(Remote().CreateServer(name, "control"));
        }
        ASSERT_EQ(Remote().GetService(), name);
        m_handler.BindTo(Remote());
        ASSERT_TRUE(m_lock.Create(name, wxQZ::DDEManager::PrivateFolder(name)));
        ASSERT_FALSE(m_lock.IsAnotherRunning());
        log = std::make_unique<filetest::ApplicationLog>();
    }
    void TearDown() override
    {
        log.reset();
        m_handler.Unbind(Remote());
        FileManagerTest::TearDown();
    }

    // Runs another program of the user that sends `text`; true when the service took it.
    // Returns once the commands it sent have been carried out.
    bool RunPeer(const std::string& text)
    {
        ProgramProcess peer(RESONARA_PEER, { wxABCDApp::InstanceName().utf8_string(), text }, m_dir);
        const int status = peer.WaitForExit();
        EXPECT_TRUE(rtest::PumpQueued());
        return status == 0;
    }

    // Starts the program as a second start in `folder` and waits for its end; its exit
    // status.
    int RunSecondStart(const std::vector<std::string>& args, const std::string& folder)
    {
        ProgramProcess second(RESONARA_PROGRAM, args, folder);
        const int status = second.WaitForExit();
        EXPECT_TRUE(rtest::PumpQueued());
        EXPECT_TRUE(second.WindowTitles().empty());
        return status;
    }

    std::unique_ptr<filetest::ApplicationLog> log;

private:
    DDECommandHandler m_handler;
    wxSingleInstanceChecker m_lock;
};

} // namespace

// Another process may open an existing file by its absolute name and make a new
// document; every other command, and an open of anything else, changes nothing and is
// logged by name.
TEST_F(FirstInstanceTest, APeerMayOnlyOpenFilesAndMakeNewOnes)
{
    ASSERT_TRUE(Load(WriteSetup("kept.abcd")) && Modify(""));
    WriteSetup("relative.abcd");
    CountedAction quit("Quit"), fileNew("FileNew");
    events->Take();

    const char* const refused[]
        = { "ForceCloseAll", "Quit", "FileNew", "Close", "AssociateFileExt", "open", "open" };
    // The peer learns that its commands were refused.
    EXPECT_FALSE(RunPeer("[ForceCloseAll()][Quit()][FileNew()][Close(\"\")][AssociateFileExt()]"
                         "[open(\"relative.abcd\")][open(\"/tmp\")]"));

    EXPECT_EQ(events->Take(), Lines {});
    EXPECT_EQ(manager().GetActiveName(), Path("kept.abcd"));
    EXPECT_EQ(quit.runs + fileNew.runs, 0);
    EXPECT_FALSE(std::filesystem::exists(rtest::HomePath() + "/.config/mimeapps.list"));
    ASSERT_EQ(log->lines.size(), std::size(refused)) << testing::PrintToString(log->lines);
    for (size_t i = 0; i < log->lines.size(); ++i) {
        EXPECT_EQ(log->lines[i].rfind("WARNING ", 0), 0u) << log->lines[i];
        EXPECT_NE(log->lines[i].find(std::string("'") + refused[i] + "'"), std::string::npos)
            << log->lines[i];
    }

    ASSERT_TRUE(
        RunPeer("[OPEN(\"" + Path("relative.abcd") + "\")][open(\"" + Path("relative.abcd") + "\")][NEW()]"));
    // New documents are numbered through the whole process.
    const std::string created = manager().GetActiveName().AfterLast('/').utf8_string();
    EXPECT_EQ(created.rfind("New", 0), 0u) << created;
    EXPECT_EQ(events->Take(),
        (Lines { "OPENED relative.abcd", "ACTIVATED 0 kept.abcd", "ACTIVATED 1 relative.abcd",
            "OPENED " + created, "ACTIVATED 0 relative.abcd", "ACTIVATED 1 " + created }));
}

// The program's own command line may do everything: close with the question, close all
// unless the user cancels, and start any action by its name.
TEST_F(FirstInstanceTest, OwnCommandsCloseWithTheQuestionsAndRunActions)
{
    ASSERT_TRUE(Load(WriteSetup("a.abcd")) && Modify(""));
    ASSERT_TRUE(Load(WriteSetup("b.abcd")) && Modify(""));
    CountedAction fileNew("FileNew");
    events->Take();

    answers->Answer(wxNO);
    answers->Answer(wxCANCEL);
    Remote().ServerExecute(L"[closeALL()]");
    ASSERT_TRUE(rtest::PumpQueued());
    EXPECT_EQ(answers->shown.size(), 2u);
    EXPECT_NE(manager().Find(Path("a.abcd")), nullptr);
    EXPECT_NE(manager().Find(Path("b.abcd")), nullptr);

    answers->Answer(wxNO);
    // The commands of a string are carried out one a turn of the event loop; the last
    // one says when all have been.
    CountedAction done("TestDone");
    Remote().ServerExecute(L"[Close(\"\")][FileNew()][Open()][TestDone()]");
    ASSERT_TRUE(rtest::PumpUntil([&] { return done.runs == 1; }));
    EXPECT_EQ(answers->shown.size(), 3u);
    EXPECT_EQ(manager().Find(Path("b.abcd")), nullptr);
    EXPECT_EQ(manager().GetActiveName(), Path("a.abcd"));
    EXPECT_EQ(fileNew.runs, 1);
    EXPECT_TRUE(answers->asked.empty()) << "an open without a name asks nothing";
}

// A second start makes each of its files absolute in its own folder and hands over
// exactly those: no name, however it is made, adds a command.
TEST_F(FirstInstanceTest, ASecondStartHandsOverExactlyItsFiles)
{
    ASSERT_TRUE(Load(WriteSetup("kept.abcd")));
    const std::string there = m_dir + "/there";
    std::filesystem::create_directories(there);
    const std::vector<std::string> names = { "plain.abcd", "\")][ForceCloseAll()][.abcd", "it's.abcd",
        "a,b.abcd", "[x](y).abcd", " blank .abcd", "Résonateur 1,5.abcd" };
    Lines expected;
    for (const std::string& name : names) {
        WriteSetup("there/" + name);
        expected.push_back("OPENED there/" + name);
    }
    events->Take();

    EXPECT_EQ(RunSecondStart(names, there), 0);

    Lines opened;
    for (const std::string& line : events->Take())
        if (line.rfind("ACTIVATED", 0) != 0)
            opened.push_back(line);
    EXPECT_EQ(opened, expected);
    EXPECT_NE(manager().Find(Path("kept.abcd")), nullptr);
    EXPECT_EQ(manager().GetActiveName().utf8_string(), Path("there/" + names.back()));
    EXPECT_TRUE(log->lines.empty()) << testing::PrintToString(log->lines);
}

// A second start waits until the running instance has carried out what it handed over:
// a command the instance refuses, a file name it cannot open and a file that does not
// load are reported with the reason, on standard error and in a message box, and the
// start fails. Nothing of the running instance changes.
TEST_F(FirstInstanceTest, ASecondStartReportsWhatTheRunningInstanceDidNotDo)
{
    ASSERT_TRUE(Load(WriteSetup("kept.abcd")) && Modify(""));
    const std::string broken = m_dir + "/broken.abcd";
    ASSERT_TRUE(rtest::WriteFile(broken, "no set-up at all"));
    const struct {
        std::vector<std::string> args;
        std::string what;
        std::string reason;
    } cases[] = {
        { { "--dde", "[ForceCloseAll()]" }, "[ForceCloseAll()]: ",
            "the command 'ForceCloseAll' is not accepted from another program" },
        { { "mistyped.abcd" }, Path("mistyped.abcd") + ": ", "there is no file '" + Path("mistyped.abcd") + "'" },
        { { "broken.abcd" }, broken + ": ", "'" + broken + "' could not be opened:\n" },
    };
    const std::string caption = wxQZ::Manager<wxQZ::AppInfo>::Get().getName().utf8_string();
    events->Take();
    for (const auto& c : cases) {
        log->lines.clear();
        ProgramProcess second(RESONARA_PROGRAM, c.args, m_dir);
        ASSERT_TRUE(second.WaitForWindow([&](const std::string& title) { return title == caption; }, 30000))
            << second.Errors();
        const std::string errors = second.Errors();
        const size_t told = errors.find(c.what + c.reason);
        EXPECT_NE(told, std::string::npos) << errors;
        ASSERT_TRUE(second.CloseWindow(caption));
        EXPECT_EQ(second.WaitForExit(), 1) << c.args[0];
        // The running instance logs the reason its sender is told, not a text of its own.
        const size_t start = told == std::string::npos ? 0 : told + c.what.size();
        const std::string reason = errors.substr(start, errors.find('\n', start + c.reason.size()) - start);
        const std::string lastLine = reason.substr(reason.rfind('\n') + 1);
        EXPECT_TRUE(std::any_of(log->lines.begin(), log->lines.end(),
            [&](const std::string& line) { return line.find(lastLine) != std::string::npos; }))
            << lastLine << " / " << testing::PrintToString(log->lines);
    }
    EXPECT_TRUE(rtest::PumpQueued());
    EXPECT_EQ(events->Take(), Lines {});
    EXPECT_EQ(manager().GetActiveName(), Path("kept.abcd"));
}

TEST_F(FirstInstanceTest, ASecondStartWithoutArgumentsSendsNothing)
{
    ASSERT_TRUE(Load(WriteSetup("kept.abcd")));
    events->Take();
    EXPECT_EQ(RunSecondStart({}, m_dir), 0);
    EXPECT_EQ(events->Take(), Lines {});
    EXPECT_EQ(manager().GetActiveName(), Path("kept.abcd"));
}

// A file that the running instance queues behind an open dialog counts as handed over:
// the second start says so and succeeds, and the file opens once the dialog has closed.
TEST_F(FirstInstanceTest, AFileQueuedBehindADialogIsHandedOver)
{
    ASSERT_TRUE(Load(WriteSetup("kept.abcd")));
    WriteSetup("waiting.abcd");
    // The second start's own settings, with a short time-out for its wait.
    const std::string settings = rtest::HomePath() + "/.config/Resonara/Resonara/Resonara.config";
    std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
    ASSERT_TRUE(rtest::WriteFile(settings, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config>\n"
                                           "  <DDE timeout=\"1000\"/>\n</config>\n"));
    events->Take();
    int status = -1;
    std::string errors;
    Lines duringDialog;
    rtest::DialogScript::Get().Push([&](wxDialog&) {
        ProgramProcess second(RESONARA_PROGRAM, { "waiting.abcd" }, m_dir);
        status = second.WaitForExit();
        errors = second.Errors();
        duringDialog = events->Take();
        return wxID_YES;
    });
    {
        wxMessageDialog question(nullptr, "Save the changes?", "Question", wxYES_NO);
        EXPECT_EQ(question.ShowModal(), wxID_YES);
    }
    std::filesystem::remove(settings);
    EXPECT_EQ(status, 0) << errors;
    EXPECT_NE(errors.find(Path("waiting.abcd") + ": queued by the running instance"), std::string::npos) << errors;
    EXPECT_EQ(duringDialog, Lines {});
    EXPECT_TRUE(rtest::PumpUntil([&] { return manager().GetActiveName() == Path("waiting.abcd"); }))
        << manager().GetActiveName();
    EXPECT_TRUE(log->lines.empty()) << testing::PrintToString(log->lines);
}
