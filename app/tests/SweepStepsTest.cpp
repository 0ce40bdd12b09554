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
