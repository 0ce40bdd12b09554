#pragma once

#include "ResonaraMath/Export.h"

#include <array>
#include <complex>
#include <limits>

namespace ABCD {

// Gaussian-beam quantities of one plane at one position, in display units. A field
// without a value is a quiet NaN; a record whose radius is NaN marks a gap in a trace.
struct BeamInfo {
    double z = std::numeric_limits<double>::quiet_NaN(); // mm
    double radius = std::numeric_limits<double>::quiet_NaN(); // µm
    double intensity = std::numeric_limits<double>::quiet_NaN(); // W/cm², peak
    double focusDistance = std::numeric_limits<double>::quiet_NaN(); // mm, positive when ahead
    double focalWaist = std::numeric_limits<double>::quiet_NaN(); // µm
    double focalIntensity = std::numeric_limits<double>::quiet_NaN(); // W/cm², peak at the focus
    double divergence = std::numeric_limits<double>::quiet_NaN(); // mrad, far-field half-angle
    double curvature = std::numeric_limits<double>::quiet_NaN(); // m
};

// Quantities of a reduced beam parameter q (1/q = 1/R + i·λ·M²/(π·w²)), SI units.
// `lambda` is the plane's effective wavelength (vacuum wavelength times M²), `n` the
// refractive index of the current medium.
RESONARAMATH_API double getWaist(std::complex<double> q, double lambda);
RESONARAMATH_API double getFocalDistance(std::complex<double> q, double n);
RESONARAMATH_API double getFocalWaist(std::complex<double> q, double lambda);
RESONARAMATH_API double getDivergence(std::complex<double> q, double lambda, double n);
// Radius of curvature of the reduced parameter: the wavefront radius divided by the
// index of the medium.
RESONARAMATH_API double getCurvature(std::complex<double> q);
// Peak intensity per watt of an elliptical Gaussian beam with radii w1 and w2.
RESONARAMATH_API double getRelativeIntensity(double w1, double w2);
RESONARAMATH_API double getIntensity(double power, double w1, double w2);

// Fills BeamInfo records from beam parameters and interpolates between them.
class RESONARAMATH_API BeamInfoCalculator {
public:
    // z in metres, stored in millimetres rounded to 1/10⁹ mm.
    void assignZ(BeamInfo& info, double z) const;
    // Leaves the record as it is when q describes no confined beam.
    void tryComputeProperties(BeamInfo& info, std::complex<double> q, double lambda, double n) const;
    // Both planes' records at one position, their radii and focal waists filled.
    void computeIntensity(BeamInfo& sagittal, BeamInfo& tangential, double power) const;
    // The values at z (mm) between two records of one plane, at different z, with no element
    // between them: the beam parameter grows by the path there, so every value follows
    // from it exactly. A distance to the focus below the resolution of z is 0, with a
    // plane wavefront (infinite curvature). The records' own radii stand in for the other
    // plane, which makes the peak intensity exact for a round beam.
    static BeamInfo TryGetInterpolated(double z, BeamInfo const& a, BeamInfo const& b);
    // The same with the other plane's records at the same two positions, from which the
    // peak intensity follows for any beam.
    static BeamInfo TryGetInterpolated(
        double z, BeamInfo const& a, BeamInfo const& b, BeamInfo const& otherA, BeamInfo const& otherB);

private:
    // The focal waist and the divergence follow from Im q, the wavelength and the index
    // alone, which free propagation leaves as they are: the values of the last few are
    // kept, so that the many steps through one medium compute them once.
    struct FarField {
        double imag = std::numeric_limits<double>::quiet_NaN();
        double lambda = std::numeric_limits<double>::quiet_NaN();
        double n = std::numeric_limits<double>::quiet_NaN();
        double focalWaist = 0;
        double divergence = 0;
    };
    mutable std::array<FarField, 8> m_farField;
};

} // namespace ABCD
