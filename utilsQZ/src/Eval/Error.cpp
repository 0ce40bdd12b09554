#include "utilsQZ/Eval/Error.h"

#include <cstdarg>
#include <cstdio>
#include <resonara/Utf8.h>

namespace Eval {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when it is not one.
size_t SequenceLength(const std::string& s, size_t i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80)
        return 1;
    size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > s.size())
        return 0;
    for (size_t k = 1; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    unsigned char second = byte(i + 1);
    if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second > 0x9F) || (c == 0xF0 && second < 0x90)
        || (c == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// Messages reach the user interface as UTF-8; a stray byte of a formula text (one byte
// of a multi-byte character quoted as an unknown token) must not make the whole message
// unreadable there, so such bytes become U+FFFD. The text is then cut to the limit at a
// character boundary.
std::string Finish(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t length = SequenceLength(text, i);
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text, i, length);
            i += length;
        }
    }
    out.resize(Utf8::CutLength(out, static_cast<size_t>(Error::MaxLength)));
    return out;
}

std::string Format(const char* format, va_list args)
{
    char buffer[Error::MaxLength + 1];
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (length < 0)
        return std::string();
    if (length < static_cast<int>(sizeof buffer))
        return std::string(buffer, static_cast<size_t>(length));
    // Longer than the limit: format it whole so that Finish cuts at a character boundary.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    return text;
}

} // namespace

Error::Error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    m_message = Finish(Format(format, args));
    va_end(args);
}

void Error::SetMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    m_message = Finish(Format(format, args));
    va_end(args);
}

void Error::AppendMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    m_message = Finish(m_message + Format(format, args));
    va_end(args);
}

void Error::PrependMessage(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    m_message = Finish(Format(format, args) + m_message);
    va_end(args);
}

} // namespace Eval
