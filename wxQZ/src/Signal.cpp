/*
 * Defines the destructor of ITrackableObject out of line, as a defaulted one.
 */
#include "wxQZ/Signal.h"

namespace wxQZ {

ITrackableObject::~ITrackableObject() = default;

} // namespace wxQZ
