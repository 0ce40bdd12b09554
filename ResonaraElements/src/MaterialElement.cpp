#include "ResonaraElements/MaterialElement.h"

#include "ElementSupport.h"

#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"

namespace ABCD {

MaterialElement::MaterialElement(const ElementConstructor& constructor) : Element(&constructor) { }

MaterialElement::~MaterialElement() = default;

bool MaterialElement::UpdateParameter()
{
    if (!Element::UpdateParameter())
        return false;
    m_length = ConfigDouble("length", 1.0, true) * 0.001;
    m_material = FindMaterial(ConfigString("material", "Fused Silica", true));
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

bool MaterialElement::Apply(Beam& beam)
{
    BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0.0);
    beam.SetIndices(m_material);
    beam.Propagate(m_length, m_steps);
    beam.DoneWith(this);
    return true;
}

} // namespace ABCD
