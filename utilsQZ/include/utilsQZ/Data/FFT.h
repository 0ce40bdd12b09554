#pragma once

#include "utilsQZ/Export.h"

#include <complex>
#include <memory>

// Transforms `rows` consecutive rows of 2^M interleaved complex values in place: forward
// X[k] = sum x[n] e^(-2 pi i nk/N) unscaled, inverse with e^(+2 pi i nk/N) and 1/N.
// M lies in 2 .. 19; cosTable holds cos(2 pi i/N) for i = 0 .. N/4.
UTILSQZ_API void ffts(double* data, long M, long rows, double const* cosTable, bool inverse);
// Bit-reversal permutation of 2^M values, the first radix-2 butterfly level and the scaling.
UTILSQZ_API void ffts_BitrevR2(std::complex<double>* data, long M, double scale);

// The complex transform of one power-of-two size from 4 to 2^19, with its cosine table
// and a work buffer for callers that filter through it. Moves, never copies.
class UTILSQZ_API FFT {
public:
    static constexpr int MaxOrder = 19;

    explicit FFT(unsigned size);
    FFT(FFT&& other) noexcept;
    FFT& operator=(FFT&& other) noexcept;
    FFT(const FFT&) = delete;
    FFT& operator=(const FFT&) = delete;
    virtual ~FFT();

    // N becomes the smallest power of two not below size. False for sizes below 4 (the
    // old tables stay for a return to the old size) and above 2^19.
    bool SetSize(unsigned size);
    // Transforms the N values at data in place; false, touching nothing, when invalid.
    bool Compute(std::complex<double>* data, bool inverse) const;

    bool m_valid = false;
    unsigned m_requested = 0;
    int m_size = 0;
    int m_order = 0;
    std::unique_ptr<double[]> m_cosTable;
    // Never filled by the transform itself; freed when the size changes.
    std::unique_ptr<std::complex<double>[]> m_buffer;
};
