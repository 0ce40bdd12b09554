#pragma once

#include "wxQZ/Debug/StackWalker.h"
#include "wxQZ/Export.h"

#include <cstdint>
#include <string>
#include <vector>

struct ucontext_t;

namespace wxQZ {

// The frames of a call stack, innermost first, each with its module, function and
// source line; and their printable form, the stack text.
class WXQZ_API StackTrace {
public:
    struct WXQZ_API Entry {
        void* address = nullptr; // program counter; return address for outer frames
        std::string module; // full path of the module file; empty when none
        std::string symbol; // function name; empty when unknown
        std::string file; // source file; empty when unknown
        std::uint32_t line = 0; // source line; 0 when unknown
    };
    using const_iterator = std::vector<Entry>::const_iterator;

    // Captures the calling thread: entry 0 lies in this constructor, entry 1 in the
    // function that constructed the trace.
    StackTrace();
    explicit StackTrace(const ucontext_t* context);
    StackTrace(const StackWalker::Registers& registers, const StackPlatform& platform);
    virtual ~StackTrace();

    // Discards the entries and walks the context.
    void update(const ucontext_t* context);
    void update(const StackWalker::Registers& registers, const StackPlatform& platform);

    unsigned size() const { return static_cast<unsigned>(m_entries.size()); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    // Both throw std::out_of_range for an index at or beyond size().
    const Entry& at(unsigned index) const { return m_entries.at(index); }
    const Entry& operator[](unsigned index) const { return m_entries.at(index); }

    // Appends the stack text of the entries from index `first` on.
    void appendText(std::string& text, unsigned first = 0) const;

    // A module path as the stack text shows it: up to 30 characters whole, a longer
    // one as its first 28 characters, "..." and its last 29.
    static std::string ShortPath(const std::string& path);

private:
    void fill(StackWalker& walker);

    std::vector<Entry> m_entries;
};

} // namespace wxQZ
