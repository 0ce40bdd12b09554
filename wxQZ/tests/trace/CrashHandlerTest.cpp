/*
 * Checks the crash handler from two sides. The CrashFormat tests call its formatting functions in
 * this process and compare the text they return. The CrashReport tests, but for the one that shows
 * part of a written file, start a copy of the crash probe in a folder of its own, let it end in
 * the way its arguments ask for, and then read the report it left. The probe's wait status is
 * collected before its report is read, so that the report is complete; a viewer started by the
 * handler lives on after the crash, so its output is polled for.
 */
#include "wxQZ/Debug/CrashHandler.h"

#include "PromptRecorder.h"
#include "rtest/ByCompiler.h"
#include "rtest/TestHome.h"
#include "wxQZ/FileVersionInfo.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

// Lives in libwxQZ_test_tool.so. Calling it keeps that library among this program's dependencies,
// and its address is one that is known to lie in that module.
extern "C" int wxQZTestToolModule();

using wxQZ::CrashHandler;
using Record = CrashHandler::ExceptionRecord;
using Context = CrashHandler::Context;

namespace {

// The line that opens each report. Reports() splits the file on it, and one regular expression
// below spells it out as -{56}.
const std::string kSeparator(56, '-');

// What the parameters mean depends on the code: for 0xC0000005 the kind of access and the address,
// for 0xE0000001 the signal number and the sender's process id. The count is 3 even when they are
// left at 0.
Record MakeRecord(
    std::uint32_t code, std::uint64_t operation = 0, std::uint64_t address = 0, std::uint64_t state = 0)
{
    Record r;
    r.code = code;
    r.parameterCount = 3;
    r.parameters[0] = operation;
    r.parameters[1] = address;
    r.parameters[2] = state;
    return r;
}

// Runs a copy of the crash probe in a folder of its own; returns the wait status.
struct Probe {
    Probe()
        : folder(rtest::MakeTempDir("probe"))
        , program(folder + "/probe")
    {
        // The report, viewer.txt and ready are all written beside the program, so a copy for each
        // Probe keeps the files of one test away from another's.
        std::filesystem::copy_file(WXQZ_CRASH_PROBE, program);
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }

    // Starts the probe and returns at once with its process id.
    pid_t start(std::vector<std::string> args) const
    {
        pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> argv { const_cast<char*>(program.c_str()) };
            // args is this function's own copy, so its strings may be handed out as writable
            // pointers and stay in place until execv replaces the process.
            for (auto& a : args)
                argv.push_back(&a[0]);
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            // Reached only if execv fails. _exit skips the exit handlers and buffered output that
            // the child inherited from the test program. The status then reads as an ordinary
            // exit, which DiedBy() turns down.
            _exit(127);
        }
        return pid;
    }

    int run(std::vector<std::string> args) const
    {
        int status = 0;
        // Blocks until the probe has ended. The status stays in its raw form, to be taken apart
        // with the W... macros.
        waitpid(start(std::move(args)), &status, 0);
        return status;
    }

    // Holds the reports of every run of this probe so far, since a later crash appends to the same
    // file.
    std::string report() const { return rtest::ReadFile(folder + "/probe.RPT"); }

    // What the viewer, which outlives the probe, was asked to show: waits up to ten
    // seconds for it.
    std::string viewerSaw() const
    {
        std::string seen;
        // 400 reads, 25 ms apart. The first content that is not empty ends the loop; if none
        // comes, the empty result makes the callers' searches fail.
        for (int i = 0; i < 400 && (seen = rtest::ReadFile(folder + "/viewer.txt")).empty(); ++i)
            usleep(25000);
        return seen;
    }

    std::string folder;
    std::string program;
};

