#pragma once

#include "ResonaraMath/RayTraceEvaluator.h"
#include "ResonaraModel/ABCDBeam.h"

namespace ABCD {

// The tracing beam: the base operations change the optical state, the overrides add the
// geometry. The current point follows the first selected sub-beam.
class RESONARAMATH_API RayTraceEvaluator::Impl : public Beam {
public:
    // One per sub-beam, in sub-beam order: where its polyline is and the end points
    // stored for it.
    struct ActiveRay {
        unsigned rayIndex = 0;
        std::vector<OrientedPoint> stack;
    };

    explicit Impl(ABCDFile& file);
    ~Impl() override;

    void Create(Params const& params) override;
    void Clear() override;
    void Remove(unsigned index) override;
    void Propagate(double length, int steps) override;
    void Reflect(double angle, double radiusS, double radiusT, bool transmit) override;
    using Beam::Refract;
    double Refract(unsigned index, double n, double radiusS, double radiusT, double angle) override;
    void StorePosition() override;
    void RestorePosition() override;
    void Plot(Element* element, double angle) override;

    // Adds `angle` to the direction of the last point of sub-beam `index`'s ray.
    void rotateRayBy(unsigned index, double angle);
    // Subtracts `angle` from the direction of the last component, when there is one.
    void rotateLastComponentBy(double angle);

    ABCDFile& m_file;
    OrientedPoint m_current;
    std::vector<OrientedPoint> m_positions;
    std::vector<ActiveRay> m_active;
    std::vector<Component> m_components;
    std::vector<Ray> m_rays;

private:
    OrientedPoint& LastPoint(ActiveRay const& active);
};

} // namespace ABCD
