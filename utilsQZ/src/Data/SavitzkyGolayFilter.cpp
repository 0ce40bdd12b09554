#include "utilsQZ/Data/SavitzkyGolayFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace MathUtils {

namespace {

// LU decomposition with partial pivoting and implicit scaling; false for a row of zeros.
bool Decompose(std::vector<std::vector<double>>& a, std::vector<int>& index)
{
    const int n = static_cast<int>(a.size());
    std::vector<double> scale(n);
    for (int i = 0; i < n; ++i) {
        double big = 0;
        for (int j = 0; j < n; ++j)
            big = std::max(big, std::fabs(a[i][j]));
        if (big == 0)
            return false;
        scale[i] = 1 / big;
    }
    index.assign(n, 0);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < j; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < i; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
        }
        double big = 0;
        int pivot = j;
        for (int i = j; i < n; ++i) {
            double sum = a[i][j];
            for (int k = 0; k < j; ++k)
                sum -= a[i][k] * a[k][j];
            a[i][j] = sum;
            const double figure = scale[i] * std::fabs(sum);
            if (figure >= big) {
                big = figure;
                pivot = i;
            }
        }
        if (j != pivot) {
            std::swap(a[pivot], a[j]);
            scale[pivot] = scale[j];
        }
        index[j] = pivot;
        if (a[j][j] == 0)
            a[j][j] = 1e-20;
        const double reciprocal = 1 / a[j][j];
        for (int i = j + 1; i < n; ++i)
            a[i][j] *= reciprocal;
    }
    return true;
}

void Substitute(
    const std::vector<std::vector<double>>& a, const std::vector<int>& index, std::vector<double>& b)
{
    const int n = static_cast<int>(a.size());
    for (int i = 0; i < n; ++i) {
        std::swap(b[index[i]], b[i]);
        for (int j = 0; j < i; ++j)
            b[i] -= a[i][j] * b[j];
    }
    for (int i = n - 1; i >= 0; --i) {
        for (int j = i + 1; j < n; ++j)
            b[i] -= a[i][j] * b[j];
        b[i] /= a[i][i];
    }
}

// A sample's real and imaginary parts, or a weight twice, as one value of two lanes, so
// that one product applies a weight to both parts.
using Pair = double __attribute__((vector_size(16)));

Pair Load(const double* x)
{
    Pair p;
    std::memcpy(&p, x, sizeof p);
    return p;
}

Pair Load(const std::complex<double>& x)
{
    return Load(reinterpret_cast<const double*>(&x));
}

void Store(std::complex<double>& x, Pair p)
{
    std::memcpy(reinterpret_cast<double*>(&x), &p, sizeof p);
}

// The weighted sums of neighbouring windows over the originals x, one for each I, carried
// together so that each weight is fetched once for all of them and no sum waits on
// another; each sum adds its products in the window's order.
template<int... I>
void WeighTogether(const double* pairs, int np, const std::complex<double>* x, std::complex<double>* out,
    std::integer_sequence<int, I...>)
{
    Pair sum[sizeof...(I)] = {};
    for (int j = 0; j < np; ++j) {
        const Pair w = Load(pairs + 2 * j);
        ((sum[I] += w * Load(x[I + j])), ...);
    }
    (Store(out[I], sum[I]), ...);
}

// The NP originals under a short window and its weights, held as separate values so that
// the compiler keeps them in registers: every index is fixed when the code is generated.
template<int NP>
class Window {
public:
    Window(const double* pairs, const std::complex<double>* buffer, int n, int left)
    {
        Fill(pairs, buffer, n, left, std::make_integer_sequence<int, NP>());
    }

    // Takes the original that enters the window, returns the weighted sum and moves on.
    Pair Step(Pair next)
    {
        m_x[NP - 1] = next;
        const Pair sum = Sum(std::make_integer_sequence<int, NP>());
        Shift(std::make_integer_sequence<int, NP - 1>());
        return sum;
    }

private:
    template<int... J>
    void Fill(const double* pairs, const std::complex<double>* buffer, int n, int left,
        std::integer_sequence<int, J...>)
    {
        ((m_weights[J] = Load(pairs + 2 * J), m_x[J] = Load(buffer[(J - left + n) % n])), ...);
    }

