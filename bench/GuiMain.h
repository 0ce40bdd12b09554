#pragma once

#include <benchmark/benchmark.h>
#include <functional>
#include <wx/app.h>
#include <wx/init.h>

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

// Runs the benchmarks with the toolkit's base started only (strings, XML, conversions),
// as a program without windows uses it.
inline int RunWithToolkitBase(int argc, char** argv)
{
    const wxInitializer toolkit;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
