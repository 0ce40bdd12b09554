/*
 * Builds failure reports and decides how each one surfaces. A failed check becomes a Failure with
 * message, location and stack text, which ThrowFailure throws and ShowFailure only displays. Both
 * go through Show, whose true result means the user chose to break into the debugger. The strict
 * checks share one static flag that governs both the stack capture and the box.
 */
#include "wxQZ/Debug/Debug.h"

#include "wxQZ/Debug/StackTrace.h"
#include "wxQZ/Prompt.h"

#include <csignal>
#include <fstream>
#include <string>
#include <wx/defs.h>

namespace wxQZ {

// While false, FailedCheck skips the stack walk and ThrowFailure throws without a box. WeakAssert
// does not consult it.
bool Debug::M_showAssertionMessage = true;

Debug::Failure::Failure(
    const char* message, const char* function, const char* file, int line, const char* stack)
    : m_message(message ? message : "Unknown failure exception!")
    , m_functionInfo(function ? function : "")
    , m_stackInfo(stack ? stack : "")
{
    if (file) {
        m_fileInfo = file;
        if (line != 0)
            m_fileInfo += ":" + std::to_string(line);
    }
}

Debug::Failure::~Failure() = default;

std::string Debug::Failure::getFullMessage() const
{
    std::string text = m_message;
    if (!m_message.empty())
        text += "\n";
    if (!m_functionInfo.empty())
        text += "\nin function: " + m_functionInfo + "\n";
    if (!m_fileInfo.empty())
        text += "\nin file: " + m_fileInfo + "\n";
    if (!m_stackInfo.empty())
        text += "\ncalled from:\n" + m_stackInfo;
    return text;
}

const char* Debug::Failure::what() const noexcept
{
    try {
        // The text is kept in a member so that the returned pointer outlives this call; the next
        // what() on the same object rewrites it.
        m_whatText = getFullMessage();
    } catch (...) {
        // Out of memory: the message alone still says what went wrong.
        return m_message.c_str();
    }
    return m_whatText.c_str();
}

Debug::Debug()
{
    WXQZ_FAIL("Not implemented yet!");
}

Debug::~Debug()
{
    WXQZ_ASSERT_NOTHROW(false, "Not implemented yet!");
}

// The functions below are never inlined: GetStackTrace leaves out a fixed number of
// frames, and each of them is one.

__attribute__((noinline)) Debug::Failure Debug::FailedCheck(
    const char* message, const char* function, const char* file, int line, unsigned depth)
{
    std::string stack;
    // The extra 1 accounts for this function's own frame. Assert passes depth 1, so GetStackTrace
    // gets 2 and hands 4 to appendText.
    if (M_showAssertionMessage)
        stack = GetStackTrace(depth + 1);
    return Failure(message, function, file, line, stack.c_str());
}

__attribute__((noinline)) void Debug::Assert(
    bool condition, const char* message, const char* function, const char* file, int line)
{
    if (condition)
        return;
    ThrowFailure(FailedCheck(message, function, file, line, 1));
}

__attribute__((noinline)) void Debug::WeakAssert(
    bool condition, const char* message, const char* function, const char* file, int line)
{
    if (condition)
        return;
    // GetStackTrace is called directly here, without FailedCheck in between, so the skip is 1
    // rather than 2.
    std::string stack = GetStackTrace(1);
    ShowFailure(Failure(message, function, file, line, stack.c_str()));
}

__attribute__((noinline)) void Debug::ReportAssert(
    bool condition, const char* message, const char* function, const char* file, int line) noexcept
{
    if (condition)
        return;
    try {
        ThrowFailure(FailedCheck(message, function, file, line, 1));
    } catch (...) {
        // Reported by its box; the caller must go on.
    }
}

bool Debug::Show(const Failure& failure, const char* caption, long icon)
{
    long style = wxOK | icon;
    // Cancel is offered only under a debugger, so otherwise the box has just OK.
    if (IsDebugging())
        style |= wxCANCEL;
    return Prompt(wxString::FromUTF8(failure.getFullMessage()), caption, style) == wxCANCEL;
}

void Debug::ThrowFailure(const Failure& failure)
{
    if (M_showAssertionMessage && Show(failure, "FAILURE ERROR", wxICON_ERROR)) {
        DebugTrap();
        // Returning instead of throwing lets the debugger's user continue past the failed check,
        // so Assert can return normally although its condition was false.
        return;
    }
    throw failure;
}

void Debug::ShowFailure(const Failure& failure) noexcept
{
    try {
        if (Show(failure, "FAILURE WARNING", wxICON_WARNING))
            DebugTrap();
    } catch (...) {
        // A warning must never change the caller's course.
    }
}

__attribute__((noinline)) std::string Debug::GetStackTrace(unsigned int skip)
{
    std::string text;
    try {
        StackTrace trace;
        trace.appendText(text, skip + 2);
    } catch (...) {
        text += "\n\nERROR: Unable to read stack trace!\n";
    }
    return text;
}

std::string Debug::GetMessageOfCurrentException()
{
    try {
        // Rethrowing lets the handlers below sort the exception by type. This must run inside a
        // catch block, because with no current exception it ends the program.
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (const char* text) {
        return text ? text : "";
    } catch (const std::string& text) {
        return text;
    } catch (...) {
        return "Unknown exception.";
    }
}

__attribute__((noinline)) Debug::Failure Debug::CurrentExceptionToFailure(
    const char* function, const char* file, int line)
{
    std::string message = GetMessageOfCurrentException();
    // This is the stack of the handler, not of the throw, since unwinding has already happened.
    std::string stack = GetStackTrace(0);
    return Failure(message.c_str(), function, file, line, stack.c_str());
}

bool Debug::IsDebugging()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    // Each pass reads the first word of a line and drops the rest. A tracer pid of 0 means no
    // debugger; an unreadable file skips the loop and gives false.
    while (status >> key) {
        if (key == "TracerPid:") {
            long pid = 0;
            status >> pid;
            return pid != 0;
        }
        status.ignore(4096, '\n');
    }
    return false;
}

void Debug::DebugTrap()
{
    std::raise(SIGTRAP);
}

} // namespace wxQZ
