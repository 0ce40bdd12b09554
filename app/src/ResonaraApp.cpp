#include "ResonaraApp.h"

#include "MainFrame.h"

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wxQZ/AppInfo.h>
#include <wxQZ/Config.h>
#include <wxQZ/Debug/CrashHandler.h>

wxString ResonaraApp::MainTitle()
{
    return wxQZ::Manager<wxQZ::AppInfo>::Get().getNameAndVersion(2, false);
}

bool ResonaraApp::ShowCrashReport(const wxArrayString& args)
{
    if (args.size() != 5 || args[1] != wxQZ::CrashHandler::ShowReportOption)
        return false;
    unsigned long long offset = 0, length = 0;
    if (args[3].ToULongLong(&offset) && args[4].ToULongLong(&length))
        wxQZ::CrashHandler::ShowReportFromFile(args[2].utf8_string(), offset, length);
    return true;
}

void ResonaraApp::InstallFileHandlers()
{
    wxInitAllImageHandlers();
    if (!wxFileSystem::HasHandlerForPath("book.htb#zip:index.html"))
        wxFileSystem::AddHandler(new wxArchiveFSHandler);
}

bool ResonaraApp::OnInit()
{
    // The report viewer of a crash runs without a handler of its own: a crash while
    // showing a report must not start yet another viewer.
    if (ShowCrashReport(argv.GetArguments()))
        return false;
    // First of all, so that a fault anywhere in the start-up leaves a report.
    wxQZ::CrashHandler::Install();
    if (!wxApp::OnInit())
        return false;
    // The frame and its actions read their layout, keys and icons from the settings.
    wxQZ::Config::Load(nullptr);
    InstallFileHandlers();
    auto* frame = new wxABCDFrame(nullptr);
    frame->Show();
    return true;
}
