#pragma once

#include "wxQZ/Export.h"

#include <cstddef>
#include <wx/string.h>

namespace wxQZ {

// Hash of a toolkit string for unordered containers: the one-at-a-time hash over the
// text's UTF-16 code units up to the first zero unit, so a name hashes the same on
// every platform. 32 bits.
struct WXQZ_API StringHash {
    std::size_t operator()(const wxString& text) const noexcept;
};

} // namespace wxQZ
