// What conditions and sub-beams left out by them cost, beside what the bound on one
// evaluation counts for them (Beam::TicksPerPoint, TicksPerVisit, TicksPerConditionCharacter),
// as the beam plot evaluates a document at a switch to it, its records reused. Every row
// prints, per unit of its work, the processor time ("ns"), that time in ticks at the
// measured cost of a point ("ticks_cost": TicksPerPoint to the point of the plain chain) and
// the ticks the bound counts for it in the same run ("ticks_counted"):
// - "point": a point of the plain chain, a source and spaces of 100 steps;
// - "left out by the group", per sub-beam and space: a thousand sources and a group whose
//   condition "0" leaves them out of every one of its spaces, of 100 or 10^5 steps: the
//   spaces' walks past them and one break in each trace, whatever the steps (a sub-beam
//   left out takes no step);
// - "left out by the space", per sub-beam and space: the same with each space's own
//   condition of one or of 341 characters, false for every sub-beam, evaluated for each;
// - "condition character", per character and sub-beam evaluated: the difference of the two
//   rows before. The conditions name the group's variable ("0*(a+a+...)"), a look-up
//   through the element's scope at every name: the most work per character.
#include "Documents.h"
#include "ResonaraMath/FileEvaluator.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDFile.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace {

using ABCD::Beam;
using bench::Elem;

constexpr int Sources = 1000;
constexpr int LeftOutSpaces = 200;
constexpr int ChainSpaces = 10000;
constexpr int ChainSteps = 100;

std::string Source(std::uint32_t& id)
{
    return Elem("Beam_Basic", id, "wavelength=\"1064\" waist_s=\"0.5\" R_s=\"INF\" waist_t=\"0.5\" R_t=\"INF\"");
}

// A condition that is 0 for every sub-beam, of about `length` characters: "0" or
// "0*(a+a+...+a)", a the group's variable.
std::string Condition(int length)
{
    if (length <= 1)
        return "0";
    std::string text = "0*(a";
    while (static_cast<int>(text.size()) + 3 <= length)
        text += "+a";
    return text + ")";
}

// A thousand sources, then a group of `spaces` spaces of `steps` steps whose condition
// leaves out every one: the group's own, or each space's `condition` where one is given.
std::string LeftOutDocument(const std::string& condition, int spaces, int steps)
{
    std::uint32_t id = 1;
    std::string body;
    for (int i = 0; i < Sources; ++i)
        body += Source(id);
    std::string inner = "<vars><double name=\"a\" default=\"1\"/></vars>\n";
    for (int k = 0; k < spaces; ++k)
        inner += Elem("Elem_Space", id,
            "L=\"10\" steps=\"" + std::to_string(steps) + "\" condition=\"" + condition + "\"");
    body += Elem("Group", id, std::string("a=\"1\" condition=\"") + (condition.empty() ? "0" : "") + "\"", inner);
    return bench::Document(body);
}

std::string ChainDocument(int spaces)
{
    std::uint32_t id = 1;
    std::string body = Source(id);
    for (int k = 0; k < spaces; ++k)
        body += bench::SpaceXml(id, 10, ChainSteps);
    return bench::Document(body);
}

// A document as the program holds it, with what one evaluation costs and counts.
struct Measured {
    double nanoseconds = 0; // median processor time of an evaluation
    double ticks = 0; // what the bound counts of it
};

bool Build(ABCDFile& file, const std::string& text)
{
    TiXmlDocument xml;
    xml.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = xml.RootElement();
    return root && file.Load(root);
}

