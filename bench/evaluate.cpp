// Speed of the beam-trace evaluator on generated set-ups, against a plain loop that
// makes the same beam-parameter updates and records directly; and the time to build
// large documents from their XML and to edit inside a large cavity, all with the
// standard element types.
#include "ResonaraElements/StandardElements.h"
#include "ResonaraMath/BeamInfo.h"
#include "ResonaraMath/FileEvaluator.h"
#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDFile.h"

#include <benchmark/benchmark.h>
#include <climits>
#include <complex>
#include <malloc.h>
#include <resonara/Numbers.h>
#include <sstream>
#include <string>
#include <tinyxml.h>
#include <vector>

namespace {

using Q = std::complex<double>;
using Numbers::Pi;

// One step of the plain loop's path: a free space or a mirror at normal incidence.
struct Op {
    double length = 0.0; // metres; 0 for a mirror
    int steps = 0;
    double radius = 0.0; // mirror radius, metres (infinite: flat)
};

std::string Elem(
    const std::string& type, std::uint32_t& id, const std::string& attributes, const std::string& inner = "")
{
    std::ostringstream out;
    out << "<elem typeid=\"" << type << "\" id=\"" << ++id << "\" " << attributes;
    if (inner.empty())
        out << " />\n";
    else
        out << ">\n" << inner << "</elem>\n";
    return out.str();
}

std::string SpaceXml(std::uint32_t& id, double mm, int steps)
{
    return Elem("Elem_Space", id, "L=\"" + std::to_string(mm) + "\" steps=\"" + std::to_string(steps) + "\"");
}

std::string MirrorXml(std::uint32_t& id, const std::string& radius)
{
    return Elem("Elem_Toroid", id, "R_s=\"" + radius + "\" R_t=\"" + radius + "\" alpha=\"0\"");
}

std::string Document(const std::string& body)
{
    return "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<ABCDFile version=\"2.0\" creator=\"bench\">\n"
        + body + "</ABCDFile>\n";
}

// Parses the document text and builds the elements, as loading a file does after reading it.
bool Build(ABCDFile& file, const std::string& text)
{
    TiXmlDocument xml;
    xml.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = xml.RootElement();
    return root && file.Load(root);
}

// A 20-element set-up: sources, a folded two-mirror cavity with an output coupler, and a
// relay of spaces and focusing mirrors behind it. `steps` per space.
std::string SetupDocument(int wavelengths, int steps)
{
    std::uint32_t id = 1;
    std::string body;
    for (int w = 0; w < wavelengths; ++w)
        body += Elem(
            "Beam_Basic", id, "wavelength=\"" + std::to_string(800 + 100 * w) + "\" R_s=\"INF\" R_t=\"INF\"");
    body += SpaceXml(id, 100, steps);
    body += MirrorXml(id, "400");
    body += SpaceXml(id, 200, steps);
    std::string cavity
        = "<vars><choice name=\"type\" caption=\"cavity type\" choices=\"standing wave (folded),"
          "standing wave (unfolded),ring cavity\" /></vars>\n";
    for (int w = 0; w < wavelengths; ++w)
        cavity += Elem("CavityBeam", id, "wavelength=\"" + std::to_string(800 + 100 * w) + "\"");
    cavity += MirrorXml(id, "INF");
    cavity += Elem("CavityOutputCoupler", id, "");
    cavity += SpaceXml(id, 200, steps);
    cavity += MirrorXml(id, "500");
    body += Elem("Cavity", id, "type=\"standing wave (folded)\"", cavity);
    for (int k = 0; k < 4; ++k) {
        body += SpaceXml(id, 150, steps);
        body += MirrorXml(id, "300");
    }
    body += SpaceXml(id, 300, steps);
    return Document(body);
}

void EnsureTypes()
{
    static const bool registered = (ABCD::StandardElements::registerAllElements(nullptr), true);
    (void)registered;
}

size_t Records(const ABCD::FileEvaluator& evaluator)
{
    size_t n = 0;
    for (const auto& trace : evaluator.getBeamTraces())
        n += trace.sagittal.size() + trace.tangential.size();
    return n;
}

// Steps per space for about `total` records per plane and sub-beam: 11 spaces are met on
// one pass, the cavity's once more on the way back.
int StepsFor(int total)
{
    return std::max(1, total / 12);
}

// Times `run`, which answers how many records it made, and reports the time per record.
// One untimed run first, in both loops, so that neither counts the first touch of its
// memory.
template<class Run>
void TimePerRecord(benchmark::State& state, Run run)
{
    size_t records = run();
    for (auto _ : state) {
        records = run();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["per_record"] = benchmark::Counter(static_cast<double>(records),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Evaluate(benchmark::State& state)
{
    EnsureTypes();
    const int wavelengths = static_cast<int>(state.range(0));
    const int steps = StepsFor(static_cast<int>(state.range(1)));
    ABCDFile file;
    if (!Build(file, SetupDocument(wavelengths, steps))) {
        state.SkipWithError("the set-up did not build");
        return;
    }
    auto run = [&file] {
        ABCD::FileEvaluator evaluator(file);
        evaluator.evaluate();
        return Records(evaluator);
    };
    TimePerRecord(state, run);
}

// The same beam-parameter updates and records for `records` points, as a loop over plain
// arrays: propagation steps from the start value, mirrors as q/(Cq + 1).
void BM_PlainLoop(benchmark::State& state)
{
    const int wavelengths = static_cast<int>(state.range(0));
    const int steps = StepsFor(static_cast<int>(state.range(1)));
    std::vector<Op> path;
    auto space = [&](double mm) { path.push_back(Op { mm * 1e-3, steps, 0.0 }); };
    auto mirror = [&](double mm) { path.push_back(Op { 0.0, 0, mm * 1e-3 }); };
    space(100);
    mirror(400);
    space(200);
    space(200);
    mirror(500);
    space(200); // the cavity, forth and back
    for (int k = 0; k < 4; ++k) {
        space(150);
        mirror(300);
    }
    space(300);
    const ABCD::BeamInfoCalculator calc;
    auto run = [&] {
        std::vector<std::vector<ABCD::BeamInfo>> traces(2 * static_cast<size_t>(wavelengths) * 2);
        for (int w = 0; w < 2 * wavelengths; ++w) {
            const double lambda = (800 + 100 * (w % wavelengths)) * 1e-9;
            Q q(0.0, -Pi * 1e-6 / lambda);
            double z = 0.0;
            auto& s = traces[2 * w];
            auto& t = traces[2 * w + 1];
            for (const Op& op : path) {
                if (op.steps == 0) {
                    q = q / (-2.0 / op.radius * q + 1.0);
                    continue;
                }
                const Q q0 = q;
                const double z0 = z;
                const double step = op.length / op.steps;
                for (int k = 1; k <= op.steps; ++k) {
                    q = q0 + k * step;
                    z = z0 + k * step;
                    ABCD::BeamInfo a, b;
                    calc.assignZ(a, z);
                    calc.assignZ(b, z);
                    calc.tryComputeProperties(a, q, lambda, 1.0);
                    calc.tryComputeProperties(b, q, lambda, 1.0);
                    calc.computeIntensity(a, b, 1.0);
                    s.push_back(a);
                    t.push_back(b);
                }
            }
        }
        size_t records = 0;
        for (const auto& trace : traces)
            records += trace.size();
        return records;
    };
    TimePerRecord(state, run);
}

// A source and then spaces and mirrors in turn. The ids rise along the document, as in a
// set-up built by appending, or fall, as in one built by inserting at the front: then
// no id is above the ones the document has already seen.
std::string LongDocument(int elements, bool falling)
{
    std::string body;
    for (int k = 0; k < elements; ++k) {
        // Elem hands out the id after this one.
        std::uint32_t id = static_cast<std::uint32_t>(falling ? elements - k : k + 1);
        if (k == 0)
            body += Elem("Beam_Basic", id, "R_s=\"INF\" R_t=\"INF\"");
        else
            body += k % 2 ? SpaceXml(id, 10, 10) : MirrorXml(id, "1000");
    }
    return Document(body);
}

void BM_Load(benchmark::State& state)
{
    EnsureTypes();
    const int elements = static_cast<int>(state.range(0));
    const std::string text = LongDocument(elements, state.range(1) != 0);
    for (auto _ : state) {
        ABCDFile file;
        if (!Build(file, text))
            state.SkipWithError("the document did not build");
    }
    state.counters["per_element"] = benchmark::Counter(
        elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EditInCavity(benchmark::State& state)
{
    EnsureTypes();
    std::uint32_t id = 1;
    const int elements = static_cast<int>(state.range(0));
    std::string cavity
        = "<vars><choice name=\"type\" caption=\"cavity type\" choices=\"standing wave (folded),"
          "standing wave (unfolded),ring cavity\" /></vars>\n";
    cavity += Elem("CavityBeam", id, "");
    cavity += MirrorXml(id, "INF");
    std::uint32_t spaceId = 0;
    for (int k = 2; k < elements; ++k) {
        cavity += k % 2 ? SpaceXml(id, 10, 10) : MirrorXml(id, "100000");
        if (k % 2 && !spaceId && k > elements / 2)
            spaceId = id;
    }
    const std::string body = Elem("Beam_Basic", id, "R_s=\"INF\" R_t=\"INF\"")
        + Elem("Cavity", id, "type=\"standing wave (folded)\"", cavity);
    ABCDFile file;
    if (!Build(file, Document(body))) {
        state.SkipWithError("the cavity did not build");
        return;
    }
    ABCD::Element* target = file.FindElementById(spaceId);
    int value = 0;
    for (auto _ : state) {
        target->SetParameter("L", std::to_string(10 + (++value % 2)));
        target->UpdateParameter();
        target->Modify(ABCD::Element::ParameterChanged);
    }
}

} // namespace

BENCHMARK(BM_Evaluate)
    ->ArgsProduct({ { 1, 4 }, { 100, 1000, 10000, 100000 } })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoop)
    ->ArgsProduct({ { 1, 4 }, { 100, 1000, 10000, 100000 } })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)
    ->ArgNames({ "elements", "falling_ids" })
    ->ArgsProduct({ { 1000, 10000, 100000 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditInCavity)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Memory that one run frees stays with the process for the next, as in a program that
    // has evaluated before. Otherwise each run pays for fresh pages from the system, which
    // on some machines costs more than the evaluation itself, and how much of it a case
    // pays depends on which cases ran before it.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
