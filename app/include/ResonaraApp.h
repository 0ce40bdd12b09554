#pragma once

#include <wx/app.h>

class ResonaraApp : public wxApp {
public:
    bool OnInit() override;

    // The main window's title: product name and two-part version.
    static wxString MainTitle();

    // A crashed Resonara starts the program once more, with the crash handler's report
    // option, to tell the user and offer a copy of the report. With that option in
    // `args` (the program first) the report is shown and true returned: such a start
    // shows nothing else and ends.
    static bool ShowCrashReport(const wxArrayString& args);

    // The readers the program's files need: PNG pictures for the icon set, zip archives
    // for the help book. Once per process.
    static void InstallFileHandlers();
};

wxDECLARE_APP(ResonaraApp);
