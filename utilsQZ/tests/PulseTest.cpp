// Pulse fields on their grids: set-up, resampling, arithmetic and shifts by hand-worked
// examples, and the time field of Gaussian spectra against textbook results.
#include "utilsQZ/Data/AtomicUnits.h"
#include "utilsQZ/Data/Pulse.h"

#include "PulseMeasure.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <vector>

namespace {

using C = std::complex<double>;
const double Pi = 3.14159265358979323846;
const double Ln2 = 0.69314718055994530942;

// A pulse of the given domain and step holding the samples.
Pulse Make(int state, double df, const std::vector<C>& samples)
{
    Pulse pulse;
    EXPECT_TRUE(pulse.SetupFrequency(df, static_cast<long>(samples.size())));
    for (std::size_t k = 0; k < samples.size(); ++k)
        pulse.m_field[k] = samples[k];
    pulse.m_state = state;
    return pulse;
}

std::vector<C> Samples(const Pulse& pulse)
{
    return std::vector<C>(pulse.m_field.get(), pulse.m_field.get() + pulse.size());
}

std::vector<C> Ramp(int n)
{
    std::vector<C> v(n);
    for (int k = 0; k < n; ++k)
        v[k] = k;
    return v;
}

// A transform-limited Gaussian spectrum around f0 whose intensity has the FWHM width,
// with the spectral phase -GDD/2 (2 pi (f - f0))^2 (a positive GDD delays the higher
// frequencies).
Pulse GaussianSpectrum(double f0, double width, double gdd)
{
    Pulse pulse;
    EXPECT_TRUE(pulse.SetupFrequency(0.001, 4096));
    for (long k = 0; k < pulse.size(); ++k) {
        const double f = static_cast<double>(k) * pulse.m_frequencyStep - f0;
        const double phase = -gdd / 2 * std::pow(2 * Pi * f, 2);
        pulse.m_field[k] = std::exp(-2 * Ln2 * f * f / (width * width)) * C(std::cos(phase), std::sin(phase));
    }
    pulse.m_state = Pulse::FrequencyField;
    return pulse;
}

} // namespace

TEST(AtomicUnits, Constants)
{
    EXPECT_EQ(AtomicUnits::c, 137.035999084); // 1/alpha, CODATA 2018
    EXPECT_DOUBLE_EQ(AtomicUnits::epsilon0, 1 / (4 * Pi));
}

TEST(Pulse, SetupDerivesCountAndStep)
{
    struct Case {
        double df, range, dt, window;
        long count;
        long n;
        double step;
    };
    const Case cases[] = {
        { 0, 0, 0, 0, 0, 1024, 1 / 1023.0 },
        { 0, 0, 0.1, 0, 0, 2048, 1 / 102.4 },
        { 0, 0, 0, 0, 3, 1024, 1 / 1023.0 },
        { 0, 0, 0, 0, 100, 128, 1 / 127.0 },
        // 1/0.01 + 1.5 gives 101, so 128 samples; the range then needs 1/127 per step.
        { 0.01, 1, 0, 0, 0, 128, 1 / 127.0 },
        // 1/(0.001 * 0.5) + 1.5 gives 2001, so 2048 samples; 0.5 fs then needs a step of
        // 1/1024, whose own count 2048 + 1.5 rounds up to 4096.
        { 0.001, 0, 0.5, 100, 0, 4096, 1 / 1024.0 },
    };
    for (const Case& c : cases) {
        Pulse pulse;
        ASSERT_TRUE(pulse.Setup(c.df, c.range, c.dt, c.window, c.count)) << c.df << " " << c.dt;
        EXPECT_EQ(pulse.size(), c.n) << c.df << " " << c.dt;
        EXPECT_DOUBLE_EQ(pulse.m_frequencyStep, c.step) << c.df << " " << c.dt;
        EXPECT_EQ(pulse.m_state, Pulse::NoField);
    }
    Pulse pulse;
    ASSERT_TRUE(pulse.Setup(0, 0, 0.1, 0, 0));
    EXPECT_DOUBLE_EQ(pulse.GetTimeStep(), 0.05);

    // Counts beyond 2^19 are refused, however large, and change nothing.
    for (const Case& c : std::vector<Case>{ { 1e-30, 1, 0, 0, 0, 0, 0 }, { 0, 0, 0, 0, (1L << 19) + 1, 0, 0 },
             { 0, 1e308, 0, 1e308, 0, 0, 0 }, { 1e-300, 0, 1e-300, 0, 0, 0, 0 } }) {
        EXPECT_FALSE(pulse.Setup(c.df, c.range, c.dt, c.window, c.count)) << c.df << " " << c.count;
        EXPECT_EQ(pulse.size(), 2048);
        EXPECT_DOUBLE_EQ(pulse.m_frequencyStep, 1 / 102.4);
    }
    EXPECT_TRUE(pulse.Setup(0, 0, 0, 0, 1L << 19));
    EXPECT_EQ(pulse.size(), 1L << 19);
}

