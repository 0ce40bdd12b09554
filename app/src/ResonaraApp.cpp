#include "ResonaraApp.h"

#include "MainFrame.h"

#include <wxQZ/AppInfo.h>

wxString ResonaraApp::MainTitle()
{
    return wxQZ::Manager<wxQZ::AppInfo>::Get().getNameAndVersion(2, false);
}

bool ResonaraApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    auto* frame = new MainFrame(MainTitle());
    frame->Show();
    return true;
}
