/*
 * Numerical routines over the values of Array objects: picking peaks, fitting a line, resampling
 * and smoothing. They keep no state between calls. Smooth and BlockSmooth share SmoothRange and
 * work in place, while the others write to separate outputs. Abscissae are matched to ordinates by
 * index, and LinearFit and SmoothBezier use running numbers where the abscissa array is null.
 * Interpolate, SmoothCSpline and SmoothBezier walk two sequences forward together and therefore
 * rely on ascending abscissae.
 */
#include "utilsQZ/Data/Analysis.h"

#include "utilsQZ/Data/Array.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace Data {

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

// The smoothing of Smooth on values[begin, end), from a copy.
void SmoothRange(std::vector<double>& values, std::size_t begin, std::size_t end, long width)
{
    // The width is rounded up to even, and the window runs from i - h up to but not including i +
    // h: width 3 becomes 4 and averages values i - 2 to i + 1. At the ends the window and its
    // divisor shrink. Width 0 leaves it empty, so 0 / 0 makes every value NaN.
    long w = std::labs(width);
    if (w % 2)
        ++w;
    const long h = w / 2;
    const std::vector<double> copy(values.begin() + static_cast<std::ptrdiff_t>(begin),
        values.begin() + static_cast<std::ptrdiff_t>(end));
    const long n = static_cast<long>(copy.size());
    for (long i = 0; i < n; ++i) {
        const long from = std::max(0L, i - h), to = std::min(n, i + h);
        double sum = 0;
        for (long j = from; j < to; ++j)
            sum += copy[j];
        values[begin + static_cast<std::size_t>(i)] = sum / static_cast<double>(to > from ? to - from : 0);
    }
}

} // namespace

// Peaks and valleys lie strictly above or below both neighbours, so plateaus and the two end
// values never count. A shallow valley takes back the peak before it: for peak 10, valley 8 and
// threshold 0.3, (10 - 8) / 8 = 0.25 drops that peak.
void FindPeaks(Array* array, std::list<unsigned>& peaks, double threshold)
{
    const std::vector<double>& v = array->m_values;
    if (v.size() < 3)
        return;
    const std::size_t before = peaks.size();
    double valley = 0;
    bool valleySeen = false;
    for (std::size_t i = 2; i < v.size(); ++i) {
        const double b = v[i - 2], m = v[i - 1], n = v[i];
        if (m < n && m < b) {
            // Only a peak of this call may be dropped; the caller's entries are not indices
            // of this array.
            if (peaks.size() > before && (v[peaks.back()] - m) / m <= threshold)
                peaks.pop_back();
            valley = m;
            valleySeen = true;
        } else if (m > n && m > b) {
            if (!valleySeen || (n - valley) / valley > threshold)
                peaks.push_back(static_cast<unsigned>(i - 1));
        }
    }
}

void LinearFit(
    Array* x, Array* y, double& intercept, double& slope, double* interceptSpread, double* slopeSpread)
{
    const std::vector<double>& yv = y->m_values;
    const std::size_t n = yv.size();
    auto xAt = [&](std::size_t i) { return x ? x->m_values[i] : static_cast<double>(i); };
    // Set before the early returns: the spreads divide by n - 2 and exist only from three points
    // on.
    if (interceptSpread)
        *interceptSpread = NaN;
    if (slopeSpread)
        *slopeSpread = NaN;
    if (n == 0 || (x && x->m_values.size() < n)) {
        intercept = slope = NaN;
        return;
    }
    // Sums about the means: raw sums of squares lose every digit for abscissae such as
    // dates in seconds.
    double sx = 0, sy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sx += xAt(i);
        sy += yv[i];
    }
    const double mx = sx / static_cast<double>(n), my = sy / static_cast<double>(n);
    double d = 0, sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = xAt(i) - mx;
        d += dx * dx;
        sxy += dx * (yv[i] - my);
    }
    // For x = 0, 1, 2 and y = 1, 3, 5, d is 2 and sxy is 4, giving slope 2 and intercept 1. A
    // single point gives 0 / 0, hence NaN for both.
    slope = sxy / d;
    intercept = my - slope * mx;
    if (n <= 2)
        return;
    double squares = 0, sxx = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double r = yv[i] - intercept - slope * xAt(i);
        squares += r * r;
        sxx += xAt(i) * xAt(i);
    }
    const double s = std::sqrt(squares / static_cast<double>(n - 2));
    if (slopeSpread)
        *slopeSpread = s / std::sqrt(d);
    if (interceptSpread)
        *interceptSpread = s * std::sqrt(sxx / (static_cast<double>(n) * d));
}