// Cuts the text into reports, each beginning with its separator. Text before the first separator
// is dropped, and text without one gives an empty list.
std::vector<std::string> Reports(const std::string& text)
{
    std::vector<std::string> reports;
    std::size_t at = 0;
    while ((at = text.find(kSeparator + "\n", at)) != std::string::npos) {
        // The newline in front makes sure that only dashes at the start of a line count. If that
        // newline is at 200, the first report is characters 0 to 200 and the next search begins at
        // 201, on the dashes themselves.
        std::size_t next = text.find("\n" + kSeparator + "\n", at + 1);
        reports.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next + 1 - at));
        // After the last report, the search starts at the end of the text, finds nothing and ends
        // the loop.
        at = next == std::string::npos ? text.size() : next + 1;
    }
    return reports;
}

bool DiedBy(int status, int signal)
{
    // WTERMSIG has a meaning only when WIFSIGNALED holds, so that is asked first. A program that
    // exits with code 11 has not died by signal 11.
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

// Register lines that show the program counter, stack and frame pointer and zeros for
// every other register.
std::regex KnownPositionOnly()
{
    const std::string zero = "=0{16}";
    // The lookahead (?!0{16}) demands that RIP and RSP differ from zero, while RBP may hold any
    // value. Flags and segment registers have to be zero; the flag names after EFL are left open.
    return std::regex("REGISTERS:\n RAX" + zero + " RBX" + zero + " RCX" + zero + " RDX" + zero + " RSI"
        + zero + " RDI" + zero + "\n R8" + zero + " R9" + zero + " R10" + zero + " R11" + zero + " R12" + zero
        + " R13" + zero + " R14" + zero + " R15" + zero
        + "\n RIP=(?!0{16})[0-9A-F]{16} RSP=(?!0{16})[0-9A-F]{16} RBP=[0-9A-F]{16}\n EFL=00000000 [^\n]*\n"
          " CS=00000000 SS=00000000 DS=00000000 ES=00000000 FS=00000000 GS=00000000\n");
}

} // namespace

// A width of 0 means all 16 digits. A smaller width keeps the lowest digits, so 0xABC at width 2
// loses its A.
TEST(CrashFormat, HexNumbers)
{
    EXPECT_EQ(CrashHandler::FormatHexNumber(0x10, 0), "0000000000000010");
    EXPECT_EQ(CrashHandler::FormatHexNumber(0xdeadbeefULL, 8), "DEADBEEF");
    EXPECT_EQ(CrashHandler::FormatHexNumber(0xABC, 2), "BC");
    EXPECT_EQ(CrashHandler::FormatHexNumber(0xFFFFFFFF00000001ULL, 0), "FFFFFFFF00000001");
}

