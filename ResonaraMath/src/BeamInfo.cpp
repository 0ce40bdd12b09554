#include "ResonaraMath/BeamInfo.h"

#include <cmath>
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

BeamInfoCalculator::BeamInfoCalculator()
    : m_lengthScale(1000.0)
    , m_zResolution(1e9)
    , m_radiusScale(1e6)
    , m_angleScale(1000.0)
    , m_curvatureScale(1.0)
    , m_intensityScale(1e-4)
{
}

BeamInfoCalculator::~BeamInfoCalculator() = default;

void BeamInfoCalculator::assignZ(BeamInfo& info, double z) const
{
    info.z = std::round(m_zResolution * z * m_lengthScale) / m_zResolution;
}

void BeamInfoCalculator::tryComputeProperties(
    BeamInfo& info, std::complex<double> q, double lambda, double n) const
{
    const std::complex<double> inverse = Inverse(q);
    const double w = WaistOfInverse(inverse, lambda);
    if (!std::isfinite(w))
        return;
    info.radius = w * m_radiusScale;
    info.focusDistance = getFocalDistance(q, n) * m_lengthScale;
    info.focalWaist = getFocalWaist(q, lambda) * m_radiusScale;
    info.divergence = getDivergence(q, lambda, n) * m_angleScale;
    // The reduced parameter carries the wavefront radius divided by the index.
    info.curvature = CurvatureOfInverse(inverse) * n * m_curvatureScale;
}

void BeamInfoCalculator::computeIntensity(BeamInfo& sagittal, BeamInfo& tangential, double power) const
{
    const double I = getIntensity(power, sagittal.radius / m_radiusScale, tangential.radius / m_radiusScale)
        * m_intensityScale;
    sagittal.intensity = tangential.intensity = I;
    const double I0
        = getIntensity(power, sagittal.focalWaist / m_radiusScale, tangential.focalWaist / m_radiusScale)
        * m_intensityScale;
    sagittal.focalIntensity = tangential.focalIntensity = I0;
}

BeamInfo BeamInfoCalculator::TryGetInterpolated(double z, BeamInfo const& a, BeamInfo const& b)
{
    BeamInfo result;
    result.z = z;
    const double d = b.z - a.z;
    if (d == 0.0)
        return result;
    auto between
        = [&](double BeamInfo::*field) { result.*field = a.*field + (z - a.z) * (b.*field - a.*field) / d; };
    for (double BeamInfo::*field : { &BeamInfo::radius, &BeamInfo::intensity, &BeamInfo::focusDistance,
             &BeamInfo::focalWaist, &BeamInfo::focalIntensity, &BeamInfo::divergence, &BeamInfo::curvature })
        between(field);
    // Records that run against z lie behind a mirror, where ahead is the other way.
    if (d < 0.0)
        result.focusDistance = -result.focusDistance;
    return result;
}

} // namespace ABCD
