#pragma once

#include <wx/app.h>

class ResonaraApp : public wxApp {
public:
    bool OnInit() override;
};

wxDECLARE_APP(ResonaraApp);
