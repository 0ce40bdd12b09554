// Columns and sets: statistics, interpolation, generated ranges, sorting and stripping of
// missing values. Golden values come from data/array/golden_array.py.
#include "utilsQZ/Data/Array.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using Data::Array;
using Data::Set;

namespace {

Array Of(std::vector<double> values)
{
    Array a;
    a.m_values = std::move(values);
    return a;
}

// Columns may differ in length. Every column is overwritten, so one set can serve several cases in
// a test.
void Fill(Set& set, const std::vector<std::vector<double>>& columns)
{
    set.Resize(static_cast<unsigned>(columns.size()));
    for (std::size_t c = 0; c < columns.size(); ++c)
        set[c]->m_values = columns[c];
}

// Compares value lists with NaN equal to NaN.
void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected)
{
    // A fatal failure leaves only this helper, before the loop could index past the shorter list;
    // the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // Only an expected NaN needs its own branch: an unexpected one fails the comparison below,
        // since NaN equals nothing.
        if (std::isnan(expected[i]))
            EXPECT_TRUE(std::isnan(actual[i])) << "at " << i;
        else
            EXPECT_EQ(actual[i], expected[i]) << "at " << i;
    }
}

} // namespace

TEST(DataArray, SkipIsTheQuietNaN)
{
    std::uint64_t bits;
    // The bits are compared because a comparison of values cannot tell one NaN from another.
    std::memcpy(&bits, &Array::SKIP, sizeof bits);
    EXPECT_EQ(bits, 0x7FF8000000000000ull);
    EXPECT_NE(Array::SKIP, Array::SKIP);
    // Any NaN counts as missing.
    Array a = Of({ 1, -std::numeric_limits<double>::quiet_NaN(), 2, Array::SKIP });
    a.StripSkips();
    ExpectValues(a.m_values, { 1, 2 });
}

TEST(DataArray, MeanAndSampleVariance)
{
    double variance = 0;
    // Far from zero a one-pass sum of squares gives 0 here.
    EXPECT_EQ(Of({ 1e9, 1e9 + 1, 1e9 + 2 }).Mean(&variance), 1000000001.0);
    EXPECT_EQ(variance, 1.0);
    EXPECT_DOUBLE_EQ(Of({ 2, 4, 4, 4, 5, 5, 7, 9 }).Mean(&variance), 5.0);
    // The squared deviations from 5 add up to 32 and are divided by n - 1 = 7.
    EXPECT_DOUBLE_EQ(variance, 32.0 / 7);
    EXPECT_TRUE(std::isnan(Of({}).Mean(&variance)));
    EXPECT_TRUE(std::isnan(variance));
    // A single value has a mean, but n - 1 = 0 leaves no variance.
    EXPECT_EQ(Of({ 3 }).Mean(&variance), 3.0);
    EXPECT_TRUE(std::isnan(variance));
    EXPECT_EQ(Of({ 1, 2 }).Mean(nullptr), 1.5);
}

TEST(DataArray, FindInterpolateForms)
{
    const Array a = Of({ 1, 2, 3 });
    unsigned index = 7;
    double fraction = -1, position = -1;
    // 2.5 lies halfway between the values at index 1 and 2.
    EXPECT_TRUE(a.FindInterpolate(2.5, index, fraction));
    EXPECT_EQ(index, 1u);
    EXPECT_EQ(fraction, 0.5);
    // This form returns index and fraction as one number: 0 + 0.25.
    EXPECT_TRUE(a.FindInterpolate(1.25, position));
    EXPECT_EQ(position, 0.25);
    // The last value and values outside fail and leave the outputs untouched.
    index = 7;
    EXPECT_FALSE(a.FindInterpolate(3, index, fraction));
    EXPECT_FALSE(a.FindInterpolate(0.5, index, fraction));
    EXPECT_FALSE(a.FindInterpolate(3, position));
    EXPECT_EQ(index, 7u);
    EXPECT_FALSE(Of({}).FindInterpolate(0, index, fraction));
    // The form with a hint pointer cannot fail: beyond the end it gives the last index, where the
    // forms above return false.
    EXPECT_EQ(a.FindInterpolate(3, nullptr), 2.0);

    const Array b = Of({ 0, 10, 20 });
    unsigned hint = 0;
    EXPECT_EQ(b.FindInterpolate(15, &hint), 1.5);
    EXPECT_EQ(hint, 1u);
    // Below the first value the position is held at 0, and the hint moves back from 1.
    EXPECT_EQ(b.FindInterpolate(-5, &hint), 0.0);
    EXPECT_EQ(hint, 0u);
}

