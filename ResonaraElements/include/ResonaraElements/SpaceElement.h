#pragma once

#include "ResonaraElements/Export.h"
#include "ResonaraElements/MediumElement.h"

namespace ABCD {

// Free space of one refractive index ("Elem_Space"): propagates the selected sub-beams
// over "L" (mm) in "index" (0 keeps the index the beam has), in "steps" steps.
class RESONARAELEMENTS_API SpaceElement : public MediumElement {
public:
    explicit SpaceElement(const ElementConstructor& constructor);
    ~SpaceElement() override;

    // False for fewer than one step, and for more than the evaluators can hold (recorded
    // as an error of "steps"; the space is then drawn in the default count or in its
    // previous count, and still propagates its length).
    bool UpdateParameter() override;

private:
    void SetIndices(Beam& beam) const override;

    double m_index = 1.0;
};

} // namespace ABCD