    template<int... J>
    Pair Sum(std::integer_sequence<int, J...>) const
    {
        return (... + (m_weights[J] * m_x[J]));
    }

    template<int... J>
    void Shift(std::integer_sequence<int, J...>)
    {
        ((m_x[J] = m_x[J + 1]), ...);
    }

    Pair m_weights[NP];
    Pair m_x[NP];
};

// A short window slides over the samples with its originals in registers: each sample is
// read once, just before the window reaches it, so no copy of the signal is made; only the
// first samples, which the last windows reach around the end, are kept before they are
// replaced.
template<int NP>
void SlideWindow(const double* pairs, int left, std::complex<double>* buffer, int n)
{
    const int right = NP - 1 - left;
    Window<NP> window(pairs, buffer, n, left);
    Pair head[NP - 1];
    for (int i = 0; i < right; ++i)
        head[i] = Load(buffer[i]);
    for (int i = 0; i + right < n; ++i)
        Store(buffer[i], window.Step(Load(buffer[i + right])));
    for (int i = std::max(0, n - right); i < n; ++i)
        Store(buffer[i], window.Step(head[i + right - n]));
}

} // namespace

SavitzkyGolayFilter::SavitzkyGolayFilter(int nl, int nr, int m, int ld, FFT* fft)
    : m_derivative(ld)
    , m_left(nl)
    , m_ownsFFT(fft == nullptr)
    , m_fft(fft ? fft : new FFT(0))
{
    if (!ComputeCoefficients(m_coefficients, nl, nr, m, ld))
        return;
    double factorial = 1;
    for (int k = ld; k > 1; --k)
        factorial *= k;
    if (ld > 1)
        for (double& c : m_coefficients)
            c *= factorial;
}

SavitzkyGolayFilter::~SavitzkyGolayFilter()
{
    if (m_ownsFFT)
        delete m_fft;
}

bool SavitzkyGolayFilter::ComputeCoefficients(std::vector<double>& c, int nl, int nr, int m, int ld)
{
    if (nl < 0 || nr < 0 || ld < 0 || m < 0 || ld > m || nl + nr < m)
        return false;
    std::vector<std::vector<double>> a(m + 1, std::vector<double>(m + 1));
    for (int p = 0; p <= 2 * m; ++p) {
        double sum = p == 0 ? 1.0 : 0.0;
        for (int k = 1; k <= nr; ++k)
            sum += std::pow(double(k), double(p));
        for (int k = 1; k <= nl; ++k)
            sum += std::pow(double(-k), double(p));
        for (int i = std::max(0, p - m); i <= std::min(m, p); ++i)
            a[i][p - i] = sum;
    }
    std::vector<int> index;
    if (!Decompose(a, index))
        return false;
    std::vector<double> b(m + 1, 0.0);
    b[ld] = 1;
    Substitute(a, index, b);
    const int np = nl + nr + 1;
    c.assign(np, 0.0);
    for (int k = -nl; k <= nr; ++k) {
        double sum = b[0], power = 1;
        for (int q = 1; q <= m; ++q) {
            power *= k;
            sum += b[q] * power;
        }
        c[(np - k) % np] = sum;
    }
    return true;
}

bool SavitzkyGolayFilter::ConvolvesThroughFFT(int np, int n)
{
    // Direct convolution costs np products per sample, the transforms a few times log2(n):
    // measured on 2^10 to 2^16 samples, the transforms win from 8 (short signals) to
    // 10 log2(n) points (long ones).
    int order = 0;
    while ((1 << order) < n)
        ++order;
    return np > 8 * order;
}

