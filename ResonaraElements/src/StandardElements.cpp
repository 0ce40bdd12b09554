/*
 * Makes the standard element types known to the element manager. The cavity elements are
 * registered by a call of their own, which receives the file provider; the other types go through
 * one template that ties an id, a caption and a category to a class.
 */
#include "ResonaraElements/StandardElements.h"

#include "ResonaraElements/BeamBlockElement.h"
#include "ResonaraElements/CavityRegistration.h"
#include "ResonaraElements/MaterialElement.h"
#include "ResonaraElements/PlateElement.h"
#include "ResonaraElements/SpaceElement.h"
#include "ResonaraElements/SphericalInterfaceElement.h"
#include "ResonaraElements/ThinLenseElement.h"
#include "ResonaraElements/ToroidMirrorElement.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDElementManager.h"

#include <memory>

namespace ABCD {
namespace StandardElements {

namespace {

// A type whose layout is found under its own id; a refused id keeps its first type.
template<class T>
void Register(const char* id, const char* caption, const char* category)
{
    // Each type gets one constructor object, and its ownership moves to the manager here.
    ElementManager::Get().Register(std::make_unique<EzElementConstructor<T>>(id, caption, category, "", ""));
}

} // namespace

void registerAllElements(IABCDFileProvider* provider)
{
    // These go first, so an id they claim stays theirs should a line below repeat it. The provider
    // is only passed on, without a check for null.
    registerCavityElements(provider);
    Register<SpaceElement>("Elem_Space", "Space", "Space");
    Register<MaterialElement>("Elem_Material", "Material", "Space");
    Register<ThinLenseElement>("Elem_ThinLens", "Thin Lens", "Basic");
    Register<ToroidMirrorElement>("Elem_Toroid", "Toroidal Mirror", "Basic");
    Register<SphericalInterfaceElement>("Elem_SphericalInterface", "Spherical Interface", "Special");
    Register<SphericalMaterialInterfaceElement>(
        "Elem_SphericalMaterialInterface", "Spherical Material Interface", "Special");
    Register<PlateElement>("Elem_Plate", "Plate", "Plates");
    Register<MaterialPlateElement>("Elem_MaterialPlate", "Material Plate", "Plates");
    Register<BeamBlockElement>("Elem_BeamBlock", "Beam Block", "Misc");
}

} // namespace StandardElements
} // namespace ABCD
