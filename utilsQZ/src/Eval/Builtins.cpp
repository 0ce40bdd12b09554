/*
 * Supplies functions for formulas over complex numbers, along with random draws and a clock
 * reading. Results that are real by nature come back as a Complex with a zero imaginary part.
 * Several names match standard ones, so the std:: qualifiers inside the bodies decide which
 * function is called.
 */
#include "utilsQZ/Eval/Builtins.h"

#include "utilsQZ/Random.h"

#include <cmath>
#include <ctime>

namespace Eval {
namespace Eval {

using Complex = std::complex<double>;

Complex abs(const Complex& z)
{
    return Complex(std::hypot(z.real(), z.imag()), 0.0);
}

Complex sign(const Complex& z)
{
    // Only the real part counts; zero and NaN both give 0.
    return Complex(z.real() < 0.0 ? -1.0 : z.real() > 0.0 ? 1.0 : 0.0, 0.0);
}

Complex arg(const Complex& z)
{
    return Complex(std::atan2(z.imag(), z.real()), 0.0);
}

Complex norm(const Complex& z)
{
    double a = std::hypot(z.real(), z.imag());
    return Complex(a * a, 0.0);
}

Complex real(const Complex& z)
{
    return Complex(z.real(), 0.0);
}

Complex imag(const Complex& z)
{
    return Complex(z.imag(), 0.0);
}

Complex conj(const Complex& z)
{
    return Complex(z.real(), -z.imag());
}

Complex polar(const Complex& a, const Complex& b)
{
    return Complex(a.real() * std::cos(b.real()), a.real() * std::sin(b.real()));
}

Complex gauss(const Complex& z, const Complex& w)
{
    return std::exp((-z) * z / w / w * 0.5);
}

Complex super_gauss(const Complex& z, const Complex& w)
{
    Complex v = z / w;
    Complex p;
    // The logarithmic branch also covers v = 0: the logarithm is minus infinity, r becomes 0 and
    // the result is 1.
    if (v.imag() == 0.0 && v.real() > 0.0) {
        p = Complex(std::pow(v.real(), 10.0), 0.0);
    } else {
        double lnr = std::log(std::hypot(v.real(), v.imag()));
        double phi = std::atan2(v.imag(), v.real());
        double r = std::exp(10.0 * lnr);
        p = Complex(r * std::cos(10.0 * phi), r * std::sin(10.0 * phi));
    }
    return std::exp(Complex(-0.5 * p.real(), -0.5 * p.imag()));
}

Complex gauss_fwhm(const Complex& z, const Complex& w)
{
    // At z = w / 2 the exponent is -0.6931, so the value is one half.
    return std::exp((-z) * z / w / w * 4.0 * 0.6931471805599453);
}

Complex signlog10(const Complex& z)
{
    double a = std::hypot(z.real(), z.imag());
    // Values with a real part strictly between -1 and 1 give 0, whatever the imaginary part; -100
    // gives -2.
    if (z.real() <= -1.0)
        return Complex(-std::log10(a), 0.0);
    if (z.real() >= 1.0)
        return Complex(std::log10(a), 0.0);
    return Complex(0.0, 0.0);
}

Complex isnan(const Complex& z)
{
    // Infinity times zero is NaN, so infinite parts are reported as well as NaN ones.
    return Complex(z.real() * 0.0 != 0.0 || z.imag() * 0.0 != 0.0 ? 1.0 : 0.0, 0.0);
}

Complex setnan(const Complex& a, const Complex& b)
{
    return std::isfinite(a.real()) && std::isfinite(a.imag()) ? a : b;
}

Complex pow(const Complex& a, const Complex& b)
{
    double r = std::hypot(a.real(), a.imag());
    // A zero base gives 0 for every exponent, zero included, and never reaches the logarithm.
    if (r == 0.0)
        return Complex(0.0, 0.0);
    double phi = std::atan2(a.imag(), a.real());
    double theta = phi * b.real();
    double rho;
    if (b.imag() == 0.0) {
        rho = std::pow(r, b.real());
    } else {
        double lnr = std::log(r);
        rho = std::exp(lnr * b.real() - phi * b.imag());
        theta += lnr * b.imag();
    }
    return Complex(rho * std::cos(theta), rho * std::sin(theta));
}

bool eq(const Complex& a, const Complex& b, const Complex& tol)
{
    Complex d = a - b;
    // The comparison is strict, so a zero tolerance rejects even identical values.
    return std::hypot(d.real(), d.imag()) < std::hypot(tol.real(), tol.imag());
}

bool req(const Complex& a, const Complex& b, const Complex& tol)
{
    Complex d = a - b;
    Complex s = a + b;
    // The difference is measured against the sum: 1 and 3 give 2 / 4 = 0.5. Two zeros give NaN,
    // which compares as false.
    return std::hypot(d.real(), d.imag()) / std::hypot(s.real(), s.imag())
        < std::hypot(tol.real(), tol.imag());
}

double rand()
{
    return Random::random.getDouble();
}

double grand()
{
    return Random::random.getGauss();
}

double prand(double mean)
{
    return Random::random.getPoisson(mean);
}

double clock()
{
    // The unit is clock ticks of processor time, not seconds.
    return static_cast<double>(std::clock());
}

} // namespace Eval
} // namespace Eval
