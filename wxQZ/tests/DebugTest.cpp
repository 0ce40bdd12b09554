/*
 * Checks how a failed check becomes a Debug::Failure, a message box and a stack trace. The
 * FailureText cases build failures by hand and compare the laid-out text, while the Checks tests
 * go through the macros and read the boxes back from a PromptRecorder. The remaining tests turn
 * the exception being handled into a message or a failure, and raise the breakpoint signal. The
 * static flag M_showAssertionMessage is shared by the whole program, so the tests that switch it
 * off use the Checks fixture, which switches it on again.
 */
#include "wxQZ/Debug/Debug.h"

#include "PromptRecorder.h"
#include "rtest/ByCompiler.h"

#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

using wxQZ::Debug;

// The first five fields are the constructor's arguments, and fullText is the text they must give.
// The pointers may be null: a null function, file or stack leaves its part out, whereas a null
// message is replaced by a fixed sentence.
struct FailureCase {
    const char* message;
    const char* function;
    const char* file;
    int line;
    const char* stack;
    const char* fullText;
};

class FailureText : public testing::TestWithParam<FailureCase> { };

TEST_P(FailureText, ReadsAsLaidOut)
{
    const FailureCase& c = GetParam();
    Debug::Failure failure(c.message, c.function, c.file, c.line, c.stack);
    EXPECT_EQ(failure.getFullMessage(), c.fullText);
    EXPECT_STREQ(failure.what(), c.fullText);
    // Asked a second time because what() must give the same text again, with nothing appended by
    // the first call.
    EXPECT_STREQ(failure.what(), c.fullText);
    // Copied after what() has run, so the copy must have the full text too, whatever the original
    // has already prepared.
    Debug::Failure copy(failure);
    EXPECT_STREQ(copy.what(), c.fullText);
}

INSTANTIATE_TEST_SUITE_P(Debug, FailureText,
    testing::Values(FailureCase { "x", "f", "a", 3, nullptr, "x\n\nin function: f\n\nin file: a:3\n" },
        FailureCase { "x", "f", "a", 3, "0x1: g\n    in m\n\n",
            "x\n\nin function: f\n\nin file: a:3\n\ncalled from:\n0x1: g\n    in m\n\n" },
        FailureCase { "", "f", "a", 3, nullptr, "\nin function: f\n\nin file: a:3\n" },
        FailureCase { "x", "f", "a", 0, nullptr, "x\n\nin function: f\n\nin file: a\n" },
        FailureCase { "x", "f", nullptr, 3, nullptr, "x\n\nin function: f\n" },
        FailureCase { "x", nullptr, nullptr, 0, nullptr, "x\n" },
        FailureCase { nullptr, "f", "a", 3, nullptr,
            "Unknown failure exception!\n\nin function: f\n\nin file: a:3\n" }));

TEST(Debug, FailureKeepsItsFields)
{
    Debug::Failure failure("m", "void f()", "src/a.cpp", 12, "s");
    EXPECT_EQ(failure.getMessage(), "m");
    EXPECT_EQ(failure.getFunctionInfo(), "void f()");
    EXPECT_EQ(failure.getFileInfo(), "src/a.cpp:12");
    EXPECT_EQ(failure.getStackInfo(), "s");
}

class Checks : public testing::Test {
protected:
    // The flag is static and outlives the test. Without this, a test that turned it off would also
    // silence the boxes of those run after it.
    void TearDown() override { Debug::M_showAssertionMessage = true; }
    // GoogleTest builds a new fixture for each test, so the counts below are those of one test
    // alone.
    PromptRecorder m_prompts;
};

TEST_F(Checks, PassingCheckDoesNothing)
{
    EXPECT_NO_THROW(WXQZ_ASSERT(1 + 1 == 2, "arithmetic"));
    EXPECT_NO_THROW(WXQZ_WEAK_ASSERT(true, "fine"));
    EXPECT_EQ(m_prompts.Count(), 0u);
}

// Kept out of line so that the function has a stack frame of its own, which the next test looks
// for by name.
__attribute__((noinline)) void FailingCheck()
{
    // The next test computes this line as its own __LINE__ minus 5. Nothing, not even a comment,
    // may be added or removed between here and there without changing that number.
    WXQZ_ASSERT(false, "The value is wrong.");
}

