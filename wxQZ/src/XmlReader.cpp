#include "wxQZ/XmlReader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

namespace wxQZ {

namespace {

// ---- Encoding ----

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

// UTF-16 shows itself by its byte-order mark or by the zero bytes beside the ASCII
// characters an XML text starts with.
bool IsUtf16(const std::string& bytes)
{
    auto starts = [&bytes](const char* prefix, std::size_t size) {
        return bytes.size() >= size && bytes.compare(0, size, prefix, size) == 0;
    };
    return starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2) || starts("<\0?\0", 4) || starts("\0<\0?", 4)
        || starts("<\0!\0", 4) || starts("\0<\0!", 4);
}

// "\r\n" and a lone "\r" become "\n", as XML parsers read line ends.
void NormalizeLineEnds(std::string& text)
{
    std::size_t from = text.find('\r');
    if (from == std::string::npos)
        return;
    std::size_t to = from;
    for (; from < text.size(); ++from) {
        if (text[from] != '\r') {
            text[to++] = text[from];
            continue;
        }
        text[to++] = '\n';
        if (from + 1 < text.size() && text[from + 1] == '\n')
            ++from;
    }
    text.resize(to);
}

// ---- The text as the parsers see it ----

class Scanner {
public:
    explicit Scanner(const std::string& text)
        : m_text(text)
    {
    }

    bool StartsAt(std::size_t pos, const char* prefix) const
    {
        return m_text.compare(pos, std::strlen(prefix), prefix) == 0;
    }

    bool StartsAtNoCase(std::size_t pos, const char* prefix) const
    {
        const std::size_t n = std::strlen(prefix);
        if (pos + n > m_text.size())
            return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(m_text[pos + i])) != prefix[i])
                return false;
        return true;
    }

    // The position just after `end` from `pos` on, or the end of the text.
    std::size_t SkipPast(std::size_t pos, const char* end) const
    {
        const std::size_t found = m_text.find(end, pos);
        return found == std::string::npos ? m_text.size() : found + std::strlen(end);
    }

    char At(std::size_t pos) const { return pos < m_text.size() ? m_text[pos] : '\0'; }
    std::size_t Size() const { return m_text.size(); }

    static bool IsSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

protected:
    const std::string& m_text;
};

// The elements as the document parser (TinyXML) nests them. It tells markup apart by
// its first characters, in this order: "<?xml" in any case is a declaration, "<!--" a
// comment, "<![CDATA[" a CDATA section, any other "<!" and a "<" before anything but a
// letter or "_" an unknown node that ends at the next ">", and "</" in an element's
// content that element's end tag.
class DocumentParserReading : public Scanner {
public:
    using Scanner::Scanner;

    // How deeply the elements nest and the most attributes one element has, each counted
    // until it passes its limit.
    struct Shape {
        std::size_t depth = 0;
        std::size_t attributes = 0;
    };

    Shape Read(std::size_t depthLimit, std::size_t attributeLimit) const
    {
        Shape shape;
        std::size_t depth = 0;
        std::size_t& deepest = shape.depth;
        std::size_t pos = 0;
        while (deepest <= depthLimit && shape.attributes <= attributeLimit) {
            pos = m_text.find('<', pos);
            if (pos == std::string::npos)
                break;
            if (StartsAtNoCase(pos, "<?xml")) {
                pos = SkipDeclaration(pos + 5);
            } else if (StartsAt(pos, "<!--")) {
                pos = SkipPast(pos + 4, "-->");
            } else if (StartsAt(pos, "<![CDATA[")) {
                pos = SkipPast(pos + 9, "]]>");
            } else if (StartsAt(pos, "</")) {
                depth -= depth > 0 ? 1 : 0;
                pos = SkipPast(pos + 2, ">");
            } else if (IsNameStart(At(pos + 1))) {
                bool empty = false;
                std::size_t attributes = 0;
                pos = SkipTag(pos + 1, empty, attributes);
                shape.attributes = std::max(shape.attributes, attributes);
                // An empty element is one level deeper too, just not for what follows.
                deepest = std::max(deepest, depth + 1);
                if (!empty)
                    ++depth;
            } else {
                pos = SkipPast(pos + 1, ">");
            }
        }
        return shape;
    }

private:
    // Bytes of multi-byte characters count as letters.
    static bool IsNameStart(char c)
    {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 127 || std::isalpha(byte) || c == '_';
    }
    static bool IsNameChar(char c)
    {
        return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.'
            || c == ':';
    }

