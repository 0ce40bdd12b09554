#pragma once

#include "ResonaraMath/Export.h"
#include "ResonaraModel/ABCDBeam.h"

#include <vector>

class ABCDFile;

namespace ABCD {

class Element;

// Runs a set-up document once through a geometric tracing beam and lays the set-up out
// in the plane: one polyline of the optical axis per sub-beam, folded by mirrors and
// bent by refraction, and the place and orientation of every element drawn as a
// component. Lengths are metres, angles radians; the first ray starts at the origin
// heading along +x. The components point into the document and are valid while it is
// unchanged.
class RESONARAMATH_API RayTraceEvaluator {
public:
    struct OrientedPoint {
        double x = 0.0;
        double y = 0.0;
        double angle = 0.0; // direction of travel
    };

    struct Ray {
        double wavelength = 0.0; // metres, taken at creation
        // A point whose fields are NaN breaks the line.
        std::vector<OrientedPoint> points;
    };

    struct Component {
        OrientedPoint point;
        Element* element = nullptr; // owned by the document
    };

    class Impl;

    explicit RayTraceEvaluator(ABCDFile& file);
    virtual ~RayTraceEvaluator();
    RayTraceEvaluator(const RayTraceEvaluator&) = delete;
    RayTraceEvaluator& operator=(const RayTraceEvaluator&) = delete;

    // Runs the document; false, with no ray and no component, when the run would go
    // beyond a bound on the work of one run (Beam::Spend), which getBound() names.
    bool evaluate();
    // The bound on the work of a run that the evaluation went beyond; None when it ran
    // whole.
    Beam::Bound getBound() const;
    // In order of announcement.
    std::vector<Component> const& getComponents() const;
    // One per sub-beam ever created, in order of creation.
    std::vector<Ray> const& getRays() const;
    // Hands the rays over without copying them; the evaluator keeps none afterwards.
    std::vector<Ray> takeRays();

private:
    Impl* m_impl;
};

} // namespace ABCD
