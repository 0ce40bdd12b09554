#include "wxQZ/Plot/PlotAxis.h"

#include "PlotTestSupport.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using wxQZ::PlotAxis;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

PlotAxis Axis(double min, double max, unsigned int flags = 0)
{
    PlotAxis axis;
    axis.m_flags = flags;
    axis.m_min = min;
    axis.m_max = max;
    axis.ComputeStepSize();
    return axis;
}

std::vector<std::string> Labels(const PlotAxis& axis)
{
    std::vector<std::string> labels;
    for (double tick : axis.Ticks())
        labels.push_back(axis.GetLabel(tick).utf8_string());
    return labels;
}

// Steps, ticks and labels worked by hand: the decade of the range, halved while fewer than four
// steps fit, the outer ticks moved out by the new step where strictly inside the range.
struct AxisCase {
    double min, max;
    double normalMin, normalMax, step;
    std::vector<double> ticks;
    std::vector<std::string> labels;
};

class AxisTable : public testing::TestWithParam<AxisCase> { };

TEST_P(AxisTable, StepTicksAndLabels)
{
    const AxisCase& c = GetParam();
    const PlotAxis axis = Axis(c.min, c.max);
    EXPECT_TRUE(axis.m_valid);
    EXPECT_DOUBLE_EQ(axis.m_min, c.normalMin);
    EXPECT_DOUBLE_EQ(axis.m_max, c.normalMax);
    EXPECT_DOUBLE_EQ(axis.m_range, c.normalMax - c.normalMin);
    EXPECT_DOUBLE_EQ(axis.m_step, c.step);
    const std::vector<double> ticks = axis.Ticks();
    ASSERT_EQ(ticks.size(), c.ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i)
        EXPECT_NEAR(ticks[i], c.ticks[i], 1e-12 * (1 + std::fabs(c.ticks[i])));
    EXPECT_EQ(Labels(axis), c.labels);
}

INSTANTIATE_TEST_SUITE_P(PlotAxis, AxisTable,
    testing::Values(
        AxisCase { 0, 1, 0, 1, 0.25, { 0, 0.25, 0.5, 0.75, 1 }, { "0.0", "0.25", "0.5", "0.75", "1.0" } },
        AxisCase { 0, 100, 0, 100, 25, { 0, 25, 50, 75, 100 }, { "0", "25", "50", "75", "100" } },
        // An empty range becomes one unit wide; the strict tests keep 4.5 and 5.5 out.
        AxisCase { 5, 5, 4.5, 5.5, 0.25, { 4.75, 5, 5.25 }, { "4.75", "5.0", "5.25" } },
        AxisCase { 10, 0, 0, 10, 2.5, { 0, 2.5, 5, 7.5, 10 }, { "0.0", "2.5", "5.0", "7.5", "10.0" } },
        // Scale 1; labels above 10000 choose their own power of ten.
        AxisCase { 0, 20000, 0, 20000, 5000, { 0, 5000, 10000, 15000, 20000 },
            { "0", "5000", "10000", "15e3", "20e3" } },
        AxisCase { 0, 50000, 0, 50000, 10000, { 0, 10000, 20000, 30000, 40000, 50000 },
            { "0e3", "10e3", "20e3", "30e3", "40e3", "50e3" } },
        // Below −10000 the plain whole-number form stays.
        AxisCase { -20000, 0, -20000, 0, 5000, { -20000, -15000, -10000, -5000, 0 },
            { "-20000", "-15000", "-10000", "-5000", "0" } },
        // The first tick would be −0.0: it is shown as 0.
        AxisCase {
            -0.2, 1, -0.2, 1, 0.25, { 0, 0.25, 0.5, 0.75, 1 }, { "0.0", "0.25", "0.5", "0.75", "1.0" } },
        // A focal length swept from 1000 to 1000.01 mm.
        AxisCase { 1000, 1000.01, 1000, 1000.01, 0.001,
            { 1000, 1000.001, 1000.002, 1000.003, 1000.004, 1000.005, 1000.006, 1000.007, 1000.008, 1000.009,
                1000.01 },
            { "1000.0", "1000.001", "1000.002", "1000.003", "1000.004", "1000.005", "1000.006", "1000.007",
                "1000.008", "1000.009", "1000.01" } },
        // Half steps of a thousandth.
        AxisCase { 1000, 1000.003, 1000, 1000.003, 0.0005,
            { 1000, 1000.0005, 1000.001, 1000.0015, 1000.002, 1000.0025, 1000.003 },
            { "1000.0", "1000.0005", "1000.001", "1000.0015", "1000.002", "1000.0025", "1000.003" } },
        // Whole thousands would show 12500 as "12e3", next to 10000.
        AxisCase { 0, 15000, 0, 15000, 2500, { 0, 2500, 5000, 7500, 10000, 12500 },
            { "0", "2500", "5000", "7500", "10000", "12.5e3" } }));

