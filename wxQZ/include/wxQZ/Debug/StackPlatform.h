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

    // Unwinder: the frames of the calling thread from the current position outward, at
    // most maxFrames; empty when the unwinder cannot help.
    virtual std::vector<UnwoundFrame> Unwind(std::size_t maxFrames) const = 0;

    // Symbol source with debug information: whether it could be opened.
    virtual bool SymbolsReady() const = 0;

    // The (possibly mangled) name of the function whose code holds exactly this
    // address.
    virtual bool FunctionAt(std::uintptr_t address, std::string& name) const = 0;

    // Source file and line of the instruction at exactly this address.
    virtual bool LineAt(std::uintptr_t address, std::string& file, unsigned& line) const = 0;

    // The exported (dynamic) symbol that starts nearest at or below the address within
    // its module, its name as the module holds it.
    virtual bool NearestExport(std::uintptr_t address, std::string& name) const = 0;

    // The platform of this process. Opens the debug information of every loaded
    // module on demand; one walk at a time should hold it.
    static std::unique_ptr<StackPlatform> Live();
};

} // namespace wxQZ
