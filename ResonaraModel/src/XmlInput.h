#pragma once

#include <cstddef>
#include <string>

class TiXmlDocument;

namespace ABCD {

// The deepest nesting of XML elements that the model reads. The XML parser, and the
// model after it, descend one call per level, so a deeper file would overflow the stack;
// real set-ups stay far below it.
constexpr std::size_t MaxXmlNesting = 256;

// How deeply the elements of an XML text nest, counted no further than `limit` + 1.
// Comments, CDATA sections, processing instructions, declarations and quoted attribute
// values are skipped; an end tag closes one level, a start tag without "/>" opens one.
std::size_t XmlNestingDepth(const std::string& text, std::size_t limit);

enum class XmlLoadResult { Loaded, Failed, TooDeep };

// Parses the file into `document` as the XML library's own LoadFile does (line ends
// normalised, its error row and description on failure), after refusing a file whose
// elements nest deeper than MaxXmlNesting. The text is read as UTF-8; a file that is not
// valid UTF-8 is read as Latin-1.
XmlLoadResult LoadXmlFile(TiXmlDocument& document, const std::string& filename);

} // namespace ABCD
