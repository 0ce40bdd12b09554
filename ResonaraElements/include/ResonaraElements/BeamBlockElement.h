#pragma once

#include "ResonaraElements/Export.h"
#include "ResonaraModel/ABCDElement.h"

namespace ABCD {

// Stops the sub-beams that its condition selects ("Elem_BeamBlock"), for the rest of
// the beam's way.
class RESONARAELEMENTS_API BeamBlockElement : public Element {
public:
    explicit BeamBlockElement(const ElementConstructor& constructor);
    ~BeamBlockElement() override;

    bool Apply(Beam& beam) override;
};

} // namespace ABCD