TEST(CrashFormat, ExceptionMessages)
{
    // The text of a record is appended to the message; the same code without text appears among
    // the cases too and ends after "exception".
    Record thrown = MakeRecord(0xE06D7363);
    thrown.text = "std::runtime_error: no file";
    struct Case {
        Record record;
        const char* message;
    };
    // The first parameter picks the wording of an access violation: 0 is reading, 1 writing, 8
    // executing, and a value without a wording, such as 3, is printed as a number. With 0xC0000006
    // the third parameter follows as the page state.
    const Case cases[] = {
        { MakeRecord(0x80000002), "data type misaligned" },
        { MakeRecord(0x80000003), "break point encountered" },
        { MakeRecord(0x80000004), "trace trap or single instruction" },
        { MakeRecord(0xC0000005, 0, 0), "access violation on reading from address 0000000000000000" },
        { MakeRecord(0xC0000005, 1, 0x10), "access violation on writing to address 0000000000000010" },
        { MakeRecord(0xC0000005, 8, 0x4000),
            "access violation on executing protected address 0000000000004000" },
        { MakeRecord(0xC0000005, 3, 0x10),
            "access violation on unknown reason (00000003) at address 0000000000000010" },
        { MakeRecord(0xC0000006, 0, 0x20, 0x7),
            "access violation on reading from address 0000000000000020 on page of state 00000007" },
        { MakeRecord(0xC000001D), "invalid instruction" },
        { MakeRecord(0xC0000025), "unable to continue after exception" },
        { MakeRecord(0xC0000026), "exception invalid disposition" },
        { MakeRecord(0xC000008C), "array bounds exceeded" },
        { MakeRecord(0xC000008D), "denormal floating point value" },
        { MakeRecord(0xC000008E), "floating point division by zero" },
        { MakeRecord(0xC000008F), "inexact result from floating point operation" },
        { MakeRecord(0xC0000090), "unknown exception from floating point operation" },
        { MakeRecord(0xC0000091), "floating point overflow" },
        { MakeRecord(0xC0000092), "stack overflow due to floating point operation" },
        { MakeRecord(0xC0000093), "floating point underflow" },
        { MakeRecord(0xC0000094), "integer division by zero" },
        { MakeRecord(0xC0000095), "integer overflow" },
        { MakeRecord(0xC0000096), "unallowed instruction" },
        { MakeRecord(0xC00000FD), "thread stack overflow" },
        { MakeRecord(0), "unknown exception" },
        { MakeRecord(0x40000015), "abnormal program termination (abort)" },
        { MakeRecord(0xE06D7363), "uncaught C++ exception" },
        { thrown, "uncaught C++ exception std::runtime_error: no file" },
        { MakeRecord(0xE0000001, 11, 4242), "signal 11 sent by process 4242" },
    };
    // The code is streamed in hexadecimal, so that a failure names its case in the form used in
    // the table.
    for (const Case& c : cases)
        EXPECT_EQ(CrashHandler::FormatExceptionCode(c.record), c.message) << std::hex << c.record.code;
}

TEST(CrashFormat, ExceptionLinesNameTheModuleOfTheAddress)
{
    ASSERT_EQ(wxQZTestToolModule(), 1);
    Record record = MakeRecord(0xC0000094);
    // An address inside the library makes it the expected module, not the test program. The code
    // is printed in decimal: 0xC0000094 is 3221225620.
    record.address = reinterpret_cast<std::uintptr_t>(&wxQZTestToolModule);
    EXPECT_EQ(CrashHandler::FormatExceptionInformation(record),
        "ADDRESS:    " + CrashHandler::FormatHexNumber(record.address, 0)
            + "\nMODULE:     " RESONARA_LIB_DIR
              "/libwxQZ_test_tool.so\nCODE:       3221225620\nMESSAGE:    integer division by zero\n");
    // Address 0 belongs to no module. The MODULE label is still written, with nothing after it, so
    // the lines of a report keep their places.
    EXPECT_EQ(CrashHandler::FormatExceptionInformation(Record()),
        "ADDRESS:    0000000000000000\nMODULE:     \nCODE:       0\nMESSAGE:    unknown exception\n");
}

TEST(CrashFormat, RegisterLinesFollowTheContextFlags)
{
    Context c;
    c.flags = Context::Family;
    // 0x246 has the parity, zero and interrupt bits set (2, 6 and 9), hence PE, ZR and EI. The
    // other flags appear under their names for a cleared bit, except VIP and VIF, whose places
    // stay blank.
    c.eflags = 0x246;
    c.rip = 0x401000;
    c.cs = 0x33;
    std::string text = CrashHandler::FormatContextRegisters(c);
    EXPECT_NE(
        text.find("\n EFL=00000246 [ IOPL=00000000         NV UP EI PL ZR NA PE NC ]\n"), std::string::npos)
        << text;
    EXPECT_NE(
        text.find(" RIP=0000000000401000 RSP=0000000000000000 RBP=0000000000000000\n"), std::string::npos);
    EXPECT_NE(text.find(" CS=00000033 SS=00000000"), std::string::npos);
    // rfind with position 0 can match only at the very start, which makes this a test of how the
    // text begins. The reports below are tested the same way.
    EXPECT_EQ(text.rfind(" RAX=", 0), 0u);
    // Two lines of general registers, then one each for the position, the flags and the segments.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 5);

    c.eflags = 0x180ED5; // VIP VIF OF DF SF AF PF CF set, IOPL 0, IF ZF clear... and IOPL bits
    // Fills the two bits of the privilege level, turning 0x180ED5 into 0x183ED5 and IOPL into 3.
    // The low part 0xED5 sets overflow, direction, interrupt, sign, zero, auxiliary carry, parity
    // and carry, which gives the eight names from OV to CY.
    c.eflags |= 0x3000;
    text = CrashHandler::FormatContextRegisters(c);
    EXPECT_NE(text.find(" EFL=00183ED5 [ IOPL=00000003 VIP VIF OV DN EI NG ZR AC PE CY ]"), std::string::npos)
        << text;

    // Without flags no group of registers counts as filled in, so nothing is printed, not even an
    // empty line.
    c.flags = 0;
    EXPECT_EQ(CrashHandler::FormatContextRegisters(c), "");
    // Family alone brought out all five lines above. What remains of Control without the Family
    // bits brings out two.
    c.flags = Context::Control & ~Context::Family;
    text = CrashHandler::FormatContextRegisters(c);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
}

