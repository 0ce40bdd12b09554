#pragma once

#include <wx/app.h>

class ResonaraApp : public wxApp {
public:
    bool OnInit() override;

    // The main window's title: product name and two-part version.
    static wxString MainTitle();
};

wxDECLARE_APP(ResonaraApp);