void Interpolate(const Array& xOut, Array& yOut, const Array& xIn, const Array& yIn, int flags)
{
    const std::size_t n = xOut.m_values.size();
    yOut.m_values.resize(n, 0.0);
    if (n == 0)
        return;
    const std::vector<double>& xs = xIn.m_values;
    const std::vector<double>& ys = yIn.m_values;
    const std::size_t m = xs.size();
    if (m == 0 || ys.size() != m) {
        std::fill(yOut.m_values.begin(), yOut.m_values.end(), 0.0);
        return;
    }
    // previous is the last input passed and k the next one. Both carry over from output to output,
    // so the inputs are never searched from the start again.
    std::size_t previous = 0, k = 1;
    for (std::size_t j = 0; j < n; ++j) {
        const double x = xOut.m_values[j];
        double weights = 0, sum = 0;
        auto add = [&](std::size_t p) {
            // The 0.0001 keeps the weight finite on an exact hit. Inputs 10 and 20 at distances 1
            // and 2 weigh about 1 and 0.5 and average to about 13.33.
            const double w = 1 / (std::fabs(xs[p] - x) + 0.0001);
            weights += w;
            sum += w * ys[p];
        };
        add(previous);
        while (k < m && xs[k] <= x) {
            add(k);
            previous = k++;
        }
        if (k < m && j + 1 < n) {
            // This output takes the inputs below the midpoint to the next output, plus the first
            // one at or beyond it. That one is not consumed, so the next output can use it too.
            const double limit = (x + xOut.m_values[j + 1]) / 2;
            add(k);
            while (xs[k] < limit) {
                previous = k++;
                if (k >= m)
                    break;
                add(k);
            }
        } else if (k < m)
            add(k);
        const double value = sum / weights;
        if (flags & 1)
            yOut.m_values[j] += value;
        else
            yOut.m_values[j] = value;
    }
}

void Smooth(Array& array, long width)
{
    SmoothRange(array.m_values, 0, array.m_values.size(), width);
}

void BlockSmooth(Array& array, unsigned block, long width)
{
    const std::size_t n = array.m_values.size();
    // Block 0 means the whole array. Windows never cross a block border, and the last block may be
    // shorter: 10 values in blocks of 4 give 4, 4 and 2.
    const std::size_t size = block == 0 ? n : block;
    for (std::size_t begin = 0; begin < n; begin += size)
        SmoothRange(array.m_values, begin, std::min(n, begin + size), width);
}

