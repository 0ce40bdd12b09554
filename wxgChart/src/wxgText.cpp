/*
 * Converts wxString text to the UTF-8 that cairo takes, and checks and applies number formats
 * through the Numbers helpers.
 */
#include "wxgChart/wxgText.h"

#include <resonara/Numbers.h>

namespace wxgChart {

std::string ToCairoText(const wxString& text)
{
    std::string out;
    out.reserve(text.length());
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        auto cp = static_cast<std::uint32_t>(static_cast<wxUniChar>(*it).GetValue());
        // Surrogates and values past the Unicode range have no valid UTF-8 form, so each becomes
        // the replacement character.
        if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            cp = 0xFFFD;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: the euro sign, 0x20AC, becomes E2 82 AC.
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

bool IsNumberFormat(const wxString& format)
{
    // Exactly one floating-point conversion is required, because FormatNumber supplies a single
    // value.
    return Numbers::FloatConversions(format.utf8_string()) == 1;
}

wxString FormatNumber(const wxString& format, double value)
{
    return wxString::FromUTF8(Numbers::FormatWith(format.utf8_string(), value));
}

} // namespace wxgChart
