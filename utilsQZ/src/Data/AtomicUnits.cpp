/*
 * Fixes the speed of light and the vacuum permittivity, 1/(4*pi), in atomic units.
 */
#include "utilsQZ/Data/AtomicUnits.h"

const double AtomicUnits::c = 137.035999084;
const double AtomicUnits::epsilon0 = 0.07957747154594767;
