#pragma once

#include "ResonaraElements/Export.h"
#include "ResonaraModel/ABCDElement.h"

class Material;

namespace ABCD {

// A thin lens of a material of the database ("Elem_ThinLens") with the surface radii
// "R1" and "R2" (mm): each sub-beam sees the power (n − 1)·(1/R1 − 1/R2) with n the
// material's index at its wavelength. Without material the lens does nothing at all.
class RESONARAELEMENTS_API ThinLenseElement : public Element {
public:
    explicit ThinLenseElement(const ElementConstructor& constructor);
    ~ThinLenseElement() override;

    bool UpdateParameter() override;
    // False, with the beam untouched and no hook called, when the material is unknown.
    bool Apply(Beam& beam) override;

private:
    double m_R1 = 0.0; // metres
    double m_R2 = 0.0;
    const Material* m_material = nullptr; // owned by the material manager
};

} // namespace ABCD
