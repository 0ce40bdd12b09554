/*
 * Records z and direction once the beam is done with the element `m_behind`, and from then on
 * blocks whatever Unblocked() still lists.
 */
#include "UI/sweep/LoopBeam.h"

LoopBeam::LoopBeam(ABCD::Element* behind)
    : m_behind(behind)
{
}

void LoopBeam::DoneWith(ABCD::Element* element)
{
    ABCD::Beam::DoneWith(element);
    if (!m_passed) {
        m_passed = m_behind && element == m_behind;
        if (!m_passed)
            return;
        m_zBehind = GetZ();
        m_directionBehind = m_direction;
    }
    for (unsigned i : Unblocked())
        Block(i);
}

void LoopBeam::Mirror()
{
    ABCD::Beam::Mirror();
    m_direction = -m_direction;
}
