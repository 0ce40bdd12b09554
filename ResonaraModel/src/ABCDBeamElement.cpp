#include "ResonaraModel/ABCDBeamElement.h"

#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDElementConstructor.h"

#include <cmath>
#include <limits>
#include <resonara/Numbers.h>
#include <string>
#include <utility>

namespace ABCD {

namespace {

using Numbers::Pi;

// The reduced beam parameter: 1/q = 1/R + i·λ·M²/(π·w²), an infinite R being flat.
std::complex<double> BeamParameter(double wavelength, double R, double w, double M2)
{
    const double curvature = std::fabs(R) > std::numeric_limits<double>::max() ? 0.0 : 1.0 / R;
    return 1.0 / std::complex<double>(curvature, wavelength * M2 / (Pi * w * w));
}

// Why a source cannot start its beam with these values; empty when it can. A radius of 0
// has never started a beam; the other values the formula would take without complaint
// (a negative radius squared, an infinite one as no beam at all, a beam better than the
// diffraction limit) would draw a beam that is not the one the user described.
std::string PositiveLength(const char* what, double value)
{
    if (value > 0.0 && std::isfinite(value))
        return std::string();
    return std::string(what) + " must be a positive finite length";
}

std::string Curvature(double R)
{
    if (R != 0.0)
        return std::string();
    return "a radius of curvature of 0 is no wavefront (INF gives a flat one)";
}

std::string BeamQuality(double M2)
{
    if (!(M2 >= 1.0))
        return "M\xC2\xB2 must be at least 1";
    if (std::isinf(M2))
        return "M\xC2\xB2 must be finite";
    return std::string();
}

} // namespace

BeamElement::BeamElement(const ElementConstructor& constructor)
    : Element(&constructor)
{
}

BeamElement::~BeamElement() = default;

bool BeamElement::UpdateParameter()
{
    m_usable = false;
    if (!Element::UpdateParameter())
        return false;
    m_wavelength = ConfigDouble("wavelength", 800.0, true) * 1e-9;
    m_power = ConfigDouble("power", 1.0, true);
    m_waist_s = ConfigDouble("waist_s", 1.0, true) * 1e-3;
    m_R_s = ConfigDouble("R_s", 1000.0, true) * 1e-3;
    m_M2_s = ConfigDouble("M2_s", 1.0, true);
    m_waist_t = ConfigDouble("waist_t", 1.0, true) * 1e-3;
    m_R_t = ConfigDouble("R_t", 1000.0, true) * 1e-3;
    m_M2_t = ConfigDouble("M2_t", 1.0, true);
    const std::pair<const char*, std::string> problems[] = {
        { "wavelength", PositiveLength("the wavelength", m_wavelength) },
        { "waist_s", PositiveLength("a beam radius", m_waist_s) },
        { "R_s", Curvature(m_R_s) },
        { "M2_s", BeamQuality(m_M2_s) },
        { "waist_t", PositiveLength("a beam radius", m_waist_t) },
        { "R_t", Curvature(m_R_t) },
        { "M2_t", BeamQuality(m_M2_t) },
    };
    // One plane that cannot be drawn takes the whole sub-beam with it: each value is
    // named, and so is the loss of the beam.
    m_usable = true;
    for (const auto& [name, problem] : problems) {
        if (problem.empty())
            continue;
        RecordError(name, problem + "; the source adds no beam");
        m_usable = false;
    }
    return m_usable;
}

bool BeamElement::Apply(Beam& beam)
{
    if (!m_usable)
        return false;
    beam.Create(Beam::Params(m_wavelength, m_power, BeamParameter(m_wavelength, m_R_s, m_waist_s, m_M2_s),
        BeamParameter(m_wavelength, m_R_t, m_waist_t, m_M2_t), m_M2_s, m_M2_t));
    beam.Plot(this, 0);
    beam.DoneWith(this);
    return true;
}

} // namespace ABCD
