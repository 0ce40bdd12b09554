/*
 * Applies a lens without thickness to the unblocked sub-beams one by one, taking its power from
 * the two radii and the index of the glass at the sub-beam's own wavelength, so different
 * wavelengths can focus differently. A selected sub-beam without a usable index is blocked with a
 * warning, and the loop goes on with the next.
 */
#include "ResonaraElements/ThinLenseElement.h"

#include "ElementSupport.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"
#include "utilsQZ/Material.h"
#include "wxQZ/Log/Log.h"

#include <resonara/Numbers.h>
#include <wx/intl.h>

namespace ABCD {

namespace {

// The sub-beam cannot pass a lens whose glass has no index at its wavelength; the
// user learns which sub-beam stopped and why.
void BlockForIndex(Beam& beam, unsigned index, const Material& material, double n)
{
    const double wavelength = beam.Get(index).wavelength;
    beam.Block(index);
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING,
        wxString::Format(
            _("Sub-beam %u (%s nm) blocked: refractive index %s of material \"%s\" is not a positive "
              "finite number"),
            index, wxString::FromUTF8(Numbers::Format(wavelength * 1e9)),
            wxString::FromUTF8(Numbers::Format(n)), wxString::FromUTF8(material.getName())),
        0, wxQZ::Log::STYLE_BY_SEVERITY);
}

} // namespace

ThinLenseElement::ThinLenseElement(const ElementConstructor& constructor)
    : Element(&constructor)
{
}

ThinLenseElement::~ThinLenseElement() = default;

bool ThinLenseElement::UpdateParameter()
{
    if (!Element::UpdateParameter())
        return false;
    m_R1 = ConfigDouble("R1", 1000.0, true) * 0.001;
    m_R2 = ConfigDouble("R2", -1000.0, true) * 0.001;
    m_material = FindMaterial(ConfigString("material", "Fused Silica", true),
        [this](const std::string& why) { RecordError("material", why); });
    return true;
}

bool ThinLenseElement::Apply(Beam& beam)
{
    // Without a glass the method gives up before the beam is plotted or changed.
    if (!m_material)
        return false;
    BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0.0);
    for (unsigned i : beam.Unblocked()) {
        const double n = MaterialIndex(*m_material, beam, i);
        if (!IsUsableIndex(n) && beam.Get(i).selected) {
            BlockForIndex(beam, i, *m_material, n);
            continue;
        }
        // The lensmaker's formula in 1/m: n = 1.5, R1 = 1 m and R2 = -1 m give 0.5 * (1 + 1) = 1,
        // a focal length of 1 m.
        const Matrix lens = Matrix::ThinLens((n - 1.0) * (1.0 / m_R1 - 1.0 / m_R2));
        // Each face has a single radius and the lens no tilt, so both planes get the same matrix.
        beam.Apply(i, lens, lens);
    }
    beam.DoneWith(this);
    return true;
}

} // namespace ABCD