TEST_F(Checks, FailedCheckShowsItsBoxAndThrows)
{
    const int line = __LINE__ - 5;
    try {
        FailingCheck();
        FAIL() << "no failure thrown";
    } catch (const Debug::Failure& failure) {
        EXPECT_EQ(failure.getMessage(), "The value is wrong.");
        // GCC and Clang spell the unnamed namespace differently in function names, so the expected
        // text depends on the compiler.
        EXPECT_EQ(failure.getFunctionInfo(),
            rtest::ByCompiler("void {anonymous}::FailingCheck()", "void (anonymous namespace)::FailingCheck()"));
        EXPECT_EQ(failure.getFileInfo(), std::string(__FILE__) + ":" + std::to_string(line));
        // The stack starts at the function that made the check, then its caller.
        const std::string& stack = failure.getStackInfo();
        // Cuts out the topmost stack entry. The ": " searched for next stands between the address
        // and the function, as in "0x1: g".
        std::string first = stack.substr(0, stack.find('\n'));
        EXPECT_NE(first.find(": (anonymous namespace)::FailingCheck()"), std::string::npos) << stack;
        EXPECT_NE(stack.find("Checks_FailedCheckShowsItsBoxAndThrows_Test::TestBody()"), std::string::npos)
            << stack;
        // An ASSERT, since the lines after it read entry 0, which must exist.
        ASSERT_EQ(m_prompts.Count(), 1u);
        EXPECT_EQ(m_prompts[0].caption, "FAILURE ERROR");
        EXPECT_EQ(m_prompts[0].message, failure.getFullMessage());
        EXPECT_EQ(m_prompts[0].style, wxOK | wxICON_ERROR);
    }
}

TEST_F(Checks, WithoutMessagesFailedCheckThrowsQuietlyWithoutStack)
{
    Debug::M_showAssertionMessage = false;
    try {
        WXQZ_ASSERT(false, "quiet");
        FAIL() << "no failure thrown";
    } catch (const Debug::Failure& failure) {
        EXPECT_TRUE(failure.getStackInfo().empty());
        const std::string text = failure.getFullMessage();
        EXPECT_EQ(text.substr(text.size() - 1), "\n");
        EXPECT_EQ(text.find("called from"), std::string::npos);
        // The first and the last match are the same one, so the file part is not written twice.
        EXPECT_EQ(text.rfind("\nin file: "), text.find("\nin file: "));
    }
    EXPECT_EQ(m_prompts.Count(), 0u);
}

TEST_F(Checks, WeakCheckWarnsEvenWithoutMessagesAndGoesOn)
{
    // This flag silences the box of a failed WXQZ_ASSERT but not that of a weak check, so one
    // prompt is still expected below.
    Debug::M_showAssertionMessage = false;
    bool wentOn = false;
    EXPECT_NO_THROW({
        WXQZ_WEAK_ASSERT(false, "Odd but harmless.");
        wentOn = true;
    });
    EXPECT_TRUE(wentOn);
    ASSERT_EQ(m_prompts.Count(), 1u);
    EXPECT_EQ(m_prompts[0].caption, "FAILURE WARNING");
    EXPECT_EQ(m_prompts[0].style, wxOK | wxICON_WARNING);
    // rfind with position 0 can match at the very start alone, which makes this a "starts with"
    // test.
    EXPECT_EQ(m_prompts[0].message.rfind("Odd but harmless.\n\nin function: ", 0), 0u);
    // The stack starts at the function that made the check.
    const std::string& text = m_prompts[0].message;
    std::size_t stack = text.find("\ncalled from:\n");
    ASSERT_NE(stack, std::string::npos);
    // The heading is 14 characters long and its closing line end sits at stack + 13. Searching
    // from stack + 15 passes that one and finds the end of the first stack entry.
    std::string first = text.substr(stack, text.find('\n', stack + 15) - stack);
    EXPECT_NE(
        first.find(
            ": (anonymous namespace)::Checks_WeakCheckWarnsEvenWithoutMessagesAndGoesOn_Test::TestBody()"),
        std::string::npos)
        << text;
}

// Destructors are noexcept by default, so an exception leaving this one would end the program.
// That is why it uses the variant of the check that reports without throwing.
struct Holder {
    ~Holder() { WXQZ_ASSERT_NOTHROW(false, "Released while in use."); }
};

