/*
 * Tests the stack walker in three parts. Walks over a SimulatedPlatform show when it follows saved
 * frame pointers, when it takes the unwinder's frames and where it stops. Symbol lookups on the
 * same kind of platform show the order of sources: debug information at or just below the address,
 * then the exports of the module. The last tests use the live platform with real stacks, memory
 * and modules, so they depend on how the program was built and on its function names.
 */
#include "wxQZ/Debug/StackWalker.h"

#include "SimulatedStack.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <ucontext.h>
#include <vector>

namespace {

using wxQZ::StackWalker;
using Addresses = std::vector<std::uintptr_t>;

// Program counters of a whole walk.
Addresses Walk(const SimulatedPlatform& platform, const StackWalker::Registers& registers)
{
    StackWalker walker(registers, platform);
    Addresses pcs;
    // pop has to succeed before top is read: the first pop gives the context's own frame, a later
    // one moves to the caller.
    while (walker.pop())
        pcs.push_back(walker.top().pc);
    return pcs;
}

// Three frames linked by saved frame pointers: the context's frame at 0x7000 returns to
// 0x2000 in the frame at 0x7100, which returns to 0x3000 in the frame at 0x7200.
class FramePointerWalk : public testing::Test {
protected:
    FramePointerWalk()
    {
        // A frame takes two words: the caller's frame pointer at the frame address and the return
        // address eight bytes above. So 0x7000 holds 0x7100, and 0x7008 holds 0x2000.
        m_platform.words = { { 0x7000, 0x7100 }, { 0x7008, 0x2000 }, { 0x7100, 0x7200 }, { 0x7108, 0x3000 },
            { 0x7200, 0x0 }, { 0x7208, 0x4000 } };
    }
    SimulatedPlatform m_platform;
    // Program counter, frame pointer and stack pointer, in this order.
    StackWalker::Registers m_context { 0x1000, 0x7000, 0x6f00 };
};

TEST_F(FramePointerWalk, FollowsTheSavedFramePointers)
{
    StackWalker walker(m_context, m_platform);
    ASSERT_TRUE(walker.pop());
    EXPECT_EQ(walker.top().pc, 0x1000u);
    EXPECT_EQ(walker.top().frameAddress, 0x7000u);
    EXPECT_EQ(walker.top().returnAddress, 0x2000u);
    ASSERT_TRUE(walker.pop());
    EXPECT_EQ(walker.top().pc, 0x2000u);
    EXPECT_EQ(walker.top().frameAddress, 0x7100u);
    // This frame's return address 0x4000 can be read but never becomes a frame, because the link
    // at 0x7200 is null.
    ASSERT_TRUE(walker.pop());
    EXPECT_EQ(walker.top().pc, 0x3000u);
    EXPECT_EQ(walker.top().frameAddress, 0x7200u);
    // The outermost frame saved a null frame pointer.
    EXPECT_FALSE(walker.pop());
}

TEST_F(FramePointerWalk, StopsWhereTheSavedFramePointerLeadsToUnreadableMemory)
{
    // The frame at 0x7100 still counts with 0x2000, but nothing can be read at 0x9000, so 0x3000
    // is not reached.
    m_platform.words[0x7100] = 0x9000;
    EXPECT_EQ(Walk(m_platform, m_context), (Addresses { 0x1000, 0x2000 }));
}

TEST_F(FramePointerWalk, StopsOnAFramePointerThatPointsToItselfOrDownward)
{
    // The stack grows downward, so a caller's frame must lie higher. Following a link to the frame
    // itself, or from 0x7100 back to 0x7000, would go round in circles.
    m_platform.words[0x7100] = 0x7100;
    EXPECT_EQ(Walk(m_platform, m_context), (Addresses { 0x1000, 0x2000 }));
    m_platform.words[0x7100] = 0x7000;
    EXPECT_EQ(Walk(m_platform, m_context), (Addresses { 0x1000, 0x2000 }));
}

TEST_F(FramePointerWalk, NullFramePointerGivesNoFrames)
{
    // A program counter alone is not enough: without a frame pointer even 0x1000 is not listed.
    EXPECT_TRUE(Walk(m_platform, { 0x1000, 0, 0x6f00 }).empty());
}

TEST_F(FramePointerWalk, EndlessChainIsCutAtTheFrameLimit)
{
    // Every word is readable and every frame links to one just above it.
    m_platform.words.clear();
    m_platform.moreWords = [](std::uintptr_t at, std::uintptr_t& value) {
        // An address divisible by 16 holds a link 16 bytes up, the word after it a return address.
        // From 0x7000 the walk goes to 0x7010, 0x7020 and so on, so nothing but the limit can end
        // it.
        value = at % 16 == 0 ? at + 16 : 0x5000;
        return true;
    };
    EXPECT_EQ(Walk(m_platform, m_context).size(), StackWalker::MaxFrames);
}

TEST_F(FramePointerWalk, UnwinderIsPreferredFromTheContextsFrameOn)
{
    // The unwinder was called from inside the walk: its first frame lies below the
    // context's stack pointer, the second is the context's frame.
    m_platform.words.clear();
    // The frame at 0x6e00 is skipped. The one at 0x6f00 matches the context's stack pointer and is
    // listed with the context's counter 0x1000 instead of 0xb0; 0xc0 and 0xd0 follow as they are.
    // With no readable words, the frames can't have come from frame pointers.
    m_platform.unwound = { { 0xa0, 0x6e00 }, { 0xb0, 0x6f00 }, { 0xc0, 0x7010 }, { 0xd0, 0x7100 } };
    EXPECT_EQ(Walk(m_platform, m_context), (Addresses { 0x1000, 0xc0, 0xd0 }));
}

TEST_F(FramePointerWalk, UnwinderFrameStoppedAtTheContextsCounterIsTheStart)
{
    // An interrupted frame, seen from a handler whose frames lie elsewhere.
    m_platform.unwound = { { 0xa0, 0x9000 }, { 0x1000, 0x6f00 }, { 0xd0, 0x7100 } };
    EXPECT_EQ(Walk(m_platform, m_context), (Addresses { 0x1000, 0xd0 }));
}

TEST_F(FramePointerWalk, UnwinderThatMissesTheContextLeavesTheWalkToFramePointers)
{
    // This frame lies below the context's stack pointer and has another counter, so the context
    // isn't found and the saved links are used.
    m_platform.unwound = { { 0xa0, 0x6e00 } };
    EXPECT_EQ(Walk(m_platform, m_context), (Addresses { 0x1000, 0x2000, 0x3000 }));
}

// Symbols around 0x50000 in a module at 0x40000.
class SymbolLookup : public testing::Test {
protected:
    SymbolLookup()
    {
        m_platform.modules = { { 0x40000, 0x60000, "/opt/resonara/lib/libexample.so" } };
        m_platform.exports = { { 0x40100, "_ZN7example5firstEv" }, { 0x4f000, "_ZN7example6secondEi" } };
    }

