#pragma once

#include "wxQZ/Export.h"

#include <string>

class wxXmlDocument;

namespace wxQZ {

// The text of a toolkit document that the checked reader (ReadXmlText) reads back as the
// same document, in time linear in its size. The toolkit's own writer does not promise
// that: it writes characters XML forbids as they are, escapes more than it must, puts its
// indentation into elements that hold text, indents a deep document to many times its
// size, and grows its output a few bytes at a time.
//
// Indented by two spaces a level and led by an XML declaration; a document that would
// thereby grow beyond MaxToolkitXmlBytes is written without either. Every text is escaped
// only where XML asks for it and every attribute value is quoted with the quote it holds
// fewer of, so that no value, tag or text comes out longer than any text that reads as
// it: what the reader took in, the writer gives back within the reader's bounds. A
// character XML 1.0 cannot hold (most control characters, U+FFFE, U+FFFF, a lone
// surrogate) is written as U+FFFD, the character that stands for one not shown: a value
// that must keep such characters is to be encoded by its owner before it is stored.
WXQZ_API std::string WriteXmlText(const wxXmlDocument& document);

// Whether XML 1.0 can hold the character in a text or an attribute value.
WXQZ_API bool IsXmlCharacter(unsigned long codePoint);

} // namespace wxQZ
