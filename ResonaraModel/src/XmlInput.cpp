#include "XmlInput.h"

#include <tinyxml.h>

#include <cstdio>
#include <memory>

namespace ABCD {

namespace {

bool StartsAt(const std::string& text, std::size_t pos, const char* prefix)
{
    return text.compare(pos, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The position just after `end` from `pos` on, or the end of the text.
std::size_t SkipPast(const std::string& text, std::size_t pos, const char* end)
{
    const std::size_t found = text.find(end, pos);
    return found == std::string::npos ? text.size() : found + std::char_traits<char>::length(end);
}

std::string ReadAll(std::FILE* file)
{
    std::string text;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    return text;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

std::size_t XmlNestingDepth(const std::string& text, std::size_t limit)
{
    std::size_t depth = 0;
    std::size_t deepest = 0;
    std::size_t pos = 0;
    while (deepest <= limit) {
        pos = text.find('<', pos);
        if (pos == std::string::npos)
            break;
        if (StartsAt(text, pos, "<!--")) {
            pos = SkipPast(text, pos + 4, "-->");
        } else if (StartsAt(text, pos, "<![CDATA[")) {
            pos = SkipPast(text, pos + 9, "]]>");
        } else if (StartsAt(text, pos, "<?")) {
            pos = SkipPast(text, pos + 2, "?>");
        } else if (StartsAt(text, pos, "<!")) {
            pos = SkipPast(text, pos + 2, ">");
        } else if (StartsAt(text, pos, "</")) {
            if (depth > 0)
                --depth;
            pos = SkipPast(text, pos + 2, ">");
        } else {
            std::size_t end = pos + 1;
            char quote = 0;
            for (; end < text.size(); ++end) {
                const char c = text[end];
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (end >= text.size() || text[end - 1] != '/') {
                ++depth;
                if (depth > deepest)
                    deepest = depth;
            }
            pos = end + 1;
        }
    }
    return deepest;
}

XmlLoadResult LoadXmlFile(TiXmlDocument& document, const std::string& filename)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(filename.c_str(), "rb"));
    if (!file) {
        // The XML library tells this failure in its own words.
        document.LoadFile(filename);
        return XmlLoadResult::Failed;
    }
    if (XmlNestingDepth(ReadAll(file.get()), MaxXmlNesting) > MaxXmlNesting)
        return XmlLoadResult::TooDeep;
    std::rewind(file.get());
    return document.LoadFile(file.get()) ? XmlLoadResult::Loaded : XmlLoadResult::Failed;
}

} // namespace ABCD
