#pragma once

#include <vector>

namespace ABCD {

class Beam;

// The exit face of a medium entered through an interface that stacked the indices: each
// unblocked sub-beam refracts back into its stacked index, leaving at `alpha` (the angle
// under which it entered). Its angle of incidence inside is asin(sin(alpha)·n_p/n); a
// sub-beam for which that has no value is blocked, selected or not.
void RefractIntoStackedMedium(Beam& beam, double alpha, double radiusS, double radiusT);

// The flat exit face of a plate: sub-beam i refracts back into indices[i] under the
// angle of incidence angles[i], last sub-beam first.
void RefractOutOfPlate(Beam& beam, const std::vector<double>& indices, const std::vector<double>& angles);

} // namespace ABCD
