#pragma once

#include "wxQZ/Export.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wxQZ {

// What walking a stack and naming its frames needs of the system. The walker, the
// symbol probing and the stack text are written against this interface only, so they
// run on a live process as well as on simulated memory and symbol tables.
class WXQZ_API StackPlatform {
public:
    // One frame as the system's unwinder reports it: the program counter (for outer
    // frames the return address) and the frame's stack pointer at that point (for outer
    // frames: just after the call returns).
    struct UnwoundFrame {
        std::uintptr_t pc = 0;
        std::uintptr_t sp = 0;
    };

    virtual ~StackPlatform();

    // Memory reader: true when all `size` bytes at `address` were copied. Never faults.
    virtual bool ReadMemory(std::uintptr_t address, void* buffer, std::size_t size) const = 0;

    // Module list: full path of the module file whose image holds the address; empty
    // when none does.
    virtual std::string ModuleOf(std::uintptr_t address) const = 0;

    // Unwinder: writes the frames of the calling thread from the current position
    // outward into `frames`, at most maxFrames; their number, 0 when the unwinder cannot
    // help. Allocates nothing.
    virtual std::size_t Unwind(UnwoundFrame* frames, std::size_t maxFrames) const = 0;

    // Symbol source with debug information: whether it could be opened.
    virtual bool SymbolsReady() const = 0;

    // The name (possibly mangled, possibly with a version suffix "@...") of the function
    // whose code holds exactly this address; null when none. Texts handed out here live
    // as long as the platform.
    virtual const char* FunctionAt(std::uintptr_t address) const = 0;

    // Source file of the instruction at exactly this address and its line; null when
    // unknown.
    virtual const char* LineAt(std::uintptr_t address, unsigned& line) const = 0;

    // The exported (dynamic) symbol that starts nearest at or below the address within
    // its module, its name as the module holds it; null when none.
    virtual const char* NearestExport(std::uintptr_t address) const = 0;

    // Reads now what the look-ups above would otherwise load on first use, so that later
    // look-ups in the modules loaded now allocate nothing.
    void Preload() const
    {
        while (PreloadStep()) {
        }
    }
    // Reads a part of what Preload reads, small enough not to hold up a program's user;
    // true while parts remain.
    virtual bool PreloadStep() const { return false; }

    // The platform of this process. Opens the debug information of every loaded
    // module on demand; one walk at a time should hold it.
    static std::unique_ptr<StackPlatform> Live();
};

} // namespace wxQZ
