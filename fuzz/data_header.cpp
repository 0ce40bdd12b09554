// Header texts and name patterns come from files and users: splitting a header and
// matching its names must end for any text.
#include "utilsQZ/Data/GnuPlotLoader.h"
#include "utilsQZ/Data/Loader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Text before the first zero byte is the header, the rest a pattern.
    const std::size_t split = text.find('\0');
    const std::string header = text.substr(0, split);
    const std::string pattern = split == std::string::npos ? std::string("*") : text.substr(split + 1);
    Data::GnuPlotHeader parsed;
    parsed.SetHeader(header.c_str(), size % 2 == 0);
    parsed.GetColumnIndex(pattern.c_str());
    WildcardMatch(header, pattern);
    return 0;
}
