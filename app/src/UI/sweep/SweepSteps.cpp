#include "UI/sweep/SweepSteps.h"

#include "ResonaraModel/ABCDBeam.h"

#include <cmath>
#include <resonara/Numbers.h>
#include <wx/intl.h>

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

bool CurvesFit(long steps, std::size_t curves)
{
    // In doubles: the product of two large counts would overflow an integer.
    return steps >= 0
        && static_cast<double>(steps) * static_cast<double>(curves)
        <= static_cast<double>(ABCD::Beam::MaxPoints);
}

wxString CurvesBeyondBound(long steps, std::size_t curves)
{
    return wxString::Format(_("its curves would hold more than %lu values (%ld steps for each of %lu "
                              "curves, one for each sub-beam and plane), more than the beam plot of "
                              "any set-up within the bounds keeps"),
        static_cast<unsigned long>(ABCD::Beam::MaxPoints), steps, static_cast<unsigned long>(curves));
}