TEST(CrashFormat, VersionTextAndReportPath)
{
    // The second version leads and the first follows in parentheses, but only when both are given
    // and differ. Otherwise the one there is stands alone.
    EXPECT_EQ(CrashHandler::FormatVersion("1.5.0.12", "1.5"), "1.5 (1.5.0.12)");
    EXPECT_EQ(CrashHandler::FormatVersion("1.5", "1.5"), "1.5");
    EXPECT_EQ(CrashHandler::FormatVersion("1.5", ""), "1.5");
    EXPECT_EQ(CrashHandler::FormatVersion("", "2.0"), "2.0");
    EXPECT_EQ(CrashHandler::FormatVersion("", ""), "");
    EXPECT_EQ(CrashHandler::ReportPath("/opt/app/prog.bin"), "/opt/app/prog.RPT");
    // The dot in the folder name a.b must not be taken for the start of an extension.
    EXPECT_EQ(CrashHandler::ReportPath("/opt/a.b/prog"), "/opt/a.b/prog.RPT");
    EXPECT_EQ(CrashHandler::ReportPath("/opt/app/Resonara"), "/opt/app/Resonara.RPT");
}

TEST(CrashFormat, ModuleLines)
{
    ASSERT_EQ(wxQZTestToolModule(), 1);
    const std::string text = CrashHandler::GetModuleInformation();
    // The address changes with where the library is loaded, so only its form is checked, while
    // name, version and path have to match.
    std::regex line(
        "(^|\n)[0-9A-F]{16}\\[[1-9][0-9]*\\]: libwxQZ_test_tool\\.so v1\\.3\\.6\\.12 \\(" RESONARA_LIB_DIR
        "/libwxQZ_test_tool\\.so\\)\n");
    EXPECT_TRUE(std::regex_search(text, line)) << text;
    // A module without a version block, such as the C++ runtime, has no version part.
    std::regex runtime("\\]: libstdc\\+\\+\\.so\\.6 \\(");
    EXPECT_TRUE(std::regex_search(text, runtime)) << text;
}

// Kept out of line to have a frame of its own; if it were inlined, the first frame would carry the
// name of the test instead.
__attribute__((noinline)) std::string StackOfHere()
{
    ucontext_t context;
    // Records the registers at this point, which is why the first frame is expected to be this
    // very function.
    getcontext(&context);
    return CrashHandler::FormatCallStackBackTrace(Context::FromUcontext(context));
}

