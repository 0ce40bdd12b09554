// How a sweep's messages name a step. An element reads an integer parameter rounded half
// away from zero (2.5 is 3, -2.5 is -3); a whole number of up to 2^53, which a double
// holds exactly, is named in its digits; other values as the parameter text holds them.
#include "UI/sweep/SweepSteps.h"

#include <gtest/gtest.h>

TEST(SweepSteps, AStepIsNamedAsTheParameterTakesIt)
{
    const struct Case {
        double value;
        bool integer;
        const char* name;
    } cases[] = {
        { 100000, false, "100000" },
        { 100000, true, "100000" },
        { 99985.85858585859, true, "99986" },
        { 99985.85858585859, false, "99985.85858585859" },
        { 2.5, true, "3" },
        { -2.5, true, "-3" },
        { -0.4, true, "0" },
        { 0.1, false, "0.1" },
        { 9007199254740992.0, false, "9007199254740992" },
        { 1e20, false, "1e+20" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StepName(c.value, c.integer), c.name) << c.value << (c.integer ? " integer" : "");
}

// A sweep's curves hold at most as many values as the beam plot's points, 11 400 200:
// 11 400 200 steps of one curve fit, one more step does not; 1 000 sources swept in
// 150 000 steps make 2 000 curves (sagittal and tangential) of 3·10^8 values.
TEST(SweepSteps, CurvesFitInTheBoundOfTheBeamPlot)
{
    const struct Case {
        long steps;
        std::size_t curves;
        bool fit;
    } cases[] = {
        { 11400200, 1, true },
        { 11400201, 1, false },
        { 5700100, 2, true },
        { 5700101, 2, false },
        { 57001, 200, true },
        { 57002, 200, false },
        { 150000, 2000, false },
        { 0, 1000000, true },
        { 9223372036854775807L, 4000000000UL, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurvesFit(c.steps, c.curves), c.fit) << c.steps << " x " << c.curves;
}
