#include "BeamFaces.h"

#include "ResonaraModel/ABCDBeam.h"

#include <cmath>
#include <limits>

namespace ABCD {

void RefractLeavingUnder(
    Beam& beam, const std::vector<double>& targets, double alpha, double radiusS, double radiusT)
{
    for (unsigned i = beam.GetCount(); i-- > 0;) {
        if (beam.Get(i).blocked || i >= targets.size())
            continue;
        const double x = std::sin(alpha) * targets[i] / beam.GetIndex(i);
        if (std::fabs(x) < 1.0)
            beam.Refract(i, targets[i], radiusS, radiusT, std::asin(x));
        else
            beam.Block(i);
    }
}

void RefractIntoStackedMedium(Beam& beam, double alpha, double radiusS, double radiusT)
{
    std::vector<double> stacked;
    beam.PopIndices(stacked);
    RefractLeavingUnder(beam, stacked, alpha, radiusS, radiusT);
}

void RefractOutOfPlate(Beam& beam, const std::vector<double>& indices, const std::vector<double>& angles)
{
    const double flat = std::numeric_limits<double>::infinity();
    for (unsigned i = beam.GetCount(); i-- > 0;)
        if (i < indices.size() && i < angles.size())
            beam.Refract(i, indices[i], flat, flat, angles[i]);
}

} // namespace ABCD
