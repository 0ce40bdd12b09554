#pragma once

#include "utilsQZ/Export.h"

// Constants in atomic units (Hartree): charge, mass, action and 4 pi epsilon0 are 1.
class UTILSQZ_API AtomicUnits {
public:
    // The speed of light, 1/alpha with the fine-structure constant of CODATA 2018.
    static const double c;
    // The vacuum permittivity, 1/(4 pi).
    static const double epsilon0;
};
