#include "rtest/WxTest.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <csignal>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

// A display server that is busy starting or serving other test processes may refuse a
// connection for a while on an overloaded machine; wait up to 20 s rather than failing the
// test at start.
static bool WaitForDisplay()
{
    void* x11 = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!x11)
        return true;
    using OpenFn = void* (*)(const char*);
    using CloseFn = int (*)(void*);
    auto open = reinterpret_cast<OpenFn>(::dlsym(x11, "XOpenDisplay"));
    auto close = reinterpret_cast<CloseFn>(::dlsym(x11, "XCloseDisplay"));
    bool ok = !open || !close;
    for (int attempt = 0; !ok && attempt < 200; ++attempt) {
        if (void* display = open(nullptr)) {
            close(display);
            ok = true;
        } else {
            ::usleep(100000);
        }
    }
    ::dlclose(x11);
    return ok;
}

// The toolkit cannot be started twice in one process, so a start that fails while the
// machine is overloaded is retried in a fresh process image, before any test has run.
static void RestartOrGiveUp(char** originalArgv)
{
    const char* tried = std::getenv("RTEST_TOOLKIT_STARTS");
    const int starts = tried ? std::atoi(tried) : 0;
    if (starts >= 4)
        return;
    const std::string next = std::to_string(starts + 1);
    ::setenv("RTEST_TOOLKIT_STARTS", next.c_str(), 1);
    ::sleep(1);
    ::execv("/proc/self/exe", originalArgv);
}

int main(int argc, char** argv)
{
    std::vector<char*> originalArgv(argv, argv + argc);
    originalArgv.push_back(nullptr);
    const char* tmp = std::getenv("TMPDIR");
    const std::optional<std::string> originalTmp = tmp ? std::optional<std::string>(tmp) : std::nullopt;
    std::optional<rtest::TestHome> home(std::in_place);
    bool listOnly = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            listOnly = true;
    testing::InitGoogleMock(&argc, argv);
    if (listOnly)
        return RUN_ALL_TESTS();

    // A display server that drops a connection it has just accepted, as an overloaded one
    // does, makes the next write to it raise SIGPIPE, which would end the process without
    // a word; ignored while connecting, the failure comes back as an error to retry on.
    struct sigaction ignorePipe { };
    struct sigaction previousPipe { };
    ignorePipe.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignorePipe, &previousPipe);
    if (!WaitForDisplay()) {
        fprintf(stderr, "no display answers (is DISPLAY set?)\n");
        return 1;
    }
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = { argv[0], nullptr };
    // Whatever the toolkit says about a failed start goes to stderr, where ctest shows it;
    // the tests themselves get the toolkit's usual log target.
    wxLog* previousLog = wxLog::SetActiveTarget(new wxLogStderr);
    const bool started = wxEntryStart(wxArgc, wxArgv);
    delete wxLog::SetActiveTarget(previousLog);
    ::sigaction(SIGPIPE, &previousPipe, nullptr);
    if (!started) {
        fprintf(stderr, "cannot start the toolkit (is DISPLAY set?)\n");
        // The private home goes, and the next start makes its own from the real temp folder.
        home.reset();
        if (originalTmp)
            ::setenv("TMPDIR", originalTmp->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        RestartOrGiveUp(originalArgv.data());
        return 1;
    }
    rtest::DialogScript::Get();
    int rc = RUN_ALL_TESTS();
    wxEntryCleanup();
    return rc;
}
