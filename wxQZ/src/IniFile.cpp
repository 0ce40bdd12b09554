/*
 * Reads INI text into sections of keys and values and gives access to them by name. The parser
 * moves a single pointer through zero-terminated text; each pass handles a blank or comment line,
 * a header or a key. A header just changes the current section name, and each key is stored
 * straight into the IniFile under that name. Malformed lines are skipped without an error, whereas
 * asking for an unknown section or key by the strict accessors throws.
 */
#include "wxQZ/IniFile.h"

#include <stdexcept>

namespace wxQZ {

namespace {

// Locale-free character classes: bytes above 127 are neither blanks nor name bytes.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

bool IsNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

// The methods hand over to each other through m_p: each starts where the last one stopped and must
// not step past the terminating zero.
class Parser {
public:
    Parser(const char* text, IniFile& ini)
        : m_p(text)
        , m_ini(ini)
    {
    }

    void run()
    {
        while (*m_p)
            pass();
    }

private:
    void pass()
    {
        // A newline is not a blank, so an empty line gets through to keyLine, whose skipLine
        // consumes it.
        skipBlanks();
        if (!*m_p)
            return;
        if (*m_p == '#') {
            skipLine();
            return;
        }
        if (*m_p == '[' && header())
            return;
        keyLine();
    }

    // A header needs its name, the closing bracket and the line end; otherwise the
    // caller reads on from where it stopped.
    bool header()
    {
        ++m_p;
        // In "[a] b=1" the text after the bracket makes the header fail, and b is then read as a
        // key of the section that was current before.
        skipBlanks();
        std::string name = readName();
        if (name.empty())
            return false;
        skipBlanks();
        if (*m_p != ']')
            return false;
        ++m_p;
        skipBlanks();
        if (*m_p != '\n')
            return false;
        ++m_p;
        // The section is not created here but with its first key, so a header without keys leaves
        // no trace.
        m_section = name;
        return true;
    }

    void keyLine()
    {
        skipBlanks();
        // Names are letters and digits only: "file-version=1" yields "file", finds no equals sign
        // after it, and the line is skipped.
        std::string key = readName();
        if (!key.empty()) {
            skipBlanks();
            if (*m_p == '=') {
                ++m_p;
                skipBlanks();
                std::string value = IsQuote(*m_p) ? quotedValue() : unquotedValue();
                // A section name that appears again continues the earlier section, and a repeated
                // key takes the later value.
                m_ini.getOrCreateSection(m_section).set(key, std::move(value));
                return;
            }
        }
        skipLine();
    }

    // Joins adjacent strings, so "ab" 'cd' gives abcd, also across a line continuation. Other text
    // after the last string is left to the next pass.
    std::string quotedValue()
    {
        std::string value;
        while (IsQuote(*m_p)) {
            readString(value);
            skipBlanks();
        }
        if (*m_p == '\n')
            ++m_p;
        return value;
    }

    void readString(std::string& value)
    {
        // Only the same kind of quote closes the string, so "it's" keeps its apostrophe.
        const char quote = *m_p++;
        for (;;) {
            const char c = *m_p;
            if (c == quote) {
                ++m_p;
                return;
            }
            // An unterminated string ends with its line.
            if (c == '\0' || c == '\r' || c == '\n')
                return;
            ++m_p;
            if (c == '\\')
                escape(value);
            else
                value += c;
        }
    }

    // Called with m_p just behind the backslash. Characters without a meaning of their own stand
    // for themselves, which covers quotes and the backslash.
    void escape(std::string& value)
    {
        const char c = *m_p;
        switch (c) {
        case '\0':
            // The text ends after the backslash; moving on would step past its terminator.
            return;
        case '0':
            value += '\0';
            break;
        case 'b':
            value += '\b';
            break;
        case 'n':
            value += '\n';
            break;
        case 'r':
            value += '\r';
            break;
        case 't':
            value += '\t';
            break;
        // An escaped line end adds nothing, and the string goes on in the next line.
        case '\n':
            break;
        case '\r':
            // Steps over the CR here; the common step at the end takes the LF.
            if (m_p[1] == '\n')
                ++m_p;
            break;
        default:
            value += c;
            break;
        }
        ++m_p;
    }

