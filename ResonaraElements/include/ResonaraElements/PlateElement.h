#pragma once

#include "ResonaraElements/Export.h"
#include "ResonaraModel/ABCDElement.h"

class Material;

namespace ABCD {

// Tilted plane-parallel plates: every sub-beam refracts in at a flat face under the
// angle of incidence "alpha" (degrees), travels the path length "length" (mm) inside
// and refracts back into the index it came from at a flat exit face.

// A plate of the fixed index "index" ("Elem_Plate"). Actions: "Brewster" sets "alpha"
// to the Brewster angle; "CristalLength" asks for the plate's thickness and sets
// "length" to the path inside the tilted plate.
class RESONARAELEMENTS_API PlateElement : public Element {
public:
    explicit PlateElement(const ElementConstructor& constructor);
    ~PlateElement() override;

    bool UpdateParameter() override;
    bool Apply(Beam& beam) override;
    void PerformAction(const std::string& action) override;

private:
    void SetBrewsterAngle();
    void SetCristalLength();

    double m_alpha = 0.0; // radians
    double m_length = 0.0; // metres
    double m_index = 1.0;
};

// A plate of a material of the database ("Elem_MaterialPlate"). Every action asks for a
// wavelength and sets "alpha" to the material's Brewster angle there.
class RESONARAELEMENTS_API MaterialPlateElement : public Element {
public:
    explicit MaterialPlateElement(const ElementConstructor& constructor);
    ~MaterialPlateElement() override;

    bool UpdateParameter() override;
    bool Apply(Beam& beam) override;
    void PerformAction(const std::string& action) override;

private:
    double m_length = 0.0; // metres
    double m_alpha = 0.0; // radians
    const Material* m_material = nullptr; // owned by the material manager
};

} // namespace ABCD