TEST(CrashFormat, FrameLinesNameModuleFunctionAndLine)
{
    const std::string text = StackOfHere();
    std::smatch first;
    // Groups 1 and 2 are module and function. Groups 4 and 5, source file and line, sit in an
    // optional part, because they cannot be read in every build.
    ASSERT_TRUE(std::regex_search(
        text, first, std::regex("^[0-9A-F]{16}\t([^\t\n]*)\t([^\t\n]*)(\t([^\t\n]*):([0-9]+))?\n")))
        << text;
    // The empty name is expected to give the running program's own file name, since StackOfHere()
    // is compiled into it.
    EXPECT_EQ(first[1].str(), wxQZ::FileVersionInfo::FileNameFromModuleName(""));
    EXPECT_NE(first[2].str().find("StackOfHere"), std::string::npos);
    if (rtest::SourceLinesReadable) {
        EXPECT_NE(first[4].str().find("CrashHandlerTest.cpp"), std::string::npos) << text;
    }
}

TEST(CrashReport, NullDereferenceWritesAReportAndDiesByItsSignal)
{
    Probe probe;
    // "sections" registers three sections, the second of which throws. The last check therefore
    // wants FIRST SECTION followed directly by SECOND SECTION.
    int status = probe.run({ "null", "sections" });
    EXPECT_TRUE(DiedBy(status, SIGSEGV)) << status;
    const std::string text = probe.report();
    ASSERT_EQ(text.rfind(kSeparator + "\nUNHANDLED EXCEPTION ON ", 0), 0u) << text;
    // Fixes the head of the report line by line, down to the first register. 3221225477 is
    // 0xC0000005, the access violation, and the faulting code lies in the probe itself.
    EXPECT_TRUE(std::regex_search(text,
        std::regex("^-{56}\nUNHANDLED EXCEPTION ON \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\n"
                   "APP:     "
            + probe.program
            + "\nVERSION: \\d+\\.\\d+\\.\\d+\n\n"
              "EXCEPTION:\nADDRESS:    [0-9A-F]{16}\nMODULE:     "
            + probe.program
            + "\nCODE:       3221225477\n"
              "MESSAGE:    access violation on reading from address 0000000000000000\n\n\n"
              "REGISTERS:\n RAX=")))
        << text;
    EXPECT_NE(text.find("\n\n\nSTACK:\n"), std::string::npos);
    // Where source lines cannot be read, the frame of main may end right after the function name.
    EXPECT_TRUE(std::regex_search(text,
        std::regex(rtest::SourceLinesReadable ? "\tmain\t[^\n]*CrashProbe\\.cpp:\\d+\n" : "\tmain(\t[^\n]*)?\n")))
        << text;
    EXPECT_NE(text.find("\n\n\nMODULES:\n"), std::string::npos);
    EXPECT_NE(text.find("]: libwxQZ.so v"), std::string::npos);
    // Sections of other code follow the modules, a failing one is left out.
    EXPECT_NE(text.find("\n\n\nFIRST SECTION\nSECOND SECTION\n\n"), std::string::npos) << text;
}

TEST(CrashReport, TwoCrashesAppendTwoReports)
{
    // Both runs use the same copy and so the same report file; the second must add to it without
    // replacing the first.
    Probe probe;
    EXPECT_TRUE(DiedBy(probe.run({ "divide" }), SIGFPE));
    EXPECT_TRUE(DiedBy(probe.run({ "abort" }), SIGABRT));
    const auto reports = Reports(probe.report());
    ASSERT_EQ(reports.size(), 2u) << probe.report();
    EXPECT_NE(reports[0].find("MESSAGE:    integer division by zero\n"), std::string::npos);
    EXPECT_NE(reports[0].find("CODE:       3221225620\n"), std::string::npos);
    // 1073741845 is 0x40000015, the code for an abort.
    EXPECT_NE(reports[1].find("CODE:       1073741845\nMESSAGE:    abnormal program termination (abort)\n"),
        std::string::npos)
        << reports[1];
}

