/*
 * A stretch of space with one fixed index: the update hands the length to the base class, whose
 * Apply calls SetIndices before it propagates the beam.
 */
#include "ResonaraElements/SpaceElement.h"

#include "ResonaraModel/ABCDBeam.h"

namespace ABCD {

SpaceElement::SpaceElement(const ElementConstructor& constructor)
    : MediumElement(constructor)
{
}

SpaceElement::~SpaceElement() = default;

bool SpaceElement::UpdateParameter()
{
    if (!Element::UpdateParameter())
        return false;
    const double length = ConfigDouble("L", 1000.0, true) * 0.001;
    m_index = ConfigDouble("index", 1.0, true);
    return UpdateLength(length);
}

void SpaceElement::SetIndices(Beam& beam) const
{
    beam.SetIndices(m_index);
}

} // namespace ABCD
