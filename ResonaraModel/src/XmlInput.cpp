#include "XmlInput.h"

#include <cstdio>
#include <memory>
#include <tinyxml.h>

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

// Whether the text is well-formed UTF-8: no stray or missing continuation bytes, no
// overlong forms, surrogates or code points beyond U+10FFFF.
bool IsUtf8(const std::string& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p++;
        if (c < 0x80)
            continue;
        int more = 0;
        unsigned char low = 0x80, high = 0xBF; // range of the first continuation byte
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (end - p < more || *p < low || *p > high)
            return false;
        for (++p, --more; more > 0; --more, ++p)
            if ((*p & 0xC0) != 0x80)
                return false;
    }
    return true;
}

// The text with every byte taken as a Latin-1 character, in UTF-8.
std::string Latin1ToUtf8(const std::string& text)
{
    std::string result;
    result.reserve(text.size() * 2);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            result += c;
        } else {
            result += static_cast<char>(0xC0 | byte >> 6);
            result += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return result;
}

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
    std::string text = ReadAll(file.get());
    if (XmlNestingDepth(text, MaxXmlNesting) > MaxXmlNesting)
        return XmlLoadResult::TooDeep;
    // Everything is read as UTF-8, whatever the file declares, so that a file reads back
    // as it was written. A file that is not UTF-8 comes from an editor that wrote
    // Latin-1: its characters are kept, converted.
    if (IsUtf8(text)) {
        std::rewind(file.get());
        return document.LoadFile(file.get(), TIXML_ENCODING_UTF8) ? XmlLoadResult::Loaded
                                                                  : XmlLoadResult::Failed;
    }
    text = Latin1ToUtf8(text);
    std::unique_ptr<std::FILE, FileCloser> converted(fmemopen(text.data(), text.size(), "rb"));
    return converted && document.LoadFile(converted.get(), TIXML_ENCODING_UTF8) ? XmlLoadResult::Loaded
                                                                                : XmlLoadResult::Failed;
}

} // namespace ABCD
