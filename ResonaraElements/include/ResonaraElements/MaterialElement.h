#pragma once

#include "ResonaraElements/Export.h"
#include "ResonaraElements/MediumElement.h"

class Material;

namespace ABCD {

// A length of a material of the database ("Elem_Material"): every sub-beam takes the
// material's index at its own wavelength and propagates "length" (mm) in "steps" steps.
// A material the database lacks leaves the indices as they are.
class RESONARAELEMENTS_API MaterialElement : public MediumElement {
public:
    explicit MaterialElement(const ElementConstructor& constructor);
    ~MaterialElement() override;

    // False for fewer than one step, and for more than the evaluators can hold.
    bool UpdateParameter() override;

private:
    void SetIndices(Beam& beam) const override;

    const Material* m_material = nullptr; // owned by the material manager
};

} // namespace ABCD
