/*
 * Edits a key file of "[group]" headers and "key=value" lines while keeping the rest of it byte
 * for byte. The constructor cuts the input into lines, each with its text and its own line end,
 * and Bytes joins them again. Lookups go from FindGroup to FindKey and use the first match. Set
 * and Remove work on the line list in memory, so a caller has to write Bytes out itself.
 */
#include "wxQZ/Plugins/DesktopKeyFile.h"

namespace wxQZ {

const char* const DEFAULT_APPLICATIONS_GROUP = "Default Applications";

namespace {

constexpr std::size_t npos = std::string::npos;

// Looser than HeaderName on purpose of scanning: a malformed line such as "[abc" has no name but
// still ends the group before it.
bool IsHeader(const std::string& text)
{
    return !text.empty() && text.front() == '[';
}

// The group named by a header line "[name]"; empty for anything else.
std::string HeaderName(const std::string& text)
{
    if (text.size() < 2 || text.front() != '[' || text.back() != ']')
        return std::string();
    return text.substr(1, text.size() - 2);
}

std::string Trim(const std::string& s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == npos)
        return std::string();
    const std::size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Splits "key = value"; false for comments, blank and malformed lines.
bool SplitEntry(const std::string& text, std::string& key, std::string& value)
{
    if (text.empty() || text.front() == '#' || IsHeader(text))
        return false;
    // Splits at the first '=', so "a = b=c" gives the key "a" and the value "b=c".
    const std::size_t eq = text.find('=');
    if (eq == npos)
        return false;
    key = Trim(text.substr(0, eq));
    value = Trim(text.substr(eq + 1));
    return !key.empty();
}

} // namespace

DesktopKeyFile::DesktopKeyFile(const std::string& bytes)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t lf = bytes.find('\n', start);
        Line line;
        if (lf == npos) {
            line.text = bytes.substr(start);
            start = bytes.size();
        } else {
            std::size_t end = lf;
            // A carriage return before the line feed belongs to the line end, not the text:
            // "x\r\n" is stored as "x" and "\r\n". Bytes can then restore mixed line ends.
            if (end > start && bytes[end - 1] == '\r')
                --end;
            line.text = bytes.substr(start, end - start);
            line.end = bytes.substr(end, lf + 1 - end);
            start = lf + 1;
        }
        m_lines.push_back(std::move(line));
    }
}

std::string DesktopKeyFile::Bytes() const
{
    std::string bytes;
    for (const Line& line : m_lines) {
        bytes += line.text;
        bytes += line.end;
    }
    return bytes;
}

std::size_t DesktopKeyFile::FindGroup(const std::string& group) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        if (IsHeader(m_lines[i].text) && HeaderName(m_lines[i].text) == group)
            return i;
    return npos;
}

// Index just past the last line of the group, which is the next header or the line count. The
// argument must be a real index, not npos.
std::size_t DesktopKeyFile::GroupEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < m_lines.size() && !IsHeader(m_lines[i].text))
        ++i;
    return i;
}

std::size_t DesktopKeyFile::FindKey(std::size_t header, const std::string& key) const
{
    const std::size_t end = GroupEnd(header);
    std::string k;
    std::string v;
    for (std::size_t i = header + 1; i < end; ++i)
        if (SplitEntry(m_lines[i].text, k, v) && k == key)
            return i;
    return npos;
}

// Leaves value unchanged when the group or key is absent. A key with nothing after '=' counts as
// found and gives an empty value.
bool DesktopKeyFile::Get(const std::string& group, const std::string& key, std::string& value) const
{
    const std::size_t header = FindGroup(group);
    if (header == npos)
        return false;
    const std::size_t at = FindKey(header, key);
    if (at == npos)
        return false;
    std::string k;
    // FindKey returned this line because SplitEntry accepted it, so the result needs no second
    // check.
    SplitEntry(m_lines[at].text, k, value);
    return true;
}

void DesktopKeyFile::Set(const std::string& group, const std::string& key, const std::string& value)
{
    const std::string text = key + "=" + value;
    std::size_t header = FindGroup(group);
    if (header == npos) {
        // The last line may lack its line end; the new group must start on a line of its own.
        if (!m_lines.empty() && m_lines.back().end.empty())
            m_lines.back().end = "\n";
        m_lines.push_back({ "[" + group + "]", "\n" });
        m_lines.push_back({ text, "\n" });
        return;
    }
    const std::size_t at = FindKey(header, key);
    if (at != npos) {
        // Only the text is replaced, so the line keeps its place and its line end.
        m_lines[at].text = text;
        return;
    }
    // A header on an unterminated last line needs an end first, or the new entry would run into
    // it.
    if (m_lines[header].end.empty())
        m_lines[header].end = "\n";
    // A new key goes directly below the header and copies its line end, so a file with "\r\n" ends
    // stays uniform.
    const std::string end = header + 1 < m_lines.size() ? m_lines[header].end : std::string("\n");
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(header) + 1, Line { text, end });
}

bool DesktopKeyFile::Remove(const std::string& group, const std::string& key)
{
    const std::size_t header = FindGroup(group);
    if (header == npos)
        return false;
    const std::size_t at = FindKey(header, key);
    if (at == npos)
        return false;
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(at));
    // The header goes too once no line is left below it. A remaining comment or blank line counts
    // as content and keeps it.
    if (GroupEnd(header) == header + 1)
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header));
    return true;
}

} // namespace wxQZ
