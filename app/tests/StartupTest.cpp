#include "FileManagerTestSupport.h"
#include "ProgramProcess.h"
#include "rtest/WxTest.h"
#include "wxABCDApp.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <wx/snglinst.h>
#include <wxQZ/AppInfo.h>

using programtest::PrivateHome;
using programtest::ProgramProcess;

namespace {

const std::string kSetup = "<?xml version=\"1.0\" ?>\n<ABCDFile version=\"2.0\" name=\"\">\n"
                           "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\" L=\"0.125\"/>\n</ABCDFile>\n";

// Of the older format, with an element that changed since: modified once read.
const std::string kOlder = "<?xml version=\"1.0\" ?>\n<ABCDFile version=\"1.0\" name=\"\">\n"
                           "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\" L=\"0.125\"/>\n"
                           "<elem typeid=\"FocusedBeam\" id=\"3\" d=\"12.5\"/>\n</ABCDFile>\n";

std::string Title(const std::string& document)
{
    return wxABCDApp::MainTitle().utf8_string() + " - " + document;
}

// Each test has a home of its own, so no instance of another test is met.
class StartupTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        m_home = rtest::MakeTempDir("home");
        environment = PrivateHome(m_home);
    }

    std::string Folder(const std::string& name) const
    {
        const std::string folder = m_home + "/" + name;
        std::filesystem::create_directories(folder);
        return folder;
    }
    std::string MimeAppsList() const { return m_home + "/.config/mimeapps.list"; }
    // The settings file of the program named `name` in this home (or another).
    std::string SettingsFile(const std::string& name) const { return SettingsFile(name, m_home); }
    static std::string SettingsFile(const std::string& name, const std::string& home)
    {
        return home + "/.config/Resonara/" + name + "/" + name + ".config";
    }
    // Whether the settings that the program named `name` wrote keep the layout of its
    // window's panes: the window stores it as it closes, and the settings were written after.
    bool KeptWindowLayout(const std::string& name, const std::string& home = std::string()) const
    {
        return rtest::ReadFile(SettingsFile(name, home.empty() ? m_home : home)).find("perspective=\"layout")
            != std::string::npos;
    }

    // The settings every start of this home reads: the program's defaults with the
    // remote control's time-out.
    void SetTimeout(long ms) const
    {
        const std::string program = RESONARA_PROGRAM;
        std::string settings = rtest::ReadFile(program.substr(0, program.rfind('/')) + "/Resonara.config.default");
        settings.insert(settings.rfind("</config>"), "  <DDE timeout=\"" + std::to_string(ms) + "\"/>\n");
        const std::string file = SettingsFile("Resonara");
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        ASSERT_TRUE(rtest::WriteFile(file, settings));
    }

    std::unique_ptr<ProgramProcess> Start(
        const std::vector<std::string>& args, const std::string& folder, const std::string& program = RESONARA_PROGRAM)
    {
        return std::make_unique<ProgramProcess>(program, args, folder, environment);
    }
    // Starts `program` on documents that embed others two levels deep, the innermost also
    // open on a page of its own; the outermost, named last, is active.
    std::unique_ptr<ProgramProcess> StartOnEmbeddedDocuments(const std::string& program)
    {
        const std::string folder = Folder("start");
        std::filesystem::copy(std::string(RESONARA_TEST_DATA) + "/embedding", folder);
        return Start({ folder + "/nested_inner.abcd", folder + "/nested_outer.abcd" }, folder, program);
    }
    int Run(const std::vector<std::string>& args, const std::string& folder)
    {
        return Start(args, folder)->WaitForExit();
    }

    std::vector<std::string> environment;
    std::string m_home;
};

std::function<bool(const std::string&)> TitleIs(const std::string& expected)
{
    return [expected](const std::string& title) { return title == expected; };
}

// The first line in which a sanitizer of the build reports a fault; empty when none does.
std::string SanitizerReport(const std::string& errors)
{
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);)
        if (line.find("Sanitizer") != std::string::npos || line.find("runtime error:") != std::string::npos)
            return line;
    return std::string();
}

} // namespace

