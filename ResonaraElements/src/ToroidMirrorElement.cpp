#include "ResonaraElements/ToroidMirrorElement.h"

#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"

#include <resonara/Numbers.h>

namespace ABCD {

namespace {
using Numbers::DegreesToRadians;
}

ToroidMirrorElement::ToroidMirrorElement(const ElementConstructor& constructor)
    : Element(&constructor)
{
}

ToroidMirrorElement::~ToroidMirrorElement() = default;

bool ToroidMirrorElement::UpdateParameter()
{
    if (!Element::UpdateParameter())
        return false;
    m_R_s = ConfigDouble("R_s", 1000.0, true) * 0.001;
    m_R_t = ConfigDouble("R_t", 1000.0, true) * 0.001;
    m_alpha = ConfigDouble("alpha", 0.0, true) * DegreesToRadians;
    m_transmit = ConfigBool("transmit", false, false);
    return true;
}

bool ToroidMirrorElement::Apply(Beam& beam)
{
    return Reflect(beam, m_alpha);
}

bool ToroidMirrorElement::ApplyR(Beam& beam)
{
    // The way back comes in along the way forth went out: the mirror reflected that off on
    // the other side of its normal, and let it through on the same side.
    return Reflect(beam, m_transmit ? m_alpha : -m_alpha);
}

bool ToroidMirrorElement::Reflect(Beam& beam, double angle)
{
    BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0.0);
    beam.Reflect(angle, m_R_s, m_R_t, m_transmit);
    beam.DoneWith(this);
    return true;
}

} // namespace ABCD
