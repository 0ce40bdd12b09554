#include "wxQZ/Debug/CrashHandler.h"

#include "../LoadedModules.h"
#include "../UserFolders.h"
#include "wxQZ/Debug/StackPlatform.h"
#include "wxQZ/Debug/StackWalker.h"
#include "wxQZ/FileVersionInfo.h"
#include "wxQZ/Prompt.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <link.h>
#include <memory>
#include <sstream>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <typeinfo>
#include <ucontext.h>
#include <unistd.h>
#include <wx/filedlg.h>

extern char** environ;

namespace wxQZ {

std::vector<std::function<std::string()>> CrashHandler::M_reportOutputFunctions;
const char* const CrashHandler::ShowReportOption = "--show-crash-report";

namespace {

// ---- Output: the same formatting fills a string or goes straight to a file. ----

class Out {
public:
    virtual ~Out() = default;
    virtual void write(const char* text, std::size_t size) = 0;
    virtual void flush() { }

    Out& operator<<(const char* text)
    {
        write(text, std::strlen(text));
        return *this;
    }
    Out& operator<<(const std::string& text)
    {
        write(text.data(), text.size());
        return *this;
    }
    Out& operator<<(char c)
    {
        write(&c, 1);
        return *this;
    }

    void hex(std::uint64_t value, unsigned digits)
    {
        if (digits == 0)
            digits = 16;
        char text[16];
        if (digits > sizeof text)
            digits = sizeof text;
        for (unsigned i = digits; i-- > 0; value >>= 4)
            text[i] = "0123456789ABCDEF"[value & 0xF];
        write(text, digits);
    }

    void dec(std::uint64_t value)
    {
        char text[20];
        std::size_t n = sizeof text;
        do {
            text[--n] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value);
        write(text + n, sizeof text - n);
    }
};

class StringOut final : public Out {
public:
    void write(const char* text, std::size_t size) override { m_text.append(text, size); }
    std::string m_text;
};

// Buffers in place and writes with write(2): no allocation, usable in a signal handler.
class FdOut final : public Out {
public:
    explicit FdOut(int fd)
        : m_fd(fd)
    {
    }
    ~FdOut() override { flush(); }

    void write(const char* text, std::size_t size) override
    {
        while (size > 0) {
            if (m_used == sizeof m_buffer)
                flush();
            std::size_t n = std::min(size, sizeof m_buffer - m_used);
            std::memcpy(m_buffer + m_used, text, n);
            m_used += n;
            text += n;
            size -= n;
        }
    }

    void flush() override
    {
        const char* p = m_buffer;
        while (m_used > 0) {
            ssize_t n = ::write(m_fd, p, m_used);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_ok = false;
                m_used = 0;
                break;
            }
            p += n;
            m_used -= static_cast<std::size_t>(n);
            m_written += static_cast<std::uint64_t>(n);
        }
    }

    bool ok() const { return m_ok; }
    std::uint64_t written() const { return m_written; }

private:
    int m_fd;
    char m_buffer[8192];
    std::size_t m_used = 0;
    std::uint64_t m_written = 0;
    bool m_ok = true;
};

// ---- What Install prepares, so the handler needs no allocation for it. ----

constexpr std::size_t AltStackSize = 1 << 20;
constexpr unsigned AlarmSeconds = 20;
// Of the watchdog's time, what naming the frames may take: the rest is for the frames
// still to come and the sections after them.
constexpr std::int64_t NamingSeconds = AlarmSeconds / 2;
const int kSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP };
constexpr std::size_t SignalCount = sizeof kSignals / sizeof kSignals[0];

struct Prepared {
    char programPath[PATH_MAX] = {};
    char reportPath[PATH_MAX] = {};
    char fallbackReportPath[PATH_MAX] = {};
    char version[512] = {};
    char exceptionText[1024] = {}; // type and message of an uncaught exception
    long utcOffset = 0; // seconds east of UTC when the handler was installed
    std::vector<std::pair<std::string, std::string>> moduleVersions; // path, file version
    std::unique_ptr<StackPlatform> platform;
    bool ready = false; // paths, version and time zone
    bool modulesRead = false; // module versions, symbols and line tables
};

Prepared& State()
{
    static Prepared* state = new Prepared; // never freed: a late crash may still need it
    return *state;
}

bool g_installed = false;
bool g_startViewer = false;
struct sigaction g_previous[SignalCount];
std::terminate_handler g_previousTerminate = nullptr;
void* g_altStack = nullptr;
std::atomic<int> g_handling { 0 };