// One hint is carried through ascending x, and each answer must match a search without a hint. For
// x = 2.4 the position is 2 + 0.4 / 0.5 = 2.8.
TEST(DataArray, FindInterpolateWalksAscendingWithOneHint)
{
    const Array table = Of({ 0.0, 0.5, 2.0, 2.5, 7.0 });
    struct Step {
        double x, position;
    };
    const Step walk[] = { { -1, 0 }, { 0, 0 }, { 0.25, 0.5 }, { 1, 1.3333333333333333 }, { 2, 2 },
        { 2.4, 2.8 }, { 6, 3.7777777777777777 }, { 7, 4 }, { 9, 4 } };
    unsigned hint = 0;
    for (const Step& s : walk) {
        EXPECT_NEAR(table.FindInterpolate(s.x, &hint), s.position, 1e-15) << s.x;
        EXPECT_NEAR(table.FindInterpolate(s.x, nullptr), s.position, 1e-15) << s.x;
    }
    // A hint beyond the values, or above x, searches from the start.
    hint = 99;
    EXPECT_EQ(table.FindInterpolate(0.25, &hint), 0.5);
    hint = 3;
    EXPECT_EQ(table.FindInterpolate(0.25, &hint), 0.5);
    EXPECT_EQ(hint, 0u);
}

TEST(DataArray, GenerateCountsWholeSteps)
{
    struct Case {
        double start, end, step;
        std::vector<double> values;
    };
    const Case cases[] = {
        { 0, 1, 0.25, { 0, 0.25, 0.5, 0.75, 1 } },
        { 0, 1, 0.3, { 0, 0.3, 0.6, 0.8999999999999999 } },
        // (0.3 - 0) / 0.1 is 2.9999999999999996: still three steps.
        { 0, 0.3, 0.1, { 0, 0.1, 0.2, 0.30000000000000004 } },
        { 2, 2, 1, { 2 } },
        { 1, 0, 1, {} },
        { 1, 0.5, 1, {} },
        { 0, 1, 0, {} },
        { 0, 0, 0, {} },
        { 0, 1, std::numeric_limits<double>::quiet_NaN(), {} },
        // A size that cannot be had.
        { 0, 1e300, 1, {} },
    };
    for (const Case& c : cases) {
        // The old values make sure that a refused range empties the array instead of leaving it
        // alone.
        Array a = Of({ 9, 9 });
        a.Generate(c.start, c.end, c.step);
        ExpectValues(a.m_values, c.values);
    }
}

TEST(DataArray, GenerateNGivesExactlyCountValues)
{
    Array a;
    // Both ends are included, so eight values span seven steps of 1.1 / 7.
    a.GenerateN(0, 1.1, 8);
    ASSERT_EQ(a.m_values.size(), 8u);
    EXPECT_DOUBLE_EQ(a.m_values[7], 1.1);
    // Rounding of the step must not add or lose a value at the end.
    for (unsigned count : { 2u, 3u, 7u, 10u, 49u, 100u, 1000u }) {
        a.GenerateN(0.1, 0.7, count);
        EXPECT_EQ(a.m_values.size(), count);
    }
    // One value has no step to divide the range by; it is the start.
    a.GenerateN(5, 9, 1);
    ExpectValues(a.m_values, { 5 });
    a.GenerateN(5, 9, 0);
    EXPECT_TRUE(a.m_values.empty());
    // With two arguments Generate repeats a value, here 2.5 three times.
    a.Generate(2.5, 3);
    ExpectValues(a.m_values, { 2.5, 2.5, 2.5 });
}

