// Another program of the user that remote-controls a running Resonara:
//   ResonaraPeer <service> <command text>
// Exits with 0 when the service took the text, 1 when not, 2 on a wrong call.

#include <cstdio>
#include <wx/init.h>
#include <wxQZ/DDEManager.h>
#include <wxQZ/MasterManager.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <service> <command text>\n", argv[0]);
        return 2;
    }
    // Unbound settings, read only for their defaults, are no fault here.
    wxSetAssertHandler(nullptr);
    wxInitializer toolkit(argc, argv);
    if (!toolkit.IsOk())
        return 2;
    const bool taken = wxQZ::Manager<wxQZ::DDEManager>::Get().Execute(
        argv[0], wxString::FromUTF8(argv[1]), "control", wxString::FromUTF8(argv[2]), false);
    wxQZ::MasterManager::ShutDown();
    return taken ? 0 : 1;
}
