// Sub-beam records, selection, index and position stacks, flags and the hooks that
// observers of a run rely on.
#include "RecordingBeam.h"
#include "utilsQZ/Material.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <resonara/Numbers.h>

namespace {

using ABCD::Beam;
using Q = std::complex<double>;

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();
using Numbers::Pi;

Beam::Params Source(double wavelength = 800e-9)
{
    return Beam::Params(wavelength, 1.0, 1e-3, 1.0);
}

void ExpectIdentity(const ABCD::Matrix& m)
{
    EXPECT_EQ(m.A, Q(1.0));
    EXPECT_EQ(m.B, Q(0.0));
    EXPECT_EQ(m.C, Q(0.0));
    EXPECT_EQ(m.D, Q(1.0));
}

TEST(BeamParams, WaistConstructorPutsTheSubBeamAtItsWaist)
{
    // q = -i·π·w0²/(λ·M²) = -i·π·1e-6/8e-7 = -i·3.926990817 m
    Beam::Params p(800e-9, 2.5, 1e-3, 1.0);
    EXPECT_DOUBLE_EQ(p.wavelength, 800e-9);
    EXPECT_DOUBLE_EQ(p.power, 2.5);
    EXPECT_DOUBLE_EQ(p.q_s.real(), 0.0);
    EXPECT_NEAR(p.q_s.imag(), -3.926990817, 1e-9);
    EXPECT_EQ(p.q_s, p.q_t);
    EXPECT_DOUBLE_EQ(p.M2_s, 1.0);
    EXPECT_DOUBLE_EQ(p.M2_t, 1.0);

    // M² = 2 halves the Rayleigh range.
    Beam::Params poor(800e-9, 1.0, 1e-3, 2.0);
    EXPECT_NEAR(poor.q_t.imag(), -3.926990817 / 2, 1e-9);
}

TEST(BeamParams, EveryConstructorStartsUntouched)
{
    const Beam::Params records[]
        = { Beam::Params(), Source(), Beam::Params(1064e-9, 3.0, Q(0.2, -1.0), Q(-0.1, -2.0), 1.2, 1.5) };
    for (const Beam::Params& p : records) {
        EXPECT_EQ(p.index, 1.0);
        ExpectIdentity(p.abcd_s);
        ExpectIdentity(p.abcd_t);
        EXPECT_FALSE(p.blocked);
        EXPECT_TRUE(p.selected);
        EXPECT_TRUE(p.selectionStack.empty());
        EXPECT_TRUE(p.indexStack.empty());
        EXPECT_FALSE(p.colour.IsOk());
    }
    EXPECT_EQ(records[0].wavelength, 0.0);
    EXPECT_EQ(records[0].q_s, Q(0.0));
    EXPECT_EQ(records[2].q_t, Q(-0.1, -2.0));
    EXPECT_EQ(records[2].M2_t, 1.5);
}

TEST(BeamParams, AngularFrequencyIsInRadiansPerFemtosecond)
{
    // ω = 2π·c/λ: 800 nm is 2.35456 rad/fs.
    EXPECT_NEAR(Source(800e-9).GetAngularFrequency(), 2.354564, 1e-6);
}

TEST(Beam, StartsEmptyAtTheOrigin)
{
    RecordingBeam beam;
    EXPECT_EQ(beam.GetCount(), 0u);
    EXPECT_EQ(beam.GetZ(), 0.0);
    EXPECT_EQ(beam.GetHidden(), 0);
    EXPECT_EQ(beam.Direction(), 1.0);
}

TEST(Beam, CreateAppendsACopyWithoutCallingHooks)
{
    RecordingBeam beam;
    Beam::Params p = Source(1064e-9);
    p.colour = wxColour(255, 0, 0);
    p.selected = false;
    p.indexStack = { 1.5 };
    beam.Create(Source(800e-9));
    beam.Create(p);
    ASSERT_EQ(beam.GetCount(), 2u);
    EXPECT_EQ(beam.Get(1).wavelength, 1064e-9);
    EXPECT_EQ(beam.Get(1).colour, wxColour(255, 0, 0));
    EXPECT_FALSE(beam.Get(1).selected);
    EXPECT_EQ(beam.Get(1).indexStack, std::vector<double> { 1.5 });
    EXPECT_TRUE(beam.calls.empty());
}

TEST(Beam, RemoveShiftsTheFollowingSubBeamsDown)
{
    Beam beam;
    beam.Create(Source(700e-9));
    beam.Create(Source(800e-9));
    beam.Create(Source(900e-9));
    beam.Remove(0);
    ASSERT_EQ(beam.GetCount(), 2u);
    EXPECT_EQ(beam.Get(0).wavelength, 800e-9);
    EXPECT_EQ(beam.Get(1).wavelength, 900e-9);
}

TEST(Beam, ResetEmptiesTheBeamThroughClearButKeepsStoredPositions)
{
    RecordingBeam beam;
    beam.Create(Source());
    beam.Propagate(0.3, 1);
    beam.StorePosition();
    beam.Propagate(0.2, 1);
    beam.Mirror();
    beam.SetHidden(3);
    beam.skipToNextPropagation(true);
    beam.calls.clear();

    beam.Reset();
    EXPECT_EQ(beam.Count("Clear"), 1u);
    EXPECT_EQ(beam.GetCount(), 0u);
    EXPECT_EQ(beam.GetZ(), 0.0);
    EXPECT_EQ(beam.GetHidden(), 0);
    EXPECT_EQ(beam.Direction(), 1.0);
    EXPECT_EQ(beam.Count("DoApply"), 0u);

    // The skip flag is clear again: a mirror reflects.
    beam.Create(Source());
    beam.Reflect(0.0, 2.0, 2.0, false);
    EXPECT_EQ(beam.Get(0).abcd_s.C, Q(-1.0));

    // The position stored before the reset is still there.
    beam.RestorePosition();
    EXPECT_DOUBLE_EQ(beam.GetZ(), 0.3);
}

// A run works up to each bound and not one element or point more; once stopped, by a
// bound or by its runner, it stays stopped until the beam is reset, and names the bound
// it went beyond.
TEST(Beam, WorkStopsTheRunBeyondEitherBound)
{
    Beam beam;
    EXPECT_TRUE(beam.Spend(Beam::MaxElements - 1, Beam::MaxPoints - 1));
    EXPECT_TRUE(beam.Spend(1, 1));
    EXPECT_FALSE(beam.IsStopped());
    EXPECT_EQ(beam.GetBound(), Beam::Bound::None);
    EXPECT_FALSE(beam.Spend(1, 0));
    EXPECT_TRUE(beam.IsStopped());
    EXPECT_EQ(beam.GetBound(), Beam::Bound::Elements);
    EXPECT_FALSE(beam.Spend(0, 0)) << "a stopped run does nothing more";
    beam.Reset();
    EXPECT_FALSE(beam.IsStopped());
    EXPECT_EQ(beam.GetBound(), Beam::Bound::None);
    EXPECT_TRUE(beam.Spend(Beam::MaxElements, Beam::MaxPoints));
    EXPECT_FALSE(beam.Spend(0, 1));
    EXPECT_EQ(beam.GetBound(), Beam::Bound::Points);

    Beam stopped;
    stopped.Stop();
    EXPECT_TRUE(stopped.IsStopped());
    EXPECT_FALSE(stopped.Spend(1, 1));
    EXPECT_EQ(stopped.GetBound(), Beam::Bound::None) << "stopped by its runner, within the bounds";
    Beam huge;
    EXPECT_FALSE(huge.Spend(0, static_cast<std::size_t>(-1))) << "no count wraps around";
    Beam many;
    EXPECT_FALSE(many.Spend(static_cast<std::size_t>(-1), 0)) << "no count wraps around";
}

// The optics count what an evaluator records: a point per step of a propagation and per
// element acting, for each sub-beam, and what a sub-beam started keeps. The propagation
// that would go beyond the bound is refused whole, before a step: the beam stays where it
// was, and so do its sub-beams, which take no further step.
TEST(Beam, APropagationBeyondThePointsIsRefusedWholeAndTheRunStopped)
{
    RecordingBeam beam;
    beam.Create(Source(1e-6));
    beam.Create(Source(2e-6));
    ASSERT_TRUE(beam.Spend(0, Beam::MaxPoints - 2 * Beam::PointsPerSubBeam - 2 * 1000));
    beam.Propagate(1.0, 1000);
    EXPECT_FALSE(beam.IsStopped()) << "2 sub-beams of 1000 steps fit exactly";
    EXPECT_EQ(beam.Count("DoApply"), 2000u);
    const std::complex<double> q = beam.Get(0).q_s;
    beam.Propagate(1.0, 1);
    EXPECT_TRUE(beam.IsStopped());
    EXPECT_EQ(beam.GetBound(), Beam::Bound::Points);
    EXPECT_EQ(beam.Count("DoApply"), 2000u) << "no step of the refused propagation";
    EXPECT_DOUBLE_EQ(beam.GetZ(), 1.0);
    EXPECT_EQ(beam.Get(0).q_s, q);
    for (unsigned i = 0; i < beam.GetCount(); ++i)
        EXPECT_TRUE(beam.Get(i).blocked) << "sub-beam " << i << " is stopped with its run";

    beam.Create(Source());
    EXPECT_EQ(beam.GetCount(), 3u) << "a stopped run still numbers what it creates";
    EXPECT_TRUE(beam.Get(2).blocked);
    beam.Reflect(0.0, 1.0, 1.0, false);
    EXPECT_EQ(beam.Count("DoApply"), 2000u) << "nothing acts on a stopped run";
}

// A sub-beam's record, ray and curves cost as much as PointsPerSubBeam points
// (bench/view_costs): output couplers of cavities in a row double the sub-beams at every
// cavity, and seventeen of them kept the plot busy for half a minute at every switch.
// The sub-beam that would go beyond the bound is refused, and so is the run.
TEST(Beam, ASubBeamStartedCountsWhatItsRecordKeeps)
{
    ASSERT_GT(Beam::PointsPerSubBeam, 1u);
    RecordingBeam beam;
    ASSERT_TRUE(beam.Spend(0, Beam::MaxPoints - 2 * Beam::PointsPerSubBeam));
    beam.Create(Source(1e-6));
    beam.Create(Source(2e-6));
    EXPECT_FALSE(beam.IsStopped()) << "two sub-beams fit exactly";
    EXPECT_FALSE(beam.Get(1).blocked);
    beam.Create(Source(3e-6));
    EXPECT_TRUE(beam.IsStopped());
    EXPECT_EQ(beam.GetBound(), Beam::Bound::Points);
    ASSERT_EQ(beam.GetCount(), 3u);
    EXPECT_TRUE(beam.Get(2).blocked);
    EXPECT_TRUE(Beam::BoundText(Beam::Bound::Points).Contains("128 for each sub-beam started"));
}

// A sub-beam that a condition leaves out takes no step of a propagation. 2^31 - 1 steps
// past a thousand sub-beams that all stay behind cost one point for each, the break in its
// trace, and the one walk past them; nothing is reported and the run ends where the steps
// would have ended. With one of them moving, 10^4 steps report that one only. Walked at
// every step, the thousand left out took 2·10^12 visits.
TEST(Beam, ASubBeamLeftOutTakesNoStep)
{
    constexpr unsigned Count = 1000;
    for (const unsigned moving : { 0u, 1u }) {
        SCOPED_TRACE(moving);
        RecordingBeam beam;
        for (unsigned i = 0; i < Count; ++i) {
            beam.Create(Source());
            beam.Select(i, i < moving);
        }
        const unsigned leftOut = Count - moving;
        const int steps = moving ? 10000 : std::numeric_limits<int>::max();
        beam.Propagate(1.0, steps);
        EXPECT_FALSE(beam.IsStopped());
        EXPECT_EQ(beam.GetPoints(),
            Count * Beam::PointsPerSubBeam + moving * steps + leftOut
                + leftOut * Beam::TicksPerVisit / Beam::TicksPerPoint);
        EXPECT_NEAR(beam.GetZ(), 1.0, 1e-12);
        const std::vector<unsigned> reported = beam.Indices("DoApply");
        EXPECT_EQ(reported.size(), moving * steps);
        EXPECT_TRUE(std::all_of(reported.begin(), reported.end(), [](unsigned i) { return i == 0; }));
        ExpectIdentity(beam.Get(Count - 1).abcd_s);
        EXPECT_EQ(beam.Get(Count - 1).q_s, Source().q_s);
    }
}

// Every walk over the sub-beams is work the run counts as the list is handed out: each
// sub-beam it passes by, left out by a condition, counts a visit; a selected one is counted
// by what is done to it. A walk that would go beyond the bound is refused whole: the run
// stops and walks nothing.
TEST(Beam, AWalkCountsTheSubBeamsItPassesBy)
{
    RecordingBeam beam;
    for (unsigned i = 0; i < 32; ++i) {
        beam.Create(Source());
        beam.Select(i, i % 2 == 0);
    }
    const std::size_t points = beam.GetPoints();
    for (int walk = 0; walk < 8; ++walk)
        EXPECT_EQ(beam.Unblocked().size(), 32u);
    EXPECT_EQ(beam.GetPoints(), points + 8 * 16 * Beam::TicksPerVisit / Beam::TicksPerPoint);

    RecordingBeam full;
    full.Create(Source());
    full.Create(Source());
    full.Select(0, false);
    full.Select(1, false);
    ASSERT_TRUE(full.Spend(0, Beam::MaxPoints - full.GetPoints()));
    ASSERT_TRUE(full.SpendTicks(Beam::TicksPerPoint - 1 - 2 * Beam::TicksPerVisit));
    EXPECT_EQ(full.Unblocked().size(), 2u) << "the last ticks of the bound";
    EXPECT_TRUE(full.Unblocked().empty());
    EXPECT_TRUE(full.IsStopped());
    EXPECT_EQ(full.GetBound(), Beam::Bound::Points);
}

TEST(Beam, BlockStopsTheSubBeamAndUnselectsIt)
{
    Beam beam;
    beam.Create(Source());
    beam.Block(0);
    EXPECT_TRUE(beam.Get(0).blocked);
    EXPECT_FALSE(beam.Get(0).selected);
}

// What the operations walk: the sub-beams not blocked, by index, whichever way they were
// blocked, created or removed.
TEST(Beam, TheUnblockedSubBeamsAreThoseLeftToWalk)
{
    using List = std::vector<unsigned>;
    RecordingBeam beam;
    for (int i = 0; i < 5; ++i)
        beam.Create(Source());
    EXPECT_EQ(beam.Unblocked(), List({ 0, 1, 2, 3, 4 }));
    beam.Block(1);
    beam.Refract(3, 1.0, Inf, Inf, 1.2); // 1.2 rad from index 1 into 1: no total reflection
    EXPECT_EQ(beam.Unblocked(), List({ 0, 2, 3, 4 }));
    beam.SetIndex(3, 3.0);
    beam.Refract(3, 1.0, Inf, Inf, 1.2); // from 3 into 1 under 1.2 rad: totally reflected
    EXPECT_EQ(beam.Unblocked(), List({ 0, 2, 4 }));

    Beam::Params stopped = Source();
    stopped.blocked = true;
    beam.Create(stopped);
    beam.Create(Beam::Params(0.0, 1.0, 1e-3, 1.0)); // no wavelength: blocked as it starts
    beam.Create(Source());
    EXPECT_EQ(beam.Unblocked(), List({ 0, 2, 4, 7 }));

    beam.Remove(2);
    EXPECT_EQ(beam.Unblocked(), List({ 0, 3, 6 })) << "the later ones move down";
    beam.Remove(1);
    EXPECT_EQ(beam.Unblocked(), List({ 0, 2, 5 }));

    beam.Stop();
    EXPECT_EQ(beam.Unblocked(), List());
    beam.Reset();
    beam.Create(Source());
    EXPECT_EQ(beam.Unblocked(), List({ 0 }));
}

TEST(BeamSelection, BracketsNestAndRestoreEachLevel)
{
    Beam beam;
    for (int i = 0; i < 3; ++i)
        beam.Create(Source());

    beam.StoreSelection(); // outer: all selected
    beam.Select(0, false);
    beam.StoreSelection(); // inner: 0 unselected
    beam.Select(1, false);
    beam.Select(0, true);
    EXPECT_TRUE(beam.Get(0).selected);
    EXPECT_FALSE(beam.Get(1).selected);

    beam.RestoreSelection();
    EXPECT_FALSE(beam.Get(0).selected);
    EXPECT_TRUE(beam.Get(1).selected);

    beam.RestoreSelection();
    EXPECT_TRUE(beam.Get(0).selected);
    EXPECT_TRUE(beam.Get(1).selected);
    EXPECT_TRUE(beam.Get(2).selected);
}

TEST(BeamSelection, BlockingInsideABracketIsPermanent)
{
    Beam beam;
    beam.Create(Source());
    beam.Create(Source());
    beam.StoreSelection();
    beam.Block(1);
    beam.RestoreSelection();
    EXPECT_TRUE(beam.Get(0).selected);
    EXPECT_FALSE(beam.Get(1).selected);
    EXPECT_TRUE(beam.Get(1).blocked);
}

TEST(BeamSelection, UnmatchedRestoreLeavesSubBeamsWithEmptyStacksAlone)
{
    Beam beam;
    beam.Create(Source());
    beam.StoreSelection();
    beam.Create(Source()); // joins after the bracket opened: empty stack
    beam.Select(0, false);
    beam.Select(1, false);
    beam.RestoreSelection();
    EXPECT_TRUE(beam.Get(0).selected);
    EXPECT_FALSE(beam.Get(1).selected);
    beam.RestoreSelection();
    EXPECT_TRUE(beam.Get(0).selected);
}

TEST(BeamIndices, SetAndGetSingleIndices)
{
    Beam beam;
    beam.Create(Source());
    beam.Create(Source());
    EXPECT_EQ(beam.SetIndex(1, 1.5), 1.0);
    EXPECT_EQ(beam.SetIndex(1, 1.7), 1.5);
    EXPECT_EQ(beam.GetIndex(0), 1.0);
    EXPECT_EQ(beam.GetIndex(1), 1.7);

    std::vector<double> out { 9, 9, 9, 9 };
    beam.GetIndices(out);
    EXPECT_EQ(out, (std::vector<double> { 1.0, 1.7 }));
}

TEST(BeamIndices, SetIndicesFromAListStopsAtTheShorterCount)
{
    Beam beam;
    for (int i = 0; i < 3; ++i)
        beam.Create(Source());
    beam.SetIndices(std::vector<double> { 1.2, 1.3 });
    EXPECT_EQ(beam.GetIndex(0), 1.2);
    EXPECT_EQ(beam.GetIndex(1), 1.3);
    EXPECT_EQ(beam.GetIndex(2), 1.0);
    beam.SetIndices(std::vector<double> { 2.0, 2.1, 2.2, 2.3 });
    EXPECT_EQ(beam.GetIndex(2), 2.2);
}

// A blocked sub-beam is done with: no operation changes it again, its index included, so
// that a run need not walk the thousands a beam block or cavities in a row leave behind.
TEST(BeamIndices, SetIndicesToOneValueLeavesBlockedSubBeamsAndZeroKeepsThem)
{
    Beam beam;
    beam.Create(Source());
    beam.Create(Source());
    beam.Block(1);
    beam.SetIndices(1.45);
    EXPECT_EQ(beam.GetIndex(0), 1.45);
    EXPECT_EQ(beam.GetIndex(1), 1.0);
    beam.SetIndices(0.0);
    EXPECT_EQ(beam.GetIndex(0), 1.45);
    EXPECT_FALSE(beam.Get(0).blocked);
}

// A medium holds the sub-beams its condition selects: one left out keeps its medium.
TEST(BeamIndices, ASubBeamLeftOutKeepsItsMedium)
{
    // Sellmeier with B1 = 0.5625 and no resonance: n² = 1.5625 at every wavelength.
    const Material glass(0, "Glass", { 0.5625, 0.0, 0.0 }, { 0.0, 0.0, 0.0 });
    Beam beam;
    beam.Create(Source(532e-9));
    beam.Create(Source(1064e-9));
    beam.Select(1, false);
    beam.SetIndices(1.5);
    EXPECT_EQ(beam.GetIndex(0), 1.5);
    EXPECT_EQ(beam.GetIndex(1), 1.0);
    beam.SetIndices(&glass);
    EXPECT_DOUBLE_EQ(beam.GetIndex(0), 1.25);
    EXPECT_EQ(beam.GetIndex(1), 1.0);
}

TEST(BeamIndices, SetIndicesFromAMaterialFollowsEachWavelength)
{
    // Fused silica (Malitson): n = 1.45332 at 800 nm, 1.44963 at 1064 nm.
    const Material silica(0, "Fused silica", { 0.6961663, 0.4079426, 0.8974794 },
        { 0.0684043 * 0.0684043, 0.1162414 * 0.1162414, 9.896161 * 9.896161 });
    Beam beam;
    beam.Create(Source(800e-9));
    beam.Create(Source(1064e-9));
    beam.Block(1);
    beam.SetIndices(&silica);
    EXPECT_NEAR(beam.GetIndex(0), 1.45332, 1e-5);
    EXPECT_EQ(beam.GetIndex(1), 1.0) << "blocked";
    beam.Create(Source(1064e-9));
    beam.SetIndices(&silica);
    EXPECT_NEAR(beam.GetIndex(2), 1.44963, 1e-5);

    beam.SetIndices(static_cast<const Material*>(nullptr));
    EXPECT_NEAR(beam.GetIndex(0), 1.45332, 1e-5);

    const Material broken(9, "Broken", { 1.0, 0.0, 0.0 }, { 0.0, 0.0, 0.0 });
    beam.SetIndices(&broken);
    EXPECT_TRUE(beam.Get(0).blocked);
    EXPECT_NEAR(beam.GetIndex(0), 1.45332, 1e-5);
}

TEST(BeamIndices, PushAndPopRestoreTheStackedIndices)
{
    Beam beam;
    beam.Create(Source());
    beam.Create(Source());
    beam.PushIndices(); // 1, 1
    beam.SetIndices(1.5);
    beam.PushIndices(); // 1.5, 1.5
    beam.SetIndices(2.0);
    beam.PopIndices();
    EXPECT_EQ(beam.GetIndex(0), 1.5);
    beam.PopIndices();
    EXPECT_EQ(beam.GetIndex(1), 1.0);
    beam.SetIndex(0, 1.3);
    beam.PopIndices(); // empty stacks: nothing changes
    EXPECT_EQ(beam.GetIndex(0), 1.3);
    EXPECT_EQ(beam.GetIndex(1), 1.0);
}

TEST(BeamIndices, PopIndicesIntoAListAppendsWithoutChangingTheSubBeams)
{
    Beam beam;
    beam.Create(Source());
    beam.Create(Source());
    beam.SetIndex(0, 1.2);
    beam.PushIndices();
    beam.SetIndices(1.6);
    beam.Create(Source()); // no stacked index: its current index is reported
    beam.SetIndex(2, 1.1);

    std::vector<double> out { 7.0 };
    beam.PopIndices(out);
    EXPECT_EQ(out, (std::vector<double> { 7.0, 1.2, 1.0, 1.1 }));
    EXPECT_EQ(beam.GetIndex(0), 1.6);
    EXPECT_EQ(beam.GetIndex(1), 1.6);
    EXPECT_TRUE(beam.Get(0).indexStack.empty());

    out.clear();
    beam.PopIndices(out); // all stacks empty now
    EXPECT_EQ(out, (std::vector<double> { 1.6, 1.6, 1.1 }));
}

TEST(BeamPosition, RestoreReturnsToTheStoredPositionAndIgnoresAnEmptyStack)
{
    Beam beam;
    beam.Create(Source());
    beam.Propagate(0.1, 1);
    beam.StorePosition();
    beam.Propagate(0.25, 5);
    EXPECT_DOUBLE_EQ(beam.GetZ(), 0.35);
    beam.RestorePosition();
    EXPECT_DOUBLE_EQ(beam.GetZ(), 0.1);
    beam.Propagate(0.05, 1);
    beam.RestorePosition(); // nothing stored any more
    EXPECT_DOUBLE_EQ(beam.GetZ(), 0.15);
}

TEST(BeamHooks, PlotAndDoneWithReachTheOverrideAndChangeNothing)
{
    RecordingBeam beam;
    beam.Create(Source());
    auto* element = reinterpret_cast<ABCD::Element*>(0x1234);
    Beam& base = beam;
    base.Plot(element, 0.25);
    base.DoneWith(element);
    ASSERT_EQ(beam.calls.size(), 2u);
    EXPECT_EQ(beam.calls[0].what, "Plot");
    EXPECT_EQ(beam.calls[0].element, element);
    EXPECT_EQ(beam.calls[0].angle, 0.25);
    EXPECT_EQ(beam.calls[1].what, "DoneWith");
    EXPECT_EQ(beam.calls[1].element, element);
    EXPECT_EQ(beam.Get(0).q_s, Source().q_s);
}

TEST(BeamHooks, SetReplacesTheBeamParametersAndReports)
{
    RecordingBeam beam;
    beam.Create(Source());
    beam.Create(Source());
    beam.Select(1, false);
    beam.Set(1, Q(0.5, -2.0), Q(0.25, -1.0)); // unselected sub-beams take it too
    EXPECT_EQ(beam.Get(1).q_s, Q(0.5, -2.0));
    EXPECT_EQ(beam.Get(1).q_t, Q(0.25, -1.0));
    EXPECT_EQ(beam.Indices("DoApply"), std::vector<unsigned> { 1 });

    beam.calls.clear();
    beam.Block(0);
    beam.calls.clear();
    beam.Set(0, Q(1.0, -1.0), Q(1.0, -1.0));
    EXPECT_EQ(beam.Get(0).q_s, Source().q_s);
    EXPECT_TRUE(beam.calls.empty());
}

TEST(BeamHooks, ClearingTheFlagsReportsEveryUnblockedSubBeamOnce)
{
    RecordingBeam beam;
    for (int i = 0; i < 3; ++i)
        beam.Create(Source());
    beam.Select(0, false);
    beam.Block(1);
    beam.calls.clear();

    EXPECT_EQ(beam.SetHidden(3), 0);
    EXPECT_TRUE(beam.calls.empty());
    EXPECT_EQ(beam.SetHidden(1), 3); // not cleared yet: no report
    EXPECT_TRUE(beam.calls.empty());
    EXPECT_EQ(beam.SetHidden(0), 1);
    EXPECT_EQ(beam.Indices("DoApply"), (std::vector<unsigned> { 0, 2 }));
    EXPECT_EQ(beam.GetHidden(), 0);

    beam.calls.clear();
    EXPECT_EQ(beam.SetHidden(0), 0);
    EXPECT_TRUE(beam.calls.empty());
}

// Operations that name a sub-beam past the end report the mistake and change nothing.
class BeamOutOfRange : public testing::Test {
protected:
    void SetUp() override
    {
        beam.Create(Source());
        beam.calls.clear();
    }

