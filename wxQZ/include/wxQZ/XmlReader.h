#pragma once

#include "wxQZ/Export.h"

#include <cstddef>
#include <functional>
#include <string>

class TiXmlDocument;
class wxXmlDocument;

namespace wxQZ {

// Every XML text that comes from outside the program (documents, components, element
// layouts, the settings file, clipboard payloads, commands) is read here, so that no XML
// parser ever sees a text it cannot read safely.

// The deepest nesting of XML elements read from outside. The XML parsers, and the code
// that walks, frees or writes their trees, descend one call per level, so a deeper text
// would overflow the stack; real files stay far below it.
constexpr std::size_t MaxXmlNesting = 256;

// The most attributes of one element read from outside. A group keeps the text of each of
// its variables as an attribute of its own node, so a group of many variables is a wide
// element; no one builds one this wide by hand. The document parser checks each attribute
// against every earlier one of its element, so an element costs it the square of its
// attributes: a hundred thousand would take minutes. Every node the program writes stays
// within it: the set-up dialog adds no variable beyond it, and a document whose reading
// would take a node beyond it is refused at its open.
constexpr std::size_t MaxXmlAttributes = 4096;

// The toolkit's parser, which reads the settings and parameter panel layouts, joins the
// lines of a text, adds the attributes of an element and takes in a long tag each at a
// cost that grows with what it has read of them already. The program writes these files
// with short attribute values and no text but the indentation; a file that is not of
// that kind is refused before it could keep the toolkit busy for minutes.
constexpr std::size_t MaxToolkitXmlAttributes = 256;
constexpr std::size_t MaxToolkitXmlText = 4096; // the longest text between two tags, white space aside
constexpr std::size_t MaxToolkitXmlTag = 65536; // the longest tag, its attributes included
constexpr std::size_t MaxToolkitXmlBytes = 4 << 20; // the whole text

// How deeply the elements of an XML text nest, as deeply as either XML parser of the
// program (the document parser and the toolkit's) would nest them reading that text,
// counted no further than `limit` + 1. Text an XML parser skips (comments, CDATA
// sections, processing instructions and declarations, quoted attribute values) counts
// for nothing, exactly where that parser skips it.
WXQZ_API std::size_t XmlNestingDepth(const std::string& text, std::size_t limit);

// What reading an outside XML text came to.
struct XmlReadResult {
    enum Status {
        Read, // the document holds the text
        Failed, // the file could not be read, or the parser stopped at an error
        Refused, // the text was not handed to a parser at all
        Stopped // the caller asked the parse to stop; the document holds nothing
    };
    Status status = Failed;
    // Failed: the line at which the parser stopped (0 when the file could not be read).
    int line = 0;
    // Failed: the parser's description of the error; Refused: why the text was refused.
    std::string message;
    // The bytes were not UTF-8 and were read as Latin-1.
    bool latin1 = false;

    explicit operator bool() const { return status == Read; }
};

// The checked form of outside XML bytes: UTF-8 (bytes that are not UTF-8 come from an
// editor that wrote Latin-1 and are converted), no byte-order mark, line ends "\n", an
// XML declaration that names an encoding naming UTF-8. Refused: UTF-16 text, a DOCTYPE
// with an internal subset (its entities could expand without limit), elements nested
// deeper than MaxXmlNesting and an element with more than MaxXmlAttributes attributes. The
// text is read as UTF-8 whatever its declaration says, so what the program wrote reads
// back as it was written.
WXQZ_API XmlReadResult CheckXmlText(const std::string& bytes, std::string& checked);

// Parses outside XML bytes, checked as CheckXmlText does, into `document`. The toolkit's
// document takes only texts within the MaxToolkitXml bounds besides.
WXQZ_API XmlReadResult ReadXmlText(const std::string& bytes, TiXmlDocument& document);
WXQZ_API XmlReadResult ReadXmlText(const std::string& bytes, wxXmlDocument& document);

// Reads a whole file and parses it as ReadXmlText does. A file that cannot be read fails
// at line 0 with the XML library's own words for it and the reason ("Failed to open
// file: no such file").
WXQZ_API XmlReadResult ReadXmlFile(const std::string& fileName, TiXmlDocument& document);
// The same, asking `goOn` after each element of a document in the form the program writes
// (elements amid white space, an element with text read as one): once it answers false,
// the parse stops.
WXQZ_API XmlReadResult ReadXmlFile(
    const std::string& fileName, TiXmlDocument& document, const std::function<bool()>& goOn);
WXQZ_API XmlReadResult ReadXmlFile(const std::string& fileName, wxXmlDocument& document);

} // namespace wxQZ
