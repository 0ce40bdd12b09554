#include "ResonaraElements/SphericalInterfaceElement.h"

#include "BeamFaces.h"
#include "ElementSupport.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"
#include "utilsQZ/Material.h"

#include <resonara/Numbers.h>
#include <vector>

namespace ABCD {

namespace {

using Numbers::DegreesToRadians;

// A medium of an interface is given, or unset: on the side by which the beam enters an
// enclosed medium the one it is in, which the index stack keeps, and on the side by which
// it leaves it the stacked one. A NaN index counts as given.
bool IsSet(double index)
{
    return index != 0.0;
}

bool IsSet(const Material* material)
{
    return material != nullptr;
}

double IndexOf(double index, const Beam::Params&)
{
    return index;
}

double IndexOf(const Material* material, const Beam::Params& p)
{
    return material->GetIndex(p.GetAngularFrequency());
}

void RefractInto(Beam& beam, double index, double radiusS, double radiusT, double alpha)
{
    const std::vector<unsigned> walked = beam.Unblocked();
    for (std::size_t w = walked.size(); w-- > 0;)
        beam.Refract(walked[w], index, radiusS, radiusT, alpha);
}

void RefractInto(Beam& beam, const Material* material, double radiusS, double radiusT, double alpha)
{
    beam.Refract(material, radiusS, radiusT, alpha, nullptr);
}

// Crosses the surface between the media `first` and `second`, or, `back`, from `second`
// into `first`, meeting it curved the other way. The angle of incidence is the one in the
// first medium, except on the face by which the beam leaves an enclosed medium, whose
// second medium is the stacked one: there it is the angle the beam leaves under, as on the
// face it entered by. False when both media are unset: the surface then does nothing.
template<class Medium>
bool CrossSurface(
    Beam& beam, Medium first, Medium second, double radiusS, double radiusT, double alpha, bool back)
{
    const Medium from = back ? second : first;
    const Medium into = back ? first : second;
    if (IsSet(from))
        beam.SetIndices(from);
    else if (IsSet(into))
        beam.PushIndices();
    else
        return false;

    const double facing = back ? -1.0 : 1.0;
    radiusS *= facing;
    radiusT *= facing;
    if (!IsSet(into)) {
        RefractIntoStackedMedium(beam, alpha, radiusS, radiusT);
    } else if (back == IsSet(second)) {
        // The beam leaves under the given angle into the medium it enters.
        RefractLeavingUnder(
            beam, [&beam, into](unsigned i) { return IndexOf(into, beam.Get(i)); }, alpha, radiusS, radiusT);
    } else {
        RefractInto(beam, into, radiusS, radiusT, alpha);
    }
    return true;
}

} // namespace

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
    return Cross(beam, false);
}

bool SphericalInterfaceElement::ApplyR(Beam& beam)
{
    return Cross(beam, true);
}

bool SphericalInterfaceElement::Cross(Beam& beam, bool back)
{
    BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0.0);
    if (CrossSurface(beam, m_index1, m_index2, m_R_s, m_R_t, m_alpha, back))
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
    return Cross(beam, false);
}

bool SphericalMaterialInterfaceElement::ApplyR(Beam& beam)
{
    return Cross(beam, true);
}

bool SphericalMaterialInterfaceElement::Cross(Beam& beam, bool back)
{
    BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0.0);
    if (CrossSurface(beam, m_material1, m_material2, m_R_s, m_R_t, m_alpha, back))
        beam.DoneWith(this);
    return true;
}

} // namespace ABCD