void Copy(char* target, std::size_t size, const std::string& text)
{
    std::size_t n = std::min(size - 1, text.size());
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

long UtcOffsetNow()
{
    std::time_t now = std::time(nullptr);
    std::tm local {};
    return localtime_r(&now, &local) ? local.tm_gmtoff : 0;
}

// Local date and time without the C library's time-zone machinery (which locks and
// allocates): the offset is the one known at installation.
void WriteDate(Out& out, std::time_t time, long utcOffset)
{
    std::int64_t t = static_cast<std::int64_t>(time) + utcOffset;
    std::int64_t days = t / 86400, seconds = t % 86400;
    if (seconds < 0) {
        seconds += 86400;
        --days;
    }
    // Civil date from days since 1970-01-01 (proleptic Gregorian calendar).
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t year = yoe + era * 400 + (month <= 2);
    auto two = [&out](std::int64_t v) {
        out << static_cast<char>('0' + v / 10) << static_cast<char>('0' + v % 10);
    };
    out.dec(static_cast<std::uint64_t>(year));
    out << '-';
    two(month);
    out << '-';
    two(day);
    out << ' ';
    two(seconds / 3600);
    out << ':';
    two(seconds / 60 % 60);
    out << ':';
    two(seconds % 60);
}

// ---- Module lookups that neither lock nor allocate beyond the loader's own list. ----

const char* ModulePath(const dl_phdr_info* info, bool first)
{
    if (info->dlpi_name && *info->dlpi_name)
        return info->dlpi_name;
    return first ? State().programPath : "";
}

struct AddressSearch {
    std::uint64_t address;
    const char* path = nullptr;
    bool first = true;
};

int FindAddress(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<AddressSearch*>(data);
    const bool first = search->first;
    search->first = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        std::uint64_t start = info->dlpi_addr + ph.p_vaddr;
        if (ph.p_type == PT_LOAD && search->address >= start && search->address - start < ph.p_memsz) {
            search->path = ModulePath(info, first);
            return 1;
        }
    }
    return 0;
}

// A module's path from the loader's own list: nothing allocated.
const char* ModulePathAt(std::uint64_t address)
{
    AddressSearch search { address };
    if (address)
        dl_iterate_phdr(&FindAddress, &search);
    return search.path ? search.path : "";
}

struct ModuleWriter {
    Out* out;
    bool live;
    bool first = true;
};

const char* CachedVersion(const char* path)
{
    for (const auto& entry : State().moduleVersions)
        if (std::strcmp(entry.first.c_str(), path) == 0)
            return entry.second.c_str();
    return "";
}

int WriteModule(dl_phdr_info* info, size_t, void* data)
{
    auto* writer = static_cast<ModuleWriter*>(data);
    const char* path = ModulePath(info, writer->first);
    writer->first = false;
    std::uint64_t low = UINT64_MAX, high = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        low = std::min<std::uint64_t>(low, info->dlpi_addr + ph.p_vaddr);
        high = std::max<std::uint64_t>(high, info->dlpi_addr + ph.p_vaddr + ph.p_memsz);
    }
    if (high == 0)
        low = 0;
    const char* slash = std::strrchr(path, '/');
    Out& out = *writer->out;
    out.hex(low, 0);
    out << '[';
    out.dec(high - low);
    out << "]: " << (slash ? slash + 1 : path);
    std::string liveVersion;
    const char* version = CachedVersion(path);
    if (writer->live && !*version && *path) {
        liveVersion = FileVersionInfo(path).getStringFileInfo("FileVersion");
        version = liveVersion.c_str();
    }
    if (*version)
        out << " v" << version;
    out << " (" << path << ")\n";
    return 0;
}

// ---- The sections of the report. ----

// The function and source position of a frame line, each where known.
void WriteFrameName(Out& out, const char* symbol, std::size_t length, const char* file, unsigned line)
{
    if (symbol && length > 0) {
        out << '\t';
        out.write(symbol, length);
    }
    if (file && *file) {
        out << '\t' << file;
        if (line != 0) {
            out << ':';
            out.dec(line);
        }
    }
}