// Ranges far narrower than their values: six decimals would label every tick alike, so the
// labels take as many more as it takes for each to read back as its tick.
TEST(PlotAxis, LabelsOfNarrowRangesReadBackAsTheirTicks)
{
    const std::pair<double, double> ranges[]
        = { { 1000, 1000.00001 }, { 775.725, 775.725 + 3e-9 }, { 2e4, 2e4 + 1e-6 }, { -1, -1 + 1e-8 } };
    for (const auto& [min, max] : ranges) {
        const PlotAxis axis = Axis(min, max);
        ASSERT_TRUE(axis.m_valid) << min;
        const std::vector<double> ticks = axis.Ticks();
        const std::vector<std::string> labels = Labels(axis);
        ASSERT_GE(ticks.size(), 4u) << min;
        for (size_t i = 0; i < ticks.size(); ++i) {
            const double back = std::strtod(labels[i].c_str(), nullptr);
            EXPECT_NEAR(back, ticks[i], axis.m_step / 100) << labels[i];
            if (i > 0) {
                EXPECT_NE(labels[i], labels[i - 1]);
            }
        }
    }
}

TEST(PlotAxis, LabelScaleIsAPowerOfAThousandAroundTheCentre)
{
    // Centres 5e-5, 2e-7, 5e4 and 5e6: log10 / 3 truncated toward zero, times 3.
    EXPECT_DOUBLE_EQ(Axis(0, 1e-4).m_labelScale, 1e-3);
    EXPECT_DOUBLE_EQ(Axis(0, 4e-7).m_labelScale, 1e-6);
    EXPECT_DOUBLE_EQ(Axis(0, 1e5).m_labelScale, 1e3);
    EXPECT_DOUBLE_EQ(Axis(0, 1e7).m_labelScale, 1e6);
    EXPECT_DOUBLE_EQ(Axis(0, 2e4).m_labelScale, 1);
    const PlotAxis small = Axis(0, 1e-4);
    EXPECT_EQ(small.GetLabel(5e-5), "0.05e-3");
}

TEST(PlotAxis, LabelsKeepTheDecimalPointInAnyLocale)
{
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale";
    const PlotAxis axis = Axis(0, 1);
    const std::vector<std::string> labels = Labels(axis);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(labels, (std::vector<std::string> { "0.0", "0.25", "0.5", "0.75", "1.0" }));
}

// Bounds that cannot be shown end at once with no ticks and draw only the axis line.
class UnusableRange : public testing::TestWithParam<std::pair<double, double>> { };

TEST_P(UnusableRange, DrawsOnlyTheAxisLine)
{
    PlotAxis axis;
    axis.m_min = GetParam().first;
    axis.m_max = GetParam().second;
    axis.m_caption = "z";
    axis.m_left = 40;
    axis.m_top = 300;
    axis.m_width = 500;
    axis.m_height = 30;
    axis.ComputeStepSize();
    EXPECT_FALSE(axis.m_valid);
    EXPECT_TRUE(axis.Ticks().empty());
    plottest::RecordingCanvas canvas;
    axis.Plot(canvas);
    EXPECT_EQ(canvas.calls, (std::vector<std::string> { "L 40 300 540 300" }));
    EXPECT_EQ(axis.EstimateShortDimension(canvas), 10 + 5 + 10 + 7);
    // Values map to clamped pixels rather than to undefined conversions.
    axis.SConvert(1);
}

INSTANTIATE_TEST_SUITE_P(PlotAxis, UnusableRange,
    testing::Values(std::make_pair(NaN, 1.0), std::make_pair(0.0, NaN), std::make_pair(0.0, Inf),
        std::make_pair(-Inf, 0.0), std::make_pair(1e10 - 1e-6, 1e10 + 1e-6), std::make_pair(-1e308, 1e308)));

