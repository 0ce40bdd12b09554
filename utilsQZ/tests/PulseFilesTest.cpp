// Spectrum and GDD tables loaded into pulses: the three kinds of source text, the grid a
// spectrum chooses, the wavelength-to-frequency Jacobian, the integrated GDD phase and
// every failure message.
#include "utilsQZ/Data/Pulse.h"

#include "PulseMeasure.h"
#include "rtest/TestHome.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using C = std::complex<double>;
const double Pi = 3.14159265358979323846;
const double Ln2 = 0.69314718055994530942;
const std::string Fixtures = RESONARA_TEST_DATA "/pulse/";

// Frequency in PHz of a wavelength in nm: c / lambda.
double PHz(double nm)
{
    return 299792458 / (nm * 1e-9) / 1e15;
}

double Nanometres(double PHz)
{
    return 299792458 / (PHz * 1e15) * 1e9;
}

std::string Write(const std::string& name, const std::string& text)
{
    static const std::string dir = rtest::MakeTempDir("pulse");
    const std::string path = dir + "/" + name;
    EXPECT_TRUE(rtest::WriteFile(path, text));
    return path;
}

// A spectrum of unit magnitude on n samples of step df.
Pulse Flat(double df, long n)
{
    Pulse pulse;
    EXPECT_TRUE(pulse.SetupFrequency(df, n));
    for (long k = 0; k < n; ++k)
        pulse.m_field[k] = 1;
    pulse.m_state = Pulse::FrequencyField;
    return pulse;
}

} // namespace

TEST(PulseFiles, FlatSpectrumGivesAmplitudesProportionalToWavelength)
{
    Pulse pulse;
    ASSERT_TRUE(pulse.SetupFrequency(0.01, 128));
    EXPECT_EQ(pulse.LoadSpectrum((Fixtures + "flat.txt").c_str(), 0, 0), "");
    EXPECT_EQ(pulse.m_message, "");
    EXPECT_EQ(pulse.m_state, Pulse::FrequencyField);
    EXPECT_EQ(pulse.size(), 128); // 0 and 0 keep the grid
    EXPECT_EQ(pulse.m_field[0], C(0));
    int inside = 0;
    for (long k = 1; k < 128; ++k) {
        const double lambda = Nanometres(k * 0.01);
        if (lambda < 500 || lambda > 900) {
            EXPECT_EQ(pulse.m_field[k], C(0)) << k;
            continue;
        }
        ++inside;
        EXPECT_NEAR(pulse.m_field[k].real(), lambda, 1e-9 * lambda) << k; // sqrt(1) * lambda
        EXPECT_EQ(pulse.m_field[k].imag(), 0) << k;
    }
    EXPECT_EQ(inside, 26); // 0.34 .. 0.59 PHz

    // A descending table with a phase column: the same magnitudes, every phase 0.5.
    Pulse phased;
    ASSERT_TRUE(phased.SetupFrequency(0.01, 128));
    EXPECT_EQ(phased.LoadSpectrum((Fixtures + "flat_phase_descending.txt").c_str(), 0, 0), "");
    for (long k = 1; k < 128; ++k) {
        EXPECT_NEAR(std::abs(phased.m_field[k]), std::abs(pulse.m_field[k]), 1e-9) << k;
        if (pulse.m_field[k] != C(0)) {
            EXPECT_NEAR(std::arg(phased.m_field[k]), 0.5, 1e-12) << k;
        }
    }
}

TEST(PulseFiles, SpectrumChoosesItsGrid)
{
    const double span = PHz(500) - PHz(900); // two rows
    struct Case {
        const char* what;
        double range, divisor;
        double step;
        long size;
    };
    // A fresh pulse takes 1 for both: step span/2, count ceil(PHz(500)/step) = 5 -> 8.
    const Case fresh[] = {
        { "defaults", 0, 0, span / 2, 8 },
        { "negative", -1, -1, span / 2, 8 },
        // range 2 * 0.5996 over step span/2/4 = 0.0333 gives 36 -> 64.
        { "finer and wider", 2, 4, span / 2 / 4, 64 },
    };
    for (const Case& c : fresh) {
        Pulse pulse;
        EXPECT_EQ(pulse.LoadSpectrum((Fixtures + "flat.txt").c_str(), c.range, c.divisor), "") << c.what;
        EXPECT_DOUBLE_EQ(pulse.m_frequencyStep, c.step) << c.what;
        EXPECT_EQ(pulse.size(), c.size) << c.what;
    }
    // A set-up pulse keeps the step unless a divisor is given, and its range unless a
    // factor is.
    Pulse pulse;
    ASSERT_TRUE(pulse.SetupFrequency(0.01, 128));
    EXPECT_EQ(pulse.LoadSpectrum((Fixtures + "flat.txt").c_str(), 2, 0), "");
    EXPECT_EQ(pulse.m_frequencyStep, 0.01);
    EXPECT_EQ(pulse.size(), 128); // ceil(1.199 / 0.01) = 120
    EXPECT_EQ(pulse.LoadSpectrum((Fixtures + "flat.txt").c_str(), 0, 8), "");
    EXPECT_DOUBLE_EQ(pulse.m_frequencyStep, span / 2 / 8);
    EXPECT_EQ(pulse.size(), 128); // ceil(1.28 / 0.0187) = 69
}

