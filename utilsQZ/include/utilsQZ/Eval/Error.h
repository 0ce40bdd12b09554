#pragma once

#include "utilsQZ/Export.h"

#include <string>

namespace Eval {

// The message of a failed compilation or evaluation; an empty message means no error.
// Every text is formatted printf-style and holds at most MaxLength characters, so a
// message never grows without bound however often it is extended. Callers pass texts
// that come from users only as arguments, never as the format.
class UTILSQZ_API Error {
public:
    static constexpr int MaxLength = 1023;

    Error() = default;
    explicit Error(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void SetMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void AppendMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void PrependMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Clear() { m_message.clear(); }

    const char* GetMessage() const { return m_message.c_str(); }
    const std::string& GetText() const { return m_message; }
    bool IsEmpty() const { return m_message.empty(); }

private:
    std::string m_message;
};

} // namespace Eval
