/*
 * Computes the refractive index of a material and, from its first and second derivatives in ω, the
 * group delay and its dispersion per µm of path. The formula number picks one of three dispersion
 * equations, and the three Get methods must switch over the same numbers; an unknown number gives
 * 0 everywhere. GetGD and GetGDD use closed-form derivatives of the equations in GetIndex, so a
 * changed equation must be changed in all three.
 */
#include "utilsQZ/Material.h"

#include <cmath>

namespace {

// λ = TwoPiC / ω with λ in µm and ω in rad/fs.
constexpr double TwoPiC = 1.8836515673088532;
constexpr double TwoPiCSquared = 3.548143227025099;
// Speed of light in µm/fs.
constexpr double C = 0.299792458;

// The Sellmeier denominator 1 - dk, kept at least 0.1 away from its pole for the
// derivatives.
double Clamped(double d)
{
    // The sign of the distance to the pole is kept: d = 0.95 gives 0.1 and d = 1.05 gives -0.1,
    // while exactly 1 counts as the positive side.
    double f = 1.0 - d;
    if (f >= 0.0 && f < 0.1)
        return 0.1;
    if (f < 0.0 && f > -0.1)
        return -0.1;
    return f;
}

} // namespace

// Inside the constructor C is the coefficient array, which hides the speed of light of the same
// name.
Material::Material(int formula, const std::string& name, const std::array<double, 3>& B,
    const std::array<double, 3>& C, const std::string& reference, const std::string& url, double omegaMin,
    double omegaMax)
    : m_formula(formula)
    , m_name(name)
    , m_B1(B[0])
    , m_B2(B[1])
    , m_B3(B[2])
    , m_C1(C[0])
    , m_C2(C[1])
    , m_C3(C[2])
    , m_reference(reference)
    , m_url(url)
    , m_omegaMin(omegaMin)
    , m_omegaMax(omegaMax)
{
}

// Takes ω in rad/fs, so 2.3546 means λ = 0.8 µm. The range given to the constructor is not
// consulted.
double Material::GetIndex(double omega) const
{
    double w2 = omega * omega;
    switch (m_formula) {
    case 0:
        return std::sqrt(1.0 + m_B1 / (1.0 - m_C1 * w2 / TwoPiCSquared)
            + m_B2 / (1.0 - m_C2 * w2 / TwoPiCSquared) + m_B3 / (1.0 - m_C3 * w2 / TwoPiCSquared));
    case 1: {
        double x = omega * m_C2 / TwoPiC;
        double lambda2 = TwoPiCSquared / w2;
        return std::sqrt(m_B1 + m_B2 / (1.0 - x * x) - m_C3 * lambda2);
    }
    case 2: {
        double lambda2 = TwoPiCSquared / w2;
        return std::sqrt(m_B1 + m_C1 / (lambda2 - m_C2) - m_C3 * lambda2);
    }
    default:
        return 0.0;
    }
}

// Group delay is (n + ω dn/dω) / C, in fs/µm. The optional index saves a second call to GetIndex.
double Material::GetGD(double omega, double* index) const
{
    double w2 = omega * omega;
    switch (m_formula) {
    case 0: {
        const double B[3] = { m_B1, m_B2, m_B3 };
        const double Cs[3] = { m_C1, m_C2, m_C3 };
        double n2 = 1.0, A = 0.0;
        for (int k = 0; k < 3; ++k) {
            double d = Cs[k] * w2 / TwoPiCSquared;
            double f = Clamped(d);
            n2 += B[k] / f;
            // Each d grows as ω², so A sums to ω n dn/dω, and A / n below is ω dn/dω.
            A += B[k] * d / (f * f);
        }
        // On this return *index keeps its old value.
        if (n2 < 0.0 || omega == 0.0)
            return 0.0;
        double n = std::sqrt(n2);
        if (index)
            *index = n;
        return (n + A / n) / C;
    }
    case 1: {
        double x = omega * m_C2 / TwoPiC;
        x *= x;
        double e = m_B2 / (1.0 - x);
        double s = m_C3 * TwoPiCSquared / w2;
        double n = std::sqrt((m_B1 - s) + e);
        if (index)
            *index = n;
        // x e² / B2 written as x e / (1 - x), which stays finite for B2 = 0.
        return (n + (x * e / (1.0 - x) + s) / n) / C;
    }
    case 2: {
        double L = TwoPiCSquared / w2;
        double n = std::sqrt((m_B1 + m_C1 / (L - m_C2)) - m_C3 * L);
        if (index)
            *index = n;
        return (n + L * (m_C1 / ((L - m_C2) * (L - m_C2)) + m_C3) / n) / C;
    }
    default:
        return 0.0;
    }
}

// Differentiates the group delay once more by ω, giving fs²/µm.
double Material::GetGDD(double omega, double* index) const
{
    double w2 = omega * omega;
    switch (m_formula) {
    case 0: {
        const double B[3] = { m_B1, m_B2, m_B3 };
        const double Cs[3] = { m_C1, m_C2, m_C3 };
        double n2 = 1.0, D = 0.0, E = 0.0;
        for (int k = 0; k < 3; ++k) {
            double d = Cs[k] * w2 / TwoPiCSquared;
            double f = Clamped(d);
            double A = B[k] * d / (f * f);
            n2 += B[k] / f;
            D += A;
            // D is ω n dn/dω, and its own derivative times ω is 2 D + 4 E.
            E += d * A / f;
        }
        if (n2 < 0.0 || omega == 0.0)
            return 0.0;
        double n = std::sqrt(n2);
        if (index)
            *index = n;
        return (3.0 * D + 4.0 * E - D * D / n2) / omega / n / C;
    }
    case 1: {
        double s = m_C3 * TwoPiCSquared / w2;
        double x = m_C2 * omega / TwoPiC;
        x *= x;
        double r = x / (1.0 - x);
        double e = m_B2 / (1.0 - x);
        double n2 = (m_B1 - s) + e;
        // l is ω n dn/dω again; its part s falls as 1/ω² where the other part grows, hence the
        // separate -4 s below.
        double l = e * r + s;
        double n = std::sqrt(n2);
        if (index)
            *index = n;
        return (4.0 * e * r * r + 3.0 * l - l * l / n2 - 4.0 * s) / (n * omega * C);
    }
    case 2: {
        double L = TwoPiCSquared / w2;
        double g = m_C1 / (L - m_C2);
        double n2 = (m_B1 + g) - m_C3 * L;
        // Here ω n dn/dω is L * l, which is why L stands as a common factor in the result.
        double l = m_C3 + g / (L - m_C2);
        double n = std::sqrt(n2);
        if (index)
            *index = n;
        return L * (4.0 * (l - m_C3) / (1.0 - m_C2 / L) - l - l * l * L / n2) / (n * omega * C);
    }
    default:
        return 0.0;
    }
}
