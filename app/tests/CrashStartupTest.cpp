#include "wxABCDApp.h"
#include "rtest/WxTest.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/filedlg.h>
#include <wxQZ/Debug/CrashHandler.h>

namespace {

const std::string kSeparator(56, '-');

std::string BlockValue(const std::string& key)
{
    std::string block = rtest::ReadFile(RESONARA_VERSION_BLOCK);
    std::smatch match;
    std::regex pattern("(^|\n)" + key + "=\"([^\"]*)\"");
    return std::regex_search(block, match, pattern) ? match[2].str() : std::string();
}

wxArrayString Args(std::initializer_list<std::string> args)
{
    wxArrayString result;
    result.push_back("Resonara");
    for (const std::string& a : args)
        result.push_back(wxString::FromUTF8(a));
    return result;
}

// ---- The program itself, started in a folder of its own. ----

// The argument list of a running process.
std::vector<std::string> CommandLine(pid_t pid)
{
    const std::string text = rtest::ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> args;
    std::istringstream in(text);
    for (std::string arg; std::getline(in, arg, '\0');)
        args.push_back(arg);
    return args;
}

// True once the process catches all of the given signals.
bool Catches(pid_t pid, std::initializer_list<int> signals)
{
    std::istringstream status(rtest::ReadFile("/proc/" + std::to_string(pid) + "/status"));
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
            for (int s : signals)
                if (!(caught >> (s - 1) & 1))
                    return false;
            return true;
        }
    return false;
}

// Our own children that show a crash report: orphans of our children come to us.
std::vector<pid_t> ReportViewers()
{
    std::vector<pid_t> viewers;
    const std::string parent = "PPid:\t" + std::to_string(getpid()) + "\n";
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const pid_t pid = std::stoi(name);
        const std::vector<std::string> args = CommandLine(pid);
        if (args.size() > 1 && args[1] == wxQZ::CrashHandler::ShowReportOption
            && rtest::ReadFile(entry.path().string() + "/status").find(parent) != std::string::npos)
            viewers.push_back(pid);
    }
    return viewers;
}

// Whether a window of the display has a title that begins with this one (the main
// window's title goes on with its active document).
bool WindowTitled(Display* display, Window window, const std::string& title)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool same = std::string(name).rfind(title, 0) == 0;
        XFree(name);
        if (same)
            return true;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i)
        found = WindowTitled(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

// Stops the program where it waits for events inside the system: a fault sent then finds
// it outside its memory management, where a report is cut short (the stack walk
// allocates). Only being asleep is not enough: the program wakes for its timers. A
// sanitized program on a busy machine may take a minute to settle after its window shows.
bool StopWhileWaiting(pid_t pid)
{
    for (int attempt = 0; attempt < 3000; ++attempt) {
        int status = 0;
        if (kill(pid, SIGSTOP) != 0 || waitpid(pid, &status, WUNTRACED) != pid || !WIFSTOPPED(status))
            return false;
        std::istringstream call(rtest::ReadFile("/proc/" + std::to_string(pid) + "/syscall"));
        long number = -1;
        call >> number;
        if (number == SYS_poll || number == SYS_ppoll)
            return true;
        kill(pid, SIGCONT);
        usleep(20000);
    }
    return false;
}

template<typename Condition>
bool WaitFor(Condition condition)
{
    for (int i = 0; i < 600; ++i) {
        if (condition())
            return true;
        usleep(50000);
    }
    return false;
}

// Ends what is still running of a test's processes.
struct Processes {
    ~Processes()
    {
        for (pid_t pid : pids)
            if (pid > 0 && kill(pid, SIGKILL) == 0)
                waitpid(pid, nullptr, 0);
    }
    std::vector<pid_t> pids;
};

} // namespace

using CrashReportViewerTest = rtest::WxTest;

// The start that a crash makes: the report at the given place of the report file is
// shown and can be saved, and nothing else of the program starts.
TEST_F(CrashReportViewerTest, ShowsTheReportAndSavesACopy)
{
    const std::string folder = rtest::MakeTempDir("viewer");
    const std::string reportFile = folder + "/Resonara.RPT";
    const std::string older = kSeparator + "\nUNHANDLED EXCEPTION ON 2026-01-01 10:00:00\n";
    const std::string report
        = kSeparator + "\nUNHANDLED EXCEPTION ON 2026-02-03 04:05:06\nAPP:     /opt/Resonara\n";
    ASSERT_TRUE(rtest::WriteFile(reportFile, older + "\n" + report + "\n"));
    const std::string copy = folder + "/copy.RPT";
    auto& script = rtest::DialogScript::Get();
    script.Push(wxID_YES);
    script.Push([&copy](wxDialog& d) { return rtest::ChooseFile(dynamic_cast<wxFileDialog&>(d), copy); });

    EXPECT_TRUE(wxABCDApp::ShowCrashReport(Args({ wxQZ::CrashHandler::ShowReportOption, reportFile,
        std::to_string(older.size() + 1), std::to_string(report.size() + 1) })));

    const std::string product = BlockValue("ProductName");
    ASSERT_EQ(script.SeenDialogs().size(), 2u);
    EXPECT_EQ(script.SeenDialogs()[0].title, "Unhandled exception in " + product);
    const std::string& message = script.SeenDialogs()[0].message;
    EXPECT_EQ(message.rfind("Sorry, " + product + " terminated in an unusual way!\n\n", 0), 0u) << message;
    EXPECT_NE(
        message.find("\nREPORT was written to: file://" + reportFile + "\n\nDo you want to save the report?"),
        std::string::npos)
        << message;
    EXPECT_EQ(rtest::ReadFile(copy), report + "\n");
}

