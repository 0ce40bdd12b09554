/*
 * Refracts sub-beams through faces whose exit angle or plate geometry is known, working on a list
 * of unblocked sub-beams copied before any of them changes.
 */
#include "BeamFaces.h"

#include "ResonaraModel/ABCDBeam.h"

#include <cmath>
#include <limits>
#include <vector>

namespace ABCD {

void RefractLeavingUnder(
    Beam& beam, const std::function<double(unsigned)>& target, double alpha, double radiusS, double radiusT)
{
    const std::vector<unsigned> walked = beam.Unblocked();
    for (std::size_t w = walked.size(); w-- > 0;) {
        const unsigned i = walked[w];
        // Called once per sub-beam and kept, because the target may pop the index stack.
        const double n = target(i);
        // Snell's law backwards: leaving at 30° from index 1.5 into 1 gives x = 0.5 · 1 / 1.5 =
        // 0.333, so the beam meets the face at about 19.5°.
        const double x = std::sin(alpha) * n / beam.GetIndex(i);
        if (std::fabs(x) < 1.0)
            beam.Refract(i, n, radiusS, radiusT, std::asin(x));
        else
            beam.Block(i);
    }
}

void RefractIntoStackedMedium(Beam& beam, double alpha, double radiusS, double radiusT)
{
    RefractLeavingUnder(
        beam, [&beam](unsigned i) { return beam.PopIndex(i); }, alpha, radiusS, radiusT);
}

void CrossPlate(Beam& beam, double length, const std::function<double(unsigned)>& refractIn)
{
    const std::vector<unsigned> walked = beam.Unblocked();
    // Read before refracting in, which replaces them; indices and angles share positions with the
    // walked list.
    std::vector<double> indices;
    indices.reserve(walked.size());
    for (unsigned i : walked)
        indices.push_back(beam.GetIndex(i));
    std::vector<double> angles(walked.size());
    for (std::size_t w = walked.size(); w-- > 0;)
        angles[w] = refractIn(walked[w]);
    beam.Propagate(length, 100);
    const double flat = std::numeric_limits<double>::infinity();
    for (std::size_t w = walked.size(); w-- > 0;)
        beam.Refract(walked[w], indices[w], flat, flat, angles[w]);
}

} // namespace ABCD
