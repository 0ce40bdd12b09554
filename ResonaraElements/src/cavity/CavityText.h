#pragma once

#include <wx/string.h>

namespace ABCD {

// A number as printf's "%g" writes it in the C locale, whatever the process locale is;
// with `withSign` a non-negative number gets a "+" as with "%+g".
wxString CavityNumber(double value, bool withSign = false);

} // namespace ABCD
