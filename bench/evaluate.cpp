// Speed of the beam-trace evaluator on generated set-ups, against a plain loop that
// makes the same beam-parameter updates and records directly; and the time to build
// large documents from their XML and to edit inside a large cavity, all with the
// standard element types.
#include "Documents.h"
#include "ResonaraElements/StandardElements.h"
#include "ResonaraMath/BeamInfo.h"
#include "ResonaraMath/FileEvaluator.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDFile.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <climits>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ctime>
#include <resonara/Numbers.h>
#include <sstream>
#include <string>
#include <tinyxml.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace bench;
using Q = std::complex<double>;
using Numbers::Pi;

// One step of the plain loop's path: a free space or a mirror at normal incidence.
struct Op {
    double length = 0.0; // metres; 0 for a mirror
    int steps = 0;
    double radius = 0.0; // mirror radius, metres (infinite: flat)
};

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

// The set-up of the benchmark's arguments (wavelengths, records) built into file; false,
// with the benchmark skipped, when it does not build.
bool BuildFor(benchmark::State& state, ABCDFile& file)
{
    EnsureTypes();
    const int wavelengths = static_cast<int>(state.range(0));
    const int steps = StepsFor(static_cast<int>(state.range(1)));
    if (Build(file, SetupDocument(wavelengths, steps)))
        return true;
    state.SkipWithError("the set-up did not build");
    return false;
}

void BM_Evaluate(benchmark::State& state)
{
    ABCDFile file;
    if (!BuildFor(state, file))
        return;
    auto run = [&file] {
        ABCD::FileEvaluator evaluator(file);
        evaluator.evaluate();
        return Records(evaluator);
    };
    TimePerRecord(state, run);
}

// ---------------------------------------------------------------------------------------
// The hand-written full-record anchor. A recording beam writes down, once, what the
// document does to the beam: sub-beams made, single records (sources, mirrors), spans
// of propagation steps and gaps. The anchor replays that program with the record
// quantities written out by hand, so both loops make the same records from the same
// document; their radii and positions are compared bit for bit before timing.

struct SubBeam {
    Q q_s, q_t;
    double lambda_s = 0.0, lambda_t = 0.0; // effective wavelengths
    double index = 1.0;
    double power = 0.0;
    bool selected = false;
};

struct Event {
    enum Kind { NewTrace, Point, Span, Gaps } kind;
    explicit Event(Kind kind, double z = 0.0, double direction = 1.0)
        : kind(kind)
        , z(z)
        , direction(direction)
    {
    }
    double z; // Point, Gaps: position; Span: start
    double direction;
    double step = 0.0;
    int count = 0;
    unsigned beam = 0; // Point
    std::vector<SubBeam> beams; // Point: one; Span: all, by index
    std::vector<unsigned> gaps; // Gaps: the sub-beams, in the order they get them
};

class ScriptBeam : public ABCD::Beam {
public:
    std::vector<Event> events;

    void Create(Params const& params) override
    {
        Beam::Create(params);
        events.push_back(Event(Event::NewTrace));
        ++traces;
        DoApply(GetCount() - 1);
    }
    void Propagate(double length, int steps) override
    {
        // Every step starts from the values before the span.
        Event span(Event::Span, m_z, m_direction);
        for (unsigned i = 0; i < GetCount(); ++i)
            span.beams.push_back(Of(i, m_beams[i].q_s, m_beams[i].q_t));
        spanning = true;
        Beam::Propagate(length, steps);
        spanning = false;
        // The spans of a merged part make no records.
        if (!(m_hidden & Merged) && std::isfinite(length) && steps > 0) {
            span.count = steps;
            span.step = length / steps;
            // Sub-beams blocked on the way in are skipped by the steps.
            for (unsigned i = 0; i < GetCount(); ++i)
                span.beams[i].selected = m_beams[i].selected;
            events.push_back(span);
        }
        Gaps([](Params const& p) { return !p.selected && !p.blocked; });
    }
    void RestorePosition() override
    {
        Beam::RestorePosition();
        Gaps([](Params const& p) { return !p.blocked; });
    }
    void DoApply(unsigned index) override
    {
        if (spanning || (m_hidden & Merged) || index >= traces)
            return;
        Event point(Event::Point, m_z);
        point.beam = index;
        point.beams.push_back(Of(index, m_beams[index].q_s, m_beams[index].q_t));
        events.push_back(point);
    }

private:
    SubBeam Of(unsigned i, Q q_s, Q q_t) const
    {
        const Params& p = m_beams[i];
        return SubBeam { q_s, q_t, p.wavelength * p.M2_s, p.wavelength * p.M2_t, p.index, p.power,
            p.selected };
    }
    template<class Wanted>
    void Gaps(Wanted wanted)
    {
        Event gaps(Event::Gaps, m_z);
        for (unsigned i = GetCount(); i-- > 0;)
            if (wanted(m_beams[i]))
                gaps.gaps.push_back(i);
        if (!gaps.gaps.empty())
            events.push_back(gaps);
    }

