#include "rtest/WxTest.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstring>
#include <dlfcn.h>
#include <unistd.h>
#include <gmock/gmock.h>

// A display server that is busy starting or serving other test processes may refuse a
// connection for a moment; wait for it rather than failing the test at start.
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
    for (int attempt = 0; !ok && attempt < 50; ++attempt) {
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

int main(int argc, char** argv)
{
    rtest::TestHome home;
    bool listOnly = false;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--gtest_list_tests", 18) == 0)
            listOnly = true;
    testing::InitGoogleMock(&argc, argv);
    if (listOnly)
        return RUN_ALL_TESTS();

    if (!WaitForDisplay()) {
        fprintf(stderr, "no display answers (is DISPLAY set?)\n");
        return 1;
    }
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        fprintf(stderr, "cannot start the toolkit (is DISPLAY set?)\n");
        return 1;
    }
    rtest::DialogScript::Get();
    int rc = RUN_ALL_TESTS();
    wxEntryCleanup();
    return rc;
}