// Evaluates the document as a switch to the plot does, the records of the run before
// reused, `runs` times; false when it does not build or goes beyond the bound.
bool Measure(const std::string& document, int runs, Measured& out)
{
    bench::EnsureTypes();
    ABCDFile file;
    if (!Build(file, document))
        return false;
    Beam counting;
    file.Apply(counting);
    if (counting.IsStopped())
        return false;
    out.ticks = static_cast<double>(counting.GetPoints()) * Beam::TicksPerPoint;
    std::vector<std::vector<ABCD::BeamInfo>> storage;
    std::vector<double> times;
    for (int run = 0; run <= runs; ++run) {
        const auto start = bench::ThreadClock::now();
        ABCD::FileEvaluator evaluator(file);
        evaluator.recycle(std::move(storage));
        evaluator.evaluate();
        for (auto& trace : evaluator.takeBeamTraces())
            for (auto* records : { &trace.sagittal, &trace.tangential })
                storage.push_back(std::move(*records));
        // The first run touches the memory the others reuse.
        if (run > 0)
            times.push_back(std::chrono::duration<double, std::nano>(bench::ThreadClock::now() - start).count());
    }
    out.nanoseconds = bench::Median(times);
    return true;
}

// The work of `units` units: what a document costs and counts beyond what `base` does.
void Report(benchmark::State& state, const Measured& document, const Measured& base, double units)
{
    static const double point = [] {
        Measured chain;
        Measure(ChainDocument(ChainSpaces), 5, chain);
        return chain.nanoseconds / (static_cast<double>(ChainSpaces) * ChainSteps);
    }();
    const double ns = (document.nanoseconds - base.nanoseconds) / units;
    state.counters["ns"] = ns;
    state.counters["ticks_cost"] = ns / point * Beam::TicksPerPoint;
    state.counters["ticks_counted"] = (document.ticks - base.ticks) / units;
}

template<class Body>
void Run(benchmark::State& state, Body body)
{
    for (auto _ : state) {
        if (!body()) {
            state.SkipWithError("a document did not compute");
            return;
        }
    }
}

void BM_Point(benchmark::State& state)
{
    Run(state, [&] {
        Measured chain, empty;
        if (!Measure(ChainDocument(ChainSpaces), 3, chain) || !Measure(ChainDocument(0), 3, empty))
            return false;
        Report(state, chain, empty, static_cast<double>(ChainSpaces) * ChainSteps);
        return true;
    });
}
BENCHMARK(BM_Point)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LeftOutByTheGroup(benchmark::State& state)
{
    const int steps = static_cast<int>(state.range(0));
    state.SetLabel("per sub-beam and space of " + std::to_string(steps) + " steps");
    Run(state, [&] {
        Measured spaces, none;
        if (!Measure(LeftOutDocument("", LeftOutSpaces, steps), 3, spaces)
            || !Measure(LeftOutDocument("", 0, steps), 3, none))
            return false;
        Report(state, spaces, none, static_cast<double>(Sources) * LeftOutSpaces);
        return true;
    });
}
BENCHMARK(BM_LeftOutByTheGroup)->Arg(100)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LeftOutByTheSpace(benchmark::State& state)
{
    const std::string condition = Condition(static_cast<int>(state.range(0)));
    state.SetLabel("per sub-beam and space, a condition of " + std::to_string(condition.size()) + " characters");
    Run(state, [&] {
        Measured spaces, none;
        if (!Measure(LeftOutDocument(condition, LeftOutSpaces, 100), 3, spaces)
            || !Measure(LeftOutDocument(condition, 0, 100), 3, none))
            return false;
        Report(state, spaces, none, static_cast<double>(Sources) * LeftOutSpaces);
        return true;
    });
}
BENCHMARK(BM_LeftOutByTheSpace)->Arg(1)->Arg(341)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ConditionCharacter(benchmark::State& state)
{
    const std::string shortest = Condition(1), longest = Condition(341);
    state.SetLabel("per character and sub-beam evaluated");
    Run(state, [&] {
        Measured shortOne, longOne;
        if (!Measure(LeftOutDocument(shortest, LeftOutSpaces, 100), 3, shortOne)
            || !Measure(LeftOutDocument(longest, LeftOutSpaces, 100), 3, longOne))
            return false;
        const double characters = static_cast<double>(longest.size() - shortest.size());
        Report(state, longOne, shortOne, static_cast<double>(Sources) * LeftOutSpaces * characters);
        return true;
    });
}
BENCHMARK(BM_ConditionCharacter)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
