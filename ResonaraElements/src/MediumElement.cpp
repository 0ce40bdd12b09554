#include "ResonaraElements/MediumElement.h"

#include "ElementSupport.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"

namespace ABCD {

MediumElement::MediumElement(const ElementConstructor& constructor)
    : Element(&constructor)
{
}

MediumElement::~MediumElement() = default;

bool MediumElement::UpdateLength(double length)
{
    m_length = length;
    const long steps = ConfigInt("steps", 100L, true);
    const std::string problem = StepsProblem(steps);
    if (!problem.empty()) {
        RecordError("steps", problem);
        // Too few steps leave the beam where it is: no step is taken. Too many keep
        // the count the element had, so a mistyped count never exhausts the memory.
        if (steps < 1)
            m_steps = 0;
        return false;
    }
    m_steps = static_cast<int>(steps);
    return true;
}

bool MediumElement::Apply(Beam& beam)
{
    BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0.0);
    SetIndices(beam);
    beam.Propagate(m_length, m_steps);
    beam.DoneWith(this);
    return true;
}

} // namespace ABCD
