/*
 * A medium described by a named material: the update reads a length in millimetres and looks the
 * material up, and the base class's Apply asks SetIndices for the indices just before it
 * propagates the beam.
 */
#include "ResonaraElements/MaterialElement.h"

#include "ElementSupport.h"
#include "ResonaraModel/ABCDBeam.h"

namespace ABCD {

MaterialElement::MaterialElement(const ElementConstructor& constructor)
    : MediumElement(constructor)
{
}

MaterialElement::~MaterialElement() = default;

bool MaterialElement::UpdateParameter()
{
    if (!Element::UpdateParameter())
        return false;
    const double length = ConfigDouble("length", 1.0, true) * 0.001;
    m_material = FindMaterial(ConfigString("material", "Fused Silica", true),
        [this](const std::string& why) { RecordError("material", why); });
    return UpdateLength(length);
}

void MaterialElement::SetIndices(Beam& beam) const
{
    beam.SetIndices(m_material);
}

} // namespace ABCD
