/*
 * Holds the table of constants and functions that a formula can call by name. The constructor
 * fills it, and an entry's index in the table is its id. GetFunctionID turns a name and an
 * argument count into that id, and GetFunctionResult later runs the entry by id, so the order of
 * the table must not change between the two calls. The complex sine, cosine, exponential and
 * square root try their RealAxis form first and fall back to the library. RealAxis::FormOf
 * recognises these four by address, so that other code can take the same short form.
 */
#include "utilsQZ/Eval/DefaultCallback.h"

#include "Eval/RealAxis.h"
#include "utilsQZ/Eval/Builtins.h"
#include "utilsQZ/Eval/Function.h"

#include <cmath>
#include <limits>
#include <resonara/Numbers.h>

namespace Eval {

namespace {

using Complex = std::complex<double>;
using C1 = Complex (*)(const Complex&);
using C2 = Complex (*)(const Complex&, const Complex&);
using R1 = double (*)(double);
using R2 = double (*)(double, double);
using F0 = double (*)();
using P3 = bool (*)(const Complex&, const Complex&, const Complex&);

using Numbers::Pi;
constexpr double PlanckH = 6.6262e-34;
// ħ follows from h so that the two constants agree.
constexpr double PlanckHbar = PlanckH / (2.0 * Pi);
constexpr double ElectronMass = 9.1093897e-31;
constexpr double SpeedOfLight = 299792458.0;
// 2π times SpeedOfLight, for angular frequencies. It is a literal, so a change to SpeedOfLight
// must be repeated here.
constexpr double TwoPiC = 1883651567.3088531;
// Planck's constant times the speed of light in eV·nm. It does not follow from PlanckH above.
constexpr double HcInEvNm = 1239.842446802427;
constexpr double Ln10 = 2.302585092994046;

// Wavelength in nm to frequency in 1/fs: 800 gives about 0.3747. As 1/fs equals PHz, the table
// also offers this function as nm2PHz.
double nm2_fs(double x)
{
    return SpeedOfLight / (x * 1e-9) / 1e15;
}

// Wavelength in nm to angular frequency in rad/fs: 800 gives about 2.3546.
double nm2rad_fs(double x)
{
    return TwoPiC / (x * 1e-9) / 1e15;
}

double nm2THz(double x)
{
    return SpeedOfLight / (x * 1e-9) / 1e12;
}

// Inverse of nm2_fs, since c / x has the same shape both ways: 0.3747 gives about 800. It also
// serves as PHz2nm.
double fs2nm(double x)
{
    return SpeedOfLight / (x * 1e15) / 1e-9;
}

double rad_fs2nm(double x)
{
    return TwoPiC / (x * 1e15) / 1e-9;
}

double THz2nm(double x)
{
    return SpeedOfLight / (x * 1e12) / 1e-9;
}

// Energy and wavelength are each hc divided by the other, so this one function serves both nm2eV
// and eV2nm: 800 nm gives about 1.55 eV, and 1.55 eV gives about 800 nm.
double eVnm(double x)
{
    return HcInEvNm / x;
}

// ln Γ(x) for x > 0 by Lanczos' series.
double LnGamma(double x)
{
    double s = 76.18009172947146 / (x + 1) + 1.000000000190015 - 86.50532032941678 / (x + 2)
        + 24.01409824083091 / (x + 3) - 1.231739572450155 / (x + 4) + 0.001208650973866179 / (x + 5)
        - 5.395239384953e-06 / (x + 6);
    double t = x + 5.5;
    // The factor 2.5066 is √(2π). The series describes Γ(x + 1), hence the division by x. Staying
    // in logarithms lets tdistr combine gamma values that would overflow on their own.
    return std::log(2.5066282746310007 * s / x) - (t - (x + 0.5) * std::log(t));
}

// Accurate to the series, not exact for whole numbers: 5 gives about 24. Above roughly 171.6 the
// result exceeds a double and becomes infinite.
double Gamma(double x)
{
    return std::exp(LnGamma(x));
}

// Continued fraction of the incomplete beta function (modified Lentz); NaN when it
// does not converge.
double BetaFraction(double a, double b, double x)
{
    constexpr double FpMin = 1e-30;
    constexpr double Eps = 3e-7;
    // Lentz' method divides by these terms, so one that is nearly zero is replaced by a tiny
    // positive number.
    auto guard = [](double v) { return std::fabs(v) < FpMin ? FpMin : v; };
    double qab = a + b, qap = a + 1, qam = a - 1;
    double c = 1;
    double d = 1 / guard(1 - qab * x / qap);
    double h = d;
    // One round applies the even and then the odd coefficient of the fraction. Convergence is
    // judged after the odd step, when its factor differs from 1 by less than Eps. A NaN never
    // passes that test and so ends in the NaN below.
    for (int m = 1; m <= 100; ++m) {
        int m2 = 2 * m;
        double e = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1 / guard(1 + e * d);
        c = guard(1 + e / c);
        h *= d * c;
        e = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1 / guard(1 + e * d);
        c = guard(1 + e / c);
        double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < Eps)
            return h;
    }
    return std::numeric_limits<double>::quiet_NaN();
}

// Probability that a Student variable with nu degrees of freedom lies within ±t.
double tdistr(double t, double nu)
{
    double x = nu / (nu + t * t);
    if (x < 0 || x > 1)
        return std::numeric_limits<double>::quiet_NaN();
    double a = nu / 2, b = 0.5;
    double split = (a + 1) / (a + b + 2);
    // The logarithms below are infinite at both ends, so the limits are given directly. For
    // positive nu, t = 0 makes x = 1 and the probability 0, while a t so large that x rounds to 0
    // gives 1.
    if (x == 0 || x == 1)
        return x < split ? 1 : 0;
    // This is x^a (1-x)^b / B(a, b), the factor in front of the continued fraction. The literal is
    // ln Γ(1/2), as b is fixed at 0.5.
    double beta
        = std::exp(LnGamma(a + b) - LnGamma(a) - 0.572364942924743 + a * std::log(x) + b * std::log(1 - x));
    // The fraction converges quickly below split; above it the symmetry I_x(a, b) = 1 - I_(1-x)(b,
    // a) is used, where the factor 2 stands for 1 / b. With t = 1 and nu = 1, x and split are both
    // 0.5, so the second form runs and gives about 0.5.
    if (x < split)
        return 1 - beta * BetaFraction(a, b, x) / a;
    return 1 - (1 - beta * BetaFraction(b, a, 1 - x) * 2);
}

// Bessel function J0 by rational and asymptotic approximations.
double bessj0(double x)
{
    // J0 is even, so the magnitude is enough. Below 8 a quotient of polynomials in x² is used; at
    // 0 it gives 1 to within about 3e-9, not exactly 1.
    double ax = std::fabs(x);
    if (ax < 8.0) {
        double y = x * x;
        double p = 57568490574.0
            + y
                * (-13362590354.0
                    + y * (651619640.7 + y * (-11214424.18 + y * (77392.33017 + y * (-184.9052456)))));
        double q = 57568490411.0
            + y * (1029532985.0 + y * (9494680.718 + y * (59272.64853 + y * (267.8532712 + y))));
        return p / q;
    }
    double z = 8.0 / ax;
    double y = z * z;
    // The asymptotic form is a wave shifted by π/4 whose amplitude √(2 / (π·ax)) falls with
    // distance; p and q correct it in powers of 8 / ax.
    double u = ax - 0.7853981633974483;
    double p
        = 1.0 + y * (-0.001098628627 + y * (2.734510407e-05 + y * (-2.073370639e-06 + y * 2.093887211e-07)));
    double q = -0.01562499995
        + y * (0.0001430488765 + y * (-6.911147651e-06 + y * (7.621095161e-07 - y * 9.34945152e-08)));
    return std::sqrt(0.6366197723675814 / ax) * (std::cos(u) * p - z * std::sin(u) * q);
}

// On the real axis the complex functions take their real forms; elsewhere on it the
// parts follow from the complex formulas with cosh(±0) = 1 and sinh(±0) = ±0.
Complex Cos(const Complex& z)
{
    double x = z.real(), y = z.imag();
    if (y == 0.0 && RealAxis::Cos(x, y))
        return Complex(x, y);
    // Past the range of the short form the sign of sin(x) varies and must be computed. For 4 + 0i,
    // sin(4) is negative, so the imaginary part is +0. An infinite x goes to the library.
    if (y == 0.0 && std::isfinite(x))
        return Complex(std::cos(x), -(std::sin(x) * y));
    return std::cos(z);
}

Complex Cosh(const Complex& z)
{
    return std::cosh(z);
}

Complex Exp(const Complex& z)
{
    double x = z.real(), y = z.imag();
    if (y == 0.0 && RealAxis::Exp(x, y))
        return Complex(x, y);
    // On the imaginary axis the modulus is 1, so the value is cos(y) + i sin(y) without any
    // scaling.
    if (z.real() == 0.0 && std::isfinite(z.imag()))
        return Complex(std::cos(z.imag()), std::sin(z.imag()));
    return std::exp(z);
}

Complex Log(const Complex& z)
{
    return std::log(z);
}

Complex Log10(const Complex& z)
{
    // Both parts are divided by ln 10, so the branch is that of std::log: -1 + 0i gives about
    // 1.364i, which is π / ln 10.
    Complex l = std::log(z);
    return Complex(l.real() / Ln10, l.imag() / Ln10);
}

Complex Sin(const Complex& z)
{
    double x = z.real(), y = z.imag();
    if (y == 0.0 && RealAxis::Sin(x, y))
        return Complex(x, y);
    // Beyond 1.57 the cosine can be negative and flips the sign of the zero: 2 + 0i has the
    // imaginary part -0.
    if (y == 0.0 && std::isfinite(x))
        return Complex(std::sin(x), std::cos(x) * y);
    return std::sin(z);
}

Complex Sinh(const Complex& z)
{
    return std::sinh(z);
}

// A negative real number has the positive imaginary root, whatever the sign of its zero
// imaginary part.
Complex Sqrt(const Complex& z)
{
    // This must precede the library call, which puts the root of -4 - 0i at -2i; here it is 2i.
    if (z.imag() == 0.0 && z.real() < 0.0)
        return Complex(0.0, std::sqrt(-z.real()));
    double x = z.real(), y = z.imag();
    if (y == 0.0 && RealAxis::Sqrt(x, y))
        return Complex(x, y);
    return std::sqrt(z);
}

Complex Tan(const Complex& z)
{
    return std::tan(z);
}

Complex Tanh(const Complex& z)
{
    return std::tanh(z);
}

} // namespace

