#include "ResonaraMath/BeamInfo.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <resonara/Numbers.h>

namespace ABCD {

using Numbers::Pi;

namespace {

// 1/q by plain arithmetic: the general complex division guards against overflow that
// beam parameters of optical set-ups never come near, at several times the cost.
std::complex<double> Inverse(std::complex<double> q)
{
    const double norm = q.real() * q.real() + q.imag() * q.imag();
    return { q.real() / norm, -q.imag() / norm };
}

double WaistOfInverse(std::complex<double> inverse, double lambda)
{
    const double argument = lambda / Pi / inverse.imag();
    return argument < 0.0 ? std::numeric_limits<double>::quiet_NaN() : std::sqrt(argument);
}

double CurvatureOfInverse(std::complex<double> inverse)
{
    return 1.0 / inverse.real();
}

// The display units of the records.
namespace Scale {
constexpr double Length = 1000.0; // m to mm
constexpr double ZResolution = 1e9; // z to 1/10⁹ mm
constexpr double Radius = 1e6; // m to µm
constexpr double Angle = 1000.0; // rad to mrad
constexpr double Curvature = 1.0; // m
constexpr double Intensity = 1e-4; // W/m² to W/cm²
} // namespace Scale

// One plane's beam in the lengths of its medium (metres): the focus lies −Re(q) ahead
// and the Rayleigh range is −Im(q), so q grows by exactly the path travelled.
struct BeamAt {
    std::complex<double> q;
    double focalWaist;
    double slope; // tangent of the far-field half-angle

    double Radius() const { return focalWaist * std::abs(q) / -q.imag(); }

    static BeamAt Between(BeamAt const& a, BeamAt const& b, double t)
    {
        return { a.q + t * (b.q - a.q), a.focalWaist + t * (b.focalWaist - a.focalWaist),
            a.slope + t * (b.slope - a.slope) };
    }
};

// A record holds its beam whole: the distance to the focus is the real part, and the
// focal waist over the far-field slope is the Rayleigh range in the medium.
BeamAt RecordBeam(BeamInfo const& record)
{
    const double w0 = record.focalWaist / Scale::Radius;
    const double slope = std::tan(record.divergence / Scale::Angle);
    return { { -record.focusDistance / Scale::Length, -w0 / slope }, w0, slope };
}

} // namespace

double getWaist(std::complex<double> q, double lambda)
{
    return WaistOfInverse(Inverse(q), lambda);
}

double getFocalDistance(std::complex<double> q, double n)
{
    return -n * q.real();
}

double getFocalWaist(std::complex<double> q, double lambda)
{
    return std::sqrt(std::fabs(q.imag()) * lambda / Pi);
}

// The far field opens with w0/zR, where the Rayleigh range inside the medium is n times
// the reduced one.
double getDivergence(std::complex<double> q, double lambda, double n)
{
    return std::atan(std::sqrt(lambda / std::fabs(Pi * q.imag())) / n);
}

double getCurvature(std::complex<double> q)
{
    return CurvatureOfInverse(Inverse(q));
}

double getRelativeIntensity(double w1, double w2)
{
    return 2.0 / std::fabs(Pi * w1 * w2);
}

double getIntensity(double power, double w1, double w2)
{
    return power * getRelativeIntensity(w1, w2);
}

void BeamInfoCalculator::assignZ(BeamInfo& info, double z) const
{
    info.z = std::round(Scale::ZResolution * z * Scale::Length) / Scale::ZResolution;
}

void BeamInfoCalculator::tryComputeProperties(
    BeamInfo& info, std::complex<double> q, double lambda, double n) const
{
    const std::complex<double> inverse = Inverse(q);
    const double w = WaistOfInverse(inverse, lambda);
    if (!std::isfinite(w))
        return;
    info.radius = w * Scale::Radius;
    info.focusDistance = getFocalDistance(q, n) * Scale::Length;
    const double imag = q.imag();
    std::uint64_t bits = 0;
    std::memcpy(&bits, &imag, sizeof bits);
    FarField& far = m_farField[(bits ^ (bits >> 17) ^ (bits >> 31)) % m_farField.size()];
    // A NaN never equals itself, so an unused entry never matches.
    if (!(far.imag == imag && far.lambda == lambda && far.n == n)) {
        far = { imag, lambda, n, getFocalWaist(q, lambda) * Scale::Radius,
            getDivergence(q, lambda, n) * Scale::Angle };
    }
    info.focalWaist = far.focalWaist;
    info.divergence = far.divergence;
    // The reduced parameter carries the wavefront radius divided by the index.
    info.curvature = CurvatureOfInverse(inverse) * n * Scale::Curvature;
}

void BeamInfoCalculator::computeIntensity(BeamInfo& sagittal, BeamInfo& tangential, double power) const
{
    const double I = getIntensity(power, sagittal.radius / Scale::Radius, tangential.radius / Scale::Radius)
        * Scale::Intensity;
    sagittal.intensity = tangential.intensity = I;
    const double I0
        = getIntensity(power, sagittal.focalWaist / Scale::Radius, tangential.focalWaist / Scale::Radius)
        * Scale::Intensity;
    sagittal.focalIntensity = tangential.focalIntensity = I0;
}

BeamInfo BeamInfoCalculator::TryGetInterpolated(double z, BeamInfo const& a, BeamInfo const& b)
{
    // Alone, a plane's radius stands for both: exact for a round beam.
    return TryGetInterpolated(z, a, b, a, b);
}

BeamInfo BeamInfoCalculator::TryGetInterpolated(
    double z, BeamInfo const& a, BeamInfo const& b, BeamInfo const& otherA, BeamInfo const& otherB)
{
    BeamInfo result;
    result.z = z;
    const double d = b.z - a.z;
    // A gap ends the beam on either side; two records at one z are an element acting there.
    if (d == 0.0 || !std::isfinite(a.radius) || !std::isfinite(b.radius))
        return result;
    const double t = (z - a.z) / d;
    const BeamAt here = BeamAt::Between(RecordBeam(a), RecordBeam(b), t);
    const BeamAt other = BeamAt::Between(RecordBeam(otherA), RecordBeam(otherB), t);
    const double w = here.Radius();
    result.radius = w * Scale::Radius;
    result.focalWaist = here.focalWaist * Scale::Radius;
    result.divergence = std::atan(here.slope) * Scale::Angle;
    // Records that run against z lie behind a mirror, where ahead is the other way.
    double focus = -here.q.real() * Scale::Length;
    if (d < 0.0)
        focus = -focus;
    // A focus closer than the resolution of the positions is here: the wavefront is plane.
    const bool atFocus = std::fabs(focus) < 1.0 / Scale::ZResolution;
    result.focusDistance = atFocus ? 0.0 : focus;
    result.curvature = atFocus ? std::numeric_limits<double>::infinity()
                               : std::norm(here.q) / here.q.real() * Scale::Curvature;
    // The power in the beam stays: the peak intensity goes with the area of both planes.
    result.intensity
        = a.intensity * (a.radius / Scale::Radius / w) * (otherA.radius / Scale::Radius / other.Radius());
    result.focalIntensity = a.focalIntensity + t * (b.focalIntensity - a.focalIntensity);
    return result;
}

} // namespace ABCD
