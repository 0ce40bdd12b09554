// Savitzky-Golay smoothing of 2^10 and 2^16 samples with a reused kernel, windows of 5 to
// 201 points: the filter against a plain direct convolution with the same coefficients and
// against the convolution through the transform, all three alternated iteration by
// iteration so that they see the same load of the machine. The filter should never be
// slower than the direct convolution (ratio_to_direct at most 1).
#include "Documents.h"
#include "utilsQZ/Data/SavitzkyGolayFilter.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <complex>
#include <vector>

namespace {

using bench::Median;
using Clock = bench::ThreadClock;
using Samples = std::vector<std::complex<double>>;

double Micros(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

Samples Signal(int n)
{
    Samples x(n);
    for (int i = 0; i < n; ++i)
        x[i] = std::sin(0.01 * i) + 0.1 * std::sin(3.7 * i);
    return x;
}

// y[i] = sum of c_k x[i + k] over the window, the indices wrapping around only near the ends.
void DirectConvolution(const std::vector<double>& byOffset, int half, const Samples& x, Samples& y)
{
    const int n = static_cast<int>(x.size());
    for (int i = 0; i < n; ++i) {
        std::complex<double> sum;
        if (i >= half && i + half < n)
            for (int k = -half; k <= half; ++k)
                sum += byOffset[k + half] * x[i + k];
        else
            for (int k = -half; k <= half; ++k)
                sum += byOffset[k + half] * x[(i + k + n) % n];
        y[i] = sum;
    }
}

void Smooth(benchmark::State& state)
{
    const int np = static_cast<int>(state.range(0)), half = np / 2;
    const int n = static_cast<int>(state.range(1));
    const Samples x = Signal(n);

    FFT fft(n);
    MathUtils::SavitzkyGolayFilter filter(half, half, 4, 0, &fft);
    fft.m_buffer.reset(new std::complex<double>[n]());
    filter.DoConvolve(1, true);

    const std::vector<double>& c = filter.GetCoefficients();
    std::vector<double> byOffset(np);
    for (int k = -half; k <= half; ++k)
        byOffset[k + half] = c[(np - k) % np];
    Samples direct(n);

    // The convolution through the transform, the kernel transformed once.
    FFT transform(n);
    Samples kernel(n), spectrum(n);
    for (int k = -half; k <= half; ++k)
        kernel[(n - k) % n] = byOffset[k + half];
    transform.Compute(kernel.data(), false);

    std::vector<double> filtered, directs, transforms;
    for (auto _ : state) {
        std::copy(x.begin(), x.end(), fft.m_buffer.get());
        const auto t0 = Clock::now();
        filter.DoConvolve(1, false);
        const auto t1 = Clock::now();
        DirectConvolution(byOffset, half, x, direct);
        const auto t2 = Clock::now();
        std::copy(x.begin(), x.end(), spectrum.begin());
        const auto t3 = Clock::now();
        transform.Compute(spectrum.data(), false);
        for (int i = 0; i < n; ++i)
            spectrum[i] *= kernel[i];
        transform.Compute(spectrum.data(), true);
        const auto t4 = Clock::now();
        benchmark::DoNotOptimize(fft.m_buffer[7]);
        benchmark::DoNotOptimize(direct[7]);
        benchmark::DoNotOptimize(spectrum[7]);
        filtered.push_back(Micros(t0, t1));
        directs.push_back(Micros(t1, t2));
        transforms.push_back(Micros(t3, t4));
        state.SetIterationTime(Micros(t0, t1) * 1e-6);
    }
    // All three give the same result.
    double deviation = 0;
    for (int i = 0; i < n; ++i)
        deviation = std::max({ deviation, std::abs(fft.m_buffer[i] - direct[i]), std::abs(spectrum[i] - direct[i]) });
    if (deviation > 1e-9)
        state.SkipWithError("the convolutions disagree");
    state.counters["through_fft"] = MathUtils::SavitzkyGolayFilter::ConvolvesThroughFFT(np, n);
    state.counters["filter_us"] = Median(filtered);
    state.counters["direct_us"] = Median(directs);
    state.counters["fft_us"] = Median(transforms);
    state.counters["ratio_to_direct"] = Median(filtered) / Median(directs);
}

} // namespace

BENCHMARK(Smooth)
    ->ArgNames({ "window", "samples" })
    ->ArgsProduct({ { 5, 11, 25, 41, 61, 81, 101, 151, 201 }, { 1 << 10, 1 << 16 } })
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