TEST(PlotAxis, ValuesMapToPixelsAlongTheAxis)
{
    // Horizontal: min at the left end. Vertical: min at the bottom. Reversed swaps the ends.
    PlotAxis x = Axis(0, 100);
    x.m_left = 50;
    x.m_width = 400;
    EXPECT_EQ(x.SConvert(0), 50);
    EXPECT_EQ(x.SConvert(25), 150);
    EXPECT_EQ(x.SConvert(100), 450);
    PlotAxis y = Axis(0, 1, PlotAxis::AXIS_VERTICAL);
    y.m_top = 10;
    y.m_height = 100;
    EXPECT_EQ(y.SConvert(0), 110);
    EXPECT_EQ(y.SConvert(0.25), 85);
    EXPECT_EQ(y.SConvert(1), 10);
    PlotAxis reversed = Axis(0, 100, PlotAxis::AXIS_REVERSED);
    reversed.m_left = 50;
    reversed.m_width = 400;
    EXPECT_EQ(reversed.SConvert(0), 450);
    EXPECT_EQ(reversed.SConvert(25), 350);

    // The linear mapping agrees with SConvert inside the range.
    for (const PlotAxis* axis : { &x, &y, &reversed }) {
        const wxQZ::PixelMapping mapping = axis->Mapping();
        for (double f : { 0.0, 0.13, 0.5, 0.77, 1.0 }) {
            const double v = axis->m_min + f * axis->m_range;
            EXPECT_EQ(mapping(v), axis->SConvert(v)) << v;
        }
    }

    // Far outside values stay far outside, without undefined conversions.
    EXPECT_GT(x.SConvert(1e300), 1000000);
    EXPECT_LT(y.SConvert(1e300), -1000000);
    EXPECT_EQ(wxQZ::ClampPixel(NaN), 0);
}

TEST(PlotAxis, ShortDimensionHoldsTheLongestLabelTickGapsAndCaption)
{
    // Labels 0, 25, 50, 75, 100: the longest has three characters, 18 pixels wide.
    PlotAxis y = Axis(0, 100, PlotAxis::AXIS_VERTICAL);
    plottest::RecordingCanvas canvas;
    EXPECT_EQ(y.EstimateShortDimension(canvas), 18 + 10 + 5);
    y.m_caption = "w";
    EXPECT_EQ(y.EstimateShortDimension(canvas), 18 + 10 + 5 + 10 + 7);
    PlotAxis x = Axis(0, 100);
    EXPECT_EQ(x.EstimateShortDimension(canvas), 10 + 10 + 5);
}

TEST(PlotAxis, HorizontalAxisDrawsTicksLabelsLineAndCaption)
{
    PlotAxis x = Axis(0, 100);
    x.m_left = 50;
    x.m_top = 200;
    x.m_width = 400;
    x.m_height = 40;
    x.m_caption = "z (mm)";
    plottest::RecordingCanvas canvas;
    x.Plot(canvas);
    // Ticks downward from the line at y = 200; labels centred below them; caption centred at
    // the bottom of the rectangle, above its descent.
    EXPECT_EQ(canvas.calls,
        (std::vector<std::string> { "L 50 200 50 210", "T 0 47 215", "L 150 200 150 210", "T 25 144 215",
            "L 250 200 250 210", "T 50 244 215", "L 350 200 350 210", "T 75 344 215", "L 450 200 450 210",
            "T 100 441 215", "L 50 200 450 200", "T z (mm) 232 228" }));
}

TEST(PlotAxis, VerticalAxesDrawOutwardFromTheirLine)
{
    PlotAxis y = Axis(0, 100, PlotAxis::AXIS_VERTICAL);
    y.m_left = 3;
    y.m_top = 3;
    y.m_width = 40;
    y.m_height = 200;
    y.m_caption = wxString::FromUTF8("λ (µm)");
    plottest::RecordingCanvas canvas;
    y.Plot(canvas);
    const std::vector<std::string> first { "L 33 203 43 203", "T 0 22 198" };
    EXPECT_EQ(std::vector<std::string>(canvas.calls.begin(), canvas.calls.begin() + 2), first);
    EXPECT_EQ(canvas.Only("L 43"), (std::vector<std::string> { "L 43 3 43 203" }));
    // The caption goes on as the UTF-8 text it is, turned to read upward from the middle.
    EXPECT_EQ(canvas.calls.back(), "U λ (µm) 3 " + std::to_string(3 + (200 + 36) / 2));

    PlotAxis y2 = Axis(0, 100, PlotAxis::AXIS_VERTICAL | PlotAxis::AXIS_OPPOSITE);
    y2.m_left = 500;
    y2.m_top = 3;
    y2.m_width = 40;
    y2.m_height = 200;
    plottest::RecordingCanvas right;
    y2.Plot(right);
    EXPECT_EQ(right.calls.at(0), "L 500 203 510 203");
    EXPECT_EQ(right.calls.at(1), "T 0 515 198");
    EXPECT_EQ(right.calls.back(), "L 500 3 500 203");
}

TEST(PlotAxis, LabelsTooCloseToTheLastOneAreSkippedButTheirTicksStay)
{
    // Ticks 10 pixels apart; labels 6 to 18 pixels wide.
    PlotAxis x = Axis(0, 100);
    x.m_width = 40;
    plottest::RecordingCanvas canvas;
    x.Plot(canvas);
    EXPECT_EQ(canvas.Only("T"), (std::vector<std::string> { "T 0 -3 15", "T 50 14 15", "T 100 31 15" }));
    EXPECT_EQ(canvas.Only("L").size(), 5u + 1u);
}

} // namespace
