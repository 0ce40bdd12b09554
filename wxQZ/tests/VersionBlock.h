#pragma once

#include <regex>
#include <string>

// The value of key in the text of a version block as the build writes it; empty when
// the key is missing.
inline std::string BlockValue(const std::string& block, const std::string& key)
{
    std::smatch match;
    std::regex pattern("(^|\n)" + key + "=\"([^\"]*)\"");
    return std::regex_search(block, match, pattern) ? match[2].str() : std::string();
}
