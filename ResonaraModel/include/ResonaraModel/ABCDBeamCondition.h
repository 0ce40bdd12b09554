#pragma once

#include "ResonaraModel/Export.h"

#include <string>

namespace ABCD {

class Beam;
class Element;

// Narrows a beam to the sub-beams that meet an element's condition while the element
// applies itself: a local object at the start of Apply. The condition is a formula of
// the element's scope and of "wavelength" (the sub-beam's wavelength in nm); sub-beams
// for which it is 0 are unselected until the guard ends, which restores the selection.
// An empty condition changes nothing; one that does not compile is reported and the
// element acts on every selected sub-beam. Each guard counts one element acting on the
// beam (Beam::Spend).
class RESONARAMODEL_API BeamCondition {
public:
    BeamCondition(Beam& beam, Element* element, const std::string& condition);
    ~BeamCondition();
    BeamCondition(const BeamCondition&) = delete;
    BeamCondition& operator=(const BeamCondition&) = delete;

private:
    Beam* m_beam = nullptr;
};

} // namespace ABCD