void WriteExceptionCode(Out& out, const CrashHandler::ExceptionRecord& record)
{
    using C = CrashHandler;
    switch (record.code) {
    case C::DatatypeMisalignment:
        out << "data type misaligned";
        return;
    case C::Breakpoint:
        out << "break point encountered";
        return;
    case C::SingleStep:
        out << "trace trap or single instruction";
        return;
    case C::AccessViolation:
    case C::InPageError: {
        out << "access violation on ";
        switch (record.parameters[0]) {
        case 0:
            out << "reading from";
            break;
        case 1:
            out << "writing to";
            break;
        case 8:
            out << "executing protected";
            break;
        default:
            out << "unknown reason (";
            out.hex(record.parameters[0], 8);
            out << ") at";
        }
        out << " address ";
        out.hex(record.parameters[1], 0);
        if (record.code == C::InPageError) {
            out << " on page of state ";
            out.hex(record.parameters[2], 8);
        }
        return;
    }
    case C::IllegalInstruction:
        out << "invalid instruction";
        return;
    case C::NoncontinuableException:
        out << "unable to continue after exception";
        return;
    case C::InvalidDisposition:
        out << "exception invalid disposition";
        return;
    case C::ArrayBoundsExceeded:
        out << "array bounds exceeded";
        return;
    case C::FloatDenormalOperand:
        out << "denormal floating point value";
        return;
    case C::FloatDivideByZero:
        out << "floating point division by zero";
        return;
    case C::FloatInexactResult:
        out << "inexact result from floating point operation";
        return;
    case C::FloatInvalidOperation:
        out << "unknown exception from floating point operation";
        return;
    case C::FloatOverflow:
        out << "floating point overflow";
        return;
    case C::FloatStackCheck:
        out << "stack overflow due to floating point operation";
        return;
    case C::FloatUnderflow:
        out << "floating point underflow";
        return;
    case C::IntegerDivideByZero:
        out << "integer division by zero";
        return;
    case C::IntegerOverflow:
        out << "integer overflow";
        return;
    case C::PrivilegedInstruction:
        out << "unallowed instruction";
        return;
    case C::StackOverflow:
        out << "thread stack overflow";
        return;
    case C::FatalAppExit:
        out << "abnormal program termination (abort)";
        return;
    case C::UncaughtException:
        out << "uncaught C++ exception";
        if (record.text && *record.text)
            out << ' ' << record.text;
        return;
    case C::SentSignal:
        out << "signal ";
        out.dec(record.parameters[0]);
        out << " sent by process ";
        out.dec(record.parameters[1]);
        return;
    default:
        out << "unknown exception";
        return;
    }
}

void WriteExceptionInformation(Out& out, const CrashHandler::ExceptionRecord& record)
{
    out << "ADDRESS:    ";
    out.hex(record.address, 0);
    out << "\nMODULE:     " << ModulePathAt(record.address) << "\nCODE:       ";
    out.dec(record.code);
    out << "\nMESSAGE:    ";
    WriteExceptionCode(out, record);
    out << '\n';
}

void WriteFlag(Out& out, std::uint64_t flags, unsigned bit, const char* set, const char* clear)
{
    out << ' ' << ((flags >> bit) & 1 ? set : clear);
}

void WriteRegisters(Out& out, const CrashHandler::Context& c)
{
    using Ctx = CrashHandler::Context;
    auto reg = [&out](const char* name, std::uint64_t value, unsigned digits) {
        out << ' ' << name << '=';
        out.hex(value, digits);
    };
    if (c.flags & Ctx::Integer) {
        reg("RAX", c.rax, 0), reg("RBX", c.rbx, 0), reg("RCX", c.rcx, 0), reg("RDX", c.rdx, 0);
        reg("RSI", c.rsi, 0), reg("RDI", c.rdi, 0);
        out << "\n";
        reg("R8", c.r8, 0), reg("R9", c.r9, 0), reg("R10", c.r10, 0), reg("R11", c.r11, 0);
        reg("R12", c.r12, 0), reg("R13", c.r13, 0), reg("R14", c.r14, 0), reg("R15", c.r15, 0);
        out << "\n";
    }
    if (c.flags & Ctx::Control) {
        reg("RIP", c.rip, 0), reg("RSP", c.rsp, 0), reg("RBP", c.rbp, 0);
        out << "\n";
        reg("EFL", c.eflags, 8);
        out << " [";
        reg("IOPL", (c.eflags >> 12) & 3, 8);
        WriteFlag(out, c.eflags, 20, "VIP", "   ");
        WriteFlag(out, c.eflags, 19, "VIF", "   ");
        WriteFlag(out, c.eflags, 11, "OV", "NV");
        WriteFlag(out, c.eflags, 10, "DN", "UP");
        WriteFlag(out, c.eflags, 9, "EI", "DI");
        WriteFlag(out, c.eflags, 7, "NG", "PL");
        WriteFlag(out, c.eflags, 6, "ZR", "NZ");
        WriteFlag(out, c.eflags, 4, "AC", "NA");
        WriteFlag(out, c.eflags, 2, "PE", "PO");
        WriteFlag(out, c.eflags, 0, "CY", "NC");
        out << " ]\n";
    }
    if (c.flags & Ctx::Segments) {
        reg("CS", c.cs, 8), reg("SS", c.ss, 8), reg("DS", c.ds, 8);
        reg("ES", c.es, 8), reg("FS", c.fs, 8), reg("GS", c.gs, 8);
        out << "\n";
    }
}

std::int64_t MonotonicSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec;
}

