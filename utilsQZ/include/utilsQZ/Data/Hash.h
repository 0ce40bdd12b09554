#pragma once

#include "utilsQZ/Export.h"

#include <string>

// The MD5 digest and hexadecimal text of bytes.
class UTILSQZ_API Hash {
public:
    // The MD5 digest of length bytes at data as 32 upper-case hexadecimal digits.
    static std::string GenerateMD5(const char* data, unsigned length);
    // Two upper-case hexadecimal digits per byte, high nibble first.
    static std::string BytesToHex(unsigned char* data, unsigned length);
    static char ByteToHex(unsigned char value);
};