    void ExpectReported(size_t count)
    {
        EXPECT_EQ(AssertCatcher::Messages().size(), count);
        for (const std::string& m : AssertCatcher::Messages())
            EXPECT_NE(m.find("sub-beam 5 of 1"), std::string::npos) << m;
    }

    AssertCatcher asserts;
    RecordingBeam beam;
};

TEST_F(BeamOutOfRange, ReadsGiveHarmlessValues)
{
    const Beam::Params& p = beam.Get(5);
    EXPECT_TRUE(p.blocked);
    EXPECT_FALSE(p.selected);
    EXPECT_TRUE(std::isnan(beam.GetIndex(5)));
    ExpectReported(2);
}

TEST_F(BeamOutOfRange, ChangesAreIgnored)
{
    const Beam::Params before = beam.Get(0);
    beam.Block(5);
    beam.Select(5, false);
    beam.Set(5, Q(1.0, -1.0), Q(1.0, -1.0));
    EXPECT_TRUE(std::isnan(beam.SetIndex(5, 1.5)));
    EXPECT_EQ(beam.Refract(5, 1.5, Inf, Inf, 0.3), 0.3);
    beam.Apply(5, 1.0, 0.0, -1.0, 1.0, 1.0, 0.0, -1.0, 1.0);
    beam.Remove(5);
    ExpectReported(7);

    ASSERT_EQ(beam.GetCount(), 1u);
    const Beam::Params& after = beam.Get(0);
    EXPECT_EQ(after.q_s, before.q_s);
    EXPECT_EQ(after.index, before.index);
    EXPECT_TRUE(after.selected);
    EXPECT_FALSE(after.blocked);
    EXPECT_EQ(beam.Count("DoApply"), 0u);
}

// Values that would leave a sub-beam holding an unusable index or an infinite beam
// parameter stop it instead.
TEST(BeamValidity, UnusableIndicesBlockTheSubBeamAndKeepItsIndex)
{
    for (double n : { 0.0, -1.5, NaN, Inf }) {
        SCOPED_TRACE(n);
        Beam beam;
        beam.Create(Source());
        beam.Create(Source());
        EXPECT_EQ(beam.SetIndex(0, n), 1.0);
        EXPECT_TRUE(beam.Get(0).blocked);
        EXPECT_EQ(beam.GetIndex(0), 1.0);
        EXPECT_FALSE(beam.Get(1).blocked);

        beam.SetIndices(std::vector<double> { 1.5, n });
        EXPECT_TRUE(beam.Get(1).blocked);
        EXPECT_EQ(beam.GetIndex(1), 1.0);
    }
}

TEST(BeamValidity, SetIndicesWithAnUnusableValueBlocksEverySubBeam)
{
    Beam beam;
    beam.Create(Source());
    beam.Create(Source());
    beam.SetIndices(-1.0);
    EXPECT_TRUE(beam.Get(0).blocked);
    EXPECT_TRUE(beam.Get(1).blocked);
    EXPECT_EQ(beam.GetIndex(1), 1.0);
}

TEST(BeamValidity, CreatingAnUnusableSubBeamBlocksIt)
{
    Beam beam;
    Beam::Params zeroIndex = Source();
    zeroIndex.index = 0.0;
    beam.Create(zeroIndex);
    beam.Create(Beam::Params(800e-9, 1.0, Q(NaN, -1.0), Q(0.0, -1.0), 1.0, 1.0));
    beam.Create(Beam::Params(0.0, 1.0, 1e-3, 1.0)); // no wavelength: infinite Rayleigh range
    beam.Create(Source());
    EXPECT_TRUE(beam.Get(0).blocked);
    EXPECT_TRUE(beam.Get(1).blocked);
    EXPECT_TRUE(beam.Get(2).blocked);
    EXPECT_FALSE(beam.Get(3).blocked);

    // Blocked sub-beams stay out of every later operation.
    beam.Propagate(1.0, 3);
    EXPECT_DOUBLE_EQ(beam.Get(3).q_s.real(), 1.0);
    EXPECT_EQ(beam.Get(0).q_s, zeroIndex.q_s);
}

TEST(BeamValidity, SetWithANonFiniteParameterBlocksAndDoesNotReport)
{
    RecordingBeam beam;
    beam.Create(Source());
    beam.Set(0, Q(Inf, -1.0), Q(0.0, -1.0));
    EXPECT_TRUE(beam.Get(0).blocked);
    EXPECT_EQ(beam.Get(0).q_s, Source().q_s);
    EXPECT_EQ(beam.Count("DoApply"), 0u);
}

// The user learns why a sub-beam vanished: one warning in the application's log.
TEST(BeamValidity, TheReasonIsToldOnceWithTheSubBeamAndItsWavelength)
{
    LogCatcher log;
    Beam beam;
    beam.Create(Source());
    beam.Create(Source(1064e-9));
    beam.SetIndex(1, 0.0);
    beam.SetIndex(1, -2.0); // already stopped: nothing more to tell
    beam.Propagate(1.0, 10);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].context, wxQZ::Log::CONTEXT_APPLICATION);
    EXPECT_EQ(log.entries[0].severity, wxQZ::Log::WARNING);
    EXPECT_EQ(log.entries[0].text,
        "Sub-beam 1 (1064 nm) blocked: refractive index 0 is not a positive finite number");
}

