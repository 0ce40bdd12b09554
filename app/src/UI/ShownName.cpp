#include "UI/ShownName.h"

wxString ShownName(const std::string& name)
{
    if (name.size() <= MaxShownNameBytes)
        return wxString::FromUTF8(name.data(), name.size());
    // Cut before a continuation byte's sequence begins, so no character is split.
    std::size_t end = MaxShownNameBytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
        --end;
    return wxString::FromUTF8(name.data(), end) + wxString::FromUTF8("\xE2\x80\xA6");
}
