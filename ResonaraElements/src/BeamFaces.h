#pragma once

#include <functional>

namespace ABCD {

class Beam;

// A face given by the angle under which the beam leaves it: each unblocked sub-beam i
// refracts into the index target(i) under the angle of incidence asin(sin(alpha)·
// target(i)/n), n its index now; a sub-beam for which that has no value is blocked,
// selected or not. Last sub-beam first.
void RefractLeavingUnder(
    Beam& beam, const std::function<double(unsigned)>& target, double alpha, double radiusS, double radiusT);

// The exit face of a medium entered through an interface that stacked the indices: each
// unblocked sub-beam refracts back into its stacked index, leaving at `alpha` (the angle
// under which it entered).
void RefractIntoStackedMedium(Beam& beam, double alpha, double radiusS, double radiusT);

// A plate of flat parallel faces: each unblocked sub-beam i, last first, refracts in
// through the first face, refractIn(i) giving the angle of refraction; the beam crosses
// `length` in 100 steps; and each refracts back out, last first, into the index it had
// before, under that angle.
void CrossPlate(Beam& beam, double length, const std::function<double(unsigned)>& refractIn);

} // namespace ABCD