TEST(BeamValidity, EachReasonNamesWhatWentWrong)
{
    struct Case {
        const char* what;
        std::function<void(Beam&)> act;
        const char* text;
    };
    const Material broken(9, "Broken glass", { 1.0, 0.0, 0.0 }, { 0.0, 0.0, 0.0 });
    const Case cases[] = {
        { "mirror at grazing incidence", [](Beam& b) { b.Reflect(Pi / 2, 0.1, 0.1, false); },
            "Sub-beam 0 (800 nm) blocked: angle of incidence 90 degrees is not below 90 degrees" },
        { "refraction into a negative index", [](Beam& b) { b.Refract(0, -1.5, Inf, Inf, 0.0); },
            "Sub-beam 0 (800 nm) blocked: refractive index -1.5 is not a positive finite number" },
        { "material without index", [&](Beam& b) { b.Refract(&broken, Inf, Inf, 0.0, nullptr); },
            "Sub-beam 0 (800 nm) blocked: refractive index 0 of material \"Broken glass\" is not a positive "
            "finite "
            "number" },
        { "singular matrix", [](Beam& b) { b.Apply(0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0); },
            "Sub-beam 0 (800 nm) blocked: the element matrix sends the beam parameter to infinity (C*q + D = "
            "0)" },
        { "zero radius", [](Beam& b) { b.Reflect(0.0, 0.0, 0.1, false); },
            "Sub-beam 0 (800 nm) blocked: the element matrix is not finite" },
        { "infinite length", [](Beam& b) { b.Propagate(Inf, 5); },
            "Sub-beam 0 (800 nm) blocked: the propagation length is not finite" },
        { "infinite beam parameter", [](Beam& b) { b.Set(0, Q(0.0, -Inf), Q(0.0, -1.0)); },
            "Sub-beam 0 (800 nm) blocked: the beam parameter is not finite" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCatcher log;
        Beam beam;
        beam.Create(Source());
        c.act(beam);
        EXPECT_TRUE(beam.Get(0).blocked);
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].text, c.text);
    }
}