// Later starts hand their files to the running instance from any folder, and a
// "ddeonly" start associates the file type while it runs. Once it has quit, the next
// start is the first again.
TEST_F(StartupTest, OneInstanceTakesTheFilesOfEveryLaterStart)
{
    const std::string first = Folder("first"), other = Folder("other");
    for (const std::string& file : { first + "/a.abcd", first + "/b.abcd", other + "/c.abcd" })
        ASSERT_TRUE(rtest::WriteFile(file, kSetup));
    auto running = Start({ "a.abcd" }, first);
    ASSERT_TRUE(running->WaitForWindow(TitleIs(Title(first + "/a.abcd"))))
        << testing::PrintToString(running->WindowTitles()) << running->Errors();

    EXPECT_EQ(Run({ "c.abcd" }, other), 0);
    EXPECT_TRUE(running->WaitForWindow(TitleIs(Title(other + "/c.abcd"))))
        << testing::PrintToString(running->WindowTitles());

    EXPECT_EQ(Run({ "--ddeonly", "--dde", "[AssociateFileExt()]" }, other), 0);
    EXPECT_NE(rtest::ReadFile(MimeAppsList()).find("application/x-resonara.abcd="), std::string::npos);

    ASSERT_TRUE(running->CloseWindow(Title(other + "/c.abcd")));
    ASSERT_EQ(running->WaitForExit(), 0) << running->Errors();

    auto again = Start({ "a.abcd", "b.abcd" }, first);
    EXPECT_TRUE(again->WaitForWindow(TitleIs(Title(first + "/b.abcd"))))
        << testing::PrintToString(again->WindowTitles()) << again->Errors();
}

// A plain start makes a new document and leaves the desktop's defaults alone; the
// option's commands come before it.
TEST_F(StartupTest, TheDdeOptionRunsBeforeTheDefaultNewDocument)
{
    const std::string folder = Folder("start");
    auto running = Start({ "-dde", "[new()]" }, folder);
    EXPECT_TRUE(running->WaitForWindow(TitleIs(Title(folder + "/New2 [*]"))))
        << testing::PrintToString(running->WindowTitles()) << running->Errors();
    EXPECT_FALSE(std::filesystem::exists(MimeAppsList()));
}

// Documents that embed one another, named at the first start and handed over by a later
// one: each opens, and the running instance goes on.
TEST_F(StartupTest, DocumentsThatEmbedOneAnotherOpen)
{
    const std::string folder = Folder("start");
    std::filesystem::copy(std::string(RESONARA_TEST_DATA) + "/embedding", folder);
    auto running = Start({ "pair_a.abcd" }, folder);
    ASSERT_TRUE(running->WaitForWindow(TitleIs(Title(folder + "/pair_a.abcd"))))
        << testing::PrintToString(running->WindowTitles()) << running->Errors();
    EXPECT_EQ(Run({ "ring_b.abcd" }, folder), 0);
    EXPECT_TRUE(running->WaitForWindow(TitleIs(Title(folder + "/ring_b.abcd"))))
        << testing::PrintToString(running->WindowTitles()) << running->Errors();
    EXPECT_FALSE(running->Ended()) << running->Errors();
}

TEST_F(StartupTest, DdeOnlyShowsNothingAndEnds)
{
    const std::string folder = Folder("start");
    EXPECT_EQ(Run({ "--ddeonly" }, folder), 0);
    EXPECT_EQ(Run({ "--ddeonly", "--dde", "[AssociateFileExt()]" }, folder), 0);
    EXPECT_NE(rtest::ReadFile(MimeAppsList()).find("application/x-resonara.abcd="), std::string::npos);
}

