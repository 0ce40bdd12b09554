/*
 * Blocks the sub-beams that the element's condition leaves selected, between the plot and done
 * hooks, which run even when nothing is selected.
 */
#include "ResonaraElements/BeamBlockElement.h"

#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"

namespace ABCD {

BeamBlockElement::BeamBlockElement(const ElementConstructor& constructor)
    : Element(&constructor)
{
}

BeamBlockElement::~BeamBlockElement() = default;

bool BeamBlockElement::Apply(Beam& beam)
{
    BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0.0);
    // Sub-beams blocked earlier are not walked again.
    for (unsigned i : beam.Unblocked())
        if (beam.Get(i).selected)
            beam.Block(i);
    beam.DoneWith(this);
    return true;
}

} // namespace ABCD