TEST(PulseFiles, FailuresReportAndChangeNothing)
{
    const std::string flat = Fixtures + "flat.txt";
    const std::string missing = Fixtures + "missing.txt";
    struct Case {
        std::string source;
        std::string message;
    };
    const Case cases[] = {
        { missing, "LoadFileGP: unable to open file '" + missing + "'" },
        { "", "LoadFileGP: unable to open file ''" },
        { Fixtures, "LoadFileGP: unable to open file '" + Fixtures + "'" }, // a folder
        { "[", "LoadFileGP: no columns. " },
        { "[]" + flat, "LoadFileGP: no columns. " },
        { "[$1:$2]", "LoadFileGP: no filename" },
        { "[$1:$2", "LoadFileGP: no filename" },
        { "[$1:$2]" + missing, "LoadFileGP: unable to open file '" + missing + "'" },
        { Fixtures + "one_column.txt", "too few columns: exspected wavelength(nm) and spectrum data" },
        { "[$1]" + flat, "too few columns: exspected wavelength(nm) and spectrum data" },
        { "=[500:900:100]", "too few columns: exspected wavelength(nm) and spectrum data" },
        // 0/0 is missing in every row.
        { "[$1:0/0]" + flat, "no spectrum data points" },
        { "=[3:0]1", "range '[3:0]' has no values" },
        // One wavelength has no span to give a step from.
        { "=[800]1", "unable to set up a frequency grid of at most 524288 samples with a step of 0 PHz up to 0 PHz" },
    };
    for (const Case& c : cases) {
        Pulse pulse = Flat(0.5, 4);
        pulse.m_frequencyStep = 0; // as a pulse made by hand would be
        const std::string message = pulse.LoadSpectrum(c.source.c_str(), 0, 0);
        EXPECT_EQ(message, c.message) << c.source;
        EXPECT_EQ(pulse.m_message, c.message) << c.source;
        EXPECT_EQ(pulse.size(), 4) << c.source;
        EXPECT_EQ(pulse.m_field[0], C(1)) << c.source;
    }
    // Formulas that cannot be parsed or evaluated give the evaluator's message.
    Pulse pulse;
    EXPECT_EQ(pulse.LoadSpectrum(("[$1+:$2]" + flat).c_str(), 0, 0), "unknown token ':'");
    EXPECT_NE(pulse.LoadSpectrum(("[$1:$3]" + flat).c_str(), 0, 0), "");
    EXPECT_EQ(pulse.size(), 0);
    EXPECT_NE(pulse.LoadSpectrum(nullptr, 0, 0), "");

    // A grid of more than 2^19 samples is refused before any sample is touched.
    Pulse fine = Flat(0.01, 8);
    EXPECT_EQ(fine.LoadSpectrum(flat.c_str(), 1e6, 0),
        "unable to set up a frequency grid of at most 524288 samples with a step of 0.01 PHz up to 599585 PHz");
    EXPECT_EQ(fine.size(), 8);
    EXPECT_EQ(fine.m_field[3], C(1));
}

TEST(PulseFiles, EquationTablesStopAtAHundredThousandValues)
{
    const std::string tooMany = "the ranges and equations give more than 100000 values";
    struct Case {
        const char* source;
        std::string message;
    };
    // Rows times columns: frequency and GDD, or with a third column.
    const Case cases[] = {
        { "=[1:50000]40", "" },
        { "=[1:33333]40:0", "" },
        { "=[1:50001]40", tooMany },
        { "=[1:33334]40:0", tooMany },
        { "=[1:1000][1:100]40", tooMany },
        { "=[1:999999][1:999999][1:999999]", tooMany },
    };
    for (const Case& c : cases) {
        Pulse pulse = Flat(0.01, 128);
        EXPECT_EQ(pulse.LoadGDD(c.source, -1), c.message) << c.source;
        if (c.message.empty())
            continue;
        EXPECT_EQ(pulse.LoadSpectrum(c.source, 0, 0), c.message) << c.source;
        EXPECT_EQ(pulse.size(), 128) << c.source;
        EXPECT_EQ(pulse.m_field[5], C(1)) << c.source;
    }
}

