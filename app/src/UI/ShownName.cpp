/*
 * Turns UTF-8 texts into wxStrings, cutting an overlong name and closing it with an ellipsis; a
 * text that does not fit the editor is shown cut in the same way.
 */
#include "UI/ShownName.h"

#include <resonara/Utf8.h>
#include <wx/intl.h>

wxString ShownName(const std::string& name)
{
    if (name.size() <= MaxShownNameBytes)
        return wxString::FromUTF8(name.data(), name.size());
    // The ellipsis comes on top of the MaxShownNameBytes limit.
    return wxString::FromUTF8(name.data(), Utf8::CutLength(name, MaxShownNameBytes))
        + wxString::FromUTF8("\xE2\x80\xA6");
}

wxString EditedText(const std::string& text)
{
    return FitsEditor(text) ? wxString::FromUTF8(text.data(), text.size()) : ShownName(text);
}

wxString TooLongToEdit()
{
    return wxString::Format(_("This text is longer than a field holds (%zu bytes): it is shown cut and cannot "
                              "be edited here. The document keeps it whole."),
        MaxEditedBytes);
}
