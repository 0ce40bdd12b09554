#include "ResonaraElements/SpaceElement.h"

#include "ElementSupport.h"

#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"

namespace ABCD {

SpaceElement::SpaceElement(const ElementConstructor& constructor) : Element(&constructor) { }

SpaceElement::~SpaceElement() = default;

bool SpaceElement::UpdateParameter()
{
    if (!Element::UpdateParameter())
        return false;
    m_length = ConfigDouble("L", 1000.0, true) * 0.001;
    m_index = ConfigDouble("index", 1.0, true);
    const long steps = ConfigInt("steps", 100L, true);
    const std::string problem = StepsProblem(steps);
    if (!problem.empty()) {
        RecordError("steps", problem);
        return false;
    }
    // Counts below one are kept as no step at all.
    m_steps = steps < 1 ? 0 : static_cast<int>(steps);
    return m_steps > 0;
}

bool SpaceElement::Apply(Beam& beam)
{
    BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0.0);
    beam.SetIndices(m_index);
    beam.Propagate(m_length, m_steps);
    beam.DoneWith(this);
    return true;
}

} // namespace ABCD
