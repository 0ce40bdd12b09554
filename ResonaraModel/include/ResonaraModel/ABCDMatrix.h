#pragma once

#include <cmath>
#include <complex>
#include <resonara/Numbers.h>

namespace ABCD {

// A ray-transfer matrix [[A, B], [C, D]] acting on reduced beam parameters and on
// reduced rays (height, index times slope). A default matrix is the identity, the
// state of a sub-beam that no element has touched yet.
//
// Products compose as optics does: the matrix of "first m1, then m2" is m2 * m1.
struct Matrix {
    std::complex<double> A { 1.0 };
    std::complex<double> B { 0.0 };
    std::complex<double> C { 0.0 };
    std::complex<double> D { 1.0 };

    // Free space of reduced length d (length over refractive index).
    static Matrix Propagation(double d) { return Matrix { 1.0, d, 0.0, 1.0 }; }
    // A thin lens of refractive power P (1 / focal length); negative P diverges.
    static Matrix ThinLens(double power) { return Matrix { 1.0, 0.0, -power, 1.0 }; }
    // Reflection at a mirror of radius R (positive: concave, focusing; infinite: flat) hit
    // at `angle` of incidence, in the sagittal plane (effective radius R / cos angle) or
    // in the tangential plane (effective radius R cos angle), in a medium of `index`: the
    // law of reflection gives the focal length R / 2 in any medium, which for reduced
    // slopes (index times slope) is the power index * 2 / R.
    static Matrix SagittalMirror(double radius, double angle, double index = 1.0)
    {
        return Matrix { 1.0, 0.0, Curvature(-2.0 * index * std::cos(angle), radius), 1.0 };
    }
    static Matrix TangentialMirror(double radius, double angle, double index = 1.0)
    {
        return Matrix { 1.0, 0.0, Curvature(-2.0 * index / std::cos(angle), radius), 1.0 };
    }

    // The action on a beam parameter: q' = (A q + B) / (C q + D).
    std::complex<double> Transform(std::complex<double> q) const { return (A * q + B) / (C * q + D); }

    bool IsFinite() const
    {
        return Numbers::IsFinite(A) && Numbers::IsFinite(B) && Numbers::IsFinite(C) && Numbers::IsFinite(D);
    }

    // C entry of a curved surface with `numerator` over radius: a radius of infinite
    // magnitude is a flat surface.
    static double Curvature(double numerator, double radius)
    {
        return std::isinf(radius) ? 0.0 : numerator / radius;
    }
};

inline Matrix operator*(const Matrix& l, const Matrix& r)
{
    return Matrix { l.A * r.A + l.B * r.C, l.A * r.B + l.B * r.D, l.C * r.A + l.D * r.C,
        l.C * r.B + l.D * r.D };
}

inline bool operator==(const Matrix& l, const Matrix& r)
{
    return l.A == r.A && l.B == r.B && l.C == r.C && l.D == r.D;
}

} // namespace ABCD