bool SavitzkyGolayFilter::DoConvolve(double dx, bool recompute)
{
    const int np = static_cast<int>(m_coefficients.size());
    const int n = m_fft->m_size;
    if (np == 0 || !m_fft->m_valid || n < np)
        return false;
    const bool throughFFT = ConvolvesThroughFFT(np, n);
    if (recompute) {
        m_kernel.reset();
        if (throughFFT) {
            m_kernel.reset(new std::complex<double>[n]());
            for (int j = 0; j <= m_left; ++j)
                m_kernel[j] = m_coefficients[j];
            for (int j = m_left + 1; j < np; ++j)
                m_kernel[n - np + j] = m_coefficients[j];
            m_fft->Compute(m_kernel.get(), false);
        }
        m_kernelSize = n;
    }
    if (m_kernelSize != n || (throughFFT && !m_kernel))
        return false;
    // The spacing divides the product, never the stored coefficients, so a reused kernel
    // gives the same derivative again.
    double divisor = 1;
    if (m_derivative != 0 && dx != 0 && dx != 1)
        for (int k = 0; k < m_derivative; ++k)
            divisor *= dx;
    std::complex<double>* buffer = m_fft->m_buffer.get();
    if (!throughFFT) {
        if (!buffer)
            m_fft->m_buffer.reset(new std::complex<double>[n]());
        else
            ConvolveDirectly(buffer, n, divisor);
        return true;
    }
    if (buffer)
        m_fft->Compute(buffer, false);
    else {
        m_fft->m_buffer.reset(new std::complex<double>[n]());
        buffer = m_fft->m_buffer.get();
    }
    for (int i = 0; i < n; ++i) {
        const double br = buffer[i].real(), bi = buffer[i].imag();
        const double kr = m_kernel[i].real(), ki = m_kernel[i].imag();
        buffer[i] = std::complex<double>((br * kr - bi * ki) / divisor, (br * ki + bi * kr) / divisor);
    }
    return m_fft->Compute(buffer, true);
}

void SavitzkyGolayFilter::ConvolveDirectly(std::complex<double>* buffer, int n, double divisor)
{
    const int np = static_cast<int>(m_coefficients.size());
    const int left = m_left, right = np - 1 - m_left;
    // Each weight twice, by offset from -left to right.
    m_weights.resize(2 * static_cast<std::size_t>(np));
    for (int k = -left; k <= right; ++k)
        m_weights[2 * (k + left)] = m_weights[2 * (k + left) + 1] = m_coefficients[(np - k) % np] / divisor;
    const double* pairs = m_weights.data();
    switch (np) {
    case 3:
        return SlideWindow<3>(pairs, left, buffer, n);
    case 5:
        return SlideWindow<5>(pairs, left, buffer, n);
    case 7:
        return SlideWindow<7>(pairs, left, buffer, n);
    case 9:
        return SlideWindow<9>(pairs, left, buffer, n);
    case 11:
        return SlideWindow<11>(pairs, left, buffer, n);
    default:
        break;
    }
    // The results replace the samples, so each block of samples is worked on from a small
    // copy of its originals with the window's reach on both sides; the first samples,
    // which the last window reaches around the end, are kept before they are replaced.
    // The transform's sizes are powers of two from 4 up, so every block holds whole groups
    // of sums worked together.
    constexpr int Block = 256, Together = 4;
    m_head.assign(buffer, buffer + right);
    m_padded.resize(static_cast<std::size_t>(Block) + np - 1);
    std::complex<double>* padded = m_padded.data();
    std::copy(buffer + n - left, buffer + n, padded);
    for (int start = 0; start < n; start += Block) {
        const int count = std::min(Block, n - start);
        const int inBuffer = std::min(count + right, n - start);
        std::copy(buffer + start, buffer + start + inBuffer, padded + left);
        std::copy(m_head.data(), m_head.data() + (count + right - inBuffer), padded + left + inBuffer);
        for (int i = 0; i < count; i += Together)
            WeighTogether(
                pairs, np, padded + i, buffer + start + i, std::make_integer_sequence<int, Together>());
        // The originals before the next block are the tail of this one's.
        std::copy(padded + count, padded + count + left, padded);
    }
}

} // namespace MathUtils