    bool spanning = false;
    unsigned traces = 0;
};

using ABCD::BeamInfo;

// One plane's record, written out: 1/q once, by plain arithmetic.
inline void PlaneRecord(BeamInfo& info, Q q, double lambda, double n)
{
    const double norm = q.real() * q.real() + q.imag() * q.imag();
    const double inverseReal = q.real() / norm;
    const double inverseImag = -q.imag() / norm;
    const double argument = lambda / Pi / inverseImag;
    const double w = argument < 0.0 ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(argument);
    if (!std::isfinite(w))
        return;
    info.radius = w * 1e6;
    info.focusDistance = -n * q.real() * 1000.0;
    info.focalWaist = std::sqrt(std::fabs(q.imag()) * lambda / Pi) * 1e6;
    info.divergence = std::atan(std::sqrt(lambda / std::fabs(Pi * q.imag())) / n) * 1000.0;
    info.curvature = 1.0 / inverseReal * n * 1.0;
}

inline void Append(std::vector<BeamInfo>& trace, const BeamInfo& info)
{
    if (!std::isnan(info.radius) || (!trace.empty() && !std::isnan(trace.back().radius)))
        trace.push_back(info);
}

inline void Record(ABCD::FileEvaluator::BeamTrace& trace, double z, const SubBeam& b, Q q_s, Q q_t)
{
    BeamInfo s, t;
    s.z = t.z = std::round(1e9 * z * 1000.0) / 1e9;
    PlaneRecord(s, q_s, b.lambda_s, b.index);
    PlaneRecord(t, q_t, b.lambda_t, b.index);
    const double I = b.power * (2.0 / std::fabs(Pi * (s.radius / 1e6) * (t.radius / 1e6))) * 1e-4;
    const double I0 = b.power * (2.0 / std::fabs(Pi * (s.focalWaist / 1e6) * (t.focalWaist / 1e6))) * 1e-4;
    s.intensity = t.intensity = I;
    s.focalIntensity = t.focalIntensity = I0;
    Append(trace.sagittal, s);
    Append(trace.tangential, t);
}

// The number of records each trace can get at most, for sizing before filling.
std::vector<size_t> Capacities(const std::vector<Event>& events)
{
    std::vector<size_t> sizes;
    for (const Event& e : events) {
        switch (e.kind) {
        case Event::NewTrace:
            sizes.push_back(0);
            break;
        case Event::Point:
            ++sizes[e.beam];
            break;
        case Event::Span:
            for (size_t i = 0; i < e.beams.size() && i < sizes.size(); ++i)
                sizes[i] += static_cast<size_t>(e.count);
            break;
        case Event::Gaps:
            for (unsigned i : e.gaps)
                if (i < sizes.size())
                    ++sizes[i];
            break;
        }
    }
    return sizes;
}

