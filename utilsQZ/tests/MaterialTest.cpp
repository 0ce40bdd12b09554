// Refractive index, group delay and group-delay dispersion of the three formula types,
// checked against finite differences of n(ω): GD = d(nω)/dω / c, GDD = d²(nω)/dω² / c.
#include "utilsQZ/Material.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double C = 0.299792458; // µm/fs
constexpr double TwoPiC = 1.8836515673088532; // λ[µm] = TwoPiC / ω[rad/fs]

double Phase(const Material& m, double omega)
{
    return m.GetIndex(omega) * omega;
}

double NumericGD(const Material& m, double omega)
{
    double h = 1e-5 * omega;
    return (Phase(m, omega + h) - Phase(m, omega - h)) / (2 * h) / C;
}

double NumericGDD(const Material& m, double omega)
{
    double h = 1e-3 * omega;
    return (Phase(m, omega + h) - 2 * Phase(m, omega) + Phase(m, omega - h)) / (h * h) / C;
}

// N-BK7 (SCHOTT), and two materials of the other types with coefficients typical of
// crystals.
const Material Sellmeier(
    0, "N-BK7", { 1.03961212, 0.231792344, 1.01046945 }, { 0.00600069867, 0.0200179144, 103.560653 });
const Material TypeOne(1, "One", { 1.5, 0.8, 0.0 }, { 0.0, 0.15, 0.01 });
const Material TypeTwo(2, "Two", { 2.2, 0.0, 0.0 }, { 0.05, 0.02, 0.01 });

} // namespace

TEST(Material, IndexOfEachFormulaType)
{
    const double lambda = 0.8;
    const double omega = TwoPiC / lambda;
    const double l2 = lambda * lambda;
    double n0 = std::sqrt(1 + 1.03961212 * l2 / (l2 - 0.00600069867) + 0.231792344 * l2 / (l2 - 0.0200179144)
        + 1.01046945 * l2 / (l2 - 103.560653));
    double n1 = std::sqrt(1.5 + 0.8 * l2 / (l2 - 0.15 * 0.15) - 0.01 * l2);
    double n2 = std::sqrt(2.2 + 0.05 / (l2 - 0.02) - 0.01 * l2);
    EXPECT_NEAR(Sellmeier.GetIndex(omega), n0, 1e-14);
    EXPECT_NEAR(TypeOne.GetIndex(omega), n1, 1e-14);
    EXPECT_NEAR(TypeTwo.GetIndex(omega), n2, 1e-14);
}

TEST(Material, GroupDelayAndDispersionMatchFiniteDifferences)
{
    for (const Material* m : { &Sellmeier, &TypeOne, &TypeTwo }) {
        for (double omega : { 0.6, 1.2, 1.8836515673088532 / 0.8, 3.5, 5.0 }) {
            double nGD = 0, nGDD = 0;
            double gd = m->GetGD(omega, &nGD);
            double gdd = m->GetGDD(omega, &nGDD);
            EXPECT_NEAR(gd, NumericGD(*m, omega), 1e-8 * gd) << m->getName() << " at " << omega;
            EXPECT_NEAR(gdd, NumericGDD(*m, omega), 1e-5 * std::fabs(gdd) + 1e-9)
                << m->getName() << " at " << omega;
            EXPECT_DOUBLE_EQ(nGD, m->GetIndex(omega));
            EXPECT_DOUBLE_EQ(nGDD, m->GetIndex(omega));
        }
    }
    // Without a pointer for the index only the delay comes back.
    EXPECT_NEAR(Sellmeier.GetGD(2.0, nullptr), NumericGD(Sellmeier, 2.0), 1e-8 * NumericGD(Sellmeier, 2.0));
}

TEST(Material, ConstantIndexHasNoDispersion)
{
    Material flat(0, "Flat", { 1, 0, 0 }, { 0, 0, 0 });
    double n = 0;
    for (double omega : { 0.5, 2.0, 10.0 }) {
        EXPECT_DOUBLE_EQ(flat.GetIndex(omega), std::sqrt(2.0));
        EXPECT_DOUBLE_EQ(flat.GetGD(omega, &n), std::sqrt(2.0) / C);
        EXPECT_DOUBLE_EQ(n, std::sqrt(2.0));
        EXPECT_EQ(flat.GetGDD(omega, &n), 0.0);
    }
}

TEST(Material, ZeroFrequencyAndPoles)
{
    Material glass(0, "Glass", { 1, 0.5, 0.25 }, { 0.01, 0.02, 100 });
    double n = -1;
    EXPECT_EQ(glass.GetGD(0.0, &n), 0.0);
    EXPECT_EQ(glass.GetGDD(0.0, &n), 0.0);
    EXPECT_EQ(n, -1);
    EXPECT_DOUBLE_EQ(glass.GetIndex(0.0), std::sqrt(1 + 1 + 0.5 + 0.25));

    // Close to a resonance (1 - C1 ω² / (2πc)² = 0.05) the index uses the plain
    // denominator, the derivatives keep it at 0.1.
    Material resonant(0, "Resonant", { 1, 0, 0 }, { 1, 0, 0 });
    double omega = TwoPiC * std::sqrt(0.95);
    EXPECT_NEAR(resonant.GetIndex(omega), std::sqrt(1 + 1 / 0.05), 1e-12);
    resonant.GetGD(omega, &n);
    EXPECT_NEAR(n, std::sqrt(1 + 1 / 0.1), 1e-12);
    resonant.GetGDD(omega, &n);
    EXPECT_NEAR(n, std::sqrt(1 + 1 / 0.1), 1e-12);
}

TEST(Material, UnknownFormulaTypeGivesZero)
{
    Material unknown(7, "Unknown", { 1, 1, 1 }, { 1, 1, 1 });
    double n = -1;
    EXPECT_EQ(unknown.GetIndex(2.0), 0.0);
    EXPECT_EQ(unknown.GetGD(2.0, &n), 0.0);
    EXPECT_EQ(unknown.GetGDD(2.0, &n), 0.0);
    EXPECT_EQ(n, -1);
    Material none;
    EXPECT_EQ(none.getOmegaMax(), 0.0);
    EXPECT_TRUE(none.getReference().empty());
}

TEST(Material, TypeOneWithoutResonanceTermHasFiniteDelay)
{
    // n² = B1 - C3 λ²: B2 = 0 must not turn the delay into NaN.
    Material plain(1, "Plain", { 2.0, 0.0, 0.0 }, { 0.0, 0.3, 0.01 });
    double omega = 2.0;
    double gd = plain.GetGD(omega, nullptr);
    double gdd = plain.GetGDD(omega, nullptr);
    EXPECT_NEAR(gd, NumericGD(plain, omega), 1e-8 * gd);
    EXPECT_NEAR(gdd, NumericGDD(plain, omega), 1e-5 * std::fabs(gdd));
}