    // White space; the parser also passes over byte-order marks and two non-characters
    // wherever it skips white space.
    std::size_t SkipSpace(std::size_t pos) const
    {
        while (pos < m_text.size()) {
            if (StartsAt(pos, "\xEF\xBB\xBF") || StartsAt(pos, "\xEF\xBF\xBE")
                || StartsAt(pos, "\xEF\xBF\xBF"))
                pos += 3;
            else if (IsSpace(m_text[pos]))
                ++pos;
            else
                break;
        }
        return pos;
    }

    // A quoted value from its opening quote: the position after the closing one.
    std::size_t SkipQuoted(std::size_t pos) const
    {
        const std::size_t close = m_text.find(m_text[pos], pos + 1);
        return close == std::string::npos ? m_text.size() : close + 1;
    }

    // An element's start tag from its name: the position after its ">", whether it ended
    // in "/>", and how many attributes it has (an "=" outside quotes each: the parser
    // reads none without it). Attribute values in quotes may hold ">" and "=".
    std::size_t SkipTag(std::size_t pos, bool& empty, std::size_t& attributes) const
    {
        for (; pos < m_text.size(); ++pos) {
            const char c = m_text[pos];
            if (c == '"' || c == '\'') {
                pos = SkipQuoted(pos) - 1;
            } else if (c == '=') {
                ++attributes;
            } else if (c == '>') {
                empty = m_text[pos - 1] == '/';
                return pos + 1;
            }
        }
        return pos;
    }

    // The declaration after "<?xml": it ends at the first ">" outside the quoted values
    // of its version, encoding and standalone attributes; anything else in it is passed
    // over word by word.
    std::size_t SkipDeclaration(std::size_t pos) const
    {
        while (pos < m_text.size()) {
            if (m_text[pos] == '>')
                return pos + 1;
            pos = SkipSpace(pos);
            if (StartsAtNoCase(pos, "version") || StartsAtNoCase(pos, "encoding")
                || StartsAtNoCase(pos, "standalone")) {
                while (IsNameChar(At(pos)))
                    ++pos;
                pos = SkipSpace(pos);
                if (At(pos) != '=')
                    return pos; // the parser stops here
                pos = SkipSpace(pos + 1);
                const char c = At(pos);
                if (c == '"' || c == '\'') {
                    pos = SkipQuoted(pos);
                } else {
                    while (pos < m_text.size() && !IsSpace(m_text[pos]) && m_text[pos] != '/'
                        && m_text[pos] != '>') {
                        if (m_text[pos] == '"' || m_text[pos] == '\'')
                            return pos; // the parser stops here
                        ++pos;
                    }
                }
            } else {
                while (pos < m_text.size() && m_text[pos] != '>' && !IsSpace(m_text[pos]))
                    ++pos;
            }
        }
        return pos;
    }
};

// The elements as a conforming XML parser (the toolkit's) nests them: processing
// instructions end at "?>", comments at "-->", CDATA sections at "]]>", declarations at
// the first ">" outside quotes.
class ConformingParserReading : public Scanner {
public:
    using Scanner::Scanner;

    // How deeply the elements nest, and the longest run of text, the longest tag and the
    // most attributes of one element, as the toolkit's parser takes them in.
    struct Shape {
        std::size_t depth = 0;
        std::size_t text = 0;
        std::size_t tag = 0;
        std::size_t attributes = 0;
    };

