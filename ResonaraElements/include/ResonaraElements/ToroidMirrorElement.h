#pragma once

#include "ResonaraElements/Export.h"
#include "ResonaraModel/ABCDElement.h"

namespace ABCD {

// A mirror with the sagittal and tangential radii "R_s" and "R_t" (mm) under the angle
// of incidence "alpha" (degrees) ("Elem_Toroid"); "transmit" only tells the ray trace
// not to turn the drawn ray. The sign of the angle it hands the beam tells on which side
// of the mirror's normal the beam comes in: the side of "alpha" on the way forth.
class RESONARAELEMENTS_API ToroidMirrorElement : public Element {
public:
    explicit ToroidMirrorElement(const ElementConstructor& constructor);
    ~ToroidMirrorElement() override;

    bool UpdateParameter() override;
    bool Apply(Beam& beam) override;
    bool ApplyR(Beam& beam) override;

private:
    bool Reflect(Beam& beam, double angle);

    double m_R_s = 0.0; // metres
    double m_R_t = 0.0;
    double m_alpha = 0.0; // radians
    bool m_transmit = false;
};

} // namespace ABCD