    // Takes the rest of the line as it stands: escapes are not interpreted and "1 # x" is kept
    // whole. A continuation joins two lines with nothing between them.
    std::string unquotedValue()
    {
        std::string value;
        while (*m_p && *m_p != '\r' && *m_p != '\n') {
            if (std::size_t n = continuation()) {
                m_p += n;
                continue;
            }
            value += *m_p++;
        }
        // Blanks before the value were skipped by keyLine, those after it go here.
        while (!value.empty() && IsBlank(value.back()))
            value.pop_back();
        // A CR is left for the next pass, which skips it as a blank.
        if (*m_p == '\n')
            ++m_p;
        return value;
    }

    // Length of a line continuation at the current position, 0 when there is none.
    std::size_t continuation() const
    {
        if (m_p[0] != '\\')
            return 0;
        if (m_p[1] == '\n')
            return 2;
        // The third byte is read only after a CR in the second, so the test stays within the text.
        if (m_p[1] == '\r' && m_p[2] == '\n')
            return 3;
        return 0;
    }

    void skipBlanks()
    {
        for (;;) {
            if (IsBlank(*m_p))
                ++m_p;
            else if (std::size_t n = continuation())
                m_p += n;
            else
                return;
        }
    }

    // Ignores continuations, so a comment that ends in a backslash still ends with its line.
    void skipLine()
    {
        while (*m_p && *m_p != '\n')
            ++m_p;
        if (*m_p == '\n')
            ++m_p;
    }

    std::string readName()
    {
        const char* start = m_p;
        while (IsNameByte(*m_p))
            ++m_p;
        return std::string(start, m_p);
    }

    // Points into the caller's text, which must outlive the parser.
    const char* m_p;
    IniFile& m_ini;
    // Empty until the first header, so earlier keys go into a section with an empty name.
    std::string m_section;
};

} // namespace

std::vector<std::string> IniFile::Section::keys() const
{
    std::vector<std::string> result;
    for (const auto& entry : m_entries)
        result.push_back(entry.first);
    return result;
}

bool IniFile::Section::contains(const std::string& key) const
{
    return m_entries.count(key) != 0;
}

// Throws for a missing key; valueOrDefault is the variant for optional ones.
const std::string& IniFile::Section::value(const std::string& key) const
{
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        throw std::invalid_argument("Key " + key + "is unknown");
    return it->second;
}

// May return a reference to the default itself, so a temporary passed there must not be used
// beyond the calling expression.
const std::string& IniFile::Section::valueOrDefault(
    const std::string& key, const std::string& defaultValue) const
{
    auto it = m_entries.find(key);
    return it == m_entries.end() ? defaultValue : it->second;
}

void IniFile::Section::set(const std::string& key, std::string value)
{
    m_entries[key] = std::move(value);
}

// Adds to the sections already present. Null text changes nothing.
void IniFile::parse(const char* text)
{
    if (text)
        Parser(text, *this).run();
}

std::vector<std::string> IniFile::sectionNames() const
{
    std::vector<std::string> result;
    for (const auto& section : m_sections)
        result.push_back(section.first);
    return result;
}

bool IniFile::contains(const std::string& name) const
{
    return m_sections.count(name) != 0;
}

IniFile::Section& IniFile::section(const std::string& name)
{
    auto it = m_sections.find(name);
    if (it == m_sections.end())
        throw std::invalid_argument("Section '" + name + "' unknown.");
    return it->second;
}

const IniFile::Section& IniFile::section(const std::string& name) const
{
    // The cast is harmless because the other overload merely searches and does not change the map.
    return const_cast<IniFile&>(*this).section(name);
}

// Null for an unknown name, where section would throw.
const IniFile::Section* IniFile::getSectionOrNull(const std::string& name) const
{
    auto it = m_sections.find(name);
    return it == m_sections.end() ? nullptr : &it->second;
}

IniFile::Section& IniFile::getOrCreateSection(const std::string& name)
{
    return m_sections[name];
}

void IniFile::set(std::string name, Section section)
{
    // Replaces an existing section as a whole; its keys are not merged.
    m_sections[std::move(name)] = std::move(section);
}

} // namespace wxQZ
