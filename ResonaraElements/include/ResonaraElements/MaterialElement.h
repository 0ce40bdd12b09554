#pragma once

#include "ResonaraElements/Export.h"

#include "ResonaraModel/ABCDElement.h"

class Material;

namespace ABCD {

// A length of a material of the database ("Elem_Material"): every sub-beam takes the
// material's index at its own wavelength and propagates "length" (mm) in "steps" steps.
// A material the database lacks leaves the indices as they are.
class RESONARAELEMENTS_API MaterialElement : public Element {
public:
    explicit MaterialElement(const ElementConstructor& constructor);
    ~MaterialElement() override;

    // False for fewer than one step, and for more than the evaluators can hold.
    bool UpdateParameter() override;
    bool Apply(Beam& beam) override;

private:
    double m_length = 0.0;              // metres
    const Material* m_material = nullptr; // owned by the material manager
    int m_steps = 100;
};

} // namespace ABCD
