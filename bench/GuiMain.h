#pragma once

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/stopwatch.h>

namespace bench {

// Runs the benchmarks with the GUI toolkit itself started (device contexts, fonts and
// windows need it, not only its base). `setUp` runs once the toolkit stands, `tearDown`
// before it goes.
inline int RunWithToolkit(int argc, char** argv, const std::function<void()>& setUp = {},
    const std::function<void()>& tearDown = {})
{
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    char* wxArgv[] = { argv[0], nullptr };
    if (!wxEntryStart(wxArgc, wxArgv))
        return 1;
    if (setUp)
        setUp();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (tearDown)
        tearDown();
    wxEntryCleanup();
    return 0;
}

// Turns the event loop (the active one, or one of its own while none runs) until `done`
// holds, at most `timeoutMs`; whether it held.
inline bool PumpUntil(const std::function<bool()>& done, long timeoutMs = 600000)
{
    wxEventLoopBase* active = wxEventLoopBase::GetActive();
    wxEventLoop ownLoop;
    std::unique_ptr<wxEventLoopActivator> activator;
    if (!active) {
        activator = std::make_unique<wxEventLoopActivator>(&ownLoop);
        active = &ownLoop;
    }
    wxStopWatch watch;
    for (;;) {
        if (done())
            return true;
        if (watch.Time() >= timeoutMs)
            return false;
        while (active->Pending())
            active->Dispatch();
        wxTheApp->ProcessPendingEvents();
        active->ProcessIdle();
        active->DispatchTimeout(1);
        wxTheApp->ProcessPendingEvents();
    }
}

// Turns the event loop until everything queued so far has been handled.
inline bool PumpQueued(long timeoutMs = 600000)
{
    auto ran = std::make_shared<bool>(false);
    wxTheApp->CallAfter([ran] { *ran = true; });
    return PumpUntil([ran] { return *ran; }, timeoutMs);
}

} // namespace bench