// The frames of the stack. A live report names them fully; inside the handler they are
// named from what the program read of the modules, as the symbol tables hold the names,
// so that the walk allocates nothing once all is read. Naming stops at `namesUntil`
// (monotonic seconds): a frame after it keeps its address and module only, so that the
// section is written in full before the watchdog ends the report.
void WriteStack(Out& out, const CrashHandler::Context& context, const StackPlatform& platform, bool live,
    std::int64_t namesUntil)
{
    StackWalker::Registers registers;
    registers.pc = context.rip;
    registers.fp = context.rbp;
    registers.sp = context.rsp;
    StackWalker walker(registers, platform);
    while (walker.pop()) {
        const auto pc = reinterpret_cast<std::uintptr_t>(walker.getTopAddress());
        out.hex(pc, 0);
        if (live) {
            out << '\t' << walker.getTopModuleName();
            std::string symbol, file;
            unsigned line = 0;
            walker.getTopSymbol(symbol, file, line);
            WriteFrameName(out, symbol.c_str(), symbol.size(), file.empty() ? nullptr : file.c_str(), line);
        } else {
            out << '\t' << ModulePathAt(pc);
            StackWalker::RawSymbol raw;
            if (MonotonicSeconds() < namesUntil)
                walker.getTopRawSymbol(raw);
            WriteFrameName(out, raw.symbol, raw.length, raw.file, raw.line);
        }
        out << '\n';
    }
}

void WriteModules(Out& out, bool live)
{
    ModuleWriter writer { &out, live };
    dl_iterate_phdr(&WriteModule, &writer);
}

// A producer that fails or returns nothing adds nothing; the report goes on.
void WriteProducers(Out& out)
{
    for (const auto& producer : CrashHandler::M_reportOutputFunctions) {
        try {
            if (producer)
                out << producer() << '\n';
        } catch (...) {
        }
    }
}

void WriteHeader(Out& out, std::time_t now, long utcOffset)
{
    const Prepared& state = State();
    out << "--------------------------------------------------------\nUNHANDLED EXCEPTION ON ";
    WriteDate(out, now, utcOffset);
    out << "\nAPP:     " << state.programPath << "\nVERSION: " << state.version << "\n\n";
}

bool ReadModulesPart();

// The whole report, section by section; a file output gets each section as soon as it
// is complete, so a walk that fails still leaves what came before. Without a platform,
// the one of what the modules hold is taken, opened now when that has not yet been
// done; what the program has not yet read of the modules is then read for the frames
// alone, as they are named, which is far less than all.
void WriteReport(Out& out, const CrashHandler::ExceptionRecord& record, const CrashHandler::Context& context,
    const StackPlatform* platform, bool live, long utcOffset)
{
    const std::int64_t namesUntil = MonotonicSeconds() + NamingSeconds;
    auto section = [&out](const char* heading) { out << heading << '\n'; };
    auto flush = [&out] { out.flush(); };
    WriteHeader(out, std::time(nullptr), utcOffset);
    section("EXCEPTION:");
    WriteExceptionInformation(out, record);
    out << "\n\n";
    section("REGISTERS:");
    WriteRegisters(out, context);
    out << "\n\n";
    section("STACK:");
    flush();
    if (!platform) {
        if (!State().platform)
            ReadModulesPart();
        platform = State().platform.get();
    }
    WriteStack(out, context, *platform, live, namesUntil);
    out << "\n\n";
    flush();
    section("MODULES:");
    WriteModules(out, live);
    out << "\n\n";
    flush();
    WriteProducers(out);
}

std::string ProgramVersionText(const FileVersionInfo& info)
{
    return CrashHandler::FormatVersion(
        info.getStringFileInfo("FileVersion"), info.getStringFileInfo("ProductVersion"));
}

// Everything the handler needs that would take locks or memory to find out later, but
// for what the modules hold (ReadModulesStep).
void Prepare()
{
    Prepared& state = State();
    const std::string program = ExecutablePath();
    Copy(state.programPath, sizeof state.programPath, program);
    FileVersionInfo info = FileVersionInfo::FromModuleName("");
    Copy(state.version, sizeof state.version, ProgramVersionText(info));
    const std::string report = CrashHandler::ReportPath(program);
    Copy(state.reportPath, sizeof state.reportPath, report);
    const std::string base = XdgFolder("XDG_CONFIG_HOME", ".config");
    if (!base.empty()) {
        std::string appName = report.substr(report.find_last_of('/') + 1);
        appName.resize(appName.size() - 4); // ".RPT"
        const std::string folder = UserFolderBelow(base, info.getStringFileInfo("ShortCompanyName"), appName);
        MakePrivateFolders(folder);
        Copy(state.fallbackReportPath, sizeof state.fallbackReportPath, folder + appName + ".RPT");
    }
    state.utcOffset = UtcOffsetNow();
    state.ready = true;
}