// The numbers of the command line are kept within the report file: a length of -1 or
// one far beyond the file shows the report to the file's end.
TEST_F(CrashReportViewerTest, ALengthBeyondTheFileShowsTheReportToItsEnd)
{
    const std::string folder = rtest::MakeTempDir("viewer");
    const std::string reportFile = folder + "/Resonara.RPT";
    const std::string older = kSeparator + "\nUNHANDLED EXCEPTION ON 2026-01-01 10:00:00\n";
    const std::string report = kSeparator + "\nUNHANDLED EXCEPTION ON 2026-02-03 04:05:06\n";
    ASSERT_TRUE(rtest::WriteFile(reportFile, older + "\n" + report + "\n"));
    for (const char* length : { "-1", "18446744073709551615", "4611686018427387904" }) {
        SCOPED_TRACE(length);
        const std::string copy = folder + "/copy.RPT";
        auto& script = rtest::DialogScript::Get();
        script.Push(wxID_YES);
        script.Push([&copy](wxDialog& d) { return rtest::ChooseFile(dynamic_cast<wxFileDialog&>(d), copy); });

        EXPECT_TRUE(wxABCDApp::ShowCrashReport(Args({ wxQZ::CrashHandler::ShowReportOption, reportFile,
            std::to_string(older.size() + 1), length })));

        EXPECT_EQ(rtest::ReadFile(copy), report + "\n");
        std::filesystem::remove(copy);
    }
}

TEST_F(CrashReportViewerTest, AnOrdinaryStartShowsNoReport)
{
    const std::string option = wxQZ::CrashHandler::ShowReportOption;
    for (const wxArrayString& args :
        { Args({}), Args({ "set-up.abcd" }), Args({ option, "Resonara.RPT", "0" }) })
        EXPECT_FALSE(wxABCDApp::ShowCrashReport(args)) << args.size();
    EXPECT_TRUE(rtest::DialogScript::Get().SeenDialogs().empty());
}

// The program installs its crash handler at start: a fault leaves a report beside the
// program and a second start of the program that tells the user.
TEST(CrashStartup, AFaultLeavesAReportAndTellsTheUser)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "needs an X display";
    const std::string folder = rtest::MakeTempDir("crash");
    const std::string program = folder + "/Resonara";
    std::filesystem::copy_file(RESONARA_PROGRAM, program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    // The viewer outlives the crashed program; as its new parent we can see and end it.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);

    Processes processes;
    const pid_t pid = fork();
    if (pid == 0) {
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    processes.pids.push_back(pid);
    ASSERT_TRUE(WaitFor([pid] {
        return Catches(pid, { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP });
    })) << "the program never installed its crash handler";
    // The fault comes once the program's window is up and it waits for the user.
    const std::string title = wxABCDApp::MainTitle().utf8_string();
    ASSERT_TRUE(
        WaitFor([display, &title] { return WindowTitled(display, DefaultRootWindow(display), title); }));
    ASSERT_TRUE(StopWhileWaiting(pid));
    // To the main thread, the one that waited.
    ASSERT_EQ(syscall(SYS_tgkill, pid, pid, SIGSEGV), 0);
    ASSERT_EQ(kill(pid, SIGCONT), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    processes.pids.clear();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;

    const std::string reportFile = folder + "/Resonara.RPT";
    const std::string report = rtest::ReadFile(reportFile);
    EXPECT_TRUE(std::regex_search(report,
        std::regex("^-{56}\nUNHANDLED EXCEPTION ON \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\n"
                   "APP:     "
            + program + "\nVERSION: " + BlockValue("FileVersion") + "\n\nEXCEPTION:\n")))
        << report;
    EXPECT_NE(report.find("\nCODE:       3758096385\nMESSAGE:    signal 11 sent by process "
                  + std::to_string(getpid()) + "\n"),
        std::string::npos)
        << report;
    EXPECT_NE(report.find("\n\n\nSTACK:\n"), std::string::npos) << report;
    EXPECT_NE(report.find("]: libwxQZ.so v"), std::string::npos) << report;

    std::vector<pid_t> viewers;
    ASSERT_TRUE(WaitFor([&viewers] { return !(viewers = ReportViewers()).empty(); }));
    processes.pids = viewers;
    ASSERT_EQ(viewers.size(), 1u);
    EXPECT_EQ(CommandLine(viewers[0]),
        (std::vector<std::string> {
            program, wxQZ::CrashHandler::ShowReportOption, reportFile, "0", std::to_string(report.size()) }));
    const std::string caption = "Unhandled exception in " + BlockValue("ProductName");
    EXPECT_TRUE(WaitFor([display, &caption] {
        return WindowTitled(display, DefaultRootWindow(display), caption);
    })) << "no window \""
        << caption << "\"";
    XCloseDisplay(display);
}
