#include "UI/sweep/SweepSteps.h"

#include <cmath>
#include <resonara/Numbers.h>

namespace {

// Whole numbers up to this are exact in a double and are named in their digits.
constexpr double LargestWritten = 9007199254740992.0; // 2^53

} // namespace

std::string StepText(double value)
{
    return Numbers::FormatExact(value);
}

std::string StepName(double value, bool integer)
{
    const double taken = integer ? std::round(value) : value;
    // Adding 0 turns -0 into 0.
    if (std::fabs(taken) <= LargestWritten && taken == std::trunc(taken))
        return Numbers::FormatWith("%.0f", taken + 0.0);
    return StepText(taken);
}
