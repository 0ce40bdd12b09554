#pragma once

#include "utilsQZ/Export.h"

#include <complex>

// The functions behind the entries of the built-in table that clients may also call
// directly.
namespace Eval {
namespace Eval {

UTILSQZ_API std::complex<double> abs(const std::complex<double>& z);
UTILSQZ_API std::complex<double> sign(const std::complex<double>& z);
UTILSQZ_API std::complex<double> arg(const std::complex<double>& z);
UTILSQZ_API std::complex<double> norm(const std::complex<double>& z);
UTILSQZ_API std::complex<double> real(const std::complex<double>& z);
UTILSQZ_API std::complex<double> imag(const std::complex<double>& z);
UTILSQZ_API std::complex<double> conj(const std::complex<double>& z);
// Radius a.re and angle b.re; imaginary parts are ignored.
UTILSQZ_API std::complex<double> polar(const std::complex<double>& a, const std::complex<double>& b);
UTILSQZ_API std::complex<double> gauss(const std::complex<double>& z, const std::complex<double>& w);
UTILSQZ_API std::complex<double> super_gauss(const std::complex<double>& z, const std::complex<double>& w);
UTILSQZ_API std::complex<double> gauss_fwhm(const std::complex<double>& z, const std::complex<double>& w);
UTILSQZ_API std::complex<double> signlog10(const std::complex<double>& z);
// 1 when a part of z is NaN or infinite.
UTILSQZ_API std::complex<double> isnan(const std::complex<double>& z);
// a when both its parts are finite, else b.
UTILSQZ_API std::complex<double> setnan(const std::complex<double>& a, const std::complex<double>& b);
// The complex power through polar form, for all arguments.
UTILSQZ_API std::complex<double> pow(const std::complex<double>& a, const std::complex<double>& b);
// |a - b| < |tol|.
UTILSQZ_API bool eq(
    const std::complex<double>& a, const std::complex<double>& b, const std::complex<double>& tol);
// |a - b| / |a + b| < |tol|.
UTILSQZ_API bool req(
    const std::complex<double>& a, const std::complex<double>& b, const std::complex<double>& tol);
// Draws from the process-wide generator.
UTILSQZ_API double rand();
UTILSQZ_API double grand();
UTILSQZ_API double prand(double mean);
// Processor time used so far, in ticks of the standard clock function.
UTILSQZ_API double clock();

} // namespace Eval
} // namespace Eval
