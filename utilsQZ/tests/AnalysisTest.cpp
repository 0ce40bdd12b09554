// One-dimensional analysis: peaks, line fits, resampling, smoothing, splines and Bezier
// curves. Golden values from data/numerics/golden_numerics.py or worked by hand.
#include "utilsQZ/Data/Analysis.h"

#include "utilsQZ/Data/Array.h"

#include <cmath>
#include <gtest/gtest.h>
#include <list>
#include <vector>

using Data::Array;

namespace {

Array Of(std::vector<double> values)
{
    Array a;
    a.m_values = std::move(values);
    return a;
}

} // namespace

TEST(Analysis, FindPeaks)
{
    struct Case {
        std::vector<double> values;
        double threshold;
        std::list<unsigned> peaks;
    };
    const Case cases[] = {
        { { 1, 5, 1, 4, 2 }, 0.5, { 1, 3 } },
        { { 1, 5, 1, 4, 1.2 }, 0.5, { 1 } },
        { { 1, 5, 4.5, 6, 1 }, 0.5, {} },
        { { 0, 5, 0, 4, 0 }, 0, { 1 } },
        { { 1, 2, 2, 1 }, 0, {} },
        { { 1, 2 }, 0, {} },
    };
    for (const Case& c : cases) {
        Array a = Of(c.values);
        std::list<unsigned> peaks;
        Data::FindPeaks(&a, peaks, c.threshold);
        EXPECT_EQ(peaks, c.peaks);
    }
    // The caller's entries stay, even one far outside this array.
    Array a = Of({ 1, 5, 4.5, 6, 1 });
    std::list<unsigned> peaks = { 7, 4000000000u };
    Data::FindPeaks(&a, peaks, 0.5);
    EXPECT_EQ(peaks, std::list<unsigned>({ 7, 4000000000u }));
    a = Of({ 1, 5, 1, 4, 2 });
    Data::FindPeaks(&a, peaks, 0.5);
    EXPECT_EQ(peaks, std::list<unsigned>({ 7, 4000000000u, 1, 3 }));
}

TEST(Analysis, LinearFitWithSpreads)
{
    double intercept, slope, interceptSpread, slopeSpread;
    Array y = Of({ 1, 3, 5 });
    Data::LinearFit(nullptr, &y, intercept, slope, &interceptSpread, &slopeSpread);
    EXPECT_DOUBLE_EQ(intercept, 1);
    EXPECT_DOUBLE_EQ(slope, 2);
    EXPECT_EQ(slopeSpread, 0);

    y = Of({ 1, 3.1, 5, 6.8, 9.1, 11 });
    Data::LinearFit(nullptr, &y, intercept, slope, &interceptSpread, &slopeSpread);
    EXPECT_NEAR(intercept, 1.0142857142857142, 1e-14);
    EXPECT_NEAR(slope, 1.9942857142857142, 1e-14);
    EXPECT_NEAR(slopeSpread, 0.029137254363387342, 1e-14);
    EXPECT_NEAR(interceptSpread, 0.08821741849073837, 1e-14);

    // Dates in seconds: y = 2 + 3 (x - 1.7e9) over ten seconds.
    Array x;
    y.m_values.clear();
    for (int i = 0; i < 10; ++i) {
        x.m_values.push_back(1.7e9 + i);
        y.m_values.push_back(2 + 3.0 * i);
    }
    Data::LinearFit(&x, &y, intercept, slope, nullptr, &slopeSpread);
    EXPECT_NEAR(slope, 3, 1e-9);
    EXPECT_NEAR(intercept + slope * 1.7e9, 2, 1e-4);
    EXPECT_NEAR(slopeSpread, 0, 1e-9);

    Array two = Of({ 1, 2 });
    Data::LinearFit(nullptr, &two, intercept, slope, &interceptSpread, &slopeSpread);
    EXPECT_DOUBLE_EQ(slope, 1);
    EXPECT_TRUE(std::isnan(interceptSpread));
    EXPECT_TRUE(std::isnan(slopeSpread));
    Array none;
    Data::LinearFit(nullptr, &none, intercept, slope, nullptr, nullptr);
    EXPECT_TRUE(std::isnan(intercept));
    EXPECT_TRUE(std::isnan(slope));
}

TEST(Analysis, InterpolateByInverseDistance)
{
    Array out;
    Data::Interpolate(Of({ 0.5 }), out, Of({ 0, 1 }), Of({ 0, 1 }), 0);
    ASSERT_EQ(out.m_values.size(), 1u);
    EXPECT_DOUBLE_EQ(out.m_values[0], 0.5);
    // Adding, and a target on a source point that dominates its weight.
    Data::Interpolate(Of({ 0.5 }), out, Of({ 0, 1 }), Of({ 0, 1 }), 1);
    EXPECT_DOUBLE_EQ(out.m_values[0], 1.0);
    Data::Interpolate(Of({ 0, 2 }), out, Of({ 0, 1, 2 }), Of({ 10, 20, 30 }), 0);
    // Target 0 sees points 0 and 1 (1 lies at the midpoint 1): weights 1/0.0001 and 1/1.0001.
    const double w0 = 1 / 0.0001, w1 = 1 / 1.0001;
    EXPECT_NEAR(out.m_values[0], (10 * w0 + 20 * w1) / (w0 + w1), 1e-9);
    // Mismatched sources give zeros, also when adding.
    out.m_values = { 5, 5 };
    Data::Interpolate(Of({ 0, 2 }), out, Of({ 0, 1 }), Of({ 1 }), 1);
    EXPECT_EQ(out.m_values, std::vector<double>({ 0, 0 }));
}

