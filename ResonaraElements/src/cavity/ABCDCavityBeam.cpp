#include "ResonaraElements/ABCDCavityBeam.h"

#include "ResonaraModel/ABCDBeamCondition.h"
#include "wxQZ/Debug/Trace.h"

#include <cmath>
#include <resonara/Numbers.h>

namespace ABCD {

using Numbers::IsFinite;

PlaneEigenmode PlaneEigenmode::FromRoundTrip(const Matrix& m)
{
    PlaneEigenmode mode;
    mode.stability = std::abs(m.A + m.D) / 2.0;
    // The q that the round trip maps onto itself solves C·q² + (D − A)·q − B = 0.
    const std::complex<double> x = ((m.A - m.D) / m.C) * 0.5;
    const std::complex<double> root = std::sqrt(x * x + m.B / m.C);
    // The principal root alone picks its sign from the sign of a zero imaginary part of
    // the radicand, which rounding decides; the confined beam is the root with Im q < 0.
    const std::complex<double> minus = x - root;
    const std::complex<double> plus = x + root;
    mode.q = (minus.imag() >= 0.0 && plus.imag() < 0.0) ? plus : minus;
    mode.confined = m.C != 0.0 && IsFinite(mode.q) && mode.q.imag() < 0.0;
    return mode;
}

CavityMode CavityMode::FromRoundTrip(const Matrix& sagittal, const Matrix& tangential)
{
    return { PlaneEigenmode::FromRoundTrip(sagittal), PlaneEigenmode::FromRoundTrip(tangential) };
}

bool CavityMode::SameAs(const CavityMode& other) const
{
    // NaN stabilities (a round trip that did not come back) count as equal to each other.
    auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    return sagittal.confined == other.sagittal.confined && tangential.confined == other.tangential.confined
        && same(sagittal.stability, other.sagittal.stability)
        && same(tangential.stability, other.tangential.stability);
}

CavityBeam::CavityBeam(const ElementConstructor& constructor)
    : Element(&constructor)
{
}

CavityBeam::~CavityBeam() = default;

bool CavityBeam::UpdateParameter()
{
    // The base first: it clears the error list, which then keeps the errors of these two.
    const bool ok = Element::UpdateParameter();
    wavelength = ConfigDouble("wavelength", 800.0, true) * 1e-9;
    power = ConfigDouble("power", 1.0, true);
    return ok;
}

bool CavityBeam::Apply(Beam&)
{
    return true;
}

void CavityBeam::SetCavityMatrix(const Matrix& sagittal, const Matrix& tangential)
{
    m_mode = CavityMode::FromRoundTrip(sagittal, tangential);
    stability_s = m_mode.sagittal.stability;
    stability_t = m_mode.tangential.stability;
    q_s = m_mode.sagittal.q;
    q_t = m_mode.tangential.q;

    const std::complex<double> inverse = 1.0 / q_s;
    const double radius = std::sqrt(wavelength / (Numbers::Pi * inverse.imag()));
    auto text = [](double value, bool withSign = false) {
        return wxString::FromUTF8(Numbers::Format(value, 6, withSign));
    };
    WXQZ_TRACE("CavityBeam: [qs: %s%si -> 1/qs: %s%si -> %s]", text(q_s.real()), text(q_s.imag(), true),
        text(inverse.real()), text(inverse.imag(), true), text(radius));
}

CavityOutputCoupler::CavityOutputCoupler(const ElementConstructor& constructor)
    : Element(&constructor)
{
}

CavityOutputCoupler::~CavityOutputCoupler() = default;

bool CavityOutputCoupler::Apply(Beam& beam)
{
    const BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0.0);
    m_captures.clear();
    for (unsigned i : beam.Unblocked())
        if (beam.Get(i).selected)
            m_captures.push_back(beam.Get(i));
    beam.DoneWith(this);
    return true;
}

bool CavityOutputCoupler::ApplyR(Beam& beam)
{
    beam.Plot(this, 0.0);
    beam.DoneWith(this);
    return true;
}

} // namespace ABCD
