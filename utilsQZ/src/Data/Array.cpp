/*
 * Implements a column of doubles, Array, and a table of such columns, Set. Array fills itself with
 * evenly spaced values, locates positions in ascending data and derives statistics such as
 * baseline, half-height range and centre. NaN marks a missing value, so comparisons are written to
 * give a defined order or outcome when one turns up. Set owns its columns through raw pointers,
 * and each column points back to its set, which moving and resizing must keep true. Row operations
 * take the row count from the first column.
 */
#include "utilsQZ/Data/Array.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <numeric>
#include <stdexcept>

namespace Data {

const double Array::SKIP = std::numeric_limits<double>::quiet_NaN();

namespace {

// NaN after every number, so sorting stays a strict weak order.
bool NumberBefore(double a, double b)
{
    if (std::isnan(a))
        return false;
    return std::isnan(b) || a < b;
}

// Mean and sample variance with the squares summed about the mean: a one-pass sum of
// squares loses every digit for data far from zero. Runs from the last value to the first.
template<class Accept>
double MeanAndVariance(const std::vector<double>& values, std::size_t count, Accept accept, double* variance)
{
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = count; i-- > 0;)
        if (accept(values[i])) {
            sum += values[i];
            ++n;
        }
    // No accepted value gives a NaN mean, and a single one gives a NaN variance through 0 / 0. The
    // case n = 0 is tested below because 0 / -1 would yield -0 instead of NaN.
    const double mean = sum / static_cast<double>(n);
    if (variance) {
        double squares = 0;
        for (std::size_t i = count; i-- > 0;)
            if (accept(values[i])) {
                const double d = values[i] - mean;
                squares += d * d;
            }
        *variance
            = n == 0 ? std::numeric_limits<double>::quiet_NaN() : squares / (static_cast<double>(n) - 1);
    }
    return mean;
}

bool FillEvenly(std::vector<double>& values, double start, double step, double steps)
{
    values.clear();
    // Checked before the cast, which is undefined for a double too large for the integer type.
    if (steps + 1 >= static_cast<double>(values.max_size()))
        return false;
    try {
        values.resize(static_cast<std::size_t>(steps) + 1);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    // Multiplying by the index keeps rounding errors from adding up, as repeated addition would
    // let them.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = start + static_cast<double>(i) * step;
    return true;
}

} // namespace

bool WholeSteps(double quotient, double& steps)
{
    if (!(quotient >= 0) || std::isinf(quotient))
        return false;
    const double above = std::ceil(quotient);
    const double ulp = std::nextafter(above, std::numeric_limits<double>::infinity()) - above;
    steps = above - quotient <= 4 * ulp ? above : std::floor(quotient);
    return true;
}

Array::~Array() = default;

void Array::InvertAxis()
{
    std::reverse(m_values.begin(), m_values.end());
}

double Array::Mean(double* variance) const
{
    return MeanAndVariance(
        m_values, m_values.size(), [](double) { return true; }, variance);
}

// Finds the first value greater than x, so in ascending data the fraction lies in [0, 1): in 0,
// 10, 20, x = 10 gives index 1 and fraction 0. The last value itself and anything beyond return
// false, with the outputs untouched.
bool Array::FindInterpolate(double x, unsigned& index, double& fraction) const
{
    const std::size_t n = m_values.size();
    if (n == 0 || x < m_values[0])
        return false;
    for (std::size_t j = 1; j < n; ++j)
        if (m_values[j] > x) {
            index = static_cast<unsigned>(j - 1);
            fraction = (x - m_values[j - 1]) / (m_values[j] - m_values[j - 1]);
            return true;
        }
    return false;
}

bool Array::FindInterpolate(double x, double& position) const
{
    unsigned index;
    double fraction;
    if (!FindInterpolate(x, index, fraction))
        return false;
    position = index + fraction;
    return true;
}

// Clamps instead of failing: 0 below the first value, n - 1 from the last value on, and -1 for an
// empty array. The hint saves time for ascending queries; if x lies below the hinted value, the
// search restarts at 0.
double Array::FindInterpolate(double x, unsigned* hint) const
{
    const std::size_t n = m_values.size();
    std::size_t j = 0;
    if (hint && *hint < n && x >= m_values[*hint])
        j = *hint + 1;
    while (j < n && !(m_values[j] > x))
        ++j;
    if (j == n)
        return static_cast<double>(n) - 1;
    if (j == 0) {
        if (hint)
            *hint = 0;
        return 0;
    }
    const std::size_t k = j - 1;
    if (hint)
        *hint = static_cast<unsigned>(k);
    return static_cast<double>(k) + (x - m_values[k]) / (m_values[j] - m_values[k]);
}

// A negative step works when end lies below start. From 0 to 1 by 0.3 gives 0, 0.3, 0.6 and 0.9;
// end is reached only by a whole number of steps.
void Array::Generate(double start, double end, double step)
{
    double steps;
    if (!WholeSteps((end - start) / step, steps) || !FillEvenly(m_values, start, step, steps))
        m_values.clear();
}

void Array::GenerateN(double start, double end, unsigned count)
{
    m_values.clear();
    if (count == 0)
        return;
    // Both ends are included, hence count - 1 steps: 5 values from 0 to 1 lie 0.25 apart. A count
    // of 1 gives start alone.
    const double step = count > 1 ? (end - start) / (count - 1) : 0.0;
    if (!FillEvenly(m_values, start, step, count - 1.0))
        m_values.clear();
}

void Array::Generate(double value, unsigned count)
{
    m_values.assign(count, value);
}

// Estimates a baseline in two passes: the lowest fraction of the values gives a mean and spread,
// then all values within nsigma spreads of that mean are averaged. The first pass needs at least
// two values that are not all equal; otherwise the limit is NaN or 0, nothing is accepted and the
// result is NaN.
double Array::ComputeOffset(double fraction, double nsigma, double* sigma) const
{
    std::vector<double> sorted(m_values);
    std::sort(sorted.begin(), sorted.end(), NumberBefore);
    const double wanted = static_cast<double>(sorted.size()) * fraction;
    std::size_t m = 0;
    if (wanted >= static_cast<double>(sorted.size()))
        m = sorted.size();
    else if (wanted >= 1)
        m = static_cast<std::size_t>(wanted);
    double spread;
    const double low = MeanAndVariance(
        sorted, m, [](double) { return true; }, &spread);
    const double limit = std::sqrt(spread) * nsigma;
    double variance;
    const double mean = MeanAndVariance(
        m_values, m_values.size(), [&](double v) { return std::fabs(v - low) < limit; }, &variance);
    if (sigma)
        *sigma = std::sqrt(variance);
    return mean;
}

// Searches inwards from both ends for the first value of at least half the maximum, so separate
// side peaks of that height widen the range. For 0, 2, 6, 10, 4, 1 the half is 5, giving left 2
// and right 3.
void Array::ComputeFWHM(unsigned& left, unsigned& right) const
{
    left = right = 0;
    const std::size_t n = m_values.size();
    if (n == 0)
        return;
    std::size_t peak = 0;
    for (std::size_t i = n - 1; i >= 1; --i)
        if (m_values[i] > m_values[peak])
            peak = i;
    const double half = 0.5 * m_values[peak];
    std::size_t l = 0;
    while (l < peak && !(m_values[l] >= half))
        ++l;
    std::size_t r = n - 1;
    while (r > peak && !(m_values[r] >= half))
        --r;
    left = static_cast<unsigned>(l);
    right = static_cast<unsigned>(r);
}

// Mean index weighted by the values themselves, not by their excess over the threshold: 1, 4, 4
// with threshold 2 gives (4 + 8) / 8 = 1.5. Without any weight the result is NaN.
double Array::ComputeCenter(double threshold) const
{
    double moment = 0, weight = 0;
    for (std::size_t i = m_values.size(); i-- > 0;) {
        const double w = threshold > m_values[i] ? 0.0 : m_values[i];
        moment += static_cast<double>(i) * w;
        weight += w;
    }
    return moment / weight;
}

void Array::StripSkips()
{
    m_values.erase(std::remove_if(m_values.begin(), m_values.end(), [](double v) { return std::isnan(v); }),
        m_values.end());
}

// Only the pointers move, so the arrays keep their addresses, but their owner links must be
// redirected.
Set::Set(Set&& other) noexcept
    : m_arrays(std::move(other.m_arrays))
{
    other.m_arrays.clear();
    for (Array* a : m_arrays)
        a->m_owner = this;
}

Set& Set::operator=(Set&& other) noexcept
{
    if (this != &other) {
        Clear();
        m_arrays.swap(other.m_arrays);
        for (Array* a : m_arrays)
            a->m_owner = this;
    }
    return *this;
}

Set::~Set()
{
    Clear();
}

void Set::Resize(unsigned count)
{
    while (m_arrays.size() > count) {
        delete m_arrays.back();
        m_arrays.pop_back();
    }
    // Reserving first means push_back cannot throw and leak the new array.
    m_arrays.reserve(count);
    while (m_arrays.size() < count) {
        auto* a = new Array;
        a->m_owner = this;
        m_arrays.push_back(a);
    }
}

// Keeps a row only if every column has a number there; a column too short counts as missing, which
// also keeps the copy below in range. Columns 1, NaN, 3 and 4, 5 shrink to one row.
void Set::StripSkips()
{
    if (m_arrays.empty() || m_arrays[0]->m_values.empty())
        return;
    const std::size_t rows = m_arrays[0]->m_values.size();
    std::size_t kept = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        bool missing = false;
        for (std::size_t c = m_arrays.size(); c-- > 0 && !missing;) {
            const std::vector<double>& v = m_arrays[c]->m_values;
            missing = r >= v.size() || std::isnan(v[r]);
        }
        if (missing)
            continue;
        for (Array* a : m_arrays)
            a->m_values[kept] = a->m_values[r];
        ++kept;
    }
    if (kept < rows)
        for (Array* a : m_arrays)
            a->m_values.resize(kept);
}