TEST(Analysis, MovingAverages)
{
    Array a = Of({ 0, 0, 4, 0, 0 });
    Data::Smooth(a, 3);
    EXPECT_EQ(a.m_values, std::vector<double>({ 0, 4.0 / 3, 1, 1, 4.0 / 3 }));
    a = Of({ 1, 2 });
    Data::Smooth(a, 0);
    EXPECT_TRUE(std::isnan(a.m_values[0]));
    // Blocks never mix; a block of 0 is the whole array.
    a = Of({ 0, 4, 8, 100, 100, 100 });
    Data::BlockSmooth(a, 3, -2);
    EXPECT_EQ(a.m_values, std::vector<double>({ 0, 2, 6, 100, 100, 100 }));
    a = Of({ 0, 4, 8, 100 });
    Data::BlockSmooth(a, 0, 2);
    EXPECT_EQ(a.m_values, std::vector<double>({ 0, 2, 6, 54 }));
}

TEST(Analysis, NaturalCubicSpline)
{
    const Array xIn = Of({ 0, 1, 2.5, 4, 5 }), yIn = Of({ 0, 2, 1, 3, 0 });
    Array y;
    ASSERT_TRUE(Data::SmoothCSpline(y, Of({ 0, 0.5, 1, 2, 3, 4.75, 5 }), xIn, yIn));
    const double expected[]
        = { 0, 1.2904411764705883, 2, 1.1797385620915033, 1.7352941176470589, 1.0096507352941178, 0 };
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(y.m_values[i], expected[i], 1e-14) << i;
    ASSERT_TRUE(Data::SmoothCSpline(y, Of({ 1.0 }), Of({ 0, 1, 2 }), Of({ 0, 1, 0 })));
    EXPECT_EQ(y.m_values[0], 1.0);
    EXPECT_FALSE(Data::SmoothCSpline(y, Of({ 3.0 }), Of({ 0, 1, 2 }), Of({ 0, 1, 0 })));
    EXPECT_FALSE(Data::SmoothCSpline(y, Of({ -1.0 }), Of({ 0, 1, 2 }), Of({ 0, 1, 0 })));
    y.m_values = { 9 };
    EXPECT_FALSE(Data::SmoothCSpline(y, Of({ 0.5 }), Of({ 0 }), Of({ 0 })));
    EXPECT_FALSE(Data::SmoothCSpline(y, Of({ 0.5 }), Of({ 0, 1 }), Of({ 0 })));
    EXPECT_EQ(y.m_values, std::vector<double>({ 9 }));
    EXPECT_TRUE(Data::SmoothCSpline(y, Of({}), Of({ 0, 1 }), Of({ 0, 1 })));
    EXPECT_TRUE(y.m_values.empty());
}

TEST(Analysis, BezierSmoothing)
{
    Array x = Of({ 0, 1, 2 }), y = Of({ 0, 2, 0 }), out;
    // Two control points, density 1: the end points themselves.
    Array two = Of({ 3, 7 });
    Data::SmoothBezier(nullptr, &two, &out, 1);
    EXPECT_EQ(out.m_values, std::vector<double>({ 3, 7 }));
    // Three points, density 1: samples at t = 0, 0.5, 1. By de Casteljau at t = 0.5:
    // (0.5, 1), (1.5, 1) -> (1, 1). Read back at x = 0, 1, 2: 0, 1, 0.
    Data::SmoothBezier(&x, &y, &out, 1);
    EXPECT_EQ(out.m_values, std::vector<double>({ 0, 1, 0 }));
    // Density 0.1 still gives two samples, the end points (0, 0) and (2, 0): the middle
    // point reads halfway between them.
    Data::SmoothBezier(&x, &y, &out, 0.1);
    EXPECT_EQ(out.m_values, std::vector<double>({ 0, 0, 0 }));
    // A sub-range without abscissae counts from its start.
    Array longer = Of({ 9, 0, 2, 0, 9 });
    Data::SmoothBezier(nullptr, &longer, 1, 3, &out, 1);
    EXPECT_EQ(out.m_values, std::vector<double>({ 0, 1, 0 }));
    // Ranges that do not exist leave out empty.
    Data::SmoothBezier(nullptr, &longer, 3, 1, &out, 1);
    EXPECT_TRUE(out.m_values.empty());
    Data::SmoothBezier(nullptr, &longer, 1, 5, &out, 1);
    EXPECT_TRUE(out.m_values.empty());
}