// With a German environment a name with accents and a comma opens, and the saved file
// keeps its decimal points. The document is of the older format, so that it is modified
// once read and there is something to save.
TEST_F(StartupTest, ANonAsciiNameOpensAndNumbersKeepTheirPoint)
{
    const std::string folder = Folder("start");
    const std::string file = folder + "/Résonateur 1,5.abcd";
    const std::string older = "<?xml version=\"1.0\" ?>\n<ABCDFile version=\"1.0\" name=\"\">\n"
                              "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\" L=\"0.125\"/>\n"
                              "<elem typeid=\"FocusedBeam\" id=\"3\" d=\"12.5\"/>\n</ABCDFile>\n";
    ASSERT_TRUE(rtest::WriteFile(file, older));
    environment.push_back("LANG=de_DE.UTF-8");
    environment.push_back("LC_ALL=");
    auto running = Start({ "--dde", "[FileSave()]", "Résonateur 1,5.abcd" }, folder);
    ASSERT_TRUE(running->WaitForWindow(TitleIs(Title(file))))
        << testing::PrintToString(running->WindowTitles()) << running->Errors();
    std::string saved;
    EXPECT_TRUE(rtest::PumpUntil([&] { return (saved = rtest::ReadFile(file)) != older; }, 10000));
    EXPECT_NE(saved.find("0.125"), std::string::npos) << saved;
    EXPECT_NE(saved.find("12.5"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("0,125"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("12,5"), std::string::npos) << saved;
}

// A second start that finds no server of the running instance within the time-out
// tells the user which file it could not hand over, and fails.
TEST_F(StartupTest, AFileThatCannotBeHandedOverIsReported)
{
    SetTimeout(500);
    const std::string folder = Folder("start");
    const wxString name = wxABCDApp::InstanceName();
    const std::string lockFolder = m_home + "/run/" + name.utf8_string();
    std::filesystem::create_directories(lockFolder);
    ::chmod(lockFolder.c_str(), 0700);
    wxSingleInstanceChecker lock;
    ASSERT_TRUE(lock.Create(name, wxString::FromUTF8(lockFolder)));

    auto second = Start({ "lost.abcd" }, folder);
    const std::string caption = wxQZ::Manager<wxQZ::AppInfo>::Get().getName().utf8_string();
    ASSERT_TRUE(second->WaitForWindow([&](const std::string& t) { return t == caption; }, 30000))
        << second->Errors();
    EXPECT_NE(second->Errors().find(folder + "/lost.abcd: the running instance did not answer within 1 s"),
        std::string::npos)
        << second->Errors();
    ASSERT_TRUE(second->CloseWindow(caption));
    EXPECT_EQ(second->WaitForExit(), 1);
}

// A second start against an instance that holds the lock and its socket but does not
// answer (stopped) gives up when the time-out has passed, tells the user and fails. Once
// the instance goes on, it runs as before.
TEST_F(StartupTest, ASecondStartGivesUpOnAnInstanceThatDoesNotAnswer)
{
    SetTimeout(2000);
    const std::string folder = Folder("start");
    for (const std::string& file : { folder + "/a.abcd", folder + "/b.abcd" })
        ASSERT_TRUE(rtest::WriteFile(file, kSetup));
    auto running = Start({ "a.abcd" }, folder);
    ASSERT_TRUE(running->WaitForWindow(TitleIs(Title(folder + "/a.abcd"))))
        << testing::PrintToString(running->WindowTitles()) << running->Errors();
    ASSERT_EQ(::kill(running->Pid(), SIGSTOP), 0);

    auto second = Start({ "b.abcd" }, folder);
    const std::string caption = wxQZ::Manager<wxQZ::AppInfo>::Get().getName().utf8_string();
    const bool told = second->WaitForWindow([&](const std::string& t) { return t == caption; }, 30000);
    ::kill(running->Pid(), SIGCONT);
    ASSERT_TRUE(told) << second->Errors();
    EXPECT_NE(second->Errors().find(folder + "/b.abcd: the running instance did not answer within 2 s"),
        std::string::npos)
        << second->Errors();
    ASSERT_TRUE(second->CloseWindow(caption));
    EXPECT_EQ(second->WaitForExit(), 1);

    ASSERT_TRUE(running->CloseWindow(Title(folder + "/a.abcd")));
    EXPECT_EQ(running->WaitForExit(), 0) << running->Errors();
}

// The documents' elements are made by the element types, and an embedded document is given
// back as the element that embeds it goes: the documents must go before what they use.
// A quit closes the window and the documents; the settings keep the window's layout.
TEST_F(StartupTest, AQuitWithEmbeddedDocumentsOpenEndsCleanly)
{
    auto running = StartOnEmbeddedDocuments(RESONARA_PROGRAM);
    const std::string outer = m_home + "/start/nested_outer.abcd";
    ASSERT_TRUE(running->WaitForWindow(TitleIs(Title(outer)), 60000))
        << testing::PrintToString(running->WindowTitles()) << running->Errors();
    ASSERT_TRUE(running->CloseWindow(Title(outer)));
    EXPECT_EQ(running->WaitForExit(60000), 0) << running->Errors();
    EXPECT_EQ(SanitizerReport(running->Errors()), "") << running->Errors();
    EXPECT_TRUE(KeptWindowLayout("Resonara"));
}

// An exception out of an event handler that no view abandoned its work for (memory
// exhausted) ends the run, but no unsaved document goes without a word: before anything
// else each one is written as a recovery copy beside it, under a name no file has, and
// the user's own file stays as it was. The window goes, then the documents, then the
// services they use; the settings keep the window's layout, as after a quit. The next
// start names the copies once.
TEST_F(StartupTest, AFaultOutOfTheEventLoopKeepsEveryUnsavedDocumentAndTheNextStartNamesIt)
{
    const std::string folder = Folder("start");
    std::filesystem::copy(std::string(RESONARA_TEST_DATA) + "/embedding", folder);
    // Of the older format, with an element that changed since: modified once read.
    const std::string older = folder + "/older.abcd";
    const std::string& olderText = kOlder;
    ASSERT_TRUE(rtest::WriteFile(older, olderText));
    // A copy an earlier run kept, which is never replaced.
    const std::string earlier = folder + "/older.recovered.abcd";
    ASSERT_TRUE(rtest::WriteFile(earlier, "kept before"));

    auto running = Start(
        { older, folder + "/nested_inner.abcd", folder + "/nested_outer.abcd" }, folder, RESONARA_THROWING);
    EXPECT_EQ(running->WaitForExit(60000), 1) << running->Errors();
    const std::string copy = folder + "/older.recovered-2.abcd";
    const std::string errors = running->Errors();
    const std::string product = wxQZ::Manager<wxQZ::AppInfo>::Get().getName().utf8_string();
    EXPECT_NE(errors.find(product + " ends: there was not enough memory."), std::string::npos) << errors;
    EXPECT_NE(errors.find("'" + older + "' is kept as '" + copy + "'"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("nested_"), std::string::npos) << "unmodified documents need no copy: " << errors;
    EXPECT_EQ(errors.find("Unhandled"), std::string::npos) << errors;
    EXPECT_EQ(SanitizerReport(errors), "") << errors;
    EXPECT_TRUE(KeptWindowLayout("ThrowingResonara"));

    EXPECT_EQ(rtest::ReadFile(older), olderText) << "the user's file as it was";
    EXPECT_EQ(rtest::ReadFile(earlier), "kept before");
    const std::string kept = rtest::ReadFile(copy);
    EXPECT_NE(kept.find("<ABCDFile version=\"2.0\""), std::string::npos) << "as a save writes it: " << kept;
    EXPECT_NE(kept.find("name=\"S1\""), std::string::npos) << kept;
    EXPECT_NE(kept.find("L=\"0.125\""), std::string::npos) << kept;
    EXPECT_NE(kept.find("L_s=\"12.5\""), std::string::npos) << "migrated as it was shown: " << kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".saving"), std::string::npos)
            << "no temporary file left: " << entry.path();

    // The next start of that program names the copy in a box of its own, once.
    auto next = Start({ "nested_inner.abcd" }, folder, RESONARA_THROWING);
    const std::string& caption = product;
    ASSERT_TRUE(next->WaitForWindow([&](const std::string& t) { return t == caption; }, 60000))
        << testing::PrintToString(next->WindowTitles()) << next->Errors();
    ASSERT_TRUE(next->CloseWindow(caption));
    EXPECT_TRUE(rtest::PumpUntil([&] {
        const std::vector<std::string> titles = next->WindowTitles();
        return std::find(titles.begin(), titles.end(), caption) == titles.end();
    }));
    const std::string settings = rtest::ReadFile(SettingsFile("ThrowingResonara"));
    EXPECT_EQ(settings.find("<copy"), std::string::npos) << "told once: " << settings;
}

// SIGTERM (a logout, a shutdown, "kill"), SIGHUP (the terminal closed) and SIGINT (Ctrl-C)
// used to end the program at once, with the unsaved document and the run's settings. Each
// now ends it as a fault does, from its event loop, also while a question waits for an
// answer: every unsaved document is kept as a recovery copy, the windows close and the
// settings are written, and then the program ends by the signal, as whoever sent it
// expects.
TEST_F(StartupTest, ASignalToEndKeepsTheUnsavedDocumentsAndWritesTheSettings)
{
    struct Case {
        int signal;
        const char* why;
        // What shows when the signal is sent: the main window, or a question.
        bool question;
    } const cases[] = {
        { SIGTERM, "it was asked to end (SIGTERM)", true },
        { SIGHUP, "its terminal was closed (SIGHUP)", false },
        { SIGINT, "it was interrupted (SIGINT)", false },
    };
    // All at once, each in a home of its own, where no instance meets another.
    struct Run {
        std::string home;
        std::string document;
        std::unique_ptr<ProgramProcess> program;
    };
    std::vector<Run> runs;
    for (const Case& c : cases) {
        Run run;
        run.home = rtest::MakeTempDir("home");
        const std::string folder = run.home + "/start";
        std::filesystem::create_directories(folder);
        run.document = folder + "/older.abcd";
        ASSERT_TRUE(rtest::WriteFile(run.document, kOlder));
        // Closing the modified document asks whether to save it.
        std::vector<std::string> args { run.document };
        if (c.question)
            args = { "--dde", "[CloseAll()]", run.document };
        run.program = std::make_unique<ProgramProcess>(RESONARA_PROGRAM, args, folder, PrivateHome(run.home));
        runs.push_back(std::move(run));
    }
    const std::string product = wxQZ::Manager<wxQZ::AppInfo>::Get().getName().utf8_string();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].why + std::string(cases[i].question ? " at a question" : ""));
        ProgramProcess& program = *runs[i].program;
        const std::string shown = cases[i].question ? "Closing ..." : Title(runs[i].document + " [*]");
        ASSERT_TRUE(program.WaitForWindow(TitleIs(shown), 60000))
            << testing::PrintToString(program.WindowTitles()) << program.Errors();
        ASSERT_EQ(::kill(program.Pid(), cases[i].signal), 0);
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(cases[i].why + std::string(cases[i].question ? " at a question" : ""));
        const Run& run = runs[i];
        EXPECT_EQ(run.program->WaitForExit(60000), -1) << run.program->Errors();
        EXPECT_EQ(run.program->Signal(), cases[i].signal) << run.program->Errors();
        const std::string errors = run.program->Errors();
        const std::string copy = run.home + "/start/older.recovered.abcd";
        EXPECT_NE(errors.find(product + " ends: " + cases[i].why + ".\n'" + run.document + "' is kept as '" + copy + "'"),
            std::string::npos)
            << errors;
        EXPECT_EQ(SanitizerReport(errors), "") << errors;
        EXPECT_EQ(rtest::ReadFile(run.document), kOlder) << "the user's file as it was";
        const std::string kept = rtest::ReadFile(copy);
        EXPECT_NE(kept.find("<ABCDFile version=\"2.0\""), std::string::npos) << kept;
        EXPECT_NE(kept.find("L_s=\"12.5\""), std::string::npos) << kept;
        const std::string settings = rtest::ReadFile(SettingsFile("Resonara", run.home));
        EXPECT_NE(settings.find("<copy"), std::string::npos) << "for the next start to name: " << settings;
        EXPECT_TRUE(KeptWindowLayout("Resonara", run.home)) << settings;
    }
}

