/*
 * Cuts a stream of bytes into lines. Append adds a chunk as it comes, NextLine hands out one line
 * a call starting at m_next, and DecodeChildLine turns a line's bytes into text.
 */
#include "wxQZ/Plugins/LineSplitter.h"

namespace wxQZ {

void LineSplitter::Append(const char* data, std::size_t size)
{
    // Drop what was taken out already before the buffer grows.
    if (m_next > 0 && m_next == m_bytes.size()) {
        m_bytes.clear();
        m_next = 0;
    } else if (m_next > 4096 && m_next * 2 > m_bytes.size()) {
        // Moving the rest to the front happens only when more bytes were used up than are left, so
        // it costs less than what it frees.
        m_bytes.erase(0, m_next);
        m_next = 0;
    }
    m_bytes.append(data, size);
}

bool LineSplitter::NextLine(std::string& line, bool incomplete)
{
    for (std::size_t i = m_next; i < m_bytes.size(); ++i) {
        const char c = m_bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        line.assign(m_bytes, m_next, i - m_next);
        m_next = i + 1;
        if (c == '\r' && m_next < m_bytes.size() && m_bytes[m_next] == '\n')
            ++m_next;
        return true;
    }
    if (!incomplete || m_next == m_bytes.size())
        return false;
    line.assign(m_bytes, m_next, std::string::npos);
    m_next = m_bytes.size();
    return true;
}

wxString DecodeChildLine(const std::string& line)
{
    const wxString text = wxString::FromUTF8(line.data(), line.size());
    // An empty result for a line with bytes means invalid UTF-8; Latin-1 has a character for every
    // byte, so the line is not lost.
    if (!text.empty() || line.empty())
        return text;
    return wxString(line.data(), wxConvISO8859_1, line.size());
}

} // namespace wxQZ
