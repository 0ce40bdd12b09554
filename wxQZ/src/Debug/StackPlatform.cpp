/*
 * Gives stack walking its access to the running process: checked memory reads, unwinding, and the
 * translation of addresses into modules, functions and source lines. The loader and the unwinder
 * report through callbacks that fill a small struct passed as a void pointer. Function and line
 * look-ups share one libdwfl session opened by the constructor; without it they return null, while
 * the other queries still work. PreloadStep, called until it returns false, warms that same
 * session so that later look-ups find their tables already read.
 */
#include "wxQZ/Debug/StackPlatform.h"

#include <climits>
#include <dlfcn.h>
#include <elfutils/libdwfl.h>
#include <link.h>
#include <sys/uio.h>
#include <unistd.h>
#include <unwind.h>
#include <vector>

namespace wxQZ {

StackPlatform::~StackPlatform() = default;

namespace {

std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminating zero, so the length must come from its result. A failure gives
    // an empty path.
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

// The caller sets the address; FindModule fills in the rest on a match.
struct ModuleSearch {
    std::uintptr_t address;
    std::string path;
    bool found = false;
};

int FindModule(dl_phdr_info* info, size_t, void* data)
{
    auto* search = static_cast<ModuleSearch*>(data);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD)
            continue;
        std::uintptr_t start = info->dlpi_addr + ph.p_vaddr;
        // Subtracting after the first test avoids an overflow in start plus size. With start
        // 0x1000 and size 0x200, 0x11ff matches and 0x1200 does not.
        if (search->address >= start && search->address - start < ph.p_memsz) {
            search->found = true;
            // The program itself is listed without a name.
            search->path = info->dlpi_name && *info->dlpi_name ? info->dlpi_name : ExecutablePath();
            // A nonzero result ends dl_iterate_phdr; 0 moves on to the next module.
            return 1;
        }
    }
    return 0;
}

// The array belongs to the caller and must have room for maxFrames entries; count is both the next
// free slot and the final result.
struct UnwindCollector {
    StackPlatform::UnwoundFrame* frames;
    std::size_t count;
    std::size_t maxFrames;
};

_Unwind_Reason_Code CollectFrame(_Unwind_Context* context, void* data)
{
    auto* collector = static_cast<UnwindCollector*>(data);
    // Tested before the write, so a full array, or a maxFrames of 0, is never overrun.
    if (collector->count >= collector->maxFrames)
        return _URC_END_OF_STACK;
    int beforeInstruction = 0;
    std::uintptr_t pc = _Unwind_GetIPInfo(context, &beforeInstruction);
    if (pc == 0)
        return _URC_END_OF_STACK;
    // At this point the unwinder's frame address is that of the frame just left, which
    // is the stack pointer of the frame that pc lies in.
    collector->frames[collector->count++] = { pc, static_cast<std::uintptr_t>(_Unwind_GetCFA(context)) };
    return _URC_NO_REASON;
}

int CollectModule(Dwfl_Module* module, void**, const char*, Dwarf_Addr, void* data)
{
    static_cast<std::vector<Dwfl_Module*>*>(data)->push_back(module);
    return DWARF_CB_OK;
}

// Line tables read in one step of preloading: a few milliseconds' worth.
constexpr int UnitsPerStep = 16;

class LiveStackPlatform final : public StackPlatform {
public:
    LiveStackPlatform()
    {
        m_dwfl = dwfl_begin(&M_callbacks);
        if (!m_dwfl)
            return;
        dwfl_report_begin(m_dwfl);
        bool reported = dwfl_linux_proc_report(m_dwfl, getpid()) == 0;
        // dwfl_report_end comes first in the condition so that the report is closed even when
        // listing the process failed. Either failure drops the session, and a null m_dwfl then
        // tells every look-up that there are no symbols.
        if (dwfl_report_end(m_dwfl, nullptr, nullptr) != 0 || !reported) {
            dwfl_end(m_dwfl);
            m_dwfl = nullptr;
        }
    }

    ~LiveStackPlatform() override
    {
        if (m_dwfl)
            dwfl_end(m_dwfl);
    }

