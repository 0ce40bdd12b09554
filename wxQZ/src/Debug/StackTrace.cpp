/*
 * Captures a call stack as a list of entries and renders it as text. Each constructor passes a
 * machine context or a set of registers to an update overload, which builds a StackWalker from
 * that starting point and hands it to fill. The entries then stand on their own, innermost frame
 * first, and appendText formats them without walking again.
 */
#include "wxQZ/Debug/StackTrace.h"

#include <cinttypes>
#include <cstdio>
#include <ucontext.h>

namespace wxQZ {

namespace {

// A pointer as streams write it: lower-case hexadecimal with "0x", null as "0".
std::string PointerText(const void* address)
{
    if (!address)
        return "0";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%" PRIxPTR, reinterpret_cast<std::uintptr_t>(address));
    return buffer;
}

} // namespace

// Not inlined: callers count this constructor's frame as the first entry.
__attribute__((noinline)) StackTrace::StackTrace()
{
    ucontext_t context;
    getcontext(&context);
    update(&context);
    // With a statement after it, the update call cannot become a tail jump that gives up this
    // constructor's frame.
    __asm__ __volatile__("");
}

StackTrace::StackTrace(const ucontext_t* context)
{
    update(context);
}

StackTrace::StackTrace(const StackWalker::Registers& registers, const StackPlatform& platform)
{
    update(registers, platform);
}

StackTrace::~StackTrace() = default;

void StackTrace::update(const ucontext_t* context)
{
    StackWalker walker(context);
    fill(walker);
}

void StackTrace::update(const StackWalker::Registers& registers, const StackPlatform& platform)
{
    StackWalker walker(registers, platform);
    fill(walker);
}

// The getters describe the frame that the last successful pop reached, so pop has to come first in
// each round. Old entries are dropped, which lets update run again on the same object.
void StackTrace::fill(StackWalker& walker)
{
    m_entries.clear();
    while (walker.pop()) {
        Entry entry;
        entry.address = walker.getTopAddress();
        entry.module = walker.getTopModuleName();
        unsigned line = 0;
        walker.getTopSymbol(entry.symbol, entry.file, line);
        entry.line = line;
        m_entries.push_back(std::move(entry));
    }
}

std::string StackTrace::ShortPath(const std::string& path)
{
    if (path.size() <= 30)
        return path;
    return path.substr(0, 28) + "..." + path.substr(path.size() - 29);
}

void StackTrace::appendText(std::string& text, unsigned first) const
{
    // A first at or beyond the number of entries adds nothing.
    for (std::size_t i = first; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i];
        text += PointerText(entry.address) + ": " + entry.symbol + "\n";
        text += "    in " + ShortPath(entry.module) + "\n";
        if (!entry.file.empty())
            text += "    [" + entry.file + ":" + std::to_string(entry.line) + "]\n";
        text += "\n";
    }
}

} // namespace wxQZ
