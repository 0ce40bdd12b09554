#pragma once

#include "ResonaraElements/Export.h"
#include "ResonaraModel/ABCDElement.h"

namespace ABCD {

// A length of one medium that the selected sub-beams propagate through in "steps" steps.
// Element types of this kind say only how long the medium is and which indices it gives
// the sub-beams.
class RESONARAELEMENTS_API MediumElement : public Element {
public:
    ~MediumElement() override;

    // Plots, gives the sub-beams the medium's indices and propagates them over the length.
    bool Apply(Beam& beam) override;

protected:
    explicit MediumElement(const ElementConstructor& constructor);

    // Takes the length (metres) and reads "steps": false, with an error of "steps", for
    // fewer than one step (the beam is then drawn in the default count) and for more than
    // the evaluators can hold (the element then keeps its previous count). Either way the
    // medium propagates its whole length.
    bool UpdateLength(double length);

private:
    static constexpr long DefaultSteps = 100;

    virtual void SetIndices(Beam& beam) const = 0;

    double m_length = 0.0; // metres
    int m_steps = DefaultSteps;
};

} // namespace ABCD
