#pragma once

#include <cstddef>
#include <string>
#include <wx/string.h>

// The values a sweep steps through: `count` values evenly spaced from `start` to `end`,
// both included; a single step is the start value alone. The last step is the end value
// itself, not the sum of the steps, which may miss it in the last digit.
struct SweepSteps {
    double start = 0;
    double end = 0;
    long count = 0;

    double Step() const { return count > 1 ? (end - start) / static_cast<double>(count - 1) : 0.0; }
    double Value(long i) const
    {
        return count > 1 && i == count - 1 ? end : start + static_cast<double>(i) * Step();
    }
};

// The shortest text that reads back as exactly `value`, independent of the locale, so
// that neighbouring steps stay distinct in the parameter text.
std::string StepText(double value);

// How a message names a step: as the parameter takes it, an `integer` parameter rounded
// half away from zero as its element reads it, and a whole number in its digits
// ("100000", not "1e+05"); any other value as StepText writes it.
std::string StepName(double value, bool integer);

// A sweep's curves hold one value per step each. They count against the bound on what one
// view keeps, as the beam plot's points do (ABCD::Beam::MaxPoints), so that no sweep holds
// more than the plot of the largest set-up: whether `curves` curves of `steps` values fit.
bool CurvesFit(long steps, std::size_t curves);
// Why a sweep whose curves do not fit shows nothing, in a user's words.
wxString CurvesBeyondBound(long steps, std::size_t curves);
