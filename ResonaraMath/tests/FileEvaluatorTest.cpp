// The recording beam of the beam-trace evaluator, driven the way elements drive it.
// Radii are checked against the textbook beam of EvaluatorTestSupport.h.
#include "EvaluatorTestSupport.h"
#include "FileEvaluatorImpl.h"
#include "ResonaraModel/ABCDFile.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <rtest/LogCatcher.h>

namespace {

using ABCD::BeamInfo;
using Impl = ABCD::FileEvaluator::Impl;
using namespace evaltest;

const double Lambda = 1064e-9;
const double W0 = 0.5e-3;

BeamInfo Record(double radius, double z = 0.0)
{
    BeamInfo info;
    info.z = z;
    info.radius = radius;
    return info;
}

struct GapCase {
    const char* what;
    std::vector<double> before; // radii already in the trace
    double added;
    size_t expectedSize;
};

void PrintTo(const GapCase& c, std::ostream* os)
{
    *os << c.what;
}

std::string CaseName(const ::testing::TestParamInfo<GapCase>& info)
{
    std::string name = info.param.what;
    for (char& ch : name)
        if (ch == ' ')
            ch = '_';
    return name;
}

class GapRule : public ::testing::TestWithParam<GapCase> { };

TEST_P(GapRule, Appends)
{
    const GapCase& c = GetParam();
    std::vector<BeamInfo> trace;
    for (double r : c.before)
        trace.push_back(Record(r));
    Impl::AddToBeamTrace(trace, Record(c.added, 7.0));
    ASSERT_EQ(trace.size(), c.expectedSize) << c.what;
    if (c.expectedSize > c.before.size()) {
        EXPECT_EQ(trace.back().z, 7.0);
    }
}

const double NaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Cases, GapRule,
    ::testing::Values(GapCase { "record to empty", {}, 10.0, 1 }, GapCase { "gap to empty", {}, NaN, 0 },
        GapCase { "gap after record", { 10.0 }, NaN, 2 }, GapCase { "gap after gap", { 10.0, NaN }, NaN, 2 },
        GapCase { "record after gap", { 10.0, NaN }, 12.0, 3 }),
    CaseName);

class RecordingBeam : public ::testing::Test {
protected:
    ABCDFile file;
    Impl beam { file };
};

TEST_F(RecordingBeam, FreeSpaceFollowsTheTextbookBeam)
{
    beam.Create(ABCD::Beam::Params(Lambda, 2.0, W0, 1.0));
    const double L = 1.5;
    const int N = 30;
    beam.Propagate(L, N);

    ASSERT_EQ(beam.m_traces.size(), 1u);
    const auto& trace = beam.m_traces[0];
    EXPECT_EQ(trace.wavelength, Lambda);
    ASSERT_EQ(trace.sagittal.size(), size_t(N + 1));
    ASSERT_EQ(trace.tangential.size(), size_t(N + 1));
    const double zr = RayleighRange(W0, Lambda);
    for (int k = 0; k <= N; ++k) {
        const double z = L * k / N;
        const BeamInfo& s = trace.sagittal[k];
        EXPECT_NEAR(s.z, z * 1000.0, 1e-9);
        EXPECT_NEAR(s.radius, TextbookRadius(W0, Lambda, z) * 1e6, 1e-6);
        EXPECT_NEAR(s.focusDistance, -z * 1000.0, 1e-9);
        EXPECT_NEAR(s.focalWaist, W0 * 1e6, 1e-9);
        // R(z) = z·(1 + (zR/z)²); infinite at the waist.
        if (k > 0) {
            EXPECT_NEAR(s.curvature, z * (1.0 + zr * zr / (z * z)), 1e-9 * (1.0 + zr * zr / z));
        }
        // Peak intensity 2P/(πw²), in W/cm².
        const double w = TextbookRadius(W0, Lambda, z);
        EXPECT_NEAR(s.intensity, 2.0 * 2.0 / (Pi * w * w) * 1e-4, 1e-9 * s.intensity);
        EXPECT_EQ(trace.tangential[k].radius, s.radius);
    }
    EXPECT_DOUBLE_EQ(beam.GetZ(), L);
}

