#pragma once

#include "ResonaraElements/Export.h"
#include "ResonaraModel/ABCDElement.h"

class Material;

namespace ABCD {

// A curved interface between two media under the angle of incidence "alpha" (degrees),
// with the radii "R_s" and "R_t" (mm). A pair of interfaces encloses a medium: left
// unset on the entry side, the first medium is the one the beam is in, which is kept on
// each sub-beam's index stack; left unset on the exit side, the second medium is the
// stacked one, so the exit face returns the beam to where it came from. On the way back of
// a standing wave the beam crosses from the second medium into the first.

// Media given by index ("Elem_SphericalInterface"): "index1" before, "index2" after;
// 0 means unset.
class RESONARAELEMENTS_API SphericalInterfaceElement : public Element {
public:
    explicit SphericalInterfaceElement(const ElementConstructor& constructor);
    ~SphericalInterfaceElement() override;

    bool UpdateParameter() override;
    // With both indices unset nothing happens, and DoneWith is not called.
    bool Apply(Beam& beam) override;
    bool ApplyR(Beam& beam) override;

private:
    bool Cross(Beam& beam, bool back);

    double m_R_s = 0.0; // metres
    double m_R_t = 0.0;
    double m_alpha = 0.0; // radians
    double m_index1 = 1.0;
    double m_index2 = 1.0;
};

// Media given by materials of the database ("Elem_SphericalMaterialInterface"):
// "material1" before, "material2" after; an empty or unknown name means unset.
class RESONARAELEMENTS_API SphericalMaterialInterfaceElement : public Element {
public:
    explicit SphericalMaterialInterfaceElement(const ElementConstructor& constructor);
    ~SphericalMaterialInterfaceElement() override;

    bool UpdateParameter() override;
    // With both materials unset nothing happens, and DoneWith is not called.
    bool Apply(Beam& beam) override;
    bool ApplyR(Beam& beam) override;

private:
    bool Cross(Beam& beam, bool back);

    double m_R_s = 0.0; // metres
    double m_R_t = 0.0;
    double m_alpha = 0.0; // radians
    const Material* m_material1 = nullptr; // owned by the material manager
    const Material* m_material2 = nullptr;
};

} // namespace ABCD
