#pragma once

#include <complex>

namespace ABCD {

// A ray-transfer matrix [[A, B], [C, D]] acting on reduced beam parameters and on
// reduced rays (height, index times slope). A default matrix is the identity, the
// state of a sub-beam that no element has touched yet.
struct Matrix {
    std::complex<double> A { 1.0 };
    std::complex<double> B { 0.0 };
    std::complex<double> C { 0.0 };
    std::complex<double> D { 1.0 };
};

} // namespace ABCD
