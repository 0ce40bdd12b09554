#include "UI/sweep/LoopFunctions.h"

// Lengths in metres: the factors turn them into the units of the captions (1e3 mm,
// 1e6 µm, 1e-4 W/m² to W/cm²).
const LoopFunction LoopFunctions[LoopFunctionCount] = {
    { "stability: |A+D|/2", "abs(A+D)/2", true, false },
    { "misalignment sensitivity: |1/C| (mm)", "abs(1/C)*1e3", true, false },
    { "divergence (mrad)", "atan(1./sqrt(pi*abs(imag(q))/lambda))*1e3", true, true },
    { "radius of curvature (m)", "1/real(1/q)", true, true },
    { "waist (um)", "sqrt(lambda/pi/abs(imag(1/q)))*1e6", true, true },
    { "intensity (W/cm^2)", "2*power/(lambda/sqrt(abs(imag(1/qs)*imag(1/qt))))*1e-4", false, true },
    { "focused waist (um)", "sqrt(abs(imag(q))*lambda/pi)*1e6", true, true },
    { "focused intensity (W/cm^2)", "2*power/(lambda*sqrt(abs(imag(qs)*imag(qt))))*1e-4", false, true },
    { "focal length: -A/C (mm)", "-A/C*1e3", true, true },
    { "focus position (mm)", "(z-real(q))*1e3", true, true },
    { "focus distance (mm)", "-real(q)*1e3", true, true },
};