// Evaluates a natural cubic spline through the inputs, whose abscissae must strictly ascend
// because their differences are divisors. A position outside the input range returns false, with
// yOut already resized and partly filled.
bool SmoothCSpline(Array& yOut, const Array& xOut, const Array& xIn, const Array& yIn)
{
    const std::vector<double>& x = xIn.m_values;
    const std::vector<double>& y = yIn.m_values;
    const std::size_t m = x.size();
    if (m < 2 || y.size() != m)
        return false;
    std::vector<double> y2(m, 0.0), u(m, 0.0);
    // Forward elimination of the tridiagonal system for the second derivatives y2. The end values
    // stay 0, and the loop after it substitutes backwards.
    for (std::size_t i = 1; i + 1 < m; ++i) {
        const double sig = (x[i] - x[i - 1]) / (x[i + 1] - x[i - 1]);
        const double p = sig * y2[i - 1] + 2;
        y2[i] = (sig - 1) / p;
        u[i] = (y[i + 1] - y[i]) / (x[i + 1] - x[i]) - (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
        u[i] = (6 * u[i] / (x[i + 1] - x[i - 1]) - sig * u[i - 1]) / p;
    }
    for (std::size_t k = m - 1; k-- > 1;)
        y2[k] = y2[k] * y2[k + 1] + u[k];
    const std::size_t n = xOut.m_values.size();
    yOut.m_values.resize(n);
    std::size_t j = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double a = xOut.m_values[k];
        while (j < m && a > x[j])
            ++j;
        if (j == m)
            return false;
        if (a == x[j]) {
            yOut.m_values[k] = y[j];
            continue;
        }
        if (j == 0)
            return false;
        const double h = x[j] - x[j - 1];
        const double A = (x[j] - a) / h, B = (a - x[j - 1]) / h;
        yOut.m_values[k]
            = A * y[j - 1] + B * y[j] + ((A * A * A - A) * y2[j - 1] + (B * B * B - B) * y2[j]) * h * h / 6;
        // Stepping back lets the next position lie up to one interval to the left; the search
        // above only moves forward.
        --j;
    }
    return true;
}

// Takes points first to last, both included, as control points of one Bézier curve, samples it at
// n parameters and interpolates the samples back to the original abscissae. out is emptied before
// the inputs are read, so it must be neither x nor y.
void SmoothBezier(Array* x, Array* y, unsigned first, unsigned last, Array* out, double density)
{
    out->m_values.clear();
    if (first > last || last >= y->m_values.size() || (x && last >= x->m_values.size()))
        return;
    const std::size_t count = last - first + 1;
    std::vector<double> px(count), py(count);
    for (std::size_t j = 0; j < count; ++j) {
        px[j] = x ? x->m_values[first + j] : static_cast<double>(j);
        py[j] = y->m_values[first + j];
    }
    // 100 points at density 0.25 give 25 samples. A negative or NaN product, which must not be
    // cast, falls back to count.
    const double product = static_cast<double>(count) * density + 0.5;
    std::size_t n = product >= static_cast<double>(count) || !(product >= 0)
        ? count
        : static_cast<std::size_t>(product);
    n = std::max<std::size_t>(n, 2);
    std::vector<double> sx(n), sy(n), wx(count), wy(count);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(n - 1);
        wx = px;
        wy = py;
        // Repeated blending of neighbours leaves the curve point in element 0. This takes about
        // count² / 2 steps per sample.
        for (std::size_t level = count - 1; level >= 1; --level)
            for (std::size_t k = 0; k < level; ++k) {
                wx[k] = (1 - t) * wx[k] + t * wx[k + 1];
                wy[k] = (1 - t) * wy[k] + t * wy[k + 1];
            }
        sx[i] = wx[0];
        sy[i] = wy[0];
    }
    std::size_t i = 0;
    for (std::size_t j = 0; j < count; ++j) {
        const double d = px[j];
        while (i + 1 < n && d >= sx[i + 1])
            ++i;
        if (i + 1 == n) {
            out->m_values.push_back(sy[i]);
            continue;
        }
        const double f = (d - sx[i]) / (sx[i + 1] - sx[i]);
        // At f = 0 the right sample is left out, since 0 times an infinite or NaN value would
        // spoil the result.
        out->m_values.push_back(f == 0 ? (1 - f) * sy[i] : (1 - f) * sy[i] + f * sy[i + 1]);
    }
}

void SmoothBezier(Array* x, Array* y, Array* out, double density)
{
    if (y->m_values.empty()) {
        out->m_values.clear();
        return;
    }
    SmoothBezier(x, y, 0, static_cast<unsigned>(y->m_values.size() - 1), out, density);
}

} // namespace Data
