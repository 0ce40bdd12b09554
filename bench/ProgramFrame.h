#pragma once

#include "MainFrame.h"
#include "rtest/WxTest.h"

#include <wxQZ/Log/Log.h>

namespace bench {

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
