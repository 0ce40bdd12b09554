#include "utilsQZ/Data/SavitzkyGolayFilter.h"

#include <algorithm>
#include <cmath>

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
    // measured on 2^10 to 2^16 samples, the transforms win from about 4.5 log2(n) points.
    int order = 0;
    while ((1 << order) < n)
        ++order;
    return 2 * np > 9 * order;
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
    m_weights.resize(np);
    for (int k = -left; k <= right; ++k)
        m_weights[k + left] = m_coefficients[(np - k) % np] / divisor;
    // The results replace the samples, so each block of samples is worked on from a small
    // copy of its originals with the window's reach on both sides; the first samples,
    // which the last window reaches around the end, are kept before they are replaced.
    constexpr int Block = 256;
    m_head.assign(buffer, buffer + right);
    m_padded.resize(static_cast<std::size_t>(Block) + np - 1);
    std::copy(buffer + n - left, buffer + n, m_padded.begin());
    const double* weights = m_weights.data();
    for (int start = 0; start < n; start += Block) {
        const int count = std::min(Block, n - start);
        for (int k = 0; k < count + right; ++k) {
            const int at = start + k;
            m_padded[left + k] = at < n ? buffer[at] : m_head[at - n];
        }
        const std::complex<double>* padded = m_padded.data();
        for (int i = 0; i < count; ++i) {
            std::complex<double> sum;
            for (int j = 0; j < np; ++j)
                sum += weights[j] * padded[i + j];
            buffer[start + i] = sum;
        }
        // The originals before the next block are the tail of this one's.
        std::copy(m_padded.begin() + count, m_padded.begin() + count + left, m_padded.begin());
    }
}

} // namespace MathUtils
