// Set-ups whose documents embed one another twice per level: documents g0 ... g(n-1) in a
// temporary folder, each with a space of 1 mm and, but the last, two file elements that
// embed the next one, so that the set-up unfolds to 2^n elements.
// - OpenAndEvaluate: the open of g0, which loads every document of the chain once through
//   a provider that shares them as the program's manager does, and one evaluation of its
//   beam, as the beam plot makes it. Once the chain unfolds to more elements than a run
//   may apply (Beam::MaxElements), the run is stopped there: the time stops growing with
//   the levels and settles, where it used to grow fourfold every two levels.
// - StopDuringEvaluation: the evaluation of the chain told to stop at its 5000th element,
//   deep in the chain and far from the bound, as a Cancel of the open does: the time from
//   the answer to stop until the evaluation has returned.
// The levels to run are the benchmark arguments: --benchmark_filter='/levels:30$' runs one.
#include "Documents.h"
#include "TempFolder.h"
#include "ResonaraElements/FileElement.h"
#include "ResonaraElements/IABCDFileProvider.h"
#include "ResonaraMath/FileEvaluator.h"
#include "ResonaraModel/ABCDFile.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace bench;
using Clock = std::chrono::steady_clock;

// Shares each document by name, loaded on the first request, until Clear().
class SharingProvider : public IABCDFileProvider {
public:
    ABCD::Element* OpenFile(const std::string& name) override
    {
        std::unique_ptr<ABCDFile>& document = m_documents[name];
        if (!document) {
            document = std::make_unique<ABCDFile>();
            if (!document->LoadFromFile(name))
                return nullptr;
        }
        return document.get();
    }
    void ReleaseFile(const std::string&) override { }
    void Clear() { m_documents.clear(); }

private:
    std::map<std::string, std::unique_ptr<ABCDFile>> m_documents;
};

SharingProvider& Provider()
{
    static SharingProvider provider;
    static const bool registered = (EnsureTypes(), ABCD::FileElement::RegisterElementConstructor(provider), true);
    (void)registered;
    return provider;
}

// Writes the chain of `levels` documents; the path of g0.
std::string WriteChain(const TempFolder& folder, int levels)
{
    for (int k = 0; k < levels; ++k) {
        std::uint32_t id = 1;
        std::string body = k == 0 ? Elem("Beam_Basic", id, "R_s=\"INF\" R_t=\"INF\"") : std::string();
        body += SpaceXml(id, 1, 1);
        if (k + 1 < levels)
            for (int copy = 0; copy < 2; ++copy)
                body += Elem("File", id, "file=\"g" + std::to_string(k + 1) + ".abcd\"");
        std::ofstream(folder.File("g" + std::to_string(k) + ".abcd")) << Document(body);
    }
    return folder.File("g0.abcd");
}

void BM_OpenAndEvaluate(benchmark::State& state)
{
    SharingProvider& provider = Provider();
    const TempFolder folder("embedding-bench");
    const std::string top = WriteChain(folder, static_cast<int>(state.range(0)));
    bool whole = true;
    for (auto _ : state) {
        {
            ABCDFile document;
            if (!document.LoadFromFile(top))
                state.SkipWithError("the chain did not open");
            ABCD::FileEvaluator evaluator(document);
            whole = evaluator.evaluate();
            benchmark::DoNotOptimize(evaluator.getFinalZPosition());
            document.Close();
        }
        provider.Clear();
    }
    state.counters["evaluated whole"] = whole ? 1 : 0;
}

void BM_StopDuringEvaluation(benchmark::State& state)
{
    SharingProvider& provider = Provider();
    const TempFolder folder("embedding-bench");
    const std::string top = WriteChain(folder, static_cast<int>(state.range(0)));
    {
        ABCDFile document;
        if (!document.LoadFromFile(top))
            state.SkipWithError("the chain did not open");
        // One question per element; each iteration runs this far before it is stopped.
        constexpr long StopAt = 5000;
        for (auto _ : state) {
            ABCD::FileEvaluator evaluator(document);
            long asked = 0;
            Clock::time_point stopped;
            evaluator.evaluate([&] {
                if (++asked < StopAt)
                    return true;
                stopped = Clock::now();
                return false;
            });
            const Clock::time_point returned = Clock::now();
            if (asked < StopAt) {
                state.SkipWithError("the evaluation ended before it was told to stop");
                break;
            }
            state.SetIterationTime(std::chrono::duration<double>(returned - stopped).count());
        }
        document.Close();
    }
    provider.Clear();
}

} // namespace

BENCHMARK(BM_OpenAndEvaluate)
    ->ArgName("levels")
    ->Arg(10)
    ->Arg(14)
    ->Arg(18)
    ->Arg(20)
    ->Arg(22)
    ->Arg(24)
    ->Arg(26)
    ->Arg(30)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StopDuringEvaluation)
    ->ArgName("levels")
    ->Arg(24)
    ->Arg(40)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
