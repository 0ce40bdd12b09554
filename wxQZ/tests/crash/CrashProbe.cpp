// A program that crashes on request with the crash handler installed:
//   probe <null|divide|abort|throw|overflow|malloc|wait|trigger> [viewer] [sections] [faulty] [up]
// ("malloc" faults inside the memory allocator, whose every later call then aborts the
// program as a broken allocator would; "wait" writes the file "ready" beside itself and
// waits for a signal; "trigger" writes a report of its position and goes on; "faulty"
// adds a report section whose code reads address 0; "up" has the handler read the
// modules before the crash, as a program does once it is up) and,
// started by the handler as the report viewer, records what it was asked to show in
// viewer.txt beside itself.
#include "wxQZ/Debug/CrashHandler.h"
#include "wxQZ/Prompt.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define PROBE_OWN_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PROBE_OWN_ALLOCATOR 0
#endif
#endif
#ifndef PROBE_OWN_ALLOCATOR
#define PROBE_OWN_ALLOCATOR 1
#endif

#if PROBE_OWN_ALLOCATOR
namespace {

// 0: allocations as usual; 1: the next one faults; 2: it faulted, the allocator is
// broken and whatever allocates from now on ends the program.
std::atomic<int> g_allocator { 0 };

void BrokenAllocator()
{
    const int state = g_allocator.load();
    if (state == 1) {
        g_allocator = 2;
        volatile int* volatile nowhere = nullptr;
        *nowhere = 0;
    }
    if (state == 2)
        std::abort();
}

} // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

// Kept out of line, so that the report's stack names it.
__attribute__((noinline)) void* malloc(std::size_t size)
{
    BrokenAllocator();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size)
{
    BrokenAllocator();
    return __libc_calloc(count, size);
}
void* realloc(void* memory, std::size_t size)
{
    BrokenAllocator();
    return __libc_realloc(memory, size);
}
void* memalign(std::size_t alignment, std::size_t size)
{
    BrokenAllocator();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size)
{
    BrokenAllocator();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** memory, std::size_t alignment, std::size_t size)
{
    BrokenAllocator();
    *memory = __libc_memalign(alignment, size);
    return *memory ? 0 : ENOMEM;
}
void free(void* memory)
{
    if (memory)
        BrokenAllocator();
    __libc_free(memory);
}
}
#endif

namespace {

std::string Folder(const char* program)
{
    std::string path = program;
    return path.substr(0, path.find_last_of('/') + 1);
}

volatile int g_zero = 0;

__attribute__((noinline)) int Recurse(int depth)
{
    volatile char buffer[1024];
    buffer[0] = static_cast<char>(depth);
    if (g_zero > 1)
        return 0;
    return Recurse(depth + 1) + buffer[0];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], wxQZ::CrashHandler::ShowReportOption) == 0) {
        const std::string folder = Folder(argv[0]);
        wxQZ::SetPromptFunction([&folder](const wxString& message, const wxString& caption, long) {
            std::ofstream(folder + "viewer.txt", std::ios::app) << caption.utf8_string() << '\n'
                                                                << message.utf8_string();
            return wxNO;
        });
        bool shown = wxQZ::CrashHandler::ShowReportFromFile(
            argv[2], std::strtoull(argv[3], nullptr, 10), std::strtoull(argv[4], nullptr, 10));
        return shown ? 0 : 2;
    }
    if (argc < 2)
        return 1;
    bool viewer = false;
    bool up = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "viewer") == 0)
            viewer = true;
        if (std::strcmp(argv[i], "up") == 0)
            up = true;
        if (std::strcmp(argv[i], "sections") == 0) {
            wxQZ::CrashHandler::AddToReport([] { return std::string("FIRST SECTION"); });
            wxQZ::CrashHandler::AddToReport([]() -> std::string { throw std::runtime_error("broken"); });
            wxQZ::CrashHandler::AddToReport([] { return std::string("SECOND SECTION"); });
        }
        if (std::strcmp(argv[i], "faulty") == 0)
            wxQZ::CrashHandler::AddToReport([] { return std::string(1, *static_cast<volatile char*>(nullptr)); });
    }
    wxQZ::CrashHandler::Install(viewer);
    if (up)
        wxQZ::CrashHandler::ReadModules();
    const std::string what = argv[1];
    if (what == "null")
        return *static_cast<volatile int*>(nullptr);
    if (what == "divide")
        return 7 / g_zero;
    if (what == "abort")
        std::abort();
    if (what == "throw")
        throw std::runtime_error("nobody catches this");
    if (what == "overflow")
        return Recurse(0);
    if (what == "malloc") {
#if PROBE_OWN_ALLOCATOR
        g_allocator = 1;
        void* volatile memory = std::malloc(16);
        std::free(memory);
        return 1;
#else
        return 3;
#endif
    }
    if (what == "wait") {
        std::ofstream(Folder(argv[0]) + "ready") << "ready\n";
        for (;;)
            pause();
    }
    if (what == "trigger") {
        wxQZ::SetPromptFunction([](const wxString&, const wxString&, long) { return wxNO; });
        wxQZ::CrashHandler::Trigger();
        return 0;
    }
    return 1;
}