namespace RealAxis {

// The comparison is by address, so just the wrappers of this namespace are recognised, not
// std::sin itself. The ::Eval:: prefix is needed because a plain Sin here would name
// RealAxis::Sin. A form added to the enum needs its own test here.
Form FormOf(Complex (*f)(const Complex&))
{
    if (f == &::Eval::Sin)
        return Form::Sin;
    if (f == &::Eval::Cos)
        return Form::Cos;
    if (f == &::Eval::Exp)
        return Form::Exp;
    if (f == &::Eval::Sqrt)
        return Form::Sqrt;
    return Form::None;
}

} // namespace RealAxis

DefaultCallback::DefaultCallback()
{
    const Complex I(0.0, 1.0);
    m_functions = {
        new Function0("I", I),
        new Function0("i", I),
        new Function0("M_E", 2.718281828459045),
        new Function0("M_C", SpeedOfLight),
        new Function0("M_CI", I),
        new Function0("M_C0", 1.0),
        new Function0("M_HQUER", PlanckHbar),
        new Function0("M_HBAR", PlanckHbar),
        new Function0("M_H", PlanckH),
        new Function0("M_EMASS", ElectronMass),
        new Function0("M_ECHARGE", 1.602176462e-19),
        new Function0("M_EPSILON0", 8.854187817e-12),
        new Function0("M_K", 1.3806503e-23),
        new Function0("M_NA", 6.02214179e+23),
        new Function0("M_UNIT", 1.660538782e-27),
        new Function0("M_HQUER2_2M", -PlanckHbar * PlanckHbar / (2.0 * ElectronMass)),
        new Function0("M_LOG2E", 1.4426950408889634),
        new Function0("M_LOG10E", 0.4342944819032518),
        new Function0("M_LN2", 0.6931471805599453),
        new Function0("M_LN10", Ln10),
        new Function0("M_PI", Pi),
        new Function0("M_2PI", 6.283185307179586),
        new Function0("M_PI_2", 1.5707963267948966),
        new Function0("M_PI_4", 0.7853981633974483),
        new Function0("M_1_PI", 0.3183098861837907),
        new Function0("M_2_PI", 0.6366197723675814),
        new Function0("M_2_SQRTPI", 1.1283791670955126),
        new Function0("M_SQRT2", 1.4142135623730951),
        new Function0("M_SQRT1_2", 0.7071067811865476),
        new Function0("M_SECH_FWHM", 0.881373587019543),
        new Function0("M_SECH_FWHM2", 0.7768193998956959),
        new Function0("M_DEG2RAD", 0.017453292519943295),
        new Function0("M_RAD2DEG", 57.29577951308232),
        new Function0("pi", Pi),
        new Function1R<R1>("nm2_fs", nm2_fs),
        new Function1R<R1>("nm2rad_fs", nm2rad_fs),
        new Function1R<R1>("nm2THz", nm2THz),
        new Function1R<R1>("_fs2nm", fs2nm),
        new Function1R<R1>("rad_fs2nm", rad_fs2nm),
        new Function1R<R1>("THz2nm", THz2nm),
        new Function1R<R1>("nm2eV", eVnm),
        new Function1R<R1>("eV2nm", eVnm),
        new Function1R<R1>("Gamma", Gamma),
        new Function2R<R2>("tdistr", tdistr),
        new Function1R<R1>("bessj0", bessj0),
        new Function1R<R1>("nm2PHz", nm2_fs),
        new Function1R<R1>("PHz2nm", fs2nm),
        new Function0_func<F0>("clock", Eval::clock),
        new Function0_func<F0>("rand", Eval::rand),
        new Function0_func<F0>("grand", Eval::grand),
        new Function1R<R1>("prand", Eval::prand),
        new Function3<P3>("eq", Eval::eq),
        new Function3<P3>("req", Eval::req),
        new Function1<C1>("abs", Eval::abs),
        new Function1<C1>("sign", Eval::sign),
        new Function1<C1>("arg", Eval::arg),
        new Function1<C1>("norm", Eval::norm),
        new Function1<C1>("real", Eval::real),
        new Function1<C1>("imag", Eval::imag),
        new Function1<C1>("conj", Eval::conj),
        new Function2<C2>("polar", Eval::polar),
        new Function2<C2>("gauss", Eval::gauss),
        new Function2<C2>("super_gauss", Eval::super_gauss),
        new Function2<C2>("gauss_fwhm", Eval::gauss_fwhm),
        new Function1<C1>("signlog10", Eval::signlog10),
        new Function1<C1>("cos", Cos),
        new Function1<C1>("cosh", Cosh),
        new Function1<C1>("exp", Exp),
        new Function1<C1>("log", Log),
        new Function1<C1>("log10", Log10),
        new Function2<C2>("pow", Eval::pow),
        new Function1<C1>("sin", Sin),
        new Function1<C1>("sinh", Sinh),
        new Function1<C1>("sqrt", Sqrt),
        new Function1<C1>("tan", Tan),
        new Function1<C1>("tanh", Tanh),
        new Function1R<R1>("asin", ::asin),
        new Function1R<R1>("acos", ::acos),
        new Function1R<R1>("atan", ::atan),
        new Function2R<R2>("atan2", ::atan2),
        new Function1R<R1>("ceil", ::ceil),
        new Function1R<R1>("floor", ::floor),
        new Function1R<R1>("erf", ::erf),
        new Function1<C1>("isnan", Eval::isnan),
        new Function2<C2>("setnan", Eval::setnan),
    };
}