TEST_F(Checks, FailedCheckInDestructorReportsWithoutThrowing)
{
    // The inner braces end the holder's life inside the macro, so the destructor runs where a
    // throw would be noticed.
    EXPECT_NO_THROW({ Holder holder; });
    ASSERT_EQ(m_prompts.Count(), 1u);
    EXPECT_EQ(m_prompts[0].caption, "FAILURE ERROR");
    EXPECT_EQ(m_prompts[0].message.rfind(std::string("Released while in use.\n\nin function: ")
                      + rtest::ByCompiler("{anonymous}::Holder::~Holder()", "(anonymous namespace)::Holder::~Holder()")
                      + "\n",
                  0),
        0u)
        << m_prompts[0].message;
}

TEST_F(Checks, DebugIsNotMeantToBeInstantiated)
{
    Debug::M_showAssertionMessage = false;
    try {
        Debug debug;
        FAIL() << "constructed";
    } catch (const Debug::Failure& failure) {
        EXPECT_EQ(failure.getMessage(), "Not implemented yet!");
        // A constructor has no return type, so the text begins with the qualified name.
        EXPECT_EQ(failure.getFunctionInfo(), "wxQZ::Debug::Debug()");
    }
}

// Runs the thrower and asks for the message inside the handler, because the current exception
// exists only while it is being handled. Lambdas without captures convert to the plain function
// pointer.
std::string MessageOf(void (*thrower)())
{
    try {
        thrower();
    } catch (...) {
        return Debug::GetMessageOfCurrentException();
    }
    return "nothing thrown";
}

TEST(Debug, MessageOfCurrentExceptionForEachKindOfValue)
{
    // A std::exception gives its what(), while C strings and std::string give their own text.
    // Other types, such as the int, get a fixed sentence.
    EXPECT_EQ(MessageOf([] { throw std::runtime_error("disk full"); }), "disk full");
    EXPECT_EQ(MessageOf([] { throw "plain text"; }), "plain text");
    EXPECT_EQ(MessageOf([] { throw std::string("a string"); }), "a string");
    EXPECT_EQ(MessageOf([] { throw 42; }), "Unknown exception.");
}

// Kept out of line so that it appears in the stack under its own name.
__attribute__((noinline)) Debug::Failure FailureOfCurrentException()
{
    try {
        throw std::out_of_range("index 7");
    } catch (...) {
        Debug::Failure failure = WXQZ_CURRENT_EXCEPTION_TO_FAILURE();
        __asm__ __volatile__("");
        return failure;
    }
}

TEST(Debug, CurrentExceptionBecomesAFailureWithPosition)
{
    Debug::Failure failure = FailureOfCurrentException();
    EXPECT_EQ(failure.getMessage(), "index 7");
    // The two spellings differ in the return type as well: one compiler writes it fully qualified,
    // the other as in the source.
    EXPECT_EQ(failure.getFunctionInfo(),
        rtest::ByCompiler("wxQZ::Debug::Failure {anonymous}::FailureOfCurrentException()",
            "Debug::Failure (anonymous namespace)::FailureOfCurrentException()"));
    EXPECT_EQ(failure.getFileInfo().rfind(__FILE__ ":", 0), 0u);
    const std::string& stack = failure.getStackInfo();
    // Here the topmost entry is the converting function itself and the caller comes further down.
    // A failed check differs: its stack starts at the function that made the check.
    std::string first = stack.substr(0, stack.find('\n'));
    EXPECT_NE(first.find("wxQZ::Debug::CurrentExceptionToFailure("), std::string::npos) << stack;
    EXPECT_NE(stack.find("(anonymous namespace)::FailureOfCurrentException()"), std::string::npos) << stack;
}

// A volatile sig_atomic_t is the kind of variable a signal handler may write while the interrupted
// code reads it.
volatile std::sig_atomic_t g_trapped = 0;

TEST(Debug, DebugTrapRaisesTheBreakpointSignal)
{
    // The handler must be in place before the trap, since SIGTRAP ends the process by default. The
    // former one is put back afterwards so that later traps behave as before.
    auto previous = std::signal(SIGTRAP, [](int) { g_trapped = 1; });
    Debug::DebugTrap();
    std::signal(SIGTRAP, previous);
    EXPECT_EQ(g_trapped, 1);
}

} // namespace
