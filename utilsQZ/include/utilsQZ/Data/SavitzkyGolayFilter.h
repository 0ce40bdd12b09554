#pragma once

#include "utilsQZ/Data/FFT.h"
#include "utilsQZ/Export.h"

#include <complex>
#include <memory>
#include <vector>

namespace MathUtils {

// Smoothing or a derivative by a least-squares polynomial over a window of nl samples to
// the left and nr to the right, applied as a circular convolution through an FFT whose
// work buffer holds the signal.
class UTILSQZ_API SavitzkyGolayFilter {
public:
    // Without fft the filter owns a transform of size 0; size it through GetFFT().
    SavitzkyGolayFilter(int nl, int nr, int m, int ld, FFT* fft);
    SavitzkyGolayFilter(const SavitzkyGolayFilter&) = delete;
    SavitzkyGolayFilter& operator=(const SavitzkyGolayFilter&) = delete;
    ~SavitzkyGolayFilter();

    // The np = nl + nr + 1 coefficients of the ld-th power in wrap-around order: entry 0
    // is offset 0, entries 1 .. nl offsets -1 .. -nl, the rest offsets +nr .. +1. False
    // with c untouched for impossible windows.
    static bool ComputeCoefficients(std::vector<double>& c, int nl, int nr, int m, int ld);

    // Filters the transform's work buffer in place (creating it zeroed when missing); dx
    // is the sample spacing. recompute builds the kernel for the transform's current
    // size. False without coefficients, without a kernel for this size, with a transform
    // shorter than the window or invalid.
    bool DoConvolve(double dx, bool recompute);

    // Whether a window of np points over n samples is convolved through the transform
    // rather than directly.
    static bool ConvolvesThroughFFT(int np, int n);

    FFT& GetFFT() { return *m_fft; }
    const std::vector<double>& GetCoefficients() const { return m_coefficients; }

private:
    void ConvolveDirectly(std::complex<double>* buffer, int n, double divisor);

    int m_derivative;
    int m_left;
    // Multiplied by ld!.
    std::vector<double> m_coefficients;
    bool m_ownsFFT;
    FFT* m_fft;
    std::unique_ptr<std::complex<double>[]> m_kernel;
    // The size the kernel was last prepared for, also when the window is applied directly.
    int m_kernelSize = 0;
    // Work space of the direct convolution, kept between calls: the weights by offset,
    // each twice, and copies of originals that the results replace.
    std::vector<double> m_weights;
    std::vector<std::complex<double>> m_padded;
    std::vector<std::complex<double>> m_head;
};

} // namespace MathUtils
