/*
 * Defines the destructors of Function, Function0 and Function0_ref out of line.
 */
#include "utilsQZ/Eval/Function.h"

namespace Eval {

Function::~Function() = default;
Function0::~Function0() = default;
Function0_ref::~Function0_ref() = default;

} // namespace Eval