// An equation costs its steps in every row: a sum of a thousand terms has at least a
// thousand steps, 5e7 over 50000 rows; one of twenty terms has fewer than 200, 1e7 in all.
TEST(PulseFiles, EquationTablesStopAtTenMillionSteps)
{
    auto sum = [](int terms) {
        std::string text = "$1";
        for (int i = 1; i < terms; ++i)
            text += "+$1";
        return text;
    };
    const std::string long_ = "=[1:50000]" + sum(1000);
    const std::string short_ = "=[1:50000]" + sum(20);
    Pulse pulse = Flat(0.01, 128);
    EXPECT_EQ(pulse.LoadGDD(long_.c_str(), -1), "the equations take more than 10000000 steps over the rows");
    EXPECT_EQ(pulse.m_field[5], C(1));
    EXPECT_EQ(pulse.LoadGDD(short_.c_str(), -1), "");
}

TEST(PulseFiles, SourcesOfThreeKinds)
{
    const std::string flat = Fixtures + "flat.txt";
    Pulse plain;
    ASSERT_TRUE(plain.SetupFrequency(0.01, 128));
    ASSERT_EQ(plain.LoadSpectrum(flat.c_str(), 0, 0), "");

    // Formulas over the file's columns: four times the intensity doubles the amplitude;
    // $0 is the row index, so 500 + 400 * $0 gives the same wavelengths.
    Pulse formulas;
    ASSERT_TRUE(formulas.SetupFrequency(0.01, 128));
    ASSERT_EQ(formulas.LoadSpectrum(("[500+400*$0:$2*4]" + flat).c_str(), 0, 0), "");
    // Equations: 401 wavelengths 500 .. 900 of intensity 1.
    Pulse equations;
    ASSERT_TRUE(equations.SetupFrequency(0.01, 128));
    ASSERT_EQ(equations.LoadSpectrum("=[500:900:1]1", 0, 0), "");
    for (long k = 0; k < 128; ++k) {
        EXPECT_NEAR(std::abs(formulas.m_field[k] - 2.0 * plain.m_field[k]), 0, 1e-9) << k;
        EXPECT_NEAR(std::abs(equations.m_field[k] - plain.m_field[k]), 0, 1e-9) << k;
    }
}

TEST(PulseFiles, GddPhaseIsTheDoubleIntegral)
{
    // Constant D from f0 = 0: phi_k = -(2 pi df)^2 D k (k + 1) / 2.
    const double df = 0.01, d = 100;
    Pulse pulse = Flat(df, 16);
    ASSERT_EQ(pulse.LoadGDD((Fixtures + "gdd_constant.txt").c_str(), 0), "");
    for (long k = 0; k < 16; ++k) {
        const double phi = -std::pow(2 * Pi * df, 2) * d * k * (k + 1) / 2;
        EXPECT_NEAR(std::abs(pulse.m_field[k] - C(std::cos(phi), std::sin(phi))), 0, 1e-9) << k;
    }

    // A GDD of 0 gives a flat phase: magnitudes stay, every sample real and not negative;
    // any earlier phase is replaced. A time field is turned into a spectrum first.
    Pulse chirped = Flat(df, 16);
    chirped.m_field[3] = C(0, -2);
    chirped.ComputeTimeField();
    const std::string zero = Write("gdd_zero.txt", "0.1 0\n0.2 0\n");
    ASSERT_EQ(chirped.LoadGDD(zero.c_str(), 0.05), "");
    EXPECT_EQ(chirped.m_state, Pulse::FrequencyField);
    for (long k = 0; k < 16; ++k) {
        EXPECT_NEAR(chirped.m_field[k].real(), k == 3 ? 2 : 1, 1e-12) << k;
        EXPECT_EQ(chirped.m_field[k].imag(), 0) << k;
    }

    // Between rows D is interpolated linearly, clamped outside the table (here written
    // descending): the second difference of the phase at k is -(2 pi df)^2 D(k df).
    const std::string ramp = Write("gdd_ramp.txt", "0.3 2\n0.1 0\n");
    Pulse varying = Flat(0.05, 8);
    ASSERT_EQ(varying.LoadGDD(ramp.c_str(), 0), "");
    const double dispersion[] = { 0, 0, 0, 0.5, 1, 1.5, 2, 2 };
    for (long k = 1; k < 7; ++k) {
        const C curvature = varying.m_field[k + 1] * varying.m_field[k - 1] / (varying.m_field[k] * varying.m_field[k]);
        EXPECT_NEAR(std::arg(curvature), -std::pow(2 * Pi * 0.05, 2) * dispersion[k + 1], 1e-12) << k;
    }
}

