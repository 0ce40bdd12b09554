#pragma once

#include "wxQZ/Export.h"

#include <exception>
#include <string>

namespace wxQZ {

// The framework's checks for programming errors. A failed check builds a Failure that
// carries the message, the checking function, the source position and the call stack,
// shows it while M_showAssertionMessage is true and throws it.
//
// Check sites use the macros below, which pass the enclosing function's full
// signature, the file and the line.
class WXQZ_API Debug {
public:
    class WXQZ_API Failure : public std::exception {
    public:
        // Null texts become empty fields, a null message "Unknown failure exception!";
        // the line is appended to the file as ":<line>" unless it is 0.
        Failure(const char* message, const char* function, const char* file, int line, const char* stack);
        Failure(const Failure&) = default;
        Failure& operator=(const Failure&) = default;
        ~Failure() override;

        const std::string& getMessage() const { return m_message; }
        const std::string& getFunctionInfo() const { return m_functionInfo; }
        const std::string& getFileInfo() const { return m_fileInfo; }
        const std::string& getStackInfo() const { return m_stackInfo; }

        // The message, the function, the file position and the stack in one text.
        std::string getFullMessage() const;

        // The full text; valid until the next what() or the failure's end.
        const char* what() const noexcept override;

    private:
        std::string m_message;
        std::string m_functionInfo;
        std::string m_fileInfo;
        std::string m_stackInfo;
        mutable std::string m_whatText;
    };

    // Not meant to be instantiated: constructing one is a failed check.
    Debug();
    virtual ~Debug();

    // Does nothing when condition holds. Otherwise builds a Failure (with the stack
    // text from the checking function outward while M_showAssertionMessage is true)
    // and hands it to ThrowFailure.
    static void Assert(bool condition, const char* message, const char* function, const char* file, int line);

    // Like Assert, but shows the failure as a warning (always, with the stack) and
    // returns.
    static void WeakAssert(
        bool condition, const char* message, const char* function, const char* file, int line);

    // Reports a failed check the way Assert does but never throws: for destructors and
    // other places that must not let an exception out. The failure that Assert throws
    // is discarded after its box was shown.
    static void ReportAssert(
        bool condition, const char* message, const char* function, const char* file, int line) noexcept;

    // Shows the "FAILURE ERROR" box while M_showAssertionMessage is true and throws a
    // copy of the failure. When a debugger is attached the box also offers Cancel,
    // which breaks into the debugger and returns without throwing.
    static void ThrowFailure(const Failure& failure);

    // Shows the "FAILURE WARNING" box; never throws.
    static void ShowFailure(const Failure& failure) noexcept;

    // The stack text of the calling position: skip = 0 starts with the caller of
    // GetStackTrace, each further unit leaves out one more inner frame.
    static std::string GetStackTrace(unsigned int skip);

    // The text of the exception being handled; only inside a catch handler.
    static std::string GetMessageOfCurrentException();

    // A failure built from the exception being handled, with the stack from the
    // calling function outward; only inside a catch handler.
    static Failure CurrentExceptionToFailure(const char* function, const char* file, int line);

    static bool IsDebugMode() { return true; }

    // True while a debugger is attached to the process.
    static bool IsDebugging();

    // Breaks into the attached debugger.
    static void DebugTrap();

    // Whether failed checks show their box and carry the stack; initially true.
    static bool M_showAssertionMessage;

private:
    // The failure of a failed check made `depth` frames above this function's caller;
    // carries the stack text while M_showAssertionMessage is true.
    static Failure FailedCheck(
        const char* message, const char* function, const char* file, int line, unsigned depth);

    // Shows the failure's box; true when the user chose Cancel (debugger attached).
    static bool Show(const Failure& failure, const char* caption, long icon);
};

} // namespace wxQZ

// Keeps the checking function's frame on the stack while the check runs, so the stack
// text starts with it even where the check is the function's last statement.
#define WXQZ_DEBUG_KEEP_FRAME() __asm__ __volatile__("")

// A failed check throws wxQZ::Debug::Failure.
#define WXQZ_ASSERT(condition, message)                                                                      \
    do {                                                                                                     \
        ::wxQZ::Debug::Assert(                                                                               \
            static_cast<bool>(condition), (message), __PRETTY_FUNCTION__, __FILE__, __LINE__);               \
        WXQZ_DEBUG_KEEP_FRAME();                                                                             \
    } while (false)

// A failed check that always fails.
#define WXQZ_FAIL(message) WXQZ_ASSERT(false, message)

// A failed check shows a warning and the program goes on.
#define WXQZ_WEAK_ASSERT(condition, message)                                                                 \
    do {                                                                                                     \
        ::wxQZ::Debug::WeakAssert(                                                                           \
            static_cast<bool>(condition), (message), __PRETTY_FUNCTION__, __FILE__, __LINE__);               \
        WXQZ_DEBUG_KEEP_FRAME();                                                                             \
    } while (false)

// A check for destructors: reported like WXQZ_ASSERT, never thrown.
#define WXQZ_ASSERT_NOTHROW(condition, message)                                                              \
    do {                                                                                                     \
        ::wxQZ::Debug::ReportAssert(                                                                         \
            static_cast<bool>(condition), (message), __PRETTY_FUNCTION__, __FILE__, __LINE__);               \
        WXQZ_DEBUG_KEEP_FRAME();                                                                             \
    } while (false)

// The exception being handled as a failure, with the current position.
#define WXQZ_CURRENT_EXCEPTION_TO_FAILURE()                                                                  \
    ::wxQZ::Debug::CurrentExceptionToFailure(__PRETTY_FUNCTION__, __FILE__, __LINE__)