    Shape Read(std::size_t depthLimit) const
    {
        Shape shape;
        std::size_t depth = 0;
        std::size_t& deepest = shape.depth;
        std::size_t pos = 0;
        while (deepest <= depthLimit) {
            const std::size_t open = m_text.find('<', pos);
            shape.text
                = std::max(shape.text, TextLength(pos, open == std::string::npos ? m_text.size() : open));
            pos = open;
            if (pos == std::string::npos)
                break;
            if (StartsAt(pos, "<?")) {
                pos = SkipPast(pos + 2, "?>");
            } else if (StartsAt(pos, "<!--")) {
                pos = SkipPast(pos + 4, "-->");
            } else if (StartsAt(pos, "<![CDATA[")) {
                // Its content is text to the parser.
                const std::size_t end = SkipPast(pos + 9, "]]>");
                shape.text = std::max(shape.text, end - pos);
                pos = end;
            } else if (StartsAt(pos, "<!")) {
                pos = SkipMarkup(pos + 2, nullptr, nullptr);
            } else if (StartsAt(pos, "</")) {
                depth -= depth > 0 ? 1 : 0;
                pos = SkipPast(pos + 2, ">");
            } else {
                bool empty = false;
                std::size_t attributes = 0;
                const std::size_t end = SkipMarkup(pos + 1, &empty, &attributes);
                shape.tag = std::max(shape.tag, end - pos);
                shape.attributes = std::max(shape.attributes, attributes);
                pos = end;
                deepest = std::max(deepest, depth + 1);
                if (!empty)
                    ++depth;
            }
        }
        return shape;
    }

    // Whether a DOCTYPE declaration opens an internal subset ("[" before its end).
    bool HasInternalSubset() const
    {
        for (std::size_t pos = m_text.find("<!DOCTYPE"); pos != std::string::npos;
             pos = m_text.find("<!DOCTYPE", pos + 1)) {
            for (std::size_t i = pos + 9; i < m_text.size() && m_text[i] != '>'; ++i) {
                if (m_text[i] == '[')
                    return true;
                if (m_text[i] == '"' || m_text[i] == '\'') {
                    i = m_text.find(m_text[i], i + 1);
                    if (i == std::string::npos)
                        break;
                }
            }
        }
        return false;
    }

private:
    // The length of the text from `from` to `to`, or 0 when it is white space only: the
    // parser drops such text at once.
    std::size_t TextLength(std::size_t from, std::size_t to) const
    {
        for (std::size_t i = from; i < to; ++i)
            if (!IsSpace(m_text[i]))
                return to - from;
        return 0;
    }

    // A tag or declaration: the position after its ">" outside quotes, whether it ended
    // in "/>" and how many "=" it has outside quotes, one for each attribute.
    std::size_t SkipMarkup(std::size_t pos, bool* empty, std::size_t* attributes) const
    {
        for (; pos < m_text.size(); ++pos) {
            const char c = m_text[pos];
            if (c == '"' || c == '\'') {
                const std::size_t close = m_text.find(c, pos + 1);
                if (close == std::string::npos)
                    return m_text.size();
                pos = close;
            } else if (c == '=' && attributes) {
                ++*attributes;
            } else if (c == '>') {
                if (empty)
                    *empty = m_text[pos - 1] == '/';
                return pos + 1;
            }
        }
        return pos;
    }
};

// The declaration's encoding, if it names one, names UTF-8: that is what the text is
// now, and the toolkit's parser would otherwise decode it once more.
void DeclareUtf8(std::string& text)
{
    if (text.compare(0, 5, "<?xml") != 0)
        return;
    const std::size_t end = text.find("?>");
    if (end == std::string::npos)
        return;
    // Only the declaration is searched: a long text without an encoding there would
    // otherwise be searched to its end.
    const std::size_t name = std::string_view(text).substr(0, end).find("encoding", 5);
    if (name == std::string_view::npos)
        return;
    std::size_t pos = name + 8;
    while (pos < end && Scanner::IsSpace(text[pos]))
        ++pos;
    if (pos >= end || text[pos] != '=')
        return;
    ++pos;
    while (pos < end && Scanner::IsSpace(text[pos]))
        ++pos;
    if (pos >= end || (text[pos] != '"' && text[pos] != '\''))
        return;
    const std::size_t close = text.find(text[pos], pos + 1);
    if (close == std::string::npos || close > end)
        return;
    text.replace(pos + 1, close - pos - 1, "UTF-8");
}

XmlReadResult Refusal(std::string message)
{
    XmlReadResult result;
    result.status = XmlReadResult::Refused;
    result.message = std::move(message);
    return result;
}

// The XML library's own words for its errors.
struct TinyXmlWords : TiXmlBase {
    static const char* Of(int error) { return errorString[error]; }
};

XmlReadResult Unreadable(const std::string& why)
{
    XmlReadResult result;
    result.message = std::string(TinyXmlWords::Of(TiXmlBase::TIXML_ERROR_OPENING_FILE)) + ": " + why;
    return result;
}