void Replay(const std::vector<Event>& events, const std::vector<size_t>& capacities,
    std::vector<ABCD::FileEvaluator::BeamTrace>& traces)
{
    traces.clear();
    for (const Event& e : events) {
        switch (e.kind) {
        case Event::NewTrace:
            traces.emplace_back();
            traces.back().sagittal.reserve(capacities[traces.size() - 1]);
            traces.back().tangential.reserve(capacities[traces.size() - 1]);
            break;
        case Event::Point:
            Record(traces[e.beam], e.z, e.beams[0], e.beams[0].q_s, e.beams[0].q_t);
            break;
        case Event::Span:
            for (int k = 1; k <= e.count; ++k) {
                const double z = e.z + e.direction * k * e.step;
                for (size_t i = e.beams.size(); i-- > 0;) {
                    const SubBeam& b = e.beams[i];
                    if (!b.selected || i >= traces.size())
                        continue;
                    const double advance = k * e.step / b.index;
                    Record(traces[i], z, b, b.q_s + advance, b.q_t + advance);
                }
            }
            break;
        case Event::Gaps: {
            BeamInfo gap;
            gap.z = std::round(1e9 * e.z * 1000.0) / 1e9;
            for (unsigned i : e.gaps) {
                if (i >= traces.size())
                    continue;
                Append(traces[i].sagittal, gap);
                Append(traces[i].tangential, gap);
            }
            break;
        }
        }
    }
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Where the two sets of traces first differ in a position or radius; empty when nowhere.
std::string FirstDifference(const std::vector<ABCD::FileEvaluator::BeamTrace>& ours,
    const std::vector<ABCD::FileEvaluator::BeamTrace>& anchor)
{
    if (ours.size() != anchor.size())
        return "trace counts differ";
    for (size_t i = 0; i < ours.size(); ++i) {
        for (auto plane :
            { &ABCD::FileEvaluator::BeamTrace::sagittal, &ABCD::FileEvaluator::BeamTrace::tangential }) {
            const auto& a = ours[i].*plane;
            const auto& b = anchor[i].*plane;
            if (a.size() != b.size())
                return "trace " + std::to_string(i) + ": " + std::to_string(a.size()) + " against "
                    + std::to_string(b.size()) + " records";
            for (size_t k = 0; k < a.size(); ++k)
                if (!SameBits(a[k].z, b[k].z) || !SameBits(a[k].radius, b[k].radius))
                    return "trace " + std::to_string(i) + ", record " + std::to_string(k);
        }
    }
    return std::string();
}

// The evaluator against the anchor on the same document, alternated iteration by
// iteration so that both see the same load; times are medians of processor time per
// record.
void BM_EvaluateVsFullRecord(benchmark::State& state)
{
    ABCDFile file;
    if (!BuildFor(state, file))
        return;
    ScriptBeam script;
    file.Apply(script);
    const std::vector<size_t> capacities = Capacities(script.events);
    std::vector<ABCD::FileEvaluator::BeamTrace> anchor;
    Replay(script.events, capacities, anchor);
    {
        ABCD::FileEvaluator evaluator(file);
        evaluator.evaluate();
        const std::string difference = FirstDifference(evaluator.getBeamTraces(), anchor);
        // Timed all the same, but the figures compare unlike work.
        state.SetLabel(difference.empty() ? "same bits" : "DIFFERENT RECORDS: " + difference);
    }
    size_t records = 0;
    for (const auto& trace : anchor)
        records += trace.sagittal.size() + trace.tangential.size();
    std::vector<double> ours, theirs;
    using Clock = ThreadClock;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            ABCD::FileEvaluator evaluator(file);
            evaluator.evaluate();
            benchmark::DoNotOptimize(evaluator.getBeamTraces().data());
        }
        const auto t1 = Clock::now();
        Replay(script.events, capacities, anchor);
        benchmark::DoNotOptimize(anchor.data());
        const auto t2 = Clock::now();
        ours.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / records);
        theirs.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / records);
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["evaluator_ns"] = Median(ours);
    state.counters["anchor_ns"] = Median(theirs);
    state.counters["ratio"] = Median(ours) / Median(theirs);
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

void BM_Load(benchmark::State& state)
{
    EnsureTypes();
    const int elements = static_cast<int>(state.range(0));
    const std::string text = LongDocument(elements, state.range(1) != 0);
    // One untimed load first, so that a single timed one does not count the first touch
    // of its memory.
    {
        ABCDFile file;
        Build(file, text);
    }
    for (auto _ : state) {
        ABCDFile file;
        if (!Build(file, text))
            state.SkipWithError("the document did not build");
    }
    state.counters["per_element"] = benchmark::Counter(
        elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Reading the same text with TinyXML alone: the floor of a load.
void BM_ParseOnly(benchmark::State& state)
{
    const int elements = static_cast<int>(state.range(0));
    const std::string text = LongDocument(elements, state.range(1) != 0);
    for (auto _ : state) {
        TiXmlDocument xml;
        xml.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
        benchmark::DoNotOptimize(xml.RootElement());
    }
    state.counters["per_element"] = benchmark::Counter(
        elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

double ResidentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// The same large document loaded six times, as a program that stays open reloads it:
// what the first load leaves resident, and what the five after it add.
void BM_RepeatedLoads(benchmark::State& state)
{
    EnsureTypes();
    const std::string text = LongDocument(static_cast<int>(state.range(0)), false);
    double afterFirst = 0.0, afterLast = 0.0;
    for (auto _ : state) {
        for (int load = 0; load < 6; ++load) {
            ABCDFile file;
            if (!Build(file, text))
                state.SkipWithError("the document did not build");
            if (load == 0)
                afterFirst = ResidentMegabytes();
        }
        afterLast = ResidentMegabytes();
    }
    state.counters["first_MB"] = afterFirst;
    state.counters["growth_MB"] = afterLast - afterFirst;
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
BENCHMARK(BM_EvaluateVsFullRecord)
    ->ArgsProduct({ { 1, 4 }, { 1000, 100000 } })
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoop)
    ->ArgsProduct({ { 1, 4 }, { 100, 1000, 10000, 100000 } })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Load)
    ->ArgNames({ "elements", "falling_ids" })
    ->ArgsProduct({ { 1000, 10000, 100000 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseOnly)
    ->ArgNames({ "elements", "falling_ids" })
    ->ArgsProduct({ { 1000, 10000, 100000 }, { 0, 1 } })
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepeatedLoads)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditInCavity)->Arg(200)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
