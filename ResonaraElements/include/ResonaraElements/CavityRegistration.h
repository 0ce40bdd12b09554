#pragma once

#include "ResonaraElements/Export.h"

class IABCDFileProvider;

namespace ABCD {
namespace StandardElements {

// Registers, in this order, "File" (only with a provider, which must outlive the
// registry), "Cavity", "CavityBeam" and "CavityOutputCoupler": the types that come first
// in the palette after the registry's own. The registration of all element types calls
// it before its other types. A type already registered keeps its first constructor.
RESONARAELEMENTS_API void registerCavityElements(IABCDFileProvider* provider);

} // namespace StandardElements
} // namespace ABCD
