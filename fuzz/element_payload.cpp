// Element payloads come from the clipboard and from drags, where any program may have
// put bytes under the element format. Whatever the bytes, decoding must end without
// harm, and a payload that decodes must be exactly what encoding it gives back.
#include "UI/ElementPayload.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ElementPayload payload;
    if (!DecodeElementPayload(data, size, payload))
        return 0;
    const std::string again = EncodeElementPayload(payload);
    if (again.size() != size || again.compare(0, size, reinterpret_cast<const char*>(data), size) != 0)
        std::abort();
    return 0;
}