// Gives up the table's reference to each entry, appended ones included, newest first.
DefaultCallback::~DefaultCallback()
{
    for (auto it = m_functions.rbegin(); it != m_functions.rend(); ++it)
        (*it)->Release();
}

// The first entry that fits both name and argument count wins. An appended function therefore
// cannot replace a built-in that accepts the same call, but may share its name with another
// argument count. No match gives -1.
int DefaultCallback::GetFunctionID(const std::string& name, int argc)
{
    for (size_t id = 0; id < m_functions.size(); ++id)
        if (name == m_functions[id]->GetName() && m_functions[id]->CheckArgc(argc))
            return static_cast<int>(id);
    return -1;
}

bool DefaultCallback::GetFunctionResult(
    int id, int argc, std::complex<double>* args, std::complex<double>& result, const CallbackData*)
{
    // The sign is tested before the cast, which would turn -1 into a huge index. Such an id gives
    // false and leaves result untouched.
    if (id < 0 || static_cast<size_t>(id) >= m_functions.size())
        return false;
    return m_functions[static_cast<size_t>(id)]->Execute(argc, args, result);
}

// Takes over the caller's reference, even on failure, so the caller must not release it
// afterwards. The new id is the previous table size, and existing ids stay valid.
void DefaultCallback::Append(Function* function)
{
    try {
        m_functions.push_back(function);
    } catch (...) {
        // The table did not take the entry, so its destructor would never release it.
        function->Release();
        throw;
    }
}

} // namespace Eval