TEST_F(RecordingBeam, ASubBeamLeftOutGetsOneGapPerSkippedStretch)
{
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, W0, 1.0));
    beam.Create(ABCD::Beam::Params(2 * Lambda, 1.0, W0, 1.0));
    beam.StoreSelection();
    beam.Select(1, false);
    beam.Propagate(0.2, 4);
    beam.Propagate(0.3, 2);
    beam.RestoreSelection();
    beam.Propagate(0.1, 1);

    const auto& kept = beam.m_traces[0].sagittal;
    const auto& left = beam.m_traces[1].sagittal;
    EXPECT_EQ(kept.size(), 1u + 4u + 2u + 1u);
    for (const BeamInfo& info : kept)
        EXPECT_FALSE(std::isnan(info.radius));
    // Creation record, one gap where the first skipped stretch ends, then the next step.
    ASSERT_EQ(left.size(), 3u);
    EXPECT_TRUE(std::isnan(left[1].radius));
    EXPECT_NEAR(left[1].z, 200.0, 1e-9);
    EXPECT_NEAR(left[2].z, 600.0, 1e-9);
    // It stayed where it was created; the textbook radius there is that of z = 0.1 m.
    EXPECT_NEAR(left[2].radius, TextbookRadius(W0, 2 * Lambda, 0.1) * 1e6, 1e-6);
    EXPECT_EQ(beam.m_traces[1].tangential.size(), 3u);
}

TEST_F(RecordingBeam, RestoredPositionBreaksEveryUnblockedTrace)
{
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, W0, 1.0));
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, W0, 1.0));
    beam.Propagate(0.1, 1);
    beam.StorePosition();
    beam.Propagate(0.4, 2);
    beam.Block(1);
    beam.RestorePosition();
    EXPECT_DOUBLE_EQ(beam.GetZ(), 0.1);

    const auto& open = beam.m_traces[0].sagittal;
    ASSERT_EQ(open.size(), 5u);
    EXPECT_TRUE(std::isnan(open.back().radius));
    EXPECT_NEAR(open.back().z, 100.0, 1e-9);
    EXPECT_FALSE(std::isnan(beam.m_traces[1].sagittal.back().radius));
    EXPECT_EQ(beam.m_traces[1].sagittal.size(), 4u);
}

TEST_F(RecordingBeam, MergedPartsRecordNothingAndTakeNoLength)
{
    MarkerConstructor type("Marker", "", "", "", "");
    std::unique_ptr<ABCD::Element> outer(type.Create(nullptr));
    std::unique_ptr<ABCD::Element> inner(type.Create(nullptr));
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, W0, 1.0));
    beam.Plot(outer.get(), 0.25);
    beam.Propagate(0.2, 2);
    const int previous = beam.SetHidden(ABCD::Beam::Hidden | ABCD::Beam::Merged);
    beam.Plot(inner.get(), 0.0);
    beam.Propagate(0.7, 5);
    EXPECT_EQ(beam.m_traces[0].sagittal.size(), 3u);
    beam.SetHidden(previous);

    // One record where the merged part ends: at z = 0.2 m, carrying the beam 0.9 m on.
    const auto& trace = beam.m_traces[0].sagittal;
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_NEAR(trace.back().z, 200.0, 1e-9);
    EXPECT_NEAR(trace.back().radius, TextbookRadius(W0, Lambda, 0.9) * 1e6, 1e-6);
    ASSERT_EQ(beam.m_components.size(), 1u);
    EXPECT_EQ(beam.m_components[0].element, outer.get());
    EXPECT_EQ(beam.m_components[0].z, 0.0);
    EXPECT_EQ(beam.m_components[0].angle, 0.25);
}