// Sorts whole rows by columns 0 to lastKey, the first being the most significant and NaN coming
// last. Rows beyond the first column's length stay in place.
void Set::Sort(unsigned lastKey)
{
    if (m_arrays.empty() || m_arrays[0]->m_values.empty())
        return;
    const std::size_t rows = m_arrays[0]->m_values.size();
    const std::size_t keys = std::min<std::size_t>(lastKey, m_arrays.size() - 1) + 1;
    // A cell missing from a shorter column is a SKIP that moves with its row.
    for (Array* a : m_arrays)
        if (a->m_values.size() < rows)
            a->m_values.resize(rows, Array::SKIP);
    std::vector<std::size_t> order(rows);
    std::iota(order.begin(), order.end(), 0);
    const auto before = [&](std::size_t a, std::size_t b) {
        for (std::size_t c = 0; c < keys; ++c) {
            const double va = m_arrays[c]->m_values[a], vb = m_arrays[c]->m_values[b];
            if (NumberBefore(va, vb))
                return true;
            if (NumberBefore(vb, va))
                return false;
        }
        return false;
    };
    // Tables and generated rows mostly come in order already; they keep it as it is.
    if (std::is_sorted(order.begin(), order.end(), before))
        return;
    // order[r] names the old row that moves to r: keys 3, 1, 2 give 1, 2, 0. Rows with equal keys
    // may change places.
    std::sort(order.begin(), order.end(), before);
    std::vector<double> old;
    for (Array* a : m_arrays) {
        old.assign(a->m_values.begin(), a->m_values.begin() + static_cast<std::ptrdiff_t>(rows));
        for (std::size_t r = 0; r < rows; ++r)
            a->m_values[r] = old[order[r]];
    }
}

} // namespace Data
