#include "RayTraceEvaluatorImpl.h"
#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDFile.h"

#include <cmath>
#include <limits>
#include <resonara/Numbers.h>
#include <set>
#include <string>
#include <utility>

namespace ABCD {

namespace {

using Numbers::Pi;

// Types that only move the beam along its path, or only hold other elements: the layout
// draws no symbol for them.
const std::set<std::string> SkippedTypes = { "Elem_Space", "Elem_Material", "Cavity", "Group" };

} // namespace

RayTraceEvaluator::Impl::Impl(ABCDFile& file)
    : m_file(file)
{
}

RayTraceEvaluator::Impl::~Impl() = default;

RayTraceEvaluator::OrientedPoint& RayTraceEvaluator::Impl::LastPoint(ActiveRay const& active)
{
    return m_rays[active.rayIndex].points.back();
}

void RayTraceEvaluator::Impl::Create(Params const& params)
{
    Beam::Create(params);
    ActiveRay active;
    active.rayIndex = static_cast<unsigned>(m_rays.size());
    m_active.push_back(active);
    Ray ray;
    ray.wavelength = params.wavelength;
    ray.points.push_back(m_current);
    m_rays.push_back(ray);
}

void RayTraceEvaluator::Impl::Clear()
{
    Beam::Clear();
    m_active.clear();
}

void RayTraceEvaluator::Impl::Remove(unsigned index)
{
    Beam::Remove(index);
    if (index < m_active.size())
        m_active.erase(m_active.begin() + index);
}

void RayTraceEvaluator::Impl::Propagate(double length, int steps)
{
    Beam::Propagate(length, steps);
    if (GetHidden() & Merged)
        return;
    bool first = true;
    for (unsigned i : Unblocked()) {
        if (i >= m_active.size() || !Get(i).selected)
            continue;
        const OrientedPoint p = LastPoint(m_active[i]);
        const OrientedPoint next { p.x + length * std::cos(p.angle), p.y + length * std::sin(p.angle),
            p.angle };
        m_rays[m_active[i].rayIndex].points.push_back(next);
        if (first)
            m_current = next;
        first = false;
    }
}

void RayTraceEvaluator::Impl::Reflect(double angle, double radiusS, double radiusT, bool transmit)
{
    // The mirror turns the rays of the sub-beams it reflects: not those its condition
    // leaves out, which pass it, nor those whose standing-wave pass starts on it, which it
    // has turned already.
    std::vector<unsigned> turned;
    if (!transmit && !IsStopped())
        for (unsigned i : Unblocked())
            if (Get(i).selected && !Get(i).held)
                turned.push_back(i);
    Beam::Reflect(angle, radiusS, radiusT, transmit);
    // The sign of the angle tells the side of the normal the ray comes in on, the way it
    // turns; the way the beam runs along z, back over a folded resonator's path or on
    // behind an unfolded one's, has no say in that.
    for (unsigned i : turned)
        if (!Get(i).blocked)
            rotateRayBy(i, Pi - 2.0 * angle);
    rotateLastComponentBy(angle);
}

double RayTraceEvaluator::Impl::Refract(
    unsigned index, double n, double radiusS, double radiusT, double angle)
{
    const double r = Beam::Refract(index, n, radiusS, radiusT, angle);
    // A total internal reflection leaves a NaN direction: the blocked ray ends there.
    if (!(r == angle))
        rotateRayBy(index, r - angle);
    return r;
}

void RayTraceEvaluator::Impl::StorePosition()
{
    Beam::StorePosition();
    for (unsigned i : Unblocked())
        if (i < m_active.size())
            m_active[i].stack.push_back(LastPoint(m_active[i]));
    m_positions.push_back(m_current);
}

void RayTraceEvaluator::Impl::RestorePosition()
{
    Beam::RestorePosition();
    // Without a stored position the current point stays where it is.
    if (!m_positions.empty()) {
        m_current = m_positions.back();
        m_positions.pop_back();
    }
    // A blocked ray ends where it was blocked: it takes no break and no point it would
    // never go on from.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (unsigned i : Unblocked()) {
        if (i >= m_active.size())
            continue;
        ActiveRay& active = m_active[i];
        std::vector<OrientedPoint>& points = m_rays[active.rayIndex].points;
        points.push_back(OrientedPoint { nan, nan, nan });
        if (active.stack.empty()) {
            points.push_back(m_current);
        } else {
            points.push_back(active.stack.back());
            active.stack.pop_back();
        }
    }
}

void RayTraceEvaluator::Impl::Plot(Element* element, double angle)
{
    if (GetHidden() & Hidden)
        return;
    const ElementConstructor* constructor = element->GetConstructor();
    if (constructor && SkippedTypes.count(constructor->GetId()))
        return;
    Component component;
    component.point = m_current;
    component.point.angle -= angle;
    component.element = element;
    m_components.push_back(component);
}

void RayTraceEvaluator::Impl::rotateRayBy(unsigned index, double angle)
{
    if (index < m_active.size())
        LastPoint(m_active[index]).angle += angle;
}

void RayTraceEvaluator::Impl::rotateLastComponentBy(double angle)
{
    if (!m_components.empty())
        m_components.back().point.angle -= angle;
}

RayTraceEvaluator::RayTraceEvaluator(ABCDFile& file)
    : m_impl(new Impl(file))
{
}

RayTraceEvaluator::~RayTraceEvaluator()
{
    delete m_impl;
}

bool RayTraceEvaluator::evaluate()
{
    m_impl->m_file.Apply(*m_impl);
    // A run beyond a bound on its work has left the rest of the set-up out: a drawing of
    // what came before would show a set-up that is not the user's.
    if (m_impl->IsStopped()) {
        m_impl->m_components.clear();
        m_impl->m_rays.clear();
    }
    return !m_impl->IsStopped();
}

Beam::Bound RayTraceEvaluator::getBound() const
{
    return m_impl->GetBound();
}

std::vector<RayTraceEvaluator::Component> const& RayTraceEvaluator::getComponents() const
{
    return m_impl->m_components;
}

std::vector<RayTraceEvaluator::Ray> const& RayTraceEvaluator::getRays() const
{
    return m_impl->m_rays;
}

std::vector<RayTraceEvaluator::Ray> RayTraceEvaluator::takeRays()
{
    return std::exchange(m_impl->m_rays, {});
}

} // namespace ABCD
