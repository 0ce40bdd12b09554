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
    const long steps = ConfigInt("steps", DefaultSteps, true);
    const std::string problem = StepsProblem(steps);
    if (problem.empty()) {
        m_steps = static_cast<int>(steps);
        return true;
    }
    // The count only says how finely the beam is drawn: the medium keeps its length, so
    // that the plot and a cavity's round trip tell the same set-up. Too few steps are
    // drawn in the default count; too many keep the count the element had, so a mistyped
    // count never exhausts the memory.
    if (steps < 1)
        m_steps = DefaultSteps;
    RecordError("steps", problem + "; the beam is drawn in " + std::to_string(m_steps) + " steps");
    return false;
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