// Why a file cannot be opened, in words of this program: the C library's follow the
// locale, in whatever encoding it has.
std::string WhyNotOpened(int error)
{
    switch (error) {
    case ENOENT:
        return "no such file";
    case EACCES:
    case EPERM:
        return "permission denied";
    case ENOTDIR:
        return "a part of its path is no folder";
    case ELOOP:
        return "its symbolic links go round in a circle";
    case ENAMETOOLONG:
        return "its name is too long";
    default:
        return "system error " + std::to_string(error);
    }
}

// The whole content of a regular file; false, with the reason in `why`, when it cannot
// be read (a folder, a device or a pipe is not read: it might never end).
bool ReadWholeFile(const std::string& fileName, std::string& bytes, std::string& why)
{
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = WhyNotOpened(errno);
        return false;
    }
    struct stat info { };
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    why = ok ? "it cannot be read" : "it is no regular file";
    bytes.clear();
    // Read straight into the text, sized for the file as it is now; a file that grows
    // meanwhile is read to its end all the same.
    std::size_t size = 0;
    bytes.resize(ok ? static_cast<std::size_t>(info.st_size) + 1 : 0);
    while (ok) {
        if (size == bytes.size())
            bytes.resize(bytes.size() + 65536);
        const ssize_t n = ::read(fd, &bytes[size], bytes.size() - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        size += static_cast<std::size_t>(n);
    }
    bytes.resize(size);
    ::close(fd);
    return ok;
}

// The text as each parser takes it in, its depth counted no further than `depthLimit` + 1.
struct TextShape {
    DocumentParserReading::Shape document;
    ConformingParserReading::Shape toolkit;
    // How deeply either parser would nest the elements.
    std::size_t Depth() const { return std::max(document.depth, toolkit.depth); }
};

TextShape ShapeOf(const std::string& text, std::size_t depthLimit, std::size_t attributeLimit)
{
    return { DocumentParserReading(text).Read(depthLimit, attributeLimit),
        ConformingParserReading(text).Read(depthLimit) };
}

std::string Bytes(std::size_t count)
{
    return std::to_string(count) + " bytes";
}

// What the toolkit's parser says while it reads, which names the error and its line,
// kept for the result: its log lines would only pop up beside it.
class ToolkitParserWords : public wxLog {
public:
    ToolkitParserWords()
        : m_previous(wxLog::SetActiveTarget(this))
    {
    }
    ~ToolkitParserWords() override { wxLog::SetActiveTarget(m_previous); }
    ToolkitParserWords(const ToolkitParserWords&) = delete;
    ToolkitParserWords& operator=(const ToolkitParserWords&) = delete;

    std::string text;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Warning && text.empty())
            text = message.utf8_string();
    }

private:
    wxLog* m_previous;
};

} // namespace

std::size_t XmlNestingDepth(const std::string& text, std::size_t limit)
{
    return ShapeOf(text, limit, static_cast<std::size_t>(-1)).Depth();
}

