#pragma once

#include "wxQZ/Export.h"

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ucontext_t;

namespace wxQZ {

// Writes a crash report when the program dies of a processor fault (invalid memory
// access, stack overflow, misaligned data, arithmetic fault, illegal instruction,
// break point), an abort, an uncaught exception or such a signal sent by a process:
// the report is appended to the program's path with the extension ".RPT" (or, when
// the program folder is not writable, to the same name in the user's settings folder),
// a file only its user may read, and the program is started once more with
// ShowReportOption to tell the user and offer a copy. The process then dies of its
// original signal.
//
// The handler may run on damaged memory, a broken allocator included: everything it
// needs is prepared by Install, the report up to its module list is formatted into
// fixed buffers without allocating and written straight to the file. The sections of
// other code come last; should they fault or hang, the user is told of what was
// written.
class WXQZ_API CrashHandler {
public:
    // A fault as exception code, instruction address and parameters: for an access
    // violation the operation (0 read, 1 write, 8 execute) and the data address; for a
    // signal sent by a process the signal and that process's id. An uncaught exception
    // carries its type and message as text.
    struct ExceptionRecord {
        std::uint32_t code = 0;
        std::uint64_t address = 0;
        std::uint32_t parameterCount = 0;
        std::uint64_t parameters[3] = { 0, 0, 0 };
        const char* text = nullptr;
    };

    // Exception codes.
    enum : std::uint32_t {
        DatatypeMisalignment = 0x80000002u,
        Breakpoint = 0x80000003u,
        SingleStep = 0x80000004u,
        AccessViolation = 0xC0000005u,
        InPageError = 0xC0000006u,
        IllegalInstruction = 0xC000001Du,
        NoncontinuableException = 0xC0000025u,
        InvalidDisposition = 0xC0000026u,
        ArrayBoundsExceeded = 0xC000008Cu,
        FloatDenormalOperand = 0xC000008Du,
        FloatDivideByZero = 0xC000008Eu,
        FloatInexactResult = 0xC000008Fu,
        FloatInvalidOperation = 0xC0000090u,
        FloatOverflow = 0xC0000091u,
        FloatStackCheck = 0xC0000092u,
        FloatUnderflow = 0xC0000093u,
        IntegerDivideByZero = 0xC0000094u,
        IntegerOverflow = 0xC0000095u,
        PrivilegedInstruction = 0xC0000096u,
        StackOverflow = 0xC00000FDu,
        FatalAppExit = 0x40000015u, // abort
        UncaughtException = 0xE06D7363u, // C++ exception nobody caught
        SentSignal = 0xE0000001u // a signal a process sent, not a fault
    };

    // The processor registers of a fault. `flags` says which groups hold values; each
    // group mask carries the family bit, so flags equal to Family selects all groups.
    struct Context {
        enum : std::uint32_t {
            Family = 0x100000u,
            Control = 0x100001u, // rip, rsp, rbp, eflags
            Integer = 0x100002u, // rax .. r15
            Segments = 0x100004u, // cs, ss, ds, es, fs, gs
        };
        std::uint32_t flags = 0;
        std::uint64_t rax = 0, rbx = 0, rcx = 0, rdx = 0, rsi = 0, rdi = 0;
        std::uint64_t r8 = 0, r9 = 0, r10 = 0, r11 = 0, r12 = 0, r13 = 0, r14 = 0, r15 = 0;
        std::uint64_t rip = 0, rsp = 0, rbp = 0, eflags = 0;
        std::uint64_t cs = 0, ss = 0, ds = 0, es = 0, fs = 0, gs = 0;

        // The registers saved in a signal's context (all groups).
        static Context FromUcontext(const ucontext_t& context);
        // The registers a report of a position reached by a call can know: the program
        // counter, the stack and the frame pointer of a context `getcontext` filled; the
        // others are 0 (all groups).
        static Context PositionOf(const ucontext_t& context);
    };

    // Program option that shows a report: <program> ShowReportOption <file> <offset>
    // <length>; the start-up code calls ShowReportFromFile with the three values.
    static const char* const ShowReportOption;

    // Installs the handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT and SIGTRAP
    // (on a stack of their own) and for uncaught exceptions, and prepares what the report
    // needs but for what the loaded modules hold (see ReadModules). With `startViewer`
    // false no second program is started.
    static void Install(bool startViewer = true);
    // Reads now what a report needs of the loaded modules: their versions, symbols and
    // line tables. That takes longer than the rest of a start, so a program does it once
    // it is up, in parts while it is idle (ReadModulesStep, true while parts remain); a
    // report that comes first reads what its frames need itself, which a fault inside the
    // memory allocator may cut short. Once all is read, both do nothing.
    static void ReadModules();
    static bool ReadModulesStep();
    // Restores the handlers that Install replaced.
    static void Uninstall();
    static bool IsInstalled();

    // The signal handler itself: writes the report, starts the viewer, ends the process
    // by the signal.
    static void OnUnhandledException(int signal, siginfo_t* info, void* context);

    // A report of the current position without a fault (code 0), written and shown;
    // the program goes on.
    static void Trigger();

    // Adds a section producer: every later report appends the text it returns.
    static void AddToReport(std::function<std::string()> function);

    // The exception record of a signal.
    static ExceptionRecord RecordFromSignal(int signal, const siginfo_t& info, const ucontext_t* context);

    // The whole report for a fault.
    static std::string GetErrorReport(const ExceptionRecord& record, const Context& context);
    // Current local time, "%Y-%m-%d %H:%M:%S".
    static std::string FormatDate();
    // `digits` upper-case hexadecimal digits of value (the low ones), zero-padded;
    // 0 digits means 16.
    static std::string FormatHexNumber(std::uint64_t value, unsigned digits);
    static std::string FormatExceptionCode(const ExceptionRecord& record);
    // The ADDRESS, MODULE, CODE and MESSAGE lines.
    static std::string FormatExceptionInformation(const ExceptionRecord& record);
    static std::string FormatContextRegisters(const Context& context);
    static std::string FormatCallStackBackTrace(const Context& context);
    // One line per loaded module: base[size]: name vversion (path).
    static std::string GetModuleInformation();
    // The VERSION line's text from the file and product versions.
    static std::string FormatVersion(const std::string& fileVersion, const std::string& productVersion);
    // The report file of a program: its path without extension, plus ".RPT".
    static std::string ReportPath(const std::string& programPath);

    // Tells the user about a report (written to `reportPath` unless it is empty) and
    // offers to save a copy.
    static void ShowReport(const std::string& report, const std::string& reportPath);
    // ShowReport for the report of `length` bytes at `offset` of the report file; both
    // are kept within the file. False when that leaves no report to show.
    static bool ShowReportFromFile(const std::string& reportPath, std::uint64_t offset, std::uint64_t length);

    // The section producers, in the order they were added.
    static std::vector<std::function<std::string()>> M_reportOutputFunctions;

    CrashHandler() = delete;
};

} // namespace wxQZ
