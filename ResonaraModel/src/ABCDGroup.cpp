#include "ResonaraModel/ABCDGroup.h"

#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"

#include <tinyxml.h>

namespace ABCD {

struct Group::Impl {
    // Owned, in application order.
    ElementList m_elems;
    bool m_hidden = false;
};

Group::Group() : Element(nullptr), m_impl(new Impl) { }

Group::Group(const ElementConstructor& constructor) : Element(&constructor), m_impl(new Impl) { }

Group::~Group()
{
    for (Element* child : m_impl->m_elems)
        delete child;
    delete m_impl;
}

const Group::ElementList& Group::elements() const { return m_impl->m_elems; }

const TiXmlElement* Group::GetLayout() const
{
    const TiXmlElement* node = GetParameter();
    return node ? node->FirstChildElement(LAYOUT_VARS) : nullptr;
}

template <class Run>
bool Group::ApplyChildren(Beam& beam, Run run)
{
    const BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0);
    const int previous = m_impl->m_hidden ? beam.SetHidden(Beam::Hidden | Beam::Merged) : 0;
    const bool result = run();
    if (m_impl->m_hidden)
        beam.SetHidden(previous);
    beam.DoneWith(this);
    return result;
}

bool Group::Apply(Beam& beam)
{
    return ApplyChildren(beam, [&] {
        bool result = true;
        for (Element* child : m_impl->m_elems)
            result = child->Apply(beam) && result;
        return result;
    });
}

bool Group::ApplyR(Beam& beam)
{
    return ApplyChildren(beam, [&] {
        bool result = true;
        for (auto it = m_impl->m_elems.rbegin(); it != m_impl->m_elems.rend(); ++it)
            result = (*it)->ApplyR(beam) && result;
        return result;
    });
}

void Group::SetOwner(ABCDFile* owner)
{
    Element::SetOwner(owner);
    for (Element* child : m_impl->m_elems)
        child->SetOwner(owner);
}

bool Group::IsHidden() const { return m_impl->m_hidden; }

void Group::SetHidden(bool hidden)
{
    m_impl->m_hidden = hidden;
    Modify(2);
}

} // namespace ABCD