TEST(BeamValidity, ASubBeamWithoutWavelengthStopsWhereItStarts)
{
    const struct {
        double wavelength;
        const char* text;
    } cases[] = {
        { 0.0, "Sub-beam 0 (0 nm) blocked: the wavelength 0 nm is not a positive finite number" },
        { -1e-6, "Sub-beam 0 (-1000 nm) blocked: the wavelength -1000 nm is not a positive finite number" },
        { NaN, "Sub-beam 0 (nan nm) blocked: the wavelength nan nm is not a positive finite number" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wavelength);
        LogCatcher log;
        RecordingBeam beam;
        beam.Create(Beam::Params(c.wavelength, 1.0, Q(0.0, -1.0), Q(0.0, -1.0), 1.0, 1.0));
        EXPECT_TRUE(beam.Get(0).blocked);
        // It passes no element: a mirror of radius 0 would otherwise tell about itself.
        beam.Reflect(0.0, 0.0, 0.0, false);
        beam.Propagate(1.0, 2);
        EXPECT_EQ(beam.Get(0).q_s, Q(0.0, -1.0));
        ASSERT_EQ(log.entries.size(), 1u);
        EXPECT_EQ(log.entries[0].text, c.text);
    }
}

TEST(BeamValidity, TotalInternalReflectionIsOrdinaryAndStaysQuiet)
{
    LogCatcher log;
    Beam beam;
    beam.Create(Source());
    beam.SetIndex(0, 1.5);
    beam.Refract(0, 1.0, Inf, Inf, 1.2);
    EXPECT_TRUE(beam.Get(0).blocked);
    EXPECT_TRUE(log.entries.empty());
}

} // namespace
