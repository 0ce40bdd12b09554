/*
 * Accepts '_' and '$' as name characters beyond letters and digits.
 */
#include "utilsQZ/Eval/Callback.h"

namespace Eval {

Callback::~Callback() = default;

bool Callback::IsNameChar(char c)
{
    return c == '_' || c == '$';
}

} // namespace Eval
