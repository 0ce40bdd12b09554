// A user's load of a long document, against TinyXML reading the same file: the file
// read from disk, the document built, and both destroyed again, with the memory
// allocator as the program has it. Documents of a source and then spaces and mirrors in
// turn, their ids rising or falling along the document.
#include "Documents.h"
#include "ResonaraModel/ABCDFile.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tinyxml.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;

// The two loads alternated iteration by iteration, so that both see the same load of the
// machine; times are medians of processor time per element.
void BM_LoadFileVsParseFile(benchmark::State& state)
{
    EnsureTypes();
    const int elements = static_cast<int>(state.range(0));
    char folder[] = "/tmp/load-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/document.abcd";
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        const std::string text = LongDocument(elements, state.range(1) != 0);
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
    }
    // One untimed round first, so that a single timed one does not count the first touch
    // of its memory.
    {
        ABCDFile file;
        file.LoadFromFile(path);
        TiXmlDocument xml;
        xml.LoadFile(path.c_str(), TIXML_ENCODING_UTF8);
    }
    std::vector<double> ours, theirs;
    using Clock = ThreadClock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            ABCDFile file;
            if (!file.LoadFromFile(path))
                state.SkipWithError("the document did not load");
        }
        const auto t1 = Clock::now();
        {
            TiXmlDocument xml;
            xml.LoadFile(path.c_str(), TIXML_ENCODING_UTF8);
            benchmark::DoNotOptimize(xml.RootElement());
        }
        const auto t2 = Clock::now();
        ours.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / elements);
        theirs.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / elements);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    std::remove(path.c_str());
    rmdir(folder);
    state.counters["load_ns_per_element"] = Median(ours);
    state.counters["parse_ns_per_element"] = Median(theirs);
    state.counters["ratio"] = Median(ours) / Median(theirs);
}

BENCHMARK(BM_LoadFileVsParseFile)
    ->ArgNames({ "elements", "falling_ids" })
    ->ArgsProduct({ { 1000, 10000, 100000 }, { 0, 1 } })
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