TEST(DataArray, ComputeOffsetIgnoresPeaks)
{
    const Array a = Of({ 100.2, 99.8, 100.1, 99.9, 100.0, 130.0, 160.0, 100.3, 99.7, 100.05, 99.95, 140.0 });
    double sigma = 0;
    // The lowest six of the twelve values have mean 99.9 and spread 0.1304, so three spreads reach
    // up to 100.29. That shuts out the peaks and also 100.3; the other eight values average
    // 99.9625.
    EXPECT_NEAR(a.ComputeOffset(0.5, 3, &sigma), 99.9625, 1e-12);
    EXPECT_NEAR(sigma, 0.1620185174601956, 1e-12);
    // The same data far from zero keep their spread.
    Array shifted = a;
    for (double& v : shifted.m_values)
        v += 1e9;
    // Doubles near 1e9 are about 1.2e-7 apart, so the shifted data are themselves rounded and need
    // the wider tolerance.
    EXPECT_NEAR(shifted.ComputeOffset(0.5, 3, &sigma) - 1e9, 99.9625, 1e-5);
    EXPECT_NEAR(sigma, 0.1620185174601956, 1e-5);
    // Too few of the lowest values to give a spread.
    EXPECT_TRUE(std::isnan(Of({ 1, 2, 3 }).ComputeOffset(0.5, 3, &sigma)));
    // One accepted value: its mean, and no spread.
    EXPECT_EQ(Of({ 1, 1, 5 }).ComputeOffset(1, 1, &sigma), 1.0);
    // The lowest two values have mean 1.5 and spread 0.707; no value lies within 0.01 spreads of
    // that mean, so there is no offset.
    EXPECT_TRUE(std::isnan(Of({ 1, 2, 100 }).ComputeOffset(0.67, 0.01, &sigma)));
}

TEST(DataArray, ComputeFWHMAndCenter)
{
    struct Case {
        std::vector<double> values;
        unsigned left, right;
    };
    const Case cases[] = {
        { { 0, 1, 4, 1, 0 }, 2, 2 },
        { { 3, 1, 4, 1, 3 }, 0, 4 },
        { { 0, 2, 3, 2, 0 }, 1, 3 },
        { { 5, 5, 0 }, 0, 1 },
        { {}, 0, 0 },
    };
    for (const Case& c : cases) {
        // Starting from 99 shows that both outputs are written, even for an empty array.
        unsigned left = 99, right = 99;
        // The expected indices are the outermost values above half the maximum, so dips between
        // them do not count: in 3, 1, 4, 1, 3 half is 2 and the range is 0 to 4.
        Of(c.values).ComputeFWHM(left, right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
    }
    EXPECT_EQ(Of({ 0, 2, 2, 0 }).ComputeCenter(1), 1.5);
    // The expected centre is the mean index weighted by value over indices 2 to 5: (4 + 15 + 12 +
    // 7.5) / 11.5.
    EXPECT_NEAR(Of({ 0.5, 1, 2, 5, 3, 1.5, 0.2 }).ComputeCenter(1.5), 3.347826086956522, 1e-15);
}

TEST(DataArray, InvertAxisAndCopy)
{
    Array a = Of({ 1, 2, 3 });
    a.InvertAxis();
    ExpectValues(a.m_values, { 3, 2, 1 });
    a = Array();
    EXPECT_TRUE(a.m_values.empty());
}

TEST(DataSet, ResizeAndMoveKeepOwnership)
{
    Set set;
    set.Resize(3);
    set[2]->m_values = { 7 };
    EXPECT_EQ(set[0]->m_owner, &set);
    // The columns point back to their set, so a move has to redirect each m_owner to the new set;
    // a pointer left behind would refer to the emptied one.
    Set moved(std::move(set));
    EXPECT_EQ(set.size(), 0u);
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[2]->m_owner, &moved);
    EXPECT_EQ(moved[2]->m_values[0], 7.0);
    Set assigned;
    assigned.Resize(1);
    // The target already holds a column, which the three moved ones replace.
    assigned = std::move(moved);
    ASSERT_EQ(assigned.size(), 3u);
    EXPECT_EQ(assigned[1]->m_owner, &assigned);
    assigned.Resize(1);
    EXPECT_EQ(assigned.size(), 1u);
    assigned.Resize(2);
    EXPECT_TRUE(assigned[1]->m_values.empty());
}

