#include "UI/sweep/LoopFunctions.h"

#include "ResonaraMath/BeamInfo.h"

namespace {

double Divergence(const ABCD::BeamInfo& record)
{
    return record.divergence;
}

double Curvature(const ABCD::BeamInfo& record)
{
    return record.curvature;
}

double FocusPosition(const ABCD::BeamInfo& record)
{
    return record.z + record.focusDistance;
}

double FocusDistance(const ABCD::BeamInfo& record)
{
    return record.focusDistance;
}

} // namespace

// Lengths in metres: the factors turn them into the units of the captions (1e3 mm,
// 1e6 µm, 1e-4 W/m² to W/cm²). The records are in these units already.
const LoopFunction LoopFunctions[LoopFunctionCount] = {
    { "stability: |A+D|/2", "abs(A+D)/2", true, false },
    { "misalignment sensitivity: |1/C| (mm)", "abs(1/C)*1e3", true, false },
    { "divergence (mrad)", Divergence },
    { "radius of curvature (m)", Curvature },
    { "waist (um)", "sqrt(lambda/pi/abs(imag(1/q)))*1e6", true, true },
    { "intensity (W/cm^2)", "2*power/(lambda/sqrt(abs(imag(1/qs)*imag(1/qt))))*1e-4", false, true },
    { "focused waist (um)", "sqrt(abs(imag(q))*lambda/pi)*1e6", true, true },
    { "focused intensity (W/cm^2)", "2*power/(lambda*sqrt(abs(imag(qs)*imag(qt))))*1e-4", false, true },
    { "focal length: -A/C (mm)", "-A/C*1e3", true, true },
    { "focus position (mm)", FocusPosition },
    { "focus distance (mm)", FocusDistance },
};
