#include "UI/ShownName.h"

#include <resonara/Utf8.h>

wxString ShownName(const std::string& name)
{
    if (name.size() <= MaxShownNameBytes)
        return wxString::FromUTF8(name.data(), name.size());
    return wxString::FromUTF8(name.data(), Utf8::CutLength(name, MaxShownNameBytes))
        + wxString::FromUTF8("\xE2\x80\xA6");
}

wxString EditedText(const wxString& text)
{
    if (text.length() <= MaxEditedChars)
        return text;
    // One character more than a label shows, so that it is cut with its ellipsis.
    return ShownName(text.Left(MaxShownNameBytes + 1).utf8_string());
}

wxString EditedText(const std::string& text)
{
    // A character takes at most four bytes, so a longer text has more characters than an
    // editor starts from, and its first bytes are cut as the whole text would be.
    constexpr std::size_t enough = 4 * (MaxEditedChars + 1);
    const std::size_t bytes = text.size() <= enough ? text.size() : Utf8::CutLength(text, enough);
    return EditedText(wxString::FromUTF8(text.data(), bytes));
}
