#include "ResonaraElements/SphericalInterfaceElement.h"

#include "BeamFaces.h"
#include "ElementSupport.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"

#include <resonara/Numbers.h>

namespace ABCD {

namespace {
using Numbers::DegreesToRadians;
}

SphericalInterfaceElement::SphericalInterfaceElement(const ElementConstructor& constructor)
    : Element(&constructor)
{
}

SphericalInterfaceElement::~SphericalInterfaceElement() = default;

bool SphericalInterfaceElement::UpdateParameter()
{
    if (!Element::UpdateParameter())
        return false;
    m_R_s = ConfigDouble("R_s", 1000.0, true) * 0.001;
    m_R_t = ConfigDouble("R_t", 1000.0, true) * 0.001;
    m_alpha = ConfigDouble("alpha", 0.0, true) * DegreesToRadians;
    m_index1 = ConfigDouble("index1", 1.0, true);
    m_index2 = ConfigDouble("index2", 1.0, true);
    return true;
}

bool SphericalInterfaceElement::Apply(Beam& beam)
{
    BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0.0);
    if (m_index1 != 0.0)
        beam.SetIndices(m_index1);
    else if (m_index2 != 0.0)
        beam.PushIndices();
    else
        return true;

    if (m_index2 != 0.0) {
        for (unsigned i = beam.GetCount(); i-- > 0;)
            beam.Refract(i, m_index2, m_R_s, m_R_t, m_alpha);
    } else {
        RefractIntoStackedMedium(beam, m_alpha, m_R_s, m_R_t);
    }
    beam.DoneWith(this);
    return true;
}

SphericalMaterialInterfaceElement::SphericalMaterialInterfaceElement(const ElementConstructor& constructor)
    : Element(&constructor)
{
}

SphericalMaterialInterfaceElement::~SphericalMaterialInterfaceElement() = default;

bool SphericalMaterialInterfaceElement::UpdateParameter()
{
    if (!Element::UpdateParameter())
        return false;
    m_R_s = ConfigDouble("R_s", 1000.0, true) * 0.001;
    m_R_t = ConfigDouble("R_t", 1000.0, true) * 0.001;
    m_material1 = FindMaterial(ConfigString("material1", "", true),
        [this](const std::string& why) { RecordError("material1", why); });
    m_material2 = FindMaterial(ConfigString("material2", "Fused Silica", true),
        [this](const std::string& why) { RecordError("material2", why); });
    m_alpha = ConfigDouble("alpha", 0.0, true) * DegreesToRadians;
    return true;
}

bool SphericalMaterialInterfaceElement::Apply(Beam& beam)
{
    BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0.0);
    if (m_material1)
        beam.SetIndices(m_material1);
    else if (m_material2)
        beam.PushIndices();
    else
        return true;

    if (m_material2)
        beam.Refract(m_material2, m_R_s, m_R_t, m_alpha, nullptr);
    else
        RefractIntoStackedMedium(beam, m_alpha, m_R_s, m_R_t);
    beam.DoneWith(this);
    return true;
}

} // namespace ABCD