TEST(Pulse, RefusedGridsChangeNothing)
{
    Pulse pulse = Make(Pulse::FrequencyField, 0.5, Ramp(8));
    EXPECT_FALSE(pulse.SetupFrequency(0, 16));
    EXPECT_FALSE(pulse.SetupFrequency(-1, 16));
    EXPECT_FALSE(pulse.SetupFrequency(std::nan(""), 16));
    EXPECT_FALSE(pulse.SetupFrequency(1, 3));
    EXPECT_FALSE(pulse.SetupTime(0, 16));
    EXPECT_FALSE(pulse.SetupTime(1, (1L << 19) + 1));
    EXPECT_FALSE(pulse.resize(3));
    EXPECT_FALSE(pulse.resize((1L << 19) + 1));
    EXPECT_EQ(pulse.size(), 8);
    EXPECT_EQ(pulse.m_frequencyStep, 0.5);
    EXPECT_EQ(Samples(pulse), Ramp(8));
}

TEST(Pulse, ResizeKeepsLowFrequenciesOrTheCentreAndTimeStep)
{
    Pulse spectrum = Make(Pulse::FrequencyField, 0.25, Ramp(1024));
    ASSERT_TRUE(spectrum.resize(1025));
    EXPECT_EQ(spectrum.size(), 2048);
    EXPECT_EQ(spectrum.m_frequencyStep, 0.25);
    EXPECT_EQ(spectrum.m_field[1023], C(1023));
    EXPECT_EQ(spectrum.m_field[1024], C(0));
    EXPECT_EQ(spectrum.m_field[2047], C(0));

    Pulse field = Make(Pulse::TimeField, 1.0 / 1024, Ramp(1024));
    ASSERT_TRUE(field.resize(512));
    EXPECT_EQ(field.size(), 512);
    EXPECT_EQ(field.m_field[0], C(256));
    EXPECT_EQ(field.m_field[511], C(767));
    EXPECT_DOUBLE_EQ(field.GetTimeStep(), 1.0);
    ASSERT_TRUE(field.resize(1024));
    EXPECT_EQ(field.m_field[255], C(0));
    EXPECT_EQ(field.m_field[256], C(256));
    EXPECT_EQ(field.m_field[768], C(0));
    EXPECT_DOUBLE_EQ(field.GetTimeStep(), 1.0);

    // The same step through SetupFrequency pads a spectrum at the top.
    Pulse same = Make(Pulse::FrequencyField, 0.25, Ramp(1024));
    ASSERT_TRUE(same.SetupFrequency(0.25, 2048));
    EXPECT_EQ(same.m_field[1023], C(1023));
    EXPECT_EQ(same.m_field[1024], C(0));
}

TEST(Pulse, NewStepsResampleInTheirOwnDomain)
{
    // Spectrum: the new frequencies inside the old range read the old samples.
    Pulse coarse = Make(Pulse::FrequencyField, 1, Ramp(8));
    ASSERT_TRUE(coarse.SetupFrequency(2, 8));
    EXPECT_EQ(Samples(coarse), std::vector<C>({ 0, 2, 4, 6, 0, 0, 0, 0 }));
    Pulse fine = Make(Pulse::FrequencyField, 1, Ramp(8));
    ASSERT_TRUE(fine.SetupFrequency(0.5, 16));
    EXPECT_EQ(fine.m_field[3], C(1.5));
    EXPECT_EQ(fine.m_field[14], C(7));
    EXPECT_EQ(fine.m_field[15], C(7));

    // Time: sample 4 of 8 is time zero before and after; dt 1 -> 2 spans the old window
    // with the central four samples.
    Pulse field = Make(Pulse::TimeField, 1.0 / 8, Ramp(8));
    ASSERT_TRUE(field.SetupTime(2, 8));
    EXPECT_EQ(Samples(field), std::vector<C>({ 0, 0, 0, 2, 4, 6, 0, 0 }));
    EXPECT_DOUBLE_EQ(field.GetTimeStep(), 2);
    EXPECT_EQ(field.m_state, Pulse::TimeField);

    // A frequency grid asked of a time field leaves a time field with that step.
    Pulse time = Make(Pulse::TimeField, 1.0 / 8, Ramp(8));
    ASSERT_TRUE(time.SetupFrequency(0.0625, 9));
    EXPECT_EQ(time.m_state, Pulse::TimeField);
    EXPECT_EQ(time.size(), 16);
    EXPECT_DOUBLE_EQ(time.m_frequencyStep, 0.0625);
}

