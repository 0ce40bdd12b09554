#pragma once

#include <cmath>
#include <complex>

namespace Eval {

// Real-axis forms of built-in complex functions. Each takes the parts of x + yi with y a
// zero of either sign and, where the form holds, replaces them with the parts of the
// function's value; elsewhere it leaves them and gives false. The built-ins take these
// forms themselves, so a run on real values and a run over complex numbers give the same
// bits.
namespace RealAxis {

// The library's complex functions give cosh(y) = 1 and sinh(y) = y for a zero y; where
// the range of x fixes the sign of the other trigonometric function, the sign of the
// zero follows without computing it.
inline bool Sin(double& x, double&)
{
    if (!(std::fabs(x) < 1.57))
        return false;
    x = std::sin(x);
    return true;
}

inline bool Cos(double& x, double& y)
{
    if (!(std::fabs(x) < 3.14))
        return false;
    y = -(std::copysign(0.0, x) * y);
    x = std::cos(x);
    return true;
}

inline bool Exp(double& x, double&)
{
    if (!std::isfinite(x))
        return false;
    x = std::exp(x);
    return true;
}

// Negative numbers have imaginary roots and zero goes through the library's complex root.
inline bool Sqrt(double& x, double&)
{
    if (!(x > 0.0))
        return false;
    x = std::sqrt(x);
    return true;
}

// Which of the forms above a built-in complex function of one argument has.
enum class Form : unsigned char { None, Sin, Cos, Exp, Sqrt };
Form FormOf(std::complex<double> (*f)(const std::complex<double>&));

} // namespace RealAxis

} // namespace Eval