TEST(CrashReport, StackOverflowAndUncaughtException)
{
    Probe probe;
    // An exhausted stack arrives as SIGSEGV like other bad accesses, so the message has to tell
    // them apart. A handler can run here only on a stack of its own.
    EXPECT_TRUE(DiedBy(probe.run({ "overflow" }), SIGSEGV));
    // An exception nobody catches ends in std::terminate, which aborts the program, hence SIGABRT.
    EXPECT_TRUE(DiedBy(probe.run({ "throw" }), SIGABRT));
    const auto reports = Reports(probe.report());
    ASSERT_EQ(reports.size(), 2u) << probe.report();
    EXPECT_NE(reports[0].find("MESSAGE:    thread stack overflow\n"), std::string::npos) << reports[0];
    // 3765269347 is 0xE06D7363. The message must carry both the type of the exception and its
    // what() text.
    EXPECT_NE(reports[1].find("CODE:       3765269347\n"
                              "MESSAGE:    uncaught C++ exception std::runtime_error: nobody catches this\n"),
        std::string::npos)
        << reports[1];
    // Where the exception ended the program is known, the other registers are not.
    EXPECT_TRUE(std::regex_search(reports[1], KnownPositionOnly())) << reports[1];
}

// A report of a position reached by a call, not by a fault, shows the registers it can
// know and zeros for the others.
TEST(CrashReport, TriggerReportsTheRegistersItKnowsAndZerosForTheOthers)
{
    Probe probe;
    const int status = probe.run({ "trigger" });
    // Trigger returns to its caller after writing, so the probe reaches its own return and no
    // signal is involved.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const auto reports = Reports(probe.report());
    ASSERT_EQ(reports.size(), 1u) << probe.report();
    // No exception lies behind this report, which leaves code 0 and the message that goes with it.
    EXPECT_NE(reports[0].find("\nCODE:       0\nMESSAGE:    unknown exception\n"), std::string::npos)
        << reports[0];
    EXPECT_TRUE(std::regex_search(reports[0], KnownPositionOnly())) << reports[0];
}

TEST(CrashReport, ASignalSentByAProcessIsNamedAsSuch)
{
    Probe probe;
    const pid_t pid = probe.start({ "wait" });
    bool ready = false;
    // The probe creates this file after installing the handler. A signal sent earlier could kill
    // it before there is anything to write a report.
    for (int i = 0; i < 400 && !(ready = std::filesystem::exists(probe.folder + "/ready")); ++i)
        usleep(25000);
    ASSERT_TRUE(ready) << "the probe never got ready";
    ASSERT_EQ(kill(pid, SIGSEGV), 0);
    int status = 0;
    // start() does not wait, so the test collects the process itself.
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(DiedBy(status, SIGSEGV)) << status;
    // 3758096385 is 0xE0000001, the code for a signal from a process. The sender is this test
    // program, hence its own process id.
    EXPECT_NE(probe.report().find("\nCODE:       3758096385\nMESSAGE:    signal 11 sent by process "
                  + std::to_string(getpid()) + "\n"),
        std::string::npos)
        << probe.report();
}

