#include "rtest/TestHome.h"

#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

// Test programs of libraries that use the toolkit's strings, events, files and settings
// but no window: the toolkit starts without a display, under a console application
// object, so library code finds the application it expects. Message boxes have nobody
// to show them to; the framework's prompts then write to standard error.
int main(int argc, char** argv)
{
    rtest::TestHome home;
    testing::InitGoogleMock(&argc, argv);
    wxApp::SetInstance(new wxAppConsole);
    int wxArgc = 1;
    char* wxArgv[] = { argv[0], nullptr };
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "cannot start the toolkit's console part\n");
        return 1;
    }
    const int rc = RUN_ALL_TESTS();
    wxEntryCleanup();
    return rc;
}
