#pragma once

#include <vector>

namespace ABCD {

class Beam;

// A face given by the angle under which the beam leaves it: each unblocked sub-beam i
// refracts into the index targets[i] under the angle of incidence asin(sin(alpha)·
// targets[i]/n), n its index now; a sub-beam for which that has no value is blocked,
// selected or not.
void RefractLeavingUnder(
    Beam& beam, const std::vector<double>& targets, double alpha, double radiusS, double radiusT);

// The exit face of a medium entered through an interface that stacked the indices: each
// unblocked sub-beam refracts back into its stacked index, leaving at `alpha` (the angle
// under which it entered).
void RefractIntoStackedMedium(Beam& beam, double alpha, double radiusS, double radiusT);

// The flat exit face of a plate: sub-beam i refracts back into indices[i] under the
// angle of incidence angles[i], last sub-beam first.
void RefractOutOfPlate(Beam& beam, const std::vector<double>& indices, const std::vector<double>& angles);

} // namespace ABCD
