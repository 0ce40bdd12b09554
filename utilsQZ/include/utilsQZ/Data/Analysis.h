#pragma once

#include "utilsQZ/Export.h"

#include <list>

namespace Data {

class Array;

// Appends the indices of peaks that rise more than threshold (relative) above their
// valleys. Only peaks appended by this call are tested and removed again.
UTILSQZ_API void FindPeaks(Array* array, std::list<unsigned>& peaks, double threshold);
// Least-squares line through (x, y) (x null: indices). The spreads use n - 2 degrees of
// freedom: s^2 = sum r^2 / (n - 2), slope s / sqrt(D), intercept s sqrt(sum x^2 / (n D)),
// D the sum of squared deviations of x from its mean; NaN for two points or fewer.
UTILSQZ_API void LinearFit(
    Array* x, Array* y, double& intercept, double& slope, double* interceptSpread, double* slopeSpread);
// Inverse-distance weighted resampling of (xIn, yIn) at xOut; bit 0 of flags adds to yOut.
UTILSQZ_API void Interpolate(const Array& xOut, Array& yOut, const Array& xIn, const Array& yIn, int flags);
// Moving average over |width| (made even) values: half before, half less one after.
UTILSQZ_API void Smooth(Array& array, long width);
// Smooth within consecutive blocks; a block of 0 is the whole array.
UTILSQZ_API void BlockSmooth(Array& array, unsigned block, long width);
// Natural cubic spline through (xIn, yIn) evaluated at ascending xOut; false outside.
UTILSQZ_API bool SmoothCSpline(Array& yOut, const Array& xOut, const Array& xIn, const Array& yIn);
// The Bezier curve with the points first .. last as control points, sampled at
// count * density points and read back at the control abscissae. out stays empty for
// first > last or last outside y.
UTILSQZ_API void SmoothBezier(Array* x, Array* y, unsigned first, unsigned last, Array* out, double density);
UTILSQZ_API void SmoothBezier(Array* x, Array* y, Array* out, double density);

} // namespace Data