// One part of reading the versions of the loaded modules and their symbols and line
// tables; true while parts remain. Reading them all takes longer than the rest of a
// program's start, so it waits for the program to be up and goes on in parts while the
// program is idle (CrashHandler::ReadModulesStep); a report that comes first opens them
// and reads only what its frames need.
bool ReadModulesPart()
{
    Prepared& state = State();
    if (state.modulesRead)
        return false;
    if (!state.platform) {
        state.moduleVersions.clear();
        for (const LoadedModule& module : ListLoadedModules())
            if (!module.path.empty())
                state.moduleVersions.emplace_back(
                    module.path, FileVersionInfo(module.path).getStringFileInfo("FileVersion"));
        state.platform = StackPlatform::Live();
        // The unwinder and the symbol look-ups read each module's tables on first use;
        // do that now, while allocating is safe.
        StackPlatform::UnwoundFrame frames[4];
        state.platform->Unwind(frames, 4);
        return true;
    }
    state.modulesRead = !state.platform->PreloadStep();
    return !state.modulesRead;
}

// Opens the report file for appending: beside the program, else in the user folder.
// The report holds paths and addresses: the file is its user's alone, and a link put in
// its place is not followed.
int OpenReportFile(const char*& path)
{
    const Prepared& state = State();
    for (const char* candidate : { state.reportPath, state.fallbackReportPath }) {
        if (!*candidate)
            continue;
        int fd = ::open(candidate, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::fchmod(fd, 0600);
            path = candidate;
            return fd;
        }
    }
    path = "";
    return -1;
}

// Starts the program once more to show the report, without any of the C library's
// fork preparations (which lock what the crash may have left locked).
void StartViewer(const char* reportPath, std::uint64_t offset, std::uint64_t length)
{
    char offsetText[24], lengthText[24];
    auto number = [](char* text, std::uint64_t value) {
        char digits[24];
        std::size_t n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value);
        for (std::size_t i = 0; i < n; ++i)
            text[i] = digits[n - 1 - i];
        text[n] = '\0';
    };
    number(offsetText, offset);
    number(lengthText, length);
    char* argv[] = { State().programPath, const_cast<char*>(CrashHandler::ShowReportOption),
        const_cast<char*>(reportPath), offsetText, lengthText, nullptr };
    long pid = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (pid == 0) {
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(State().programPath, argv, environ);
        _exit(127);
    }
}

// The report the handler is writing, so that the user is still told of what was written
// when writing it faults or hangs.
struct ReportInProgress {
    const char* path = "";
    std::uint64_t offset = 0;
    const FdOut* out = nullptr;
    int signal = 0;
    pid_t thread = 0;
};
ReportInProgress g_report;

void EndBySignal(int signal);

// Shows what was written of the report in progress and ends the process by the signal
// that started the report.
[[noreturn]] void TellUserAndEnd()
{
    const FdOut* out = g_report.out;
    g_report.out = nullptr; // a fault from here on only ends the process
    if (out && out->written() > 0 && g_startViewer)
        StartViewer(g_report.path, g_report.offset, out->written());
    EndBySignal(g_report.signal);
    _exit(128 + g_report.signal);
}

void OnStuck(int)
{
    TellUserAndEnd();
}

// Writes the report of a fault and starts the viewer. Runs inside the signal handler.
void ReportCrash(
    const CrashHandler::ExceptionRecord& record, const CrashHandler::Context& context, int signal)
{
    Prepared& state = State();
    if (!state.ready)
        return;
    g_report.signal = signal;
    g_report.thread = static_cast<pid_t>(syscall(SYS_gettid));
    struct sigaction stuck { };
    stuck.sa_handler = &OnStuck;
    stuck.sa_flags = SA_ONSTACK;
    sigemptyset(&stuck.sa_mask);
    sigaction(SIGALRM, &stuck, nullptr);
    alarm(AlarmSeconds);
    const char* path = "";
    int fd = OpenReportFile(path);
    std::uint64_t offset = fd >= 0 ? static_cast<std::uint64_t>(::lseek(fd, 0, SEEK_END)) : 0;
    std::uint64_t length = 0;
    bool written = false;
    {
        // Without a writable report file the report at least reaches standard error.
        FdOut out(fd >= 0 ? fd : STDERR_FILENO);
        if (fd >= 0)
            g_report = { path, offset, &out, signal, g_report.thread };
        WriteReport(out, record, context, nullptr, false, state.utcOffset);
        out << '\n';
        out.flush();
        written = fd >= 0 && out.ok();
        length = out.written();
        g_report.out = nullptr;
    }
    if (fd >= 0)
        ::close(fd);
    if (written && g_startViewer)
        StartViewer(path, offset, length);
}

