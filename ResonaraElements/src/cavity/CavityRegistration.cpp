/*
 * Adds the resonator element types to the process-wide registry, preceded by the embedded-document
 * type when the caller supplies a provider.
 */
#include "ResonaraElements/CavityRegistration.h"

#include "ResonaraElements/ABCDCavity.h"
#include "ResonaraElements/ABCDCavityBeam.h"
#include "ResonaraElements/FileElement.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDElementManager.h"

#include <memory>

namespace ABCD {
namespace StandardElements {

void registerCavityElements(IABCDFileProvider* provider)
{
    // Registered first, so "File" stands directly before "Cavity" in the registry. The provider is
    // kept by reference: "File" elements still ask it when they read their parameters later.
    if (provider)
        FileElement::RegisterElementConstructor(*provider);
    ElementManager& registry = ElementManager::Get();
    registry.Register(std::make_unique<EzElementConstructor<Cavity>>("Cavity", "Cavity", "", "", ""));
    registry.Register(
        std::make_unique<EzElementConstructor<CavityBeam>>("CavityBeam", "CavityBeam", "Beams", "", ""));
    registry.Register(std::make_unique<EzElementConstructor<CavityOutputCoupler>>(
        "CavityOutputCoupler", "Cavity Output Coupler", "", "", ""));
}

} // namespace StandardElements
} // namespace ABCD