    bool ReadMemory(std::uintptr_t address, void* buffer, std::size_t size) const override
    {
        // The kernel copies from our own address space and reports a hole instead of
        // faulting, so a damaged frame chain cannot crash the walk.
        iovec local { buffer, size };
        iovec remote { reinterpret_cast<void*>(address), size };
        // A read that stops early at an unmapped page returns a smaller count and so counts as
        // failure; the buffer may then be partly filled.
        return process_vm_readv(getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
    }

    std::string ModuleOf(std::uintptr_t address) const override
    {
        // An address outside all loaded segments leaves the path empty.
        ModuleSearch search { address, {} };
        dl_iterate_phdr(&FindModule, &search);
        return search.path;
    }

    std::size_t Unwind(UnwoundFrame* frames, std::size_t maxFrames) const override
    {
        UnwindCollector collector { frames, 0, maxFrames };
        _Unwind_Backtrace(&CollectFrame, &collector);
        return collector.count;
    }

    // True once the session is open, whether or not preloading has run.
    bool SymbolsReady() const override { return m_dwfl != nullptr; }

    const char* FunctionAt(std::uintptr_t address) const override
    {
        Dwfl_Module* module = moduleAt(address);
        return module ? dwfl_module_addrname(module, address) : nullptr;
    }

    const char* LineAt(std::uintptr_t address, unsigned& line) const override
    {
        Dwfl_Module* module = moduleAt(address);
        Dwfl_Line* record = module ? dwfl_module_getsrc(module, address) : nullptr;
        int lineNumber = 0;
        const char* source
            = record ? dwfl_lineinfo(record, nullptr, &lineNumber, nullptr, nullptr, nullptr) : nullptr;
        line = source && lineNumber > 0 ? static_cast<unsigned>(lineNumber) : 0;
        return source;
    }

    const char* NearestExport(std::uintptr_t address) const override
    {
        // Asks the dynamic loader, not libdwfl, so it works without a session but sees only
        // dynamic symbols. The name may belong to a symbol that starts well before the address.
        Dl_info info {};
        if (dladdr(reinterpret_cast<void*>(address), &info) == 0 || !info.dli_saddr)
            return nullptr;
        return info.dli_sname;
    }

    // Module by module: its symbol table (sorted by a first search), then, with its debug
    // information, the address ranges and the line tables of its compilation units, a
    // few units a step.
    bool PreloadStep() const override
    {
        // True means that another call has work to do. The first call only lists the modules;
        // later ones resume from the mutable members below.
        if (!m_dwfl)
            return false;
        if (!m_listed) {
            m_listed = true;
            dwfl_getmodules(m_dwfl, &CollectModule, &m_modules, 0);
            // The look-up of modules by address is built on first use as well.
            dwfl_addrmodule(m_dwfl, reinterpret_cast<std::uintptr_t>(&CollectFrame));
            return !m_modules.empty();
        }
        if (m_next >= m_modules.size())
            return false;
        Dwfl_Module* module = m_modules[m_next];
        Dwarf_Addr bias = 0;
        if (!m_inModule) {
            Dwarf_Addr start = 0, end = 0;
            dwfl_module_info(module, nullptr, &start, &end, nullptr, nullptr, nullptr, nullptr);
            dwfl_module_getsymtab(module);
            // The name is discarded; the search itself triggers the sorting. Any address in the
            // module would do, and the middle one lies surely inside.
            dwfl_module_addrname(module, start + (end - start) / 2);
            m_inModule = dwfl_module_getdwarf(module, &bias) != nullptr;
            if (m_inModule) {
                dwfl_module_getsrc(module, start);
                // A null unit makes dwfl_module_nextcu start with the module's first unit.
                m_unit = nullptr;
            } else {
                ++m_next;
            }
            // A module with debug information has not advanced m_next, so this stays true and the
            // next call starts on its units.
            return m_next < m_modules.size();
        }
        // A module with 40 units takes three such steps: 16, 16, then 8 and the null that moves on
        // to the next module.
        for (int i = 0; i < UnitsPerStep; ++i) {
            m_unit = dwfl_module_nextcu(module, m_unit, &bias);
            if (!m_unit) {
                m_inModule = false;
                ++m_next;
                break;
            }
            std::size_t lines = 0;
            // Called for its side effect: libdwfl keeps the parsed table with the unit, so the
            // count is not needed.
            dwfl_getsrclines(m_unit, &lines);
        }
        return m_next < m_modules.size();
    }

private:
    Dwfl_Module* moduleAt(std::uintptr_t address) const
    {
        return m_dwfl ? dwfl_addrmodule(m_dwfl, address) : nullptr;
    }

    // libdwfl reads the search path through this pointer; null selects its default path.
    static char* M_debugInfoPath;
    // Static because the session keeps a pointer to the callbacks for as long as it lives.
    static const Dwfl_Callbacks M_callbacks;
    Dwfl* m_dwfl = nullptr;
    // Where preloading stands.
    mutable bool m_listed = false;
    // The session owns these modules, so the pointers are valid only until dwfl_end.
    mutable std::vector<Dwfl_Module*> m_modules;
    mutable std::size_t m_next = 0;
    mutable bool m_inModule = false;
    // The unit read last in the current module; meaningful only while m_inModule is true.
    mutable Dwarf_Die* m_unit = nullptr;
};

char* LiveStackPlatform::M_debugInfoPath = nullptr;
const Dwfl_Callbacks LiveStackPlatform::M_callbacks = { dwfl_linux_proc_find_elf,
    dwfl_standard_find_debuginfo, nullptr, &LiveStackPlatform::M_debugInfoPath };

} // namespace

// Each call opens a separate session, with its own preloading progress, that closes with the
// returned object.
std::unique_ptr<StackPlatform> StackPlatform::Live()
{
    return std::make_unique<LiveStackPlatform>();
}

} // namespace wxQZ