void EndBySignal(int signal)
{
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    // The program may have blocked the signal; blocked, it would arrive only after the
    // handler returned.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal);
    sigprocmask(SIG_UNBLOCK, &blocked, nullptr);
    raise(signal);
}

// The type and message of the exception that ends the program, into the buffer Install
// prepared.
void DescribeCurrentException(char* text, std::size_t size)
{
    std::type_info* type = abi::__cxa_current_exception_type();
    if (!type) {
        Copy(text, size, "(none: the program called std::terminate)");
        return;
    }
    int status = 0;
    char* plain = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    std::string description = status == 0 && plain ? plain : type->name();
    std::free(plain);
    try {
        throw;
    } catch (const std::exception& e) {
        description += std::string(": ") + e.what();
    } catch (...) {
    }
    Copy(text, size, description);
}

__attribute__((noinline)) void OnTerminate()
{
    if (g_handling.exchange(1) == 0) {
        ucontext_t context {};
        getcontext(&context);
        CrashHandler::ExceptionRecord record;
        record.code = CrashHandler::UncaughtException;
        try {
            DescribeCurrentException(State().exceptionText, sizeof State().exceptionText);
        } catch (...) {
        }
        record.text = State().exceptionText;
        const CrashHandler::Context registers = CrashHandler::Context::PositionOf(context);
        record.address = registers.rip;
        ReportCrash(record, registers, SIGABRT);
    }
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(SIGABRT, &action, nullptr);
    std::abort();
}

bool NearStack(std::uint64_t address, std::uint64_t stackPointer)
{
    constexpr std::uint64_t Below = 64 * 1024, Above = 4096;
    return address + Below >= stackPointer && address <= stackPointer + Above;
}

} // namespace

CrashHandler::Context CrashHandler::Context::FromUcontext(const ucontext_t& uc)
{
    Context c;
#if defined(__x86_64__)
    const greg_t* g = uc.uc_mcontext.gregs;
    c.flags = Control | Integer | Segments;
    c.rax = g[REG_RAX], c.rbx = g[REG_RBX], c.rcx = g[REG_RCX], c.rdx = g[REG_RDX];
    c.rsi = g[REG_RSI], c.rdi = g[REG_RDI];
    c.r8 = g[REG_R8], c.r9 = g[REG_R9], c.r10 = g[REG_R10], c.r11 = g[REG_R11];
    c.r12 = g[REG_R12], c.r13 = g[REG_R13], c.r14 = g[REG_R14], c.r15 = g[REG_R15];
    c.rip = g[REG_RIP], c.rsp = g[REG_RSP], c.rbp = g[REG_RBP], c.eflags = g[REG_EFL];
    // cs, gs, fs and (where the kernel saves it) ss share one word; ds and es are
    // not saved and are zero in 64-bit mode.
    const std::uint64_t segments = static_cast<std::uint64_t>(g[REG_CSGSFS]);
    c.cs = segments & 0xFFFF;
    c.gs = (segments >> 16) & 0xFFFF;
    c.fs = (segments >> 32) & 0xFFFF;
    c.ss = (segments >> 48) & 0xFFFF;
#elif defined(__aarch64__)
    c.flags = 0;
    c.rip = uc.uc_mcontext.pc;
    c.rsp = uc.uc_mcontext.sp;
    c.rbp = uc.uc_mcontext.regs[29];
#endif
    return c;
}

CrashHandler::Context CrashHandler::Context::PositionOf(const ucontext_t& uc)
{
    const Context all = FromUcontext(uc);
    Context c;
    c.flags = all.flags;
    c.rip = all.rip;
    c.rsp = all.rsp;
    c.rbp = all.rbp;
    return c;
}

