/*
 * Computes in-place radix-2 Fourier transforms of complex rows whose length is a power of two.
 * SetSize rounds the requested size up and builds a quarter-wave cosine table; Compute hands that
 * table to ffts. For each row, ffts_BitrevR2 reorders the values and does the first level with the
 * scaling, and Levels does the remaining ones. The table must belong to the same length as the
 * data.
 */
#include "utilsQZ/Data/FFT.h"

#include <cmath>
#include <cstdint>
#include <resonara/Numbers.h>
#include <utility>

namespace {

const double TwoPi = 2.0 * Numbers::Pi;

// Bit-reversed bytes, from which the reversal of any index up to 2^19 is put together.
struct ByteReversal {
    std::uint8_t value[256];
    ByteReversal()
    {
        for (int i = 0; i < 256; ++i) {
            int r = 0;
            for (int b = 0; b < 8; ++b)
                if (i & (1 << b))
                    r |= 1 << (7 - b);
            value[i] = static_cast<std::uint8_t>(r);
        }
    }
};

const ByteReversal Reversed;

// Mirrors the lowest bits of i by swapping bytes into the top of the word and shifting down: for 3
// bits, 1 becomes 0x80000000 and then 4. bits must be at least 1, since a shift by 32 is
// undefined, and the top byte of i is not read.
std::uint32_t Reverse(std::uint32_t i, long bits)
{
    const std::uint32_t r = std::uint32_t(Reversed.value[i & 0xff]) << 24
        | std::uint32_t(Reversed.value[(i >> 8) & 0xff]) << 16
        | std::uint32_t(Reversed.value[(i >> 16) & 0xff]) << 8;
    return r >> (32 - bits);
}

// The radix-2 levels after the first, on one row of N = 2^M values. Twiddles come from
// the quarter-wave table: cos of angles beyond a quarter turn and every sine are read
// from the same entries.
void Levels(double* d, long M, double const* cosTable, bool inverse)
{
    const long N = 1L << M;
    const long quarter = N / 4;
    const double sign = inverse ? 1.0 : -1.0;
    // Starts at 2 because ffts_BitrevR2 has already joined the neighbouring values.
    for (long half = 2; half < N; half *= 2) {
        // Turns k into a table index for the full length. For N = 8 and half = 4 the stride is 1,
        // and k = 3 stands for 135 degrees: c = -cosTable[1], s = cosTable[1].
        const long stride = N / (2 * half);
        for (long block = 0; block < N; block += 2 * half) {
            double* a = d + 2 * block;
            double* b = a + 2 * half;
            for (long k = 0; k < half; ++k) {
                const long idx = k * stride;
                double c, s;
                if (idx <= quarter) {
                    c = cosTable[idx];
                    s = cosTable[quarter - idx];
                } else {
                    c = -cosTable[2 * quarter - idx];
                    s = cosTable[idx - quarter];
                }
                s *= sign;
                // Both inputs are copied first, as the results overwrite them.
                const double br = b[2 * k], bi = b[2 * k + 1];
                const double tr = br * c - bi * s, ti = br * s + bi * c;
                const double ar = a[2 * k], ai = a[2 * k + 1];
                a[2 * k] = ar + tr;
                a[2 * k + 1] = ai + ti;
                b[2 * k] = ar - tr;
                b[2 * k + 1] = ai - ti;
            }
        }
    }
}

} // namespace

void ffts_BitrevR2(std::complex<double>* data, long M, double scale)
{
    const std::uint32_t N = 1u << M;
    for (std::uint32_t i = 0; i < N; ++i) {
        const std::uint32_t r = Reverse(i, M);
        // Each pair is met twice, as (i, r) and as (r, i); without the test the second swap would
        // undo the first.
        if (i < r)
            std::swap(data[i], data[r]);
    }
    double* d = reinterpret_cast<double*>(data);
    for (std::uint32_t k = 0; k < N; k += 2) {
        double* p = d + 2 * k;
        const double ar = p[0], ai = p[1], br = p[2], bi = p[3];
        // The twiddle factor is 1 at this level. Scaling here is enough, since each value passes
        // once and the later levels are linear.
        p[0] = (ar + br) * scale;
        p[1] = (ai + bi) * scale;
        p[2] = (ar - br) * scale;
        p[3] = (ai - bi) * scale;
    }
}

void ffts(double* data, long M, long rows, double const* cosTable, bool inverse)
{
    const long N = 1L << M;
    for (long r = 0; r < rows; ++r) {
        double* row = data + 2 * N * r;
        // Only the inverse is divided by N, so a forward and an inverse transform together return
        // the input.
        ffts_BitrevR2(
            reinterpret_cast<std::complex<double>*>(row), M, inverse ? 1.0 / static_cast<double>(N) : 1.0);
        Levels(row, M, cosTable, inverse);
    }
}

FFT::FFT(unsigned size)
{
    SetSize(size);
}

FFT::FFT(FFT&& other) noexcept
{
    *this = std::move(other);
}

FFT& FFT::operator=(FFT&& other) noexcept
{
    if (this != &other) {
        // The source is left invalid, so its Compute refuses until SetSize builds a new table.
        m_valid = std::exchange(other.m_valid, false);
        m_requested = std::exchange(other.m_requested, 0);
        m_size = std::exchange(other.m_size, 0);
        m_order = std::exchange(other.m_order, 0);
        m_cosTable = std::move(other.m_cosTable);
        m_buffer = std::move(other.m_buffer);
    }
    return *this;
}

FFT::~FFT() = default;

bool FFT::SetSize(unsigned size)
{
    // The table and m_requested survive this refusal, so asking for the former size again makes
    // the object valid without new work.
    if (size < 4) {
        m_valid = false;
        return false;
    }
    if (size == m_requested) {
        // A size refused before as too large has no table and is refused again at once.
        m_valid = m_cosTable != nullptr;
        return m_valid;
    }
    m_requested = size;
    m_buffer.reset();
    m_cosTable.reset();
    // Finds the smallest power of two that holds size, at least 4: 5 gives order 3 and 8 values.
    int order = 2;
    while (order <= MaxOrder && (1u << order) < size)
        ++order;
    if (order > MaxOrder) {
        m_valid = false;
        return false;
    }
    m_order = order;
    m_size = 1 << order;
    // One entry more than a quarter, because Levels reads both ends, angle 0 and the quarter turn.
    const int entries = m_size / 4 + 1;
    m_cosTable.reset(new double[entries]);
    for (int i = 0; i < entries; ++i)
        m_cosTable[i] = std::cos(TwoPi * i / static_cast<double>(m_size));
    m_valid = true;
    return true;
}

// data must hold m_size values, the rounded length, not the one requested.
bool FFT::Compute(std::complex<double>* data, bool inverse) const
{
    if (!m_valid || !data)
        return false;
    ffts(reinterpret_cast<double*>(data), m_order, 1, m_cosTable.get(), inverse);
    return true;
}
