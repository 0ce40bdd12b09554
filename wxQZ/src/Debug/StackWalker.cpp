#include "wxQZ/Debug/StackWalker.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <ucontext.h>

namespace wxQZ {

namespace {

// How far below an address the walker looks for a function or a line: a return address
// can lie just past the end of the function that made the call.
constexpr std::uintptr_t ProbeWindow = 500;

// Names longer than this are cut, as the stack text has always shown them.
constexpr std::size_t MaxSymbolLength = 512;

// The length of a symbol's name without the version suffix ("name@@GLIBC_2.34"), which
// is the linker's business, not the reader's.
std::size_t NameLength(const char* name)
{
    return std::min(std::strcspn(name, "@"), MaxSymbolLength);
}

std::string Demangled(const std::string& name)
{
    if (name.compare(0, 2, "_Z") != 0)
        return name;
    int status = 0;
    char* plain = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !plain)
        return name;
    std::string result(plain);
    std::free(plain);
    return result;
}

} // namespace

StackWalker::Registers StackWalker::RegistersOf(const ucontext_t* context)
{
    Registers registers;
#if defined(__x86_64__)
    registers.pc = static_cast<std::uintptr_t>(context->uc_mcontext.gregs[REG_RIP]);
    registers.fp = static_cast<std::uintptr_t>(context->uc_mcontext.gregs[REG_RBP]);
    registers.sp = static_cast<std::uintptr_t>(context->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
    registers.pc = static_cast<std::uintptr_t>(context->uc_mcontext.pc);
    registers.fp = static_cast<std::uintptr_t>(context->uc_mcontext.regs[29]);
    registers.sp = static_cast<std::uintptr_t>(context->uc_mcontext.sp);
#else
#error "stack walking knows the registers of x86-64 and AArch64 only"
#endif
    return registers;
}

StackWalker::StackWalker(const ucontext_t* context)
    : m_ownPlatform(StackPlatform::Live())
    , m_platform(*m_ownPlatform)
    , m_registers(RegistersOf(context))
{
    start();
}

StackWalker::StackWalker(const Registers& registers, const StackPlatform& platform)
    : m_platform(platform)
    , m_registers(registers)
{
    start();
}

void StackWalker::start()
{
    m_frame.pc = m_registers.pc;
    m_frame.frameAddress = m_registers.fp;
    m_frame.stackAddress = m_registers.sp;
    m_unwoundCount = m_platform.Unwind(m_unwound, MaxFrames + 64);
    const StackPlatform::UnwoundFrame* begin = m_unwound;
    const StackPlatform::UnwoundFrame* end = m_unwound + m_unwoundCount;
    // The unwinder starts where it is called, inside the walk. A frame that stopped
    // exactly at the context's program counter (an interrupted frame) is the context's
    // frame for certain; otherwise it is the innermost frame whose stack pointer is not
    // below the context's.
    auto byPc = std::find_if(
        begin, end, [this](const StackPlatform::UnwoundFrame& f) { return f.pc == m_registers.pc; });
    auto first = byPc != end ? byPc : std::find_if(begin, end, [this](const StackPlatform::UnwoundFrame& f) {
        return f.sp >= m_registers.sp;
    });
    m_useUnwinder = first != end;
    m_next = static_cast<std::size_t>(first - begin);
}

StackWalker::~StackWalker() = default;

bool StackWalker::pop()
{
    try {
        if (m_count >= MaxFrames)
            return false;
        bool more = m_useUnwinder ? unwinderStep() : framePointerStep();
        if (more)
            ++m_count;
        return more;
    } catch (...) {
        return false;
    }
}

bool StackWalker::unwinderStep()
{
    if (m_next >= m_unwoundCount)
        return false;
    const StackPlatform::UnwoundFrame& unwound = m_unwound[m_next];
    // The context's own frame keeps the context's program counter; the unwinder saw that
    // frame later in its run.
    m_frame.pc = m_count == 0 ? m_registers.pc : unwound.pc;
    m_frame.stackAddress = unwound.sp;
    m_frame.frameAddress = m_count == 0 ? m_registers.fp : 0;
    m_frame.returnAddress = m_next + 1 < m_unwoundCount ? m_unwound[m_next + 1].pc : 0;
    ++m_next;
    return true;
}

bool StackWalker::framePointerStep()
{
    const std::uintptr_t word = sizeof(std::uintptr_t);
    if (m_framePointerWalkBegun) {
        std::uintptr_t callerFrame = 0;
        if (!m_platform.ReadMemory(m_frame.frameAddress, &callerFrame, word))
            return false;
        // The stack grows downward: a caller's frame lies above its callee's. A chain
        // that stays or falls back is damaged and would never end.
        if (callerFrame <= m_frame.frameAddress)
            return false;
        m_frame.pc = m_frame.returnAddress;
        m_frame.stackAddress = m_frame.frameAddress + 2 * word;
        m_frame.frameAddress = callerFrame;
    } else {
        m_framePointerWalkBegun = true;
    }
    if (!m_platform.ReadMemory(m_frame.frameAddress + word, &m_frame.returnAddress, word))
        return false;
    return m_frame.frameAddress != 0;
}

std::string StackWalker::getTopModuleName() const
{
    return m_platform.ModuleOf(m_frame.pc);
}

bool StackWalker::getTopSymbol(std::string& symbol, std::string& file, unsigned& line) const
{
    // An outer frame's address is a return address: the instruction after the call,
    // which may belong to the next source line, an inlined function or (after a call
    // that never returns) the next function. The call itself lies just below it.
    std::uintptr_t address = m_count > 1 ? m_frame.pc - 1 : m_frame.pc;
    return getSymbolFromAddress(reinterpret_cast<void*>(address), symbol, file, line);
}

bool StackWalker::getTopRawSymbol(RawSymbol& raw) const
{
    bool demangle = false;
    return findSymbol(m_count > 1 ? m_frame.pc - 1 : m_frame.pc, raw, demangle);
}

std::string StackWalker::GetModuleName(void* address)
{
    return StackPlatform::Live()->ModuleOf(reinterpret_cast<std::uintptr_t>(address));
}

bool StackWalker::findSymbol(std::uintptr_t at, RawSymbol& raw, bool& demangle) const
{
    raw = RawSymbol();
    demangle = false;
    const char* name = nullptr;
    if (m_platform.SymbolsReady()) {
        const std::uintptr_t lowest = at >= ProbeWindow - 1 ? at - (ProbeWindow - 1) : 0;
        for (std::uintptr_t probe = at; !name; --probe) {
            name = m_platform.FunctionAt(probe);
            if (probe == lowest)
                break;
        }
        if (name) {
            demangle = true;
            for (std::uintptr_t probe = at; !raw.file; --probe) {
                raw.file = m_platform.LineAt(probe, raw.line);
                if (probe == lowest)
                    break;
            }
            if (!raw.file)
                raw.line = 0;
        }
    }
    if (!name)
        name = m_platform.NearestExport(at);
    if (!name)
        return false;
    raw.symbol = name;
    raw.length = NameLength(name);
    return true;
}

bool StackWalker::getSymbolFromAddress(
    void* address, std::string& symbol, std::string& file, unsigned& line) const
{
    RawSymbol raw;
    bool demangle = false;
    const bool found = findSymbol(reinterpret_cast<std::uintptr_t>(address), raw, demangle);
    symbol.assign(found ? raw.symbol : "", raw.length);
    if (demangle)
        symbol = Demangled(symbol);
    file = raw.file ? raw.file : "";
    line = raw.line;
    return found;
}

bool StackWalker::getSymbolFromExports(void* address, std::string& symbol) const
{
    const char* name = m_platform.NearestExport(reinterpret_cast<std::uintptr_t>(address));
    symbol.assign(name ? name : "", name ? NameLength(name) : 0);
    return name != nullptr;
}

} // namespace wxQZ