CrashHandler::ExceptionRecord CrashHandler::RecordFromSignal(
    int signal, const siginfo_t& info, const ucontext_t* context)
{
    ExceptionRecord record;
    Context registers = context ? Context::FromUcontext(*context) : Context();
    record.address = registers.rip;
    const std::uint64_t faultAddress = reinterpret_cast<std::uintptr_t>(info.si_addr);
    std::uint64_t operation = 0;
#if defined(__x86_64__)
    if (context) {
        // The page-fault error code: bit 1 a write, bit 4 an instruction fetch.
        const std::uint64_t error = static_cast<std::uint64_t>(context->uc_mcontext.gregs[REG_ERR]);
        operation = (error & 0x10) ? 8 : (error & 0x2) ? 1 : 0;
    }
#endif
    // A signal a process sent is no fault: its address fields hold the sender's id.
    if (info.si_code <= 0) {
        if (signal == SIGABRT && info.si_pid == getpid()) {
            record.code = FatalAppExit;
        } else {
            record.code = SentSignal;
            record.parameterCount = 2;
            record.parameters[0] = static_cast<std::uint64_t>(signal);
            record.parameters[1] = static_cast<std::uint64_t>(info.si_pid);
        }
        return record;
    }
    switch (signal) {
    case SIGSEGV:
        if (registers.rsp && NearStack(faultAddress, registers.rsp)) {
            record.code = StackOverflow;
            record.parameterCount = 2;
            record.parameters[0] = operation;
            record.parameters[1] = faultAddress;
        } else {
            record.code = AccessViolation;
            record.parameterCount = 2;
            record.parameters[0] = operation;
            record.parameters[1] = faultAddress;
        }
        break;
    case SIGBUS:
        if (info.si_code == BUS_ADRALN) {
            record.code = DatatypeMisalignment;
        } else {
            record.code = InPageError;
            record.parameterCount = 3;
            record.parameters[0] = operation;
            record.parameters[1] = faultAddress;
            record.parameters[2] = static_cast<std::uint64_t>(info.si_code);
        }
        break;
    case SIGFPE:
        switch (info.si_code) {
        case FPE_INTDIV:
            record.code = IntegerDivideByZero;
            break;
        case FPE_INTOVF:
            record.code = IntegerOverflow;
            break;
        case FPE_FLTDIV:
            record.code = FloatDivideByZero;
            break;
        case FPE_FLTOVF:
            record.code = FloatOverflow;
            break;
        case FPE_FLTUND:
            record.code = FloatUnderflow;
            break;
        case FPE_FLTRES:
            record.code = FloatInexactResult;
            break;
        case FPE_FLTSUB:
            record.code = ArrayBoundsExceeded;
            break;
        default:
            record.code = FloatInvalidOperation;
            break;
        }
        break;
    case SIGILL:
        record.code = (info.si_code == ILL_PRVOPC || info.si_code == ILL_PRVREG) ? PrivilegedInstruction
                                                                                 : IllegalInstruction;
        break;
    case SIGTRAP:
        record.code = info.si_code == TRAP_TRACE ? SingleStep : Breakpoint;
        break;
    case SIGABRT:
        record.code = FatalAppExit;
        break;
    default:
        record.code = 0;
        break;
    }
    return record;
}

