/*
 * Turns a wxXmlDocument into UTF-8 text. WriteXmlText first runs a Writer that indents; when that
 * text outgrows MaxToolkitXmlBytes, a second Writer walks the same tree without indentation.
 * Inside a Writer, Document goes through the top-level nodes, Node and Element recurse into the
 * tree, and names, contents and values pass through Append, which replaces, escapes and encodes
 * one character at a time. A false result stops the walk at every level above it. The output
 * collects in m_out and is moved out at the end, so one Writer serves one document.
 */
#include "wxQZ/XmlWriter.h"

#include "wxQZ/XmlReader.h"

#include <wx/xml/xml.h>

namespace wxQZ {

// The characters XML 1.0 allows in a document. Below 0x20 only tab, line feed and carriage return
// pass; the surrogates 0xD800 to 0xDFFF are refused, and so are 0xFFFE and 0xFFFF.
bool IsXmlCharacter(unsigned long c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

namespace {

// Stands in for a character that XML cannot hold even as a numeric reference, so a stray control
// character does not make the whole text unreadable.
constexpr unsigned long ReplacementCharacter = 0xFFFD;

// Where a character must not stand as it is.
enum class Context {
    Text, // between tags: "<" and "&" always, ">" after "]]", a carriage return (read as a line end)
    Attribute, // in a value quoted with `quote`: that quote, "<", "&", and the white space a
               // reader would turn into a space
    Markup // comments, CDATA sections, processing instructions: nothing can be escaped there
};

class Writer {
public:
    explicit Writer(bool indent)
        : m_indent(indent)
    {
    }

    // False when the indented text outgrows the reader's bound: the caller writes again,
    // without indentation.
    bool Document(const wxXmlDocument& document)
    {
        // Only the indented form carries the declaration. Without one, a reader takes the text as
        // UTF-8, which is what Utf8 writes.
        if (m_indent)
            m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        const wxXmlDoctype& doctype = document.GetDoctype();
        if (doctype.IsValid()) {
            m_out += "<!DOCTYPE ";
            Append(doctype.GetFullString(), Context::Markup);
            m_out += '>';
            Break(0);
        }
        const wxXmlNode* top = document.GetDocumentNode();
        for (const wxXmlNode* node = top ? top->GetChildren() : nullptr; node; node = node->GetNext()) {
            if (!Node(*node, 0))
                return false;
            Break(0);
        }
        return Fits();
    }

    // Moves the text out, so call it once, after Document.
    std::string Text() { return std::move(m_out); }

private:
    // Checked after each node, so an oversized text is given up early instead of being built to
    // its end. Without indentation there is no bound and the result is true, which is why
    // WriteXmlText need not look at the second result.
    bool Fits() const { return !m_indent || m_out.size() <= MaxToolkitXmlBytes; }

    // A line end and the indentation of the level, when indenting.
    void Break(int level)
    {
        if (!m_indent)
            return;
        m_out += '\n';
        // Two spaces a level: level 3 gives a line end and six spaces.
        m_out.append(2 * static_cast<std::size_t>(level), ' ');
    }

    bool Node(const wxXmlNode& node, int level)
    {
        switch (node.GetType()) {
        case wxXML_ELEMENT_NODE:
            return Element(node, level);
        case wxXML_TEXT_NODE:
            Append(node.GetContent(), Context::Text);
            break;
        case wxXML_CDATA_SECTION_NODE:
            m_out += "<![CDATA[";
            Append(node.GetContent(), Context::Markup);
            m_out += "]]>";
            break;
        case wxXML_COMMENT_NODE:
            m_out += "<!--";
            Append(node.GetContent(), Context::Markup);
            m_out += "-->";
            break;
        case wxXML_PI_NODE:
            m_out += "<?";
            Append(node.GetName(), Context::Markup);
            if (!node.GetContent().empty()) {
                m_out += ' ';
                Append(node.GetContent(), Context::Markup);
            }
            m_out += "?>";
            break;
        // Other node types write nothing, but the walk goes on.
        default:
            break;
        }
        return Fits();
    }

    bool Element(const wxXmlNode& element, int level)
    {
        m_out += '<';
        Append(element.GetName(), Context::Markup);
        for (const wxXmlAttribute* a = element.GetAttributes(); a; a = a->GetNext()) {
            m_out += ' ';
            Append(a->GetName(), Context::Markup);
            m_out += '=';
            Quoted(a->GetValue());
        }
        const wxXmlNode* children = element.GetChildren();
        if (!children) {
            m_out += "/>";
            return Fits();
        }
        m_out += '>';
        // Indentation among text would become part of that text.
        bool mixed = false;
        // One text or CDATA child turns indentation off between all children of this element;
        // comments and processing instructions do not count. A child element decides anew for its
        // own children.
        for (const wxXmlNode* child = children; child && !mixed; child = child->GetNext())
            mixed = child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE;
        for (const wxXmlNode* child = children; child; child = child->GetNext()) {
            if (!mixed)
                Break(level + 1);
            if (!Node(*child, level + 1))
                return false;
        }
        if (!mixed)
            Break(level);
        m_out += "</";
        Append(element.GetName(), Context::Markup);
        m_out += '>';
        return Fits();
    }

    void Quoted(const wxString& value)
    {
        std::size_t doubles = 0, singles = 0;
        for (const wxUniChar c : value) {
            doubles += c == '"';
            singles += c == '\'';
        }
        // Takes the quote that occurs less often, and the double quote on a tie. A value with two
        // double quotes and no single one is put in single quotes and needs no quote escaped.
        // m_quote must be set before Append, which compares against it.
        m_quote = singles < doubles ? '\'' : '"';
        m_out += m_quote;
        Append(value, Context::Attribute);
        m_out += m_quote;
    }

    void Append(const wxString& text, Context context)
    {
        // The two characters before the current one, for "]]>" in a text.
        unsigned long before = 0, last = 0;
        for (const wxUniChar ch : text) {
            // Replacement comes before the context is looked at, so it also covers markup, where
            // nothing can be escaped.
            unsigned long c = ch.GetValue();
            if (!IsXmlCharacter(c))
                c = ReplacementCharacter;
            const char* escaped = nullptr;
            if (context == Context::Text) {
                if (c == '<')
                    escaped = "&lt;";
                else if (c == '&')
                    escaped = "&amp;";
                else if (c == '>' && before == ']' && last == ']')
                    escaped = "&gt;";
                else if (c == '\r')
                    escaped = "&#13;";
            } else if (context == Context::Attribute) {
                if (c == '<')
                    escaped = "&lt;";
                else if (c == '&')
                    escaped = "&amp;";
                else if (c == static_cast<unsigned long>(m_quote))
                    escaped = m_quote == '"' ? "&#34;" : "&#39;";
                else if (c == '\t')
                    escaped = "&#9;";
                else if (c == '\n')
                    escaped = "&#10;";
                else if (c == '\r')
                    escaped = "&#13;";
            }
            if (escaped)
                m_out += escaped;
            else
                Utf8(c);
            // Keeps the character itself, not its escape. In "a]]>b" both hold "]" when ">"
            // arrives, and the text becomes "a]]&gt;b".
            before = last;
            last = c;
        }
    }

    // Relies on Append for a valid character, so four bytes are enough. U+00E9 takes the second
    // branch: 0xC0 | 3 gives 0xC3 and 0x80 | 0x29 gives 0xA9.
    void Utf8(unsigned long c)
    {
        if (c < 0x80) {
            m_out += static_cast<char>(c);
        } else if (c < 0x800) {
            m_out += static_cast<char>(0xC0 | c >> 6);
            m_out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            m_out += static_cast<char>(0xE0 | c >> 12);
            m_out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            m_out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            m_out += static_cast<char>(0xF0 | c >> 18);
            m_out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            m_out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            m_out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    const bool m_indent;
    char m_quote = '"';
    std::string m_out;
};

} // namespace

std::string WriteXmlText(const wxXmlDocument& document)
{
    Writer indented(true);
    if (indented.Document(document))
        return indented.Text();
    // A fresh writer, because the first one still holds its abandoned, partly written text.
    Writer compact(false);
    compact.Document(document);
    return compact.Text();
}

} // namespace wxQZ