// A folded resonator's run: a mirror at 0, an arm of 0.4 m, a mirror, the arm back, the
// first mirror again, then the jump to the end of the way forth. Each element ends where it
// was done with the beam, not where the next one starts; one that never says so, and the
// hidden one not recorded, keep no end.
TEST_F(RecordingBeam, EveryElementEndsWhereItWasDoneWithTheBeam)
{
    MarkerConstructor type("Marker", "", "", "", "");
    std::unique_ptr<ABCD::Element> cavity(type.Create(nullptr)), mirror(type.Create(nullptr)),
        arm(type.Create(nullptr)), far(type.Create(nullptr)), failing(type.Create(nullptr)),
        hidden(type.Create(nullptr));
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, W0, 1.0));
    const auto thin = [this](ABCD::Element* element) {
        beam.Plot(element, 0.0);
        beam.DoneWith(element);
    };
    const auto along = [this](ABCD::Element* element, double length) {
        beam.Plot(element, 0.0);
        beam.Propagate(length, 4);
        beam.DoneWith(element);
    };
    beam.Plot(cavity.get(), 0.0);
    thin(mirror.get());
    along(arm.get(), 0.4);
    thin(far.get());
    beam.StorePosition();
    beam.Mirror();
    thin(far.get());
    along(arm.get(), 0.4);
    beam.Plot(failing.get(), 0.0);
    thin(mirror.get());
    beam.Mirror();
    beam.RestorePosition();
    const int previous = beam.SetHidden(ABCD::Beam::Hidden);
    thin(hidden.get());
    beam.SetHidden(previous);
    beam.DoneWith(cavity.get());

    const struct {
        ABCD::Element* element;
        double z, end;
    } expected[] = {
        { cavity.get(), 0, 0.4 },
        { mirror.get(), 0, 0 },
        { arm.get(), 0, 0.4 },
        { far.get(), 0.4, 0.4 },
        { far.get(), 0.4, 0.4 },
        { arm.get(), 0.4, 0 },
        { failing.get(), 0, NAN },
        { mirror.get(), 0, 0 },
    };
    ASSERT_EQ(beam.m_components.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& c = beam.m_components[i];
        EXPECT_EQ(c.element, expected[i].element) << i;
        EXPECT_NEAR(c.z, expected[i].z, 1e-12) << i;
        if (std::isnan(expected[i].end))
            EXPECT_TRUE(std::isnan(c.end)) << i;
        else
            EXPECT_NEAR(c.end, expected[i].end, 1e-12) << i;
    }
}

TEST_F(RecordingBeam, HiddenPartsRecordBeamsButNoComponents)
{
    MarkerConstructor type("Marker", "", "", "", "");
    std::unique_ptr<ABCD::Element> inner(type.Create(nullptr));
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, W0, 1.0));
    beam.SetHidden(ABCD::Beam::Hidden);
    beam.Plot(inner.get(), 0.0);
    beam.Propagate(0.3, 3);
    EXPECT_TRUE(beam.m_components.empty());
    EXPECT_EQ(beam.m_traces[0].sagittal.size(), 4u);
    EXPECT_DOUBLE_EQ(beam.GetZ(), 0.3);
}

TEST_F(RecordingBeam, TotalInternalReflectionEndsTheTrace)
{
    beam.Create(ABCD::Beam::Params(Lambda, 1.0, W0, 1.0));
    beam.SetIndex(0, 1.5);
    EXPECT_TRUE(std::isnan(beam.Refract(0, 1.0, Inf, Inf, 1.0)));
    const size_t before = beam.m_traces[0].sagittal.size();
    beam.Propagate(0.5, 10);
    beam.SetHidden(ABCD::Beam::Merged);
    beam.SetHidden(0);
    EXPECT_EQ(beam.m_traces[0].sagittal.size(), before);
}

// Far from its waist the radius is w0·z/zR (the textbook beam's asymptote): 6.77e143 m at
// 10^150 m. A space of 10^200 m takes the beam past what doubles hold (|q|² overflows):
// its curve would end without a word, so the sub-beam is stopped there with the reason.
TEST_F(RecordingBeam, ABeamBeyondTheNumbersStopsWithTheReason)
{
    const double zr = RayleighRange(W0, Lambda);
    struct Case {
        double length;
        std::size_t records;
        const char* told;
    };
    for (const Case& c : { Case { 1e150, 3, nullptr },
             Case { 1e200, 1, "Sub-beam 0 (1064 nm) blocked: at z = 5e+199 m the beam is beyond the range of "
                              "the numbers it is computed in" } }) {
        SCOPED_TRACE(c.length);
        ABCDFile file;
        Impl beam { file };
        rtest::LogCatcher log;
        beam.Create(ABCD::Beam::Params(Lambda, 1.0, W0, 1.0));
        beam.Propagate(c.length, 2);
        const auto& trace = beam.m_traces[0].sagittal;
        ASSERT_EQ(trace.size(), c.records);
        EXPECT_NEAR(trace.back().radius, W0 * 1e6 * std::max(1.0, trace.back().z * 1e-3 / zr), 1e-9 * trace.back().radius);
        EXPECT_EQ(beam.Get(0).blocked, c.told != nullptr);
        ASSERT_EQ(log.entries.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(log.entries[0].text, c.told);
        }
    }
}

TEST_F(RecordingBeam, UnconfinedBeamRecordsAGap)
{
    // A real q has no finite radius: no record to start, and the trace stays empty.
    beam.Create(ABCD::Beam::Params(
        Lambda, 1.0, std::complex<double>(1.0, 0.5), std::complex<double>(1.0, 0.5), 1.0, 1.0));
    EXPECT_TRUE(beam.m_traces[0].sagittal.empty());
}

} // namespace