TEST(PulseFiles, GddReferenceOffTheGridIsTheCentroid)
{
    // A single line at sample 5 keeps phase 0 at its own frequency; from f0 = 0 it does not.
    const std::string gdd = Fixtures + "gdd_constant.txt";
    for (double f0 : { -1.0, 1e9, 0.05 }) {
        Pulse pulse;
        ASSERT_TRUE(pulse.SetupFrequency(0.01, 16));
        pulse.m_field[5] = C(0, 3);
        pulse.m_state = Pulse::FrequencyField;
        ASSERT_EQ(pulse.LoadGDD(gdd.c_str(), f0), "");
        EXPECT_NEAR(std::abs(pulse.m_field[5] - C(3)), 0, 1e-12) << f0;
    }
    Pulse pulse;
    ASSERT_TRUE(pulse.SetupFrequency(0.01, 16));
    pulse.m_field[5] = 3;
    pulse.m_state = Pulse::FrequencyField;
    ASSERT_EQ(pulse.LoadGDD(gdd.c_str(), 0), "");
    EXPECT_GT(std::fabs(std::arg(pulse.m_field[5])), 0.1);
}

TEST(PulseFiles, GddFailuresReportAndChangeNothing)
{
    const std::string gdd = Fixtures + "gdd_constant.txt";
    struct Case {
        std::string source;
        std::string message;
    };
    const Case cases[] = {
        { Fixtures + "one_column.txt", "too few columns: exspected frequency(PHz) and GDD(fs^2)" },
        { "[$1:0/0]" + gdd, "no GDD data points" },
        { "[$1:$2", "LoadFileGP: no filename" },
    };
    for (const Case& c : cases) {
        Pulse pulse = Flat(0.01, 8);
        pulse.ComputeTimeField();
        const C before = pulse.m_field[4];
        EXPECT_EQ(pulse.LoadGDD(c.source.c_str(), 0), c.message) << c.source;
        EXPECT_EQ(pulse.m_state, Pulse::TimeField) << c.source;
        EXPECT_EQ(pulse.m_field[4], before) << c.source;
    }
    Pulse empty;
    EXPECT_EQ(empty.LoadGDD(gdd.c_str(), 0), "no frequency grid: the pulse has no samples");
    EXPECT_EQ(empty.size(), 0);
}

// The whole path a user takes: a measured spectrum, a GDD file, the stretched pulse in
// time (Gaussian pulses, Diels and Rudolph, Ultrashort Laser Pulse Phenomena, 2nd ed.,
// ch. 1 and 2: tau0 = 2 ln 2 / (pi dnu), tau = tau0 sqrt(1 + (4 ln 2 D / tau0^2)^2)).
// The spectrum fixture is written by gaussian_spectrum.py beside it.
TEST(PulseFiles, GaussianSpectrumFileStretchedByGddFile)
{
    const double width = 0.0441, d = 100;
    const double tau0 = 2 * Ln2 / (Pi * width);
    Pulse pulse;
    ASSERT_TRUE(pulse.SetupFrequency(0.001, 4096));
    ASSERT_EQ(pulse.LoadSpectrum((Fixtures + "gaussian_spectrum.txt").c_str(), 0, 0), "");
    Pulse limited;
    limited.assign(pulse);
    limited.ComputeTimeField();
    EXPECT_NEAR(ptest::IntensityFWHM(limited), tau0, 2e-3 * tau0);

    ASSERT_EQ(pulse.LoadGDD((Fixtures + "gdd_constant.txt").c_str(), -1), "");
    const double energy = pulse.GetEnergy();
    pulse.ComputeTimeField();
    EXPECT_NEAR(pulse.GetEnergy(), energy, 1e-12 * energy);
    const double expected = tau0 * std::sqrt(1 + std::pow(4 * Ln2 * d / (tau0 * tau0), 2));
    EXPECT_NEAR(ptest::IntensityFWHM(pulse), expected, 2e-3 * expected);
    // No delay at the centroid puts the pulse at time zero, sample N/2, but for the half
    // step by which the summed phase lags: each phase step takes the delay at its upper
    // end, which adds 2 pi (df/2) D = pi df D to the delay, 1.29 samples here.
    EXPECT_NEAR(pulse.GetCenter(), 2048 + Pi * 0.001 * d / pulse.GetTimeStep(), 0.02);
    // Up-chirp: the frequency rises through the pulse.
    EXPECT_GT(ptest::InstantaneousFrequency(pulse, 2048 + 40), ptest::InstantaneousFrequency(pulse, 2048 - 40));
}
