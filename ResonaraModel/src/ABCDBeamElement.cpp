#include "ResonaraModel/ABCDBeamElement.h"

#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDElementConstructor.h"

#include <cmath>
#include <limits>
#include <resonara/Numbers.h>

namespace ABCD {

namespace {

using Numbers::Pi;

// The reduced beam parameter: 1/q = 1/R + i·λ·M²/(π·w²), an infinite R being flat.
std::complex<double> BeamParameter(double wavelength, double R, double w, double M2)
{
    const double curvature = std::fabs(R) > std::numeric_limits<double>::max() ? 0.0 : 1.0 / R;
    return 1.0 / std::complex<double>(curvature, wavelength * M2 / (Pi * w * w));
}

} // namespace

BeamElement::BeamElement(const ElementConstructor& constructor)
    : Element(&constructor)
{
}

BeamElement::~BeamElement() = default;

bool BeamElement::UpdateParameter()
{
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
    return m_waist_s != 0.0 && m_waist_t != 0.0 && m_R_s != 0.0 && m_R_t != 0.0;
}

bool BeamElement::Apply(Beam& beam)
{
    if (m_waist_s == 0.0 || m_waist_t == 0.0 || m_R_s == 0.0 || m_R_t == 0.0)
        return false;
    beam.Create(Beam::Params(m_wavelength, m_power, BeamParameter(m_wavelength, m_R_s, m_waist_s, m_M2_s),
        BeamParameter(m_wavelength, m_R_t, m_waist_t, m_M2_t), m_M2_s, m_M2_t));
    beam.Plot(this, 0);
    beam.DoneWith(this);
    return true;
}

} // namespace ABCD
