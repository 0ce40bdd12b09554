// From the start of the program to its main window mapped on the display, against a
// program that shows a bare toolkit frame, started in turn in one run so that both see
// the same load. Each start gets a private home of its own (a first start: no settings,
// no running instance). Needs a display with nothing else on it: xvfb-run -a build/bench/startup
// (RESONARA_PROGRAM=path times another build of the program against the same floor).
#include "Documents.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using bench::Median;
using Clock = std::chrono::steady_clock;

// The program of this build, or another one to compare: RESONARA_PROGRAM=path.
std::string Program()
{
    const char* other = std::getenv("RESONARA_PROGRAM");
    return other && *other ? other : RESONARA_DATA_DIR "/Resonara";
}

pid_t OwnerOf(Display* display, Window window)
{
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = -1;
    if (XGetWindowProperty(
            display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && count == 1 && format == 32)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

// Starts the program in a fresh private home and answers the seconds until one of its
// top-level windows is mapped; a negative number when none is within a minute.
double SecondsToMappedWindow(Display* display, const std::string& program)
{
    namespace fs = std::filesystem;
    const fs::path home = fs::temp_directory_path() / ("startup-bench-" + std::to_string(::getpid()));
    fs::remove_all(home);
    std::vector<std::string> variables;
    for (const char* name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR" }) {
        const fs::path folder = home / name;
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_all);
        variables.push_back(std::string(name) + "=" + folder.string());
    }
    std::vector<char*> envp;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const bool replaced = std::any_of(variables.begin(), variables.end(),
            [&](const std::string& v) { return v.compare(0, v.find('=') + 1, text, 0, v.find('=') + 1) == 0; });
        if (!replaced)
            envp.push_back(*entry);
    }
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string path = program;
    char* argv[] = { path.data(), nullptr };

    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True);
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execve(argv[0], argv, envp.data());
        _exit(127);
    }
    double seconds = -1;
    const int fd = ConnectionNumber(display);
    while (seconds < 0 && std::chrono::duration<double>(Clock::now() - start).count() < 60) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect
                && OwnerOf(display, event.xmap.window) == pid) {
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
                break;
            }
        }
        if (seconds >= 0)
            break;
        fd_set read;
        FD_ZERO(&read);
        FD_SET(fd, &read);
        timeval wait { 0, 10000 };
        ::select(fd + 1, &read, nullptr, nullptr, &wait);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    XSync(display, True);
    fs::remove_all(home);
    return seconds;
}

void StartToMappedFrame(benchmark::State& state)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no display");
        return;
    }
    std::vector<double> program, bare;
    bool programFirst = true;
    for (auto _ : state) {
        double ours = 0, floor = 0;
        if (programFirst) {
            ours = SecondsToMappedWindow(display, Program());
            floor = SecondsToMappedWindow(display, BARE_FRAME);
        } else {
            floor = SecondsToMappedWindow(display, BARE_FRAME);
            ours = SecondsToMappedWindow(display, Program());
        }
        programFirst = !programFirst;
        if (ours < 0 || floor < 0) {
            state.SkipWithError("a window did not appear");
            break;
        }
        program.push_back(ours);
        bare.push_back(floor);
        state.SetIterationTime(ours);
    }
    XCloseDisplay(display);
    state.counters["program_ms"] = Median(program) * 1e3;
    state.counters["bare_frame_ms"] = Median(bare) * 1e3;
    state.counters["ratio"] = Median(program) / Median(bare);
}

BENCHMARK(StartToMappedFrame)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