namespace {

// Which parser a checked text is for.
enum class Parser { Document, Toolkit };

// CheckXmlText on a text of its own, turned into the checked form where it stands: a long
// document is not copied on its way to the parser. What is refused is left in between.
XmlReadResult CheckInPlace(std::string& text, Parser parser)
{
    if (parser == Parser::Toolkit && text.size() > MaxToolkitXmlBytes)
        return Refusal("the text is longer than " + Bytes(MaxToolkitXmlBytes));
    if (IsUtf16(text))
        return Refusal("the text is UTF-16; only UTF-8 and Latin-1 are read");
    const bool latin1 = !IsUtf8(text);
    if (latin1)
        text = Latin1ToUtf8(text);
    // Counted again as the parser and the writer take it: Latin-1 letters grow to two bytes.
    if (parser == Parser::Toolkit && text.size() > MaxToolkitXmlBytes)
        return Refusal("the text is longer than " + Bytes(MaxToolkitXmlBytes) + " in UTF-8");
    NormalizeLineEnds(text);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    if (ConformingParserReading(text).HasInternalSubset())
        return Refusal("a DOCTYPE with an internal subset is not read");
    const TextShape shape = ShapeOf(text, MaxXmlNesting, MaxXmlAttributes);
    if (shape.document.attributes > MaxXmlAttributes)
        return Refusal("an element has more than " + std::to_string(MaxXmlAttributes) + " attributes");
    if (shape.Depth() > MaxXmlNesting)
        return Refusal("elements nested deeper than " + std::to_string(MaxXmlNesting) + " levels");
    if (parser == Parser::Toolkit) {
        if (shape.toolkit.attributes > MaxToolkitXmlAttributes)
            return Refusal(
                "an element has more than " + std::to_string(MaxToolkitXmlAttributes) + " attributes");
        if (shape.toolkit.text > MaxToolkitXmlText)
            return Refusal("a text between two tags is longer than " + Bytes(MaxToolkitXmlText));
        if (shape.toolkit.tag > MaxToolkitXmlTag)
            return Refusal("a tag is longer than " + Bytes(MaxToolkitXmlTag));
    }
    DeclareUtf8(text);
    XmlReadResult result;
    result.status = XmlReadResult::Read;
    result.latin1 = latin1;
    return result;
}

// What a reading in pieces came to.
enum class Pieces { Read, Declined, Stopped };

// Reads an element whose content is elements amid plain white space one element at a
// time, asking whether to go on after each, so that a long document can be stopped
// while it is parsed. Each element of any other content, and each element without
// content, is the parser's to read whole; a start tag is read by the parser as the empty
// element it would be without its content. Whatever the parser would read otherwise, or
// not at all, is declined, and the whole document parser then reads the text.
class PieceReader {
public:
    PieceReader(const char* end, const std::function<bool()>& goOn)
        : m_end(end)
        , m_goOn(goOn)
    {
    }

    Pieces Outcome() const { return m_outcome; }

    // Where the document parser would see an element and nothing else.
    bool AtElement(const char* p) const { return m_end - p >= 2 && p[0] == '<' && IsNameStart(p[1]); }

    const char* SkipSpace(const char* p) const
    {
        while (p != m_end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
        return p;
    }

    // The element that starts at `p`, which moves past it; null once declined or stopped.
    std::unique_ptr<TiXmlElement> Element(const char*& p)
    {
        const char* const tagEnd = StartTagEnd(p);
        if (!tagEnd)
            return Decline();
        const char* const content = SkipSpace(tagEnd + 1);
        if (tagEnd[-1] != '/' && AtElement(content))
            return WithChildren(p, tagEnd, content);
        auto element = std::make_unique<TiXmlElement>("");
        const char* const after = element->Parse(p, nullptr, TIXML_ENCODING_UTF8);
        if (!after)
            return Decline();
        p = after;
        return Step(std::move(element));
    }

private:
    static bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

    // The ">" that ends the start tag at `p`, outside quoted values; null without one.
    const char* StartTagEnd(const char* p) const
    {
        for (++p; p != m_end; ++p) {
            if (*p == '"' || *p == '\'') {
                const char* const close = std::find(p + 1, m_end, *p);
                if (close == m_end)
                    return nullptr;
                p = close;
            } else if (*p == '>') {
                return p;
            }
        }
        return nullptr;
    }

    std::unique_ptr<TiXmlElement> WithChildren(const char*& p, const char* tagEnd, const char* content)
    {
        const std::string startTag = std::string(p, tagEnd) + "/>";
        auto element = std::make_unique<TiXmlElement>("");
        if (element->Parse(startTag.c_str(), nullptr, TIXML_ENCODING_UTF8) != startTag.c_str() + startTag.size())
            return Decline();
        const std::string& name = element->ValueStr();
        for (const char* q = content;; q = SkipSpace(q)) {
            if (AtElement(q)) {
                std::unique_ptr<TiXmlElement> child = Element(q);
                if (!child)
                    return nullptr;
                element->LinkEndChild(child.release());
                continue;
            }
            // The end tag, as the parser takes it: "</", the name, white space, ">".
            if (m_end - q < 2 || q[0] != '<' || q[1] != '/'
                || static_cast<std::size_t>(m_end - q - 2) < name.size()
                || name.compare(0, name.size(), q + 2, name.size()) != 0)
                return Decline();
            q = SkipSpace(q + 2 + name.size());
            if (q == m_end || *q != '>')
                return Decline();
            p = q + 1;
            return Step(std::move(element));
        }
    }

    std::unique_ptr<TiXmlElement> Step(std::unique_ptr<TiXmlElement> element)
    {
        if (m_goOn && !m_goOn()) {
            m_outcome = Pieces::Stopped;
            return nullptr;
        }
        return element;
    }

    std::unique_ptr<TiXmlElement> Decline()
    {
        m_outcome = Pieces::Declined;
        return nullptr;
    }

    const char* const m_end;
    const std::function<bool()>& m_goOn;
    Pieces m_outcome = Pieces::Read;
};

// The parser's own reading of a text that is an optional declaration and one element
// amid plain white space, the form every file the program writes has, but without the
// line and column of each node: tracking those takes a tenth of the parse of a long
// document, and only the parser's error messages use them. Declined for any other text
// and for one the parser stops in, leaving the document as it was: the whole document
// parser then reads the text, with the same tree and its own error message.
Pieces ParseDeclarationAndRoot(const std::string& text, TiXmlDocument& document, const std::function<bool()>& goOn)
{
    const char* p = text.c_str();
    PieceReader reader(p + text.size(), goOn);
    p = reader.SkipSpace(p);
    std::unique_ptr<TiXmlDeclaration> declaration;
    if (text.compare(static_cast<std::size_t>(p - text.c_str()), 5, "<?xml") == 0) {
        declaration = std::make_unique<TiXmlDeclaration>();
        p = declaration->Parse(p, nullptr, TIXML_ENCODING_UTF8);
        if (!p)
            return Pieces::Declined;
        p = reader.SkipSpace(p);
    }
    if (!reader.AtElement(p))
        return Pieces::Declined;
    std::unique_ptr<TiXmlElement> root = reader.Element(p);
    if (!root)
        return reader.Outcome();
    if (reader.SkipSpace(p) != text.c_str() + text.size())
        return Pieces::Declined;
    if (declaration)
        document.LinkEndChild(declaration.release());
    document.LinkEndChild(root.release());
    return Pieces::Read;
}

XmlReadResult ParseChecked(std::string text, TiXmlDocument& document, const std::function<bool()>& goOn)
{
    document.Clear();
    document.ClearError();
    XmlReadResult result = CheckInPlace(text, Parser::Document);
    if (!result)
        return result;
    switch (ParseDeclarationAndRoot(text, document, goOn)) {
    case Pieces::Read:
        return result;
    case Pieces::Stopped:
        result.status = XmlReadResult::Stopped;
        return result;
    case Pieces::Declined:
        break;
    }
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) {
        result.status = XmlReadResult::Failed;
        result.line = document.ErrorRow();
        result.message = document.ErrorDesc();
    }
    return result;
}

} // namespace