using CommandLineTest = rtest::WxTest;

// A file name is bytes, and one that is no UTF-8 text (from an older system that wrote
// Latin-1) cannot name one of the program's documents, which are all named in UTF-8. The
// toolkit dropped such an argument with a line on standard error only: the start takes
// it out, goes on with the others, and says in the log what it did not open, naming it
// as a listing of its folder does.
TEST_F(CommandLineTest, AnArgumentThatIsNoUtf8IsLeftOutAndNamedInTheLog)
{
    std::string program = "Resonara", latin1 = "R\xE9sonateur 1.abcd", plain = "a.abcd",
                utf8 = "R\xC3\xA9sonateur 2.abcd", option = "--ddeonly";
    char* argv[] = { program.data(), latin1.data(), plain.data(), utf8.data(), option.data(), nullptr };

    ASSERT_EQ(wxABCDApp::TakeOutUnreadableArguments(5, argv), 4);
    EXPECT_EQ(std::vector<std::string>(argv, argv + 4), (std::vector<std::string> { program, plain, utf8, option }));
    EXPECT_EQ(argv[4], nullptr);
    const filetest::ApplicationLog log;
    wxABCDApp::TellOfUnreadableArguments();
    const std::string product = wxQZ::Manager<wxQZ::AppInfo>::Get().getName().utf8_string();
    EXPECT_EQ(log.lines,
        std::vector<std::string> { "ERROR 'R\\351sonateur 1.abcd' on the command line was not opened: its name is "
                                   "no UTF-8 text, in which "
            + product + " names every file; renamed, the file opens" });
}
