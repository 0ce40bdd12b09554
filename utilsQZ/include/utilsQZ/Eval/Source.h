#pragma once

#include "utilsQZ/Export.h"

namespace Eval {

// The characters a formula is compiled from, read one at a time; the end of the text
// reads as the character 0.
class UTILSQZ_API Source {
public:
    virtual ~Source();
    // The current character; 0 at the end of the text.
    virtual char GetCh() = 0;
    // Steps over the current character unless the end has been reached; true when a
    // character (not the end) is now current.
    virtual bool NextCh() = 0;
    // Whether the current character is not the end.
    virtual bool IsOk() const = 0;
};

// A source over a NUL-terminated text that the caller owns and keeps alive.
class UTILSQZ_API StringSource : public Source {
public:
    explicit StringSource(const char* text)
        : m_current(text)
        , m_start(text)
    {
    }

    char GetCh() override { return *m_current; }
    bool NextCh() override;
    bool IsOk() const override { return *m_current != 0; }

    // Index of the current character from the start of the text.
    int GetPosition() const { return static_cast<int>(m_current - m_start); }
    // The rest of the text, from the current character on.
    const char* GetCurrent() const { return m_current; }

private:
    const char* m_current;
    const char* m_start;
};

} // namespace Eval
