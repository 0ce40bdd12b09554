#include "ResonaraApp.h"

#include "MainFrame.h"

bool ResonaraApp::OnInit()
{
    if (!wxApp::OnInit())
        return false;
    auto* frame = new MainFrame("Resonara");
    frame->Show();
    return true;
}