// A fault inside the memory allocator leaves it broken: the handler allocates nothing
// until the module list is written, and tells the user even when a section of other
// code cannot be written after it.
// Once the program is up: a report that still had to read the modules would need the
// broken allocator itself.
TEST(CrashReport, AFaultInsideTheAllocatorStillReportsAndTellsTheUser)
{
    Probe probe;
    int status = probe.run({ "malloc", "up" });
    // The probe exits with 3 when it was built without its own allocator and so has none to break.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "the sanitizers' allocator cannot be replaced";
    // Not SIGABRT, though an allocation after the fault would abort the probe: the program has to
    // die by the fault that is being reported.
    EXPECT_TRUE(DiedBy(status, SIGSEGV)) << status;
    std::string text = probe.report();
    // The probe's malloc is kept out of line, so the faulting frame bears its name and its source
    // line.
    EXPECT_TRUE(
        std::regex_search(text, std::regex("\t" + probe.program + "\tmalloc\t[^\n]*CrashProbe\\.cpp:\\d+\n")))
        << text;
    EXPECT_NE(text.find("\n\n\nMODULES:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("]: libwxQZ.so v"), std::string::npos) << text;

    // A second copy, so that its report and viewer.txt hold nothing of the first run.
    Probe sections;
    status = sections.run({ "malloc", "sections", "viewer", "up" });
    EXPECT_TRUE(DiedBy(status, SIGSEGV)) << status;
    text = sections.report();
    EXPECT_NE(text.find("]: libwxQZ.so v"), std::string::npos) << text;
    const std::string seen = sections.viewerSaw();
    EXPECT_NE(
        seen.find("\nREPORT was written to: file://" + sections.folder + "/probe.RPT\n"), std::string::npos)
        << seen;
}

// A program that faults inside the allocator before it is up: the report keeps what
// needs no memory (the exception and the registers) and the user is told of it.
TEST(CrashReport, AFaultInsideTheAllocatorBeforeTheProgramIsUpKeepsWhatWasWritten)
{
    Probe probe;
    // Without "up" the modules have not been read when the fault comes, so neither a stack nor a
    // module list is asked for here.
    const int status = probe.run({ "malloc", "viewer" });
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        GTEST_SKIP() << "the sanitizers' allocator cannot be replaced";
    EXPECT_TRUE(DiedBy(status, SIGSEGV)) << status;
    const std::string text = probe.report();
    // The probe's allocator stores to address 0, hence writing, where the "null" mode reads.
    EXPECT_NE(text.find("MESSAGE:    access violation on writing to address 0000000000000000\n"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\n\n\nREGISTERS:\n RAX="), std::string::npos) << text;
    const std::string seen = probe.viewerSaw();
    EXPECT_NE(seen.find("\nREPORT was written to: file://" + probe.folder + "/probe.RPT\n"), std::string::npos)
        << seen;
}

// The fault of a section repeats the fault being reported.
TEST(CrashReport, AFaultInASectionOfOtherCodeStillTellsTheUser)
{
    Probe probe;
    // The added section reads address 0 while the handler is at work, which raises a second
    // SIGSEGV inside it. The module list, written before the sections, must survive that.
    EXPECT_TRUE(DiedBy(probe.run({ "null", "faulty", "viewer" }), SIGSEGV));
    const std::string text = probe.report();
    EXPECT_NE(text.find("]: libwxQZ.so v"), std::string::npos) << text;
    const std::string seen = probe.viewerSaw();
    EXPECT_NE(seen.find("\nREPORT was written to: file://" + probe.folder + "/probe.RPT\n"), std::string::npos)
        << seen;
}

TEST(CrashReport, TheReportFileIsItsUsersAloneAndNoLinkIsFollowed)
{
    Probe probe;
    EXPECT_TRUE(DiedBy(probe.run({ "null" }), SIGSEGV));
    // The word struct is needed, because stat is also the name of the function called next.
    struct stat info { };
    ASSERT_EQ(stat((probe.folder + "/probe.RPT").c_str(), &info), 0);
    // The mask leaves the permission bits: reading and writing for the owner, nothing for the
    // group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A link in the report's place, to a file of someone else's choosing.
    Probe linked;
    const std::string elsewhere = linked.folder + "/elsewhere.txt";
    ASSERT_TRUE(rtest::WriteFile(elsewhere, "mine"));
    ASSERT_EQ(symlink(elsewhere.c_str(), (linked.folder + "/probe.RPT").c_str()), 0);
    EXPECT_TRUE(DiedBy(linked.run({ "null" }), SIGSEGV));
    // Unchanged content shows that nothing was written through the link. The report must turn up
    // in the user's configuration folder instead.
    EXPECT_EQ(rtest::ReadFile(elsewhere), "mine");
    // XDG_CONFIG_HOME has to be set here, as std::string cannot be made from the null pointer
    // getenv returns for a missing variable.
    const std::string fallback = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Resonara/probe/probe.RPT";
    EXPECT_EQ(rtest::ReadFile(fallback).rfind(kSeparator + "\n", 0), 0u) << fallback;
    // This path lies outside the probe's folder and another test below reads it too; a report left
    // behind could make that test pass wrongly.
    std::filesystem::remove(fallback);
}

TEST(CrashReport, ShownReportStaysWithinTheFile)
{
    const std::string file = rtest::MakeTempDir("shown") + "/probe.RPT";
    const std::string report = kSeparator + "\nUNHANDLED EXCEPTION ON 2026-02-03 04:05:06\n";
    ASSERT_TRUE(rtest::WriteFile(file, report + "\n"));
    struct Case {
        std::uint64_t offset, length;
        bool shown;
    };
    // Lengths beyond the end are cut to what the file holds. Offset 5 plus UINT64_MAX wraps around
    // to 4, so an end found by plain addition would lie before the start. The last offset,
    // report.size() + 1, is exactly the length of the file and leaves nothing to show.
    const Case cases[] = {
        { 0, UINT64_MAX, true }, // "-1" on the command line
        { 0, std::uint64_t(1) << 62, true },
        { 5, UINT64_MAX, true },
        { UINT64_MAX, 10, false },
        { report.size() + 1, 10, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.length));
        // Made anew for each case, so the count of prompts starts at zero.
        PromptRecorder user(wxNO);
        EXPECT_EQ(CrashHandler::ShowReportFromFile(file, c.offset, c.length), c.shown);
        // A refused offset must not bring up a prompt at all.
        EXPECT_EQ(user.Count(), c.shown ? 1u : 0u);
    }
}

TEST(CrashReport, UnwritableProgramFolderFallsBackToTheUserFolder)
{
    Probe probe;
    // A folder where the report file belongs keeps even a privileged user from writing it.
    std::filesystem::create_directory(probe.folder + "/probe.RPT");
    // The failed attempt to write beside the program must not change the signal the probe dies by.
    EXPECT_TRUE(DiedBy(probe.run({ "null" }), SIGSEGV));
    const std::string fallback = std::string(std::getenv("XDG_CONFIG_HOME")) + "/Resonara/probe/probe.RPT";
    const std::string text = rtest::ReadFile(fallback);
    EXPECT_EQ(text.rfind(kSeparator + "\n", 0), 0u) << fallback;
    // The test of the link reads the same path and must not find this report there.
    std::filesystem::remove(fallback);
}

TEST(CrashReport, NewProgramTellsTheUserWhereEachReportIs)
{
    Probe probe;
    EXPECT_TRUE(DiedBy(probe.run({ "divide", "viewer" }), SIGFPE));
    // Both crashes use one folder, so their viewers append to the same viewer.txt, in either
    // order.
    EXPECT_TRUE(DiedBy(probe.run({ "null", "viewer" }), SIGSEGV));
    // The viewers run on their own after the crashed program is gone.
    const std::string expectedPrompt
        = "Unhandled exception in Resonara\nSorry, Resonara terminated in an unusual way!\n\n"
          "Please help to improve the software by sending the error report to ";
    std::string seen;
    // Up to 200 reads, 50 ms apart, until the prompt occurs twice, once for each crash.
    for (int i = 0; i < 200; ++i) {
        seen = rtest::ReadFile(probe.folder + "/viewer.txt");
        std::size_t at = seen.find(expectedPrompt);
        if (at != std::string::npos && seen.find(expectedPrompt, at + 1) != std::string::npos)
            break;
        usleep(50000);
    }
    // Searched again because the loop may also have ended by running out of tries; the assertions
    // then print what had arrived.
    const std::size_t first = seen.find(expectedPrompt);
    ASSERT_NE(first, std::string::npos) << seen;
    const std::size_t second = seen.find(expectedPrompt, first + 1);
    ASSERT_NE(second, std::string::npos) << seen;
    EXPECT_NE(seen.find("\nREPORT was written to: file://" + probe.folder
                  + "/probe.RPT\n\nDo you want to save the report?\n"),
        std::string::npos)
        << seen;
}