    bool Lookup(std::uintptr_t address)
    {
        // The registers are zero because nothing is walked here; only the lookup by address is
        // used.
        StackWalker walker({ 0, 0, 0 }, m_platform);
        return walker.getSymbolFromAddress(reinterpret_cast<void*>(address), m_symbol, m_file, m_line);
    }

    SimulatedPlatform m_platform;
    // The stale values show that a lookup overwrites all three results, even when it finds
    // nothing.
    std::string m_symbol = "stale";
    std::string m_file = "stale";
    unsigned m_line = 99;
};

TEST_F(SymbolLookup, FunctionAndLineFromDebugInformationDemangled)
{
    // In the mangled name "Ss" is the short form of std::string, so the parameter reads as that
    // and not as the long template name.
    m_platform.functions = { { 0x4ff00, 0x50100, "_ZN7example5thirdERKSs" } };
    m_platform.lines = { { 0x4fff0, 0x50010, "src/example.cpp", 42 } };
    ASSERT_TRUE(Lookup(0x50000));
    EXPECT_EQ(m_symbol, "example::third(std::string const&)");
    EXPECT_EQ(m_file, "src/example.cpp");
    EXPECT_EQ(m_line, 42u);
}

TEST_F(SymbolLookup, NameThatDoesNotDemangleStaysAsItIs)
{
    m_platform.functions = { { 0x4ff00, 0x50100, "plain_c_function" } };
    ASSERT_TRUE(Lookup(0x50000));
    EXPECT_EQ(m_symbol, "plain_c_function");
    EXPECT_EQ(m_file, "");
    EXPECT_EQ(m_line, 0u);
}

TEST_F(SymbolLookup, ProbesUpTo499BelowTheAddress)
{
    // The range holds the single address 499 below, the last one that is probed. In the next test
    // it lies one byte lower and is missed.
    m_platform.functions = { { 0x50000 - 499, 0x50000 - 498, "near" } };
    m_platform.lines = { { 0x50000 - 499, 0x50000 - 498, "near.cpp", 7 } };
    ASSERT_TRUE(Lookup(0x50000));
    EXPECT_EQ(m_symbol, "near");
    EXPECT_EQ(m_file, "near.cpp");
    EXPECT_EQ(m_line, 7u);
}

TEST_F(SymbolLookup, BeyondTheProbeWindowTheExportsDecide)
{
    m_platform.functions = { { 0x50000 - 500, 0x50000 - 499, "too far" } };
    ASSERT_TRUE(Lookup(0x50000));
    // The export at 0x4f000 is the nearest below. Its name stays mangled, unlike a name from debug
    // information.
    EXPECT_EQ(m_symbol, "_ZN7example6secondEi");
    EXPECT_EQ(m_file, "");
}

TEST_F(SymbolLookup, LineBeyondTheProbeWindowIsLeftOut)
{
    m_platform.functions = { { 0x4ff00, 0x50100, "f" } };
    m_platform.lines = { { 0x50000 - 500, 0x50000 - 499, "far.cpp", 3 } };
    ASSERT_TRUE(Lookup(0x50000));
    // Function and line are searched separately, so a missing line doesn't cost the name.
    EXPECT_EQ(m_symbol, "f");
    EXPECT_EQ(m_file, "");
    EXPECT_EQ(m_line, 0u);
}

TEST_F(SymbolLookup, WithoutDebugInformationExportNamesStayMangled)
{
    m_platform.symbolsReady = false;
    m_platform.functions = { { 0x4ff00, 0x50100, "_ZN7example5thirdERKSs" } };
    // 0x4f000 is the start of an export and gets its name; one byte lower the export before it
    // applies, however far away it is.
    ASSERT_TRUE(Lookup(0x4f000));
    EXPECT_EQ(m_symbol, "_ZN7example6secondEi");
    ASSERT_TRUE(Lookup(0x4efff));
    EXPECT_EQ(m_symbol, "_ZN7example5firstEv");
}

TEST_F(SymbolLookup, AddressInNoModuleHasNoName)
{
    // Both exports lie below 0x90000, but no module covers that address, so neither may name it.
    EXPECT_FALSE(Lookup(0x90000));
    EXPECT_EQ(m_symbol, "");
    EXPECT_EQ(m_file, "");
    EXPECT_EQ(m_line, 0u);
}

TEST_F(SymbolLookup, OuterFramesAreNamedByTheirCallInstruction)
{
    // The caller ends with a call that never returns: its return address is the first
    // byte of the next function.
    m_platform.functions
        = { { 0x1000, 0x1100, "inner" }, { 0x4f000, 0x50000, "caller" }, { 0x50000, 0x50100, "next" } };
    m_platform.words = { { 0x7000, 0x7100 }, { 0x7008, 0x50000 }, { 0x7100, 0 }, { 0x7108, 0 } };
    StackWalker walker({ 0x1000, 0x7000, 0x6f00 }, m_platform);
    std::string symbol, file;
    unsigned line = 0;
    ASSERT_TRUE(walker.pop());
    walker.getTopSymbol(symbol, file, line);
    // The context's counter is not a return address and is looked up as it stands: 0x1000 is the
    // first byte of "inner", and one byte lower would miss it.
    EXPECT_EQ(symbol, "inner");
    ASSERT_TRUE(walker.pop());
    // The address is reported unchanged, and it lies in "next". Only the name is looked up from
    // just below it, inside 0x4f000 to 0x50000, which gives "caller".
    EXPECT_EQ(walker.getTopAddress(), reinterpret_cast<void*>(0x50000));
    walker.getTopSymbol(symbol, file, line);
    EXPECT_EQ(symbol, "caller");
    EXPECT_EQ(walker.getTopModuleName(), "/opt/resonara/lib/libexample.so");
}

// The live platform with its unwinder switched off, so walks follow frame pointers.
class FramePointersOnly : public wxQZ::StackPlatform {
public:
    bool ReadMemory(std::uintptr_t address, void* buffer, std::size_t size) const override
    {
        return m_live->ReadMemory(address, buffer, size);
    }
    std::string ModuleOf(std::uintptr_t address) const override { return m_live->ModuleOf(address); }
    // With no frames the context can't be found among them, which sends the walker to the saved
    // links.
    std::size_t Unwind(UnwoundFrame*, std::size_t) const override { return 0; }
    bool SymbolsReady() const override { return m_live->SymbolsReady(); }
    const char* FunctionAt(std::uintptr_t address) const override { return m_live->FunctionAt(address); }
    const char* LineAt(std::uintptr_t address, unsigned& line) const override
    {
        return m_live->LineAt(address, line);
    }
    const char* NearestExport(std::uintptr_t address) const override
    {
        return m_live->NearestExport(address);
    }

private:
    std::unique_ptr<wxQZ::StackPlatform> m_live = wxQZ::StackPlatform::Live();
};

std::vector<std::string> g_framePointerNames;

// Kept out of line so that it has a frame of its own to be found. The walk also needs code built
// with frame pointers.
__attribute__((noinline)) void WalkByFramePointers()
{
    ucontext_t context;
    // The context describes this function's own frame, which has to be alive while it is walked,
    // so the walk can't be moved to a point after the return.
    getcontext(&context);
    FramePointersOnly platform;
    StackWalker walker(StackWalker::RegistersOf(&context), platform);
    std::string symbol, file;
    unsigned line = 0;
    g_framePointerNames.clear();
    // Three names are enough: this function, its caller and the test body. The frames further out
    // belong to the test framework.
    while (walker.pop() && g_framePointerNames.size() < 3) {
        walker.getTopSymbol(symbol, file, line);
        g_framePointerNames.push_back(symbol);
    }
    __asm__ __volatile__("");
}

__attribute__((noinline)) void CallerOfTheWalk()
{
    WalkByFramePointers();
    // Were the call the last thing here, it could become a jump and this frame would be missing
    // from the walk. The empty statement leaves something to do after it.
    __asm__ __volatile__("");
}

TEST(LiveStack, FramePointerWalkOfThisThread)
{
    CallerOfTheWalk();
    EXPECT_EQ(g_framePointerNames,
        (std::vector<std::string> { "(anonymous namespace)::WalkByFramePointers()",
            "(anonymous namespace)::CallerOfTheWalk()",
            "(anonymous namespace)::LiveStack_FramePointerWalkOfThisThread_Test::TestBody()" }));
}

TEST(LiveStack, MemoryReaderNeverFaults)
{
    auto live = wxQZ::StackPlatform::Live();
    std::uintptr_t value = 0x1234abcd;
    std::uintptr_t copy = 0;
    EXPECT_TRUE(live->ReadMemory(reinterpret_cast<std::uintptr_t>(&value), &copy, sizeof copy));
    EXPECT_EQ(copy, value);
    // Address 16 lies in the lowest page, which is normally not mapped.
    EXPECT_FALSE(live->ReadMemory(16, &copy, sizeof copy));
    // Only five bytes are left from here to the top of the address space, so adding a size of
    // eight wraps past zero.
    EXPECT_FALSE(live->ReadMemory(~std::uintptr_t(0) - 4, &copy, sizeof copy));
}

TEST(LiveStack, ModuleOfAnAddress)
{
    char exe[PATH_MAX];
    // The link is resolved to the real path of the running program, the form in which the module
    // name is expected.
    ASSERT_NE(realpath("/proc/self/exe", exe), nullptr);
    EXPECT_EQ(StackWalker::GetModuleName(reinterpret_cast<void*>(&WalkByFramePointers)), exe);
    std::unique_ptr<int> onTheHeap = std::make_unique<int>(1);
    EXPECT_EQ(StackWalker::GetModuleName(onTheHeap.get()), "");
    std::string libwxQZ = StackWalker::GetModuleName(reinterpret_cast<void*>(&wxQZ::StackPlatform::Live));
    // Only the file name is compared, because the folder depends on the build. If no module were
    // found, rfind would give npos and substr would throw.
    EXPECT_EQ(libwxQZ.substr(libwxQZ.rfind('/')), "/libwxQZ.so");
}

} // namespace
