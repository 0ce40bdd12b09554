#pragma once

#include "ResonaraModel/ABCDBeam.h"

// The beam of one sweep step. With an element to stop behind, every sub-beam keeps the
// values it had just behind that element: once the element is done with the beam, the
// sub-beams are blocked, and so is every sub-beam created later. The position there is
// kept too, so a quantity that reads "z" gets the place it is taken at, and so is the way
// the beam runs there.
class LoopBeam : public ABCD::Beam {
public:
    explicit LoopBeam(ABCD::Element* behind);

    void DoneWith(ABCD::Element* element) override;
    void Mirror() override;

    // The position just behind the element, or the final one when there is no such
    // element or the beam never passed it.
    double GetQuantityZ() const { return m_passed ? m_zBehind : GetZ(); }
    // 1 where the beam runs along z at that position, −1 where a mirror (a folded cavity's
    // end) has turned it to run against z.
    double GetQuantityDirection() const { return m_passed ? m_directionBehind : m_direction; }

private:
    ABCD::Element* m_behind;
    bool m_passed = false;
    double m_zBehind = 0;
    double m_direction = 1;
    double m_directionBehind = 1;
};