XmlReadResult CheckXmlText(const std::string& bytes, std::string& checked)
{
    checked = bytes;
    const XmlReadResult result = CheckInPlace(checked, Parser::Document);
    if (!result)
        checked.clear();
    return result;
}

XmlReadResult ReadXmlText(const std::string& bytes, TiXmlDocument& document)
{
    return ParseChecked(bytes, document, {});
}

XmlReadResult ReadXmlText(const std::string& bytes, wxXmlDocument& document)
{
    std::string text = bytes;
    XmlReadResult result = CheckInPlace(text, Parser::Toolkit);
    if (!result)
        return result;
    wxMemoryInputStream in(text.data(), text.size());
    ToolkitParserWords words;
    if (!document.Load(in, "UTF-8", 0)) {
        result.status = XmlReadResult::Failed;
        result.message = words.text.empty() ? "the text is not well-formed XML" : words.text;
    }
    return result;
}

XmlReadResult ReadXmlFile(const std::string& fileName, TiXmlDocument& document)
{
    return ReadXmlFile(fileName, document, {});
}

XmlReadResult ReadXmlFile(const std::string& fileName, TiXmlDocument& document, const std::function<bool()>& goOn)
{
    std::string bytes, why;
    if (!ReadWholeFile(fileName, bytes, why)) {
        document.Clear();
        document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr, TIXML_ENCODING_UNKNOWN);
        return Unreadable(why);
    }
    return ParseChecked(std::move(bytes), document, goOn);
}

XmlReadResult ReadXmlFile(const std::string& fileName, wxXmlDocument& document)
{
    std::string bytes, why;
    if (!ReadWholeFile(fileName, bytes, why))
        return Unreadable(why);
    return ReadXmlText(bytes, document);
}

} // namespace wxQZ