TEST(DataSet, StripSkipsDropsRowsWithMissingCells)
{
    Set set;
    Fill(set, { { 1, Array::SKIP, 3 }, { 4, 5, 6 } });
    // The 5 goes too, although it is present: a row is dropped from all columns so that the rest
    // stay aligned.
    set.StripSkips();
    ExpectValues(set[0]->m_values, { 1, 3 });
    ExpectValues(set[1]->m_values, { 4, 6 });
    // A shorter column misses its last cells.
    Fill(set, { { 1, 2, 3 }, { 4 } });
    set.StripSkips();
    ExpectValues(set[0]->m_values, { 1 });
    ExpectValues(set[1]->m_values, { 4 });
    // Nothing dropped: a longer column keeps its extra values.
    Fill(set, { { 1, 2 }, { 4, 5, 6 } });
    // The extra value 6 is in the second column and has no partner in the first, yet its row does
    // not count as incomplete.
    set.StripSkips();
    ExpectValues(set[1]->m_values, { 4, 5, 6 });
}

TEST(DataSet, SortByKeysWithMissingValuesLast)
{
    Set set;
    Fill(set, { { 3, 1, 2 }, { 10, 20, 30 } });
    set.Sort(0);
    ExpectValues(set[0]->m_values, { 1, 2, 3 });
    ExpectValues(set[1]->m_values, { 20, 30, 10 });

    Fill(set, { { 2, 1, 2, 1 }, { 4, 3, 1, 2 } });
    // An argument beyond the last column sorts by both columns: equal keys in the first are
    // ordered by the second.
    set.Sort(7);
    ExpectValues(set[0]->m_values, { 1, 1, 2, 2 });
    ExpectValues(set[1]->m_values, { 2, 3, 1, 4 });

    const double nan = Array::SKIP;
    Fill(set, { { nan, 2, nan, 1, nan, 0 }, { 3, 1, 1, 5, 2, 7 } });
    // Rows whose first key is NaN go last and are still ordered among themselves by the second
    // column: 1, 2, 3.
    set.Sort(1);
    ExpectValues(set[0]->m_values, { 0, 1, 2, nan, nan, nan });
    ExpectValues(set[1]->m_values, { 7, 5, 1, 1, 2, 3 });

    // A shorter column's missing cells move with their rows.
    Fill(set, { { 2, 1 }, { 5 } });
    // The row with key 1 has no second cell, so after the sort a NaN stands before the 5.
    set.Sort(0);
    ExpectValues(set[1]->m_values, { nan, 5 });

    // Many NaN keys: the order stays strict and nothing is read outside.
    std::vector<double> keys;
    // Every third key is a number, from i = 0 to 999, which makes 334 numbers and 666 NaN.
    for (int i = 0; i < 1000; ++i)
        keys.push_back(i % 3 ? nan : 1000 - i);
    Fill(set, { keys });
    set.Sort(0);
    for (int i = 0; i < 334; ++i)
        EXPECT_FALSE(std::isnan(set[0]->m_values[i]));
    for (int i = 334; i < 1000; ++i)
        EXPECT_TRUE(std::isnan(set[0]->m_values[i]));
}