void CrashHandler::Install(bool startViewer)
{
    Prepare();
    g_startViewer = startViewer;
    if (!g_altStack) {
        void* stack = mmap(nullptr, AltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (stack != MAP_FAILED)
            g_altStack = stack;
    }
    if (g_altStack) {
        stack_t alt {};
        alt.ss_sp = g_altStack;
        alt.ss_size = AltStackSize;
        sigaltstack(&alt, nullptr);
    }
    struct sigaction action { };
    action.sa_sigaction = &CrashHandler::OnUnhandledException;
    // The handler's own signal stays deliverable while it runs: a fault in writing the
    // report repeats the one being reported, and the handler then tells the user of
    // what was written instead of the kernel ending the process unannounced.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < SignalCount; ++i)
        sigaction(kSignals[i], &action, g_installed ? nullptr : &g_previous[i]);
    std::terminate_handler previous = std::set_terminate(&OnTerminate);
    if (!g_installed)
        g_previousTerminate = previous;
    g_installed = true;
}

void CrashHandler::ReadModules()
{
    while (ReadModulesStep()) {
    }
}

bool CrashHandler::ReadModulesStep()
{
    if (!State().ready)
        Prepare();
    return ReadModulesPart();
}

void CrashHandler::Uninstall()
{
    if (!g_installed)
        return;
    for (std::size_t i = 0; i < SignalCount; ++i)
        sigaction(kSignals[i], &g_previous[i], nullptr);
    std::set_terminate(g_previousTerminate);
    g_previousTerminate = nullptr;
    g_installed = false;
}

bool CrashHandler::IsInstalled()
{
    return g_installed;
}

void CrashHandler::OnUnhandledException(int signal, siginfo_t* info, void* context)
{
    if (g_handling.exchange(1) == 0) {
        auto* uc = static_cast<const ucontext_t*>(context);
        const ExceptionRecord record = RecordFromSignal(signal, *info, uc);
        ReportCrash(record, uc ? Context::FromUcontext(*uc) : Context(), signal);
    } else if (g_report.out && g_report.thread == static_cast<pid_t>(syscall(SYS_gettid))) {
        // A fault while writing the report: the user hears of what was written.
        TellUserAndEnd();
    } else if (g_report.thread != 0 && g_report.thread != static_cast<pid_t>(syscall(SYS_gettid))) {
        // Another thread faults while one writes the report: that one ends the process.
        for (;;)
            pause();
    }
    EndBySignal(signal);
}

__attribute__((noinline)) void CrashHandler::Trigger()
{
    ucontext_t context {};
    getcontext(&context);
    if (!State().ready)
        Prepare();
    const std::string report = GetErrorReport(ExceptionRecord(), Context::PositionOf(context));
    const char* path = "";
    int fd = OpenReportFile(path);
    bool written = false;
    if (fd >= 0) {
        FdOut out(fd);
        out << report << '\n';
        out.flush();
        written = out.ok();
        ::close(fd);
    }
    ShowReport(report, written ? path : "");
}

void CrashHandler::AddToReport(std::function<std::string()> function)
{
    M_reportOutputFunctions.push_back(std::move(function));
}

std::string CrashHandler::GetErrorReport(const ExceptionRecord& record, const Context& context)
{
    if (!State().ready)
        Prepare();
    StringOut out;
    WriteReport(out, record, context, StackPlatform::Live().get(), true, UtcOffsetNow());
    return out.m_text;
}

std::string CrashHandler::FormatDate()
{
    StringOut out;
    WriteDate(out, std::time(nullptr), UtcOffsetNow());
    return out.m_text;
}

std::string CrashHandler::FormatHexNumber(std::uint64_t value, unsigned digits)
{
    StringOut out;
    out.hex(value, digits);
    return out.m_text;
}

std::string CrashHandler::FormatExceptionCode(const ExceptionRecord& record)
{
    StringOut out;
    WriteExceptionCode(out, record);
    return out.m_text;
}

std::string CrashHandler::FormatExceptionInformation(const ExceptionRecord& record)
{
    if (!*State().programPath)
        Copy(State().programPath, sizeof State().programPath, ExecutablePath());
    StringOut out;
    WriteExceptionInformation(out, record);
    return out.m_text;
}

std::string CrashHandler::FormatContextRegisters(const Context& context)
{
    StringOut out;
    WriteRegisters(out, context);
    return out.m_text;
}

std::string CrashHandler::FormatCallStackBackTrace(const Context& context)
{
    StringOut out;
    WriteStack(out, context, *StackPlatform::Live(), true, 0);
    return out.m_text;
}

std::string CrashHandler::GetModuleInformation()
{
    if (!*State().programPath)
        Copy(State().programPath, sizeof State().programPath, ExecutablePath());
    StringOut out;
    WriteModules(out, true);
    return out.m_text;
}

std::string CrashHandler::FormatVersion(const std::string& fileVersion, const std::string& productVersion)
{
    if (productVersion.empty() || productVersion == fileVersion)
        return fileVersion;
    if (fileVersion.empty())
        return productVersion;
    return productVersion + " (" + fileVersion + ")";
}

std::string CrashHandler::ReportPath(const std::string& programPath)
{
    std::size_t dot = programPath.find_last_of('.');
    std::size_t slash = programPath.find_last_of('/');
    bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (extension ? programPath.substr(0, dot) : programPath) + ".RPT";
}

void CrashHandler::ShowReport(const std::string& report, const std::string& reportPath)
{
    FileVersionInfo info = FileVersionInfo::FromModuleName("");
    std::string product = info.getStringFileInfo("ProductName");
    if (product.empty())
        product = "the application";
    const std::string contact = info.getStringFileInfo("Contact");
    std::string message = "Sorry, " + product + " terminated in an unusual way!\n\n";
    if (!contact.empty())
        message += "Please help to improve the software by sending the error report to " + contact + ".\n";
    if (!reportPath.empty())
        message += "\nREPORT was written to: file://" + reportPath + "\n";
    message += "\nDo you want to save the report?\n";
    const wxString name = wxString::FromUTF8(product);
    if (Prompt(wxString::FromUTF8(message), "Unhandled exception in " + name, wxYES_NO | wxICON_ERROR)
        != wxYES)
        return;
    wxFileDialog dialog(nullptr, "Save report as ...", wxString(), name,
        "Report files (*.RPT)|*.RPT|All files (*)|*", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK)
        return;
    std::ofstream copy(dialog.GetPath().utf8_string(), std::ios::binary | std::ios::trunc);
    copy << report << '\n';
}

bool CrashHandler::ShowReportFromFile(
    const std::string& reportPath, std::uint64_t offset, std::uint64_t length)
{
    std::ifstream file(reportPath, std::ios::binary | std::ios::ate);
    const std::streamoff end = file.tellg();
    if (!file || end < 0)
        return false;
    // The numbers come from a command line: a report lies within the file.
    const auto size = static_cast<std::uint64_t>(end);
    offset = std::min(offset, size);
    length = std::min(length, size - offset);
    if (!file.seekg(static_cast<std::streamoff>(offset)))
        return false;
    std::string text(static_cast<std::size_t>(length), '\0');
    file.read(&text[0], static_cast<std::streamsize>(length));
    text.resize(static_cast<std::size_t>(file.gcount()));
    // The file holds the report and one line end after it.
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    if (text.empty())
        return false;
    ShowReport(text, reportPath);
    return true;
}

} // namespace wxQZ