TEST(Pulse, AssignCopiesAndMovesEmpty)
{
    Pulse source = Make(Pulse::TimeField, 0.5, Ramp(8));
    Pulse copy;
    copy.assign(source);
    EXPECT_EQ(copy.size(), 8);
    EXPECT_EQ(copy.m_state, Pulse::TimeField);
    EXPECT_EQ(copy.m_frequencyStep, 0.5);
    EXPECT_EQ(Samples(copy), Ramp(8));

    copy.assign(Pulse());
    EXPECT_EQ(copy.size(), 0);
    EXPECT_EQ(copy.m_state, Pulse::NoField);
    EXPECT_EQ(copy.m_frequencyStep, 0);
    EXPECT_TRUE(copy.isZeroField());

    Pulse moved(std::move(source));
    EXPECT_EQ(moved.size(), 8);
    EXPECT_EQ(moved.m_state, Pulse::TimeField);
    EXPECT_EQ(source.size(), 0); // NOLINT(bugprone-use-after-move): the moved-from state is the point
    EXPECT_EQ(source.m_state, Pulse::NoField);
    EXPECT_EQ(source.GetEnergy(), 0);
}

TEST(Pulse, AddAndMultiply)
{
    Pulse twice = Make(Pulse::FrequencyField, 1, { 1, C(0, 2), 3, 4 });
    twice.AddPulse(twice);
    EXPECT_EQ(Samples(twice), std::vector<C>({ 2, C(0, 4), 6, 8 }));
    twice.AddPulse(Pulse());
    twice.MultiplyPulse(twice);
    EXPECT_EQ(Samples(twice), std::vector<C>({ 4, -16, 36, 64 }));

    // On a finer grid the other is read between its samples by magnitude and phase:
    // halfway from 1 to -1 lies i, not 0.
    Pulse other = Make(Pulse::FrequencyField, 1, { 1, -1, 0, 0 });
    Pulse sum;
    ASSERT_TRUE(sum.SetupFrequency(0.5, 8));
    sum.AddPulse(other);
    EXPECT_EQ(sum.m_state, Pulse::FrequencyField); // an empty pulse takes the other's domain
    EXPECT_NEAR(std::abs(sum.m_field[1] - C(0, 1)), 0, 1e-15);
    EXPECT_EQ(sum.m_field[2], C(-1));
    EXPECT_EQ(sum.m_field[7], C(0)); // beyond the other's last sample

    // Time fields on different grids meet at time zero; outside the other's window a
    // product is zero.
    Pulse wide = Make(Pulse::TimeField, 1.0 / 8, { 1, 1, 1, 1, 1, 1, 1, 1 });
    const Pulse narrow = Make(Pulse::TimeField, 1.0 / 2, { 0, 2, 4, 6 }); // dt 0.5, times -1 .. 0.5
    wide.MultiplyPulse(narrow);
    EXPECT_EQ(Samples(wide), std::vector<C>({ 0, 0, 0, 0, 4, 0, 0, 0 }));

    // A spectrum added to a time field turns it into a spectrum first.
    Pulse time = Make(Pulse::TimeField, 0.25, { 0, 0, 1, 0 });
    time.AddPulse(Make(Pulse::FrequencyField, 0.25, { 1, 1, 1, 1 }));
    EXPECT_EQ(time.m_state, Pulse::FrequencyField);
    EXPECT_EQ(Samples(time), std::vector<C>({ 2, 2, 2, 2 }));

    Pulse emptied = Make(Pulse::FrequencyField, 1, { 1, 2, 3, 4 });
    emptied.MultiplyPulse(Pulse());
    EXPECT_EQ(emptied.m_state, Pulse::NoField);
    EXPECT_EQ(Samples(emptied), std::vector<C>(4));
    Pulse untouched;
    untouched.MultiplyPulse(other);
    EXPECT_EQ(untouched.m_state, Pulse::NoField);
}

TEST(Pulse, Shifts)
{
    struct Case {
        double s;
        std::vector<C> expected;
        int state;
    };
    const Case cases[] = {
        { 1, { 0, 1, 2, 3 }, Pulse::TimeField },
        { -1, { 2, 3, 4, 0 }, Pulse::TimeField },
        { 4, { 0, 0, 0, 0 }, Pulse::TimeField },
        { 5, { 0, 0, 0, 0 }, Pulse::NoField },
        { -5, { 0, 0, 0, 0 }, Pulse::NoField },
        { 0, { 1, 2, 3, 4 }, Pulse::TimeField },
        { std::nan(""), { 1, 2, 3, 4 }, Pulse::TimeField },
        { 0.5, { 0, 1.5, 2.5, 3.5 }, Pulse::TimeField },
        { -1.5, { 2.5, 3.5, 0, 0 }, Pulse::TimeField },
    };
    for (const Case& c : cases) {
        Pulse pulse = Make(Pulse::TimeField, 1, { 1, 2, 3, 4 });
        pulse.Shift(c.s);
        EXPECT_EQ(Samples(pulse), c.expected) << c.s;
        EXPECT_EQ(pulse.m_state, c.state) << c.s;
    }
}

