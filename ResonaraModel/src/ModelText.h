#pragma once

#include <wx/string.h>

class TiXmlElement;

#include <cstddef>
#include <cstdint>
#include <string>

// Text helpers of the model: numbers in the C locale whatever the process locale is.
namespace ABCD {

// A decimal number at the start of text: leading white space, an optional sign, digits
// and, when withFraction is true, a fractional part and an exponent. On success value
// holds the number and end the index of the first character after it; false when no
// digit starts the number or it does not fit a double.
bool ReadNumberPrefix(const std::string& text, bool withFraction, double& value, std::size_t& end);

// The text as a decimal integer without anything around it ("12", "-3"); false otherwise.
bool ReadWholeInteger(const std::string& text, long long& value);

// The "id" attribute of an element node as an element id; id is left alone when the
// attribute is missing or is no decimal number of 32 bits.
bool ReadElementId(const TiXmlElement& node, std::uint32_t& id);

// A model text (UTF-8) as a toolkit string. Most texts a load converts are empty
// conditions, which need no converter.
inline wxString ToWx(const std::string& text)
{
    return text.empty() ? wxString() : wxString::FromUTF8(text.data(), text.size());
}

} // namespace ABCD
