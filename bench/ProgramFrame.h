#pragma once

#include "MainFrame.h"
#include "file/ABCDFileManager.h"
#include "rtest/WxTest.h"
#include "wxABCDApp.h"

#include <ResonaraElements/StandardElements.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <string>
#include <wxQZ/Config.h>
#include <wxQZ/Log/Log.h>

namespace bench {

// What the program sets up before its frame: settings of its own in `folder`, and the
// program's data files from the build.
inline void SetUpProgram(const std::string& folder)
{
    wxQZ::Config::Load(wxString::FromUTF8(folder + "/Resonara.config"), nullptr);
    wxQZ::Config& settings = wxQZ::Manager<wxQZ::Config>::Get();
    settings.setFilename("/actions/icons", RESONARA_DATA_DIR "/icons.zip");
    wxABCDApp::InstallFileHandlers();
    ABCD::StandardElements::registerAllElements(ABCDFileManager::Get().GetFileProvider());
    ABCD::ElementManager::Get().LoadLayout(RESONARA_DATA_DIR "/layouts.xml");
    ABCD::ElementManager::Get().LoadComponents(RESONARA_DATA_DIR "/components.xml");
}

// The program's main frame, shown at the size of a large screen, once what its start set
// off (the log it holds until it stands, the events it queued) is through.
inline wxABCDFrame* ShowProgramFrame(int patienceMs)
{
    auto* frame = new wxABCDFrame(nullptr);
    frame->Show();
    frame->SetSize(1600, 1100);
    rtest::PumpUntil([] { return !wxQZ::Log::Get().IsLocked(); }, 20000);
    rtest::PumpQueued(patienceMs);
    return frame;
}

} // namespace bench