TEST(Pulse, ZeroFieldsAndMeasures)
{
    Pulse nan = Make(Pulse::FrequencyField, 1, { 0, C(0, std::nan("")), 0, 0 });
    EXPECT_FALSE(nan.isZeroField());
    Pulse zero = Make(Pulse::FrequencyField, 1, { 0, 0, 0, 0 });
    EXPECT_TRUE(zero.isZeroField());
    EXPECT_EQ(zero.m_state, Pulse::NoField);

    // |E|^2 = 1, 4, 9, 0: centre (0 + 4 + 18)/14, peak 9.
    Pulse pulse = Make(Pulse::TimeField, 0.5, { 1, C(0, 2), -3, 0 });
    EXPECT_DOUBLE_EQ(pulse.GetCenter(), 22.0 / 14);
    EXPECT_EQ(pulse.GetPeak(), 9);
    EXPECT_DOUBLE_EQ(pulse.GetEnergy(), 14 / (0.5 * 4));
    pulse.ScaleField(C(0, 2));
    EXPECT_EQ(pulse.m_field[2], C(0, -6));
    pulse.ScaleField(0.0);
    EXPECT_EQ(pulse.m_state, Pulse::NoField);
    EXPECT_EQ(pulse.GetPeak(), 0);
    EXPECT_EQ(Samples(pulse), std::vector<C>(4));
}

TEST(Pulse, EnergyIsTheSameInBothDomainsAndAfterARoundTrip)
{
    Pulse pulse = GaussianSpectrum(0.375, 0.05, 30);
    pulse.m_field[700] += C(0.3, -0.2); // something that is not Gaussian
    const std::vector<C> spectrum = Samples(pulse);
    const double energy = pulse.GetEnergy();
    pulse.ComputeTimeField();
    EXPECT_EQ(pulse.m_state, Pulse::TimeField);
    EXPECT_NEAR(pulse.GetEnergy(), energy, 1e-12 * energy);
    pulse.ComputeFrequencyField();
    EXPECT_NEAR(pulse.GetEnergy(), energy, 1e-12 * energy);
    for (long k = 0; k < pulse.size(); ++k)
        ASSERT_NEAR(std::abs(pulse.m_field[k] - spectrum[k]), 0, 1e-12) << k;
}

// Gaussian pulses (Diels and Rudolph, Ultrashort Laser Pulse Phenomena, 2nd ed., ch. 1
// and 2): a transform-limited pulse has an intensity FWHM tau0 with tau0 * dnu = 2 ln 2/pi;
// a group-delay dispersion D stretches it to tau0 sqrt(1 + (4 ln 2 D / tau0^2)^2), and a
// positive D makes the frequency rise with time.
TEST(Pulse, GaussianSpectraGiveTextbookDurations)
{
    const double width = 0.0441; // PHz, about a 10 fs pulse at 800 nm
    const double tau0 = 2 * Ln2 / Pi / width;
    Pulse limited = GaussianSpectrum(0.375, width, 0);
    limited.ComputeTimeField();
    EXPECT_NEAR(ptest::IntensityFWHM(limited) * width, 0.4413, 2e-4);
    EXPECT_NEAR(ptest::IntensityFWHM(limited), tau0, 1e-3 * tau0);
    EXPECT_NEAR(limited.GetCenter(), 2048, 1e-6); // time zero

    for (double gdd : { 100.0, -60.0 }) {
        Pulse chirped = GaussianSpectrum(0.375, width, gdd);
        chirped.ComputeTimeField();
        const double expected = tau0 * std::sqrt(1 + std::pow(4 * Ln2 * gdd / (tau0 * tau0), 2));
        EXPECT_NEAR(ptest::IntensityFWHM(chirped), expected, 1e-3 * expected) << gdd;
        // 10 fs before and after the centre.
        const long step = std::lround(10 / chirped.GetTimeStep());
        const double rise = ptest::InstantaneousFrequency(chirped, 2048 + step)
            - ptest::InstantaneousFrequency(chirped, 2048 - step);
        EXPECT_GT(rise * gdd, 0) << gdd;
    }
}
