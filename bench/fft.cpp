// The in-place complex transform from 2^4 to 2^19 points, against FFTW's in-place complex
// double transform planned with FFTW_ESTIMATE.
#include "utilsQZ/Data/FFT.h"

#include <benchmark/benchmark.h>
#include <complex>
#include <fftw3.h>
#include <vector>

namespace {

std::vector<std::complex<double>> Data(long n)
{
    std::vector<std::complex<double>> v(static_cast<std::size_t>(n));
    // Repeatable small integers, real part -3 to 3 and imaginary part -2 to 2: i = 8 gives (-2,
    // 1).
    for (long i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = std::complex<double>(i % 7 - 3, i % 5 - 2);
    return v;
}

void Ours(benchmark::State& state)
{
    // Built before the loop, so set-up stays out of the timing, as the planning does in Fftw.
    FFT fft(static_cast<unsigned>(state.range(0)));
    std::vector<std::complex<double>> v = Data(state.range(0));
    for (auto _ : state) {
        fft.Compute(v.data(), false);
        fft.Compute(v.data(), true);
        benchmark::DoNotOptimize(v[1]);
    }
}

void Fftw(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<std::complex<double>> v = Data(n);
    // The cast works because std::complex<double> is laid out as two adjacent doubles, like
    // fftw_complex.
    auto* data = reinterpret_cast<fftw_complex*>(v.data());
    // Both plans keep this pointer, so v must not reallocate before they are destroyed.
    // FFTW_ESTIMATE leaves the array untouched while planning, so v can be filled first.
    fftw_plan forward = fftw_plan_dft_1d(n, data, data, FFTW_FORWARD, FFTW_ESTIMATE);
    fftw_plan backward = fftw_plan_dft_1d(n, data, data, FFTW_BACKWARD, FFTW_ESTIMATE);
    for (auto _ : state) {
        fftw_execute(forward);
        fftw_execute(backward);
        benchmark::DoNotOptimize(v[1]);
    }
    fftw_destroy_plan(forward);
    fftw_destroy_plan(backward);
}

} // namespace

BENCHMARK(Ours)->RangeMultiplier(2)->Range(1 << 4, 1 << 19)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fftw)->RangeMultiplier(2)->Range(1 << 4, 1 << 19)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
