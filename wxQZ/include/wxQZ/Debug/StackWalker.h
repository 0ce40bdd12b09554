#pragma once

#include "wxQZ/Debug/StackPlatform.h"
#include "wxQZ/Export.h"

#include <cstdint>
#include <memory>
#include <string>

struct ucontext_t;

namespace wxQZ {

// Steps through the frames of the calling thread, starting at a processor context, and
// names the current frame's module, function and source line.
//
// The system's unwinder (which reads the call-frame information of every module) is
// asked first; when it knows nothing of the context's frame, the walker follows the
// chain of saved frame pointers instead, reading memory only through the platform's
// fault-free reader. Either way a walk stops after MaxFrames frames, and a frame-pointer
// chain that does not climb up the stack ends the walk.
class WXQZ_API StackWalker {
public:
    static constexpr unsigned MaxFrames = 1024;

    // The registers a walk starts from.
    struct Registers {
        std::uintptr_t pc = 0;
        std::uintptr_t fp = 0;
        std::uintptr_t sp = 0;
    };

    // The current frame.
    struct Frame {
        std::uintptr_t pc = 0; // program counter; return address for outer frames
        std::uintptr_t returnAddress = 0; // where this frame returns to (frame-pointer walk)
        std::uintptr_t frameAddress = 0; // frame pointer; 0 for outer frames of the unwinder
        std::uintptr_t stackAddress = 0; // stack pointer
    };

    static Registers RegistersOf(const ucontext_t* context);

    // Walks the live process from the context; the context is read at construction.
    explicit StackWalker(const ucontext_t* context);

    // Walks with the given platform (borrowed; it must outlive the walker).
    StackWalker(const Registers& registers, const StackPlatform& platform);

    StackWalker(const StackWalker&) = delete;
    StackWalker& operator=(const StackWalker&) = delete;
    virtual ~StackWalker();

    // Advances to the next frame; the first call makes the context's own frame
    // current. False when the walk is over. Never throws.
    bool pop();

    const Frame& top() const { return m_frame; }
    void* getTopAddress() const { return reinterpret_cast<void*>(m_frame.pc); }
    std::string getTopModuleName() const;
    // Names the current frame; outer frames are named by their call instruction.
    bool getTopSymbol(std::string& symbol, std::string& file, unsigned& line) const;

    // A frame's name as the platform's tables hold it, for code that must not allocate:
    // the symbol (`length` characters, mangled, without a version suffix) and the
    // source file (null when unknown).
    struct RawSymbol {
        const char* symbol = nullptr;
        std::size_t length = 0;
        const char* file = nullptr;
        unsigned line = 0;
    };
    // Names the current frame as getTopSymbol does, without allocating.
    bool getTopRawSymbol(RawSymbol& raw) const;

    // Full path of the module that holds the address in this process, or empty.
    static std::string GetModuleName(void* address);

    // Function name (demangled) and, where known, source file and line of the code at
    // or just below the address; true when a name was found.
    bool getSymbolFromAddress(void* address, std::string& symbol, std::string& file, unsigned& line) const;

    // Name of the exported symbol nearest below the address, as the module holds it.
    bool getSymbolFromExports(void* address, std::string& symbol) const;

private:
    // The symbol at or just below the address, from debug information or else from
    // the exports; `demangle` tells whether the name came from debug information.
    bool findSymbol(std::uintptr_t address, RawSymbol& raw, bool& demangle) const;
    void start();
    bool unwinderStep();
    bool framePointerStep();

    std::unique_ptr<StackPlatform> m_ownPlatform;
    const StackPlatform& m_platform;
    Registers m_registers;
    Frame m_frame;
    // Room for the unwinder's frames inside the walker, so a walk allocates nothing.
    StackPlatform::UnwoundFrame m_unwound[MaxFrames + 64];
    std::size_t m_unwoundCount = 0;
    std::size_t m_next = 0; // next unwound frame to yield
    bool m_useUnwinder = false;
    bool m_framePointerWalkBegun = false;
    unsigned m_count = 0;
};

} // namespace wxQZ
