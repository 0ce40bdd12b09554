#pragma once

#include "ResonaraModel/ABCDBeam.h"

// The beam of one sweep step. With an element to stop behind, every sub-beam keeps the
// values it had just behind that element: once the element is done with the beam, the
// sub-beams are blocked, and so is every sub-beam created later. The position there is
// kept too, so a quantity that reads "z" gets the place it is taken at.
class LoopBeam : public ABCD::Beam {
public:
    explicit LoopBeam(ABCD::Element* behind);

    void DoneWith(ABCD::Element* element) override;

    // The position just behind the element, or the final one when there is no such
    // element or the beam never passed it.
    double GetQuantityZ() const { return m_passed ? m_zBehind : GetZ(); }

private:
    ABCD::Element* m_behind;
    bool m_passed = false;
    double m_zBehind = 0;
};
