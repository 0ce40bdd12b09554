#include "rtest/WxTest.h"

#include <wx/app.h>
#include <wx/init.h>

#include <cstring>
#include <gmock/gmock.h>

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
