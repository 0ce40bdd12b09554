/*
 * Answers the stack walker's questions from public tables that a test fills in. Memory comes from
 * single words, modules, functions and lines from address ranges, and exports from the nearest
 * start at or below an address. An unset table gives a failed read, no frames, or an empty or null
 * name. The returned name pointers lead into the tables, so these must not change while a name is
 * in use.
 */
#pragma once

#include "wxQZ/Debug/StackPlatform.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A process made up for the stack walker: readable words, modules, symbol tables with
// debug information, exported symbols and the unwinder's view, all set by the test.
class SimulatedPlatform : public wxQZ::StackPlatform {
public:
    struct Range {
        std::uintptr_t start;
        std::uintptr_t end; // one past the last address
        std::string name;
        unsigned line = 0;
    };

    // The key is the exact address of a word; a read that starts between two keys doesn't find it.
    std::map<std::uintptr_t, std::uintptr_t> words;
    // Consulted for addresses missing from `words`; false = unreadable.
    std::function<bool(std::uintptr_t, std::uintptr_t&)> moreWords;
    std::vector<Range> modules;
    std::vector<Range> functions;
    std::vector<Range> lines; // name = file
    std::map<std::uintptr_t, std::string> exports;
    std::vector<UnwoundFrame> unwound;
    // Merely passed on: FunctionAt and LineAt answer from their tables even when this is false, so
    // the walker has to ask first.
    bool symbolsReady = true;

    bool ReadMemory(std::uintptr_t address, void* buffer, std::size_t size) const override
    {
        auto* out = static_cast<std::uintptr_t*>(buffer);
        // Works in whole words, so `size` has to be a multiple of the word size. When a later word
        // is unreadable, the earlier ones have already been written to the buffer.
        for (std::size_t i = 0; i * sizeof(std::uintptr_t) < size; ++i) {
            std::uintptr_t at = address + i * sizeof(std::uintptr_t);
            auto found = words.find(at);
            if (found != words.end())
                out[i] = found->second;
            else if (!moreWords || !moreWords(at, out[i]))
                return false;
        }
        return true;
    }

    std::string ModuleOf(std::uintptr_t address) const override
    {
        const Range* r = Find(modules, address);
        return r ? r->name : std::string();
    }

    std::size_t Unwind(UnwoundFrame* frames, std::size_t maxFrames) const override
    {
        // Limited to the caller's array; a longer list loses its last entries.
        const std::size_t count = std::min(unwound.size(), maxFrames);
        std::copy(unwound.begin(), unwound.begin() + count, frames);
        return count;
    }

    bool SymbolsReady() const override { return symbolsReady; }

    const char* FunctionAt(std::uintptr_t address) const override
    {
        const Range* r = Find(functions, address);
        return r ? r->name.c_str() : nullptr;
    }

    const char* LineAt(std::uintptr_t address, unsigned& line) const override
    {
        const Range* r = Find(lines, address);
        line = r ? r->line : 0;
        return r ? r->name.c_str() : nullptr;
    }

    const char* NearestExport(std::uintptr_t address) const override
    {
        const Range* module = Find(modules, address);
        auto next = exports.upper_bound(address);
        if (!module || next == exports.begin())
            return nullptr;
        // upper_bound gives the first export above the address, so one step back gives the last
        // one at or below it. With exports at 0x40100 and 0x4f000, the address 0x4efff leads to
        // 0x40100.
        --next;
        // An export below the module's start belongs to something else and must not name this
        // address.
        return next->first < module->start ? nullptr : next->second.c_str();
    }

private:
    static const Range* Find(const std::vector<Range>& ranges, std::uintptr_t address)
    {
        // Where ranges overlap, the one listed first wins.
        for (const Range& r : ranges)
            if (address >= r.start && address < r.end)
                return &r;
        return nullptr;
    }
};
