#include "wxABCDApp.h"

#include <wx/log.h>

wxIMPLEMENT_APP_NO_MAIN(wxABCDApp);

int main(int argc, char** argv)
{
    // The toolkit's assertions stay off for the whole run; its informational messages
    // are kept.
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    argc = wxABCDApp::TakeOutUnreadableArguments(argc, argv);
    return wxABCDApp::ExitStatus(wxEntry(argc, argv));
}
