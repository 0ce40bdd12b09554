// Savitzky-Golay filtering of 2^16 samples with a reused kernel, against the direct
// convolution with the same coefficients, for windows of 5, 25 and 101 points.
#include "utilsQZ/Data/SavitzkyGolayFilter.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <complex>
#include <vector>

namespace {

constexpr int N = 1 << 16;

std::vector<double> Signal()
{
    std::vector<double> x(N);
    for (int i = 0; i < N; ++i)
        x[i] = std::sin(0.01 * i) + 0.1 * std::sin(3.7 * i);
    return x;
}

void ThroughFFT(benchmark::State& state)
{
    const int half = static_cast<int>(state.range(0)) / 2;
    FFT fft(N);
    MathUtils::SavitzkyGolayFilter filter(half, half, 4, 0, &fft);
    const std::vector<double> x = Signal();
    fft.m_buffer.reset(new std::complex<double>[N]());
    filter.DoConvolve(1, true);
    for (auto _ : state) {
        for (int i = 0; i < N; ++i)
            fft.m_buffer[i] = x[i];
        filter.DoConvolve(1, false);
        benchmark::DoNotOptimize(fft.m_buffer[7]);
    }
}

void Direct(benchmark::State& state)
{
    const int half = static_cast<int>(state.range(0)) / 2, np = 2 * half + 1;
    std::vector<double> c;
    MathUtils::SavitzkyGolayFilter::ComputeCoefficients(c, half, half, 4, 0);
    std::vector<double> byOffset(np);
    for (int k = -half; k <= half; ++k)
        byOffset[k + half] = c[(np - k) % np];
    const std::vector<double> x = Signal();
    std::vector<double> y(N);
    for (auto _ : state) {
        for (int n = 0; n < N; ++n) {
            double s = 0;
            for (int k = -half; k <= half; ++k)
                s += byOffset[k + half] * x[(n + k + N) % N];
            y[n] = s;
        }
        benchmark::DoNotOptimize(y[7]);
    }
}

} // namespace

BENCHMARK(ThroughFFT)->Arg(5)->Arg(25)->Arg(101)->Unit(benchmark::kMicrosecond);
BENCHMARK(Direct)->Arg(5)->Arg(25)->Arg(101)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
