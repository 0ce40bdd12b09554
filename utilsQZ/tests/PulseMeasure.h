#pragma once

// Measures of a pulse's time field taken the way a user reads them off a plot, written
// without the code under test.

#include "utilsQZ/Data/Pulse.h"

#include <cmath>
#include <complex>

namespace ptest {

// Full width at half maximum of |E(t)|^2 in time units, the half-maximum crossings
// interpolated linearly between samples; 0 when the intensity does not fall to half
// inside the window.
inline double IntensityFWHM(const Pulse& pulse)
{
    const long n = pulse.size();
    long peak = 0;
    for (long k = 1; k < n; ++k)
        if (std::norm(pulse.m_field[k]) > std::norm(pulse.m_field[peak]))
            peak = k;
    const double half = std::norm(pulse.m_field[peak]) / 2;
    const auto crossing = [&](long step) {
        long k = peak;
        while (k + step >= 0 && k + step < n && std::norm(pulse.m_field[k + step]) > half)
            k += step;
        if (k + step < 0 || k + step >= n)
            return std::nan("");
        const double inside = std::norm(pulse.m_field[k]);
        const double outside = std::norm(pulse.m_field[k + step]);
        return static_cast<double>(k) + step * (inside - half) / (inside - outside);
    };
    const double width = crossing(1) - crossing(-1);
    return std::isnan(width) ? 0 : width * pulse.GetTimeStep();
}

// Instantaneous frequency (1/(2 pi) d arg E/dt) at sample k of a time field.
inline double InstantaneousFrequency(const Pulse& pulse, long k)
{
    const double turn = std::arg(pulse.m_field[k + 1] / pulse.m_field[k - 1]);
    return turn / (2 * 3.14159265358979323846 * 2 * pulse.GetTimeStep());
}

} // namespace ptest
