#include "UI/ShownName.h"

#include <resonara/Utf8.h>

wxString ShownName(const std::string& name)
{
    if (name.size() <= MaxShownNameBytes)
        return wxString::FromUTF8(name.data(), name.size());
    return wxString::FromUTF8(name.data(), Utf8::CutLength(name, MaxShownNameBytes)) + wxString::FromUTF8("\xE2\x80\xA6");
}

wxString EditedText(const wxString& text)
{
    if (text.length() <= MaxEditedChars)
        return text;
    // One character more than a label shows, so that it is cut with its ellipsis.
    return ShownName(text.Left(MaxShownNameBytes + 1).utf8_string());
}
