#pragma once

#include "ResonaraElements/Export.h"

class IABCDFileProvider;

namespace ABCD {
namespace StandardElements {

// Makes the element types of this library known to the element registry, in the order
// of the program's palette. `provider` opens the documents that "File" elements embed;
// without one there is no "File" type. It is not owned and must outlive the registry.
// Types already registered keep their first constructor.
RESONARAELEMENTS_API void registerAllElements(IABCDFileProvider* provider);

} // namespace StandardElements
} // namespace ABCD
