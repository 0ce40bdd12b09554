/*
 * Checks how singletons derived from Manager are created on first use, freed, and destroyed
 * together. The first Get builds an instance and registers its removal with MasterManager, whose
 * ShutDown runs the registered functions in reverse order. The probe classes and hand-written
 * shutdown functions append to g_events, so a test compares one list with the expected order,
 * while PromptRecorder collects the failure boxes. Both the list and the manager are global: the
 * fixture empties the one before a test and shuts down the other after it.
 */
#include "wxQZ/Manager.h"

#include "PromptRecorder.h"
#include "SharedSingleton.h"
#include "rtest/ByCompiler.h"
#include "wxQZ/Debug/Debug.h"
#include "wxQZ/MasterManager.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

// GCC and Clang attribute that keeps the symbols of a class visible when the build hides them by
// default.
#define TEST_API __attribute__((visibility("default")))

namespace {

std::vector<std::string> g_events;

// A singleton that records its life under its name.
template<char Name>
class TEST_API Probe : public wxQZ::Manager<Probe<Name>> {
public:
    Probe() { g_events.push_back(std::string("new ") + Name); }
    ~Probe() override
    {
        // Removal by ShutDown gives "delete X in shutdown", removal by Free outside a shutdown
        // just "delete X".
        g_events.push_back(
            std::string("delete ") + Name + (wxQZ::MasterManager::IsShuttingDown() ? " in shutdown" : ""));
    }
};
using X = Probe<'X'>;
using Y = Probe<'Y'>;
using Z = Probe<'Z'>;

// Obtains Inner while it is being built and again while it is being destroyed.
class TEST_API Inner : public wxQZ::Manager<Inner> {
public:
    Inner() { g_events.push_back("new Inner"); }
    ~Inner() override { g_events.push_back("delete Inner"); }
};

// Inner is fetched in the initializer list, so it is complete and registered before Outer is. The
// reverse order then destroys Outer first, and comparing addresses in the destructor shows that
// Inner was not rebuilt in between.
class TEST_API Outer : public wxQZ::Manager<Outer> {
public:
    Outer()
        : m_inner(&Inner::Get())
    {
        g_events.push_back("new Outer");
    }
    ~Outer() override
    {
        g_events.push_back(
            &Inner::Get() == m_inner ? "delete Outer, Inner alive" : "delete Outer, Inner replaced");
    }

private:
    Inner* m_inner;
};

class TEST_API Broken : public wxQZ::Manager<Broken> {
public:
    Broken() { throw std::runtime_error("cannot build"); }
};

// Sees itself through Get() while it is being destroyed.
class TEST_API SelfAware : public wxQZ::Manager<SelfAware> {
public:
    ~SelfAware() override { g_events.push_back(&Get() == this ? "Get is this" : "Get is another"); }
};

// Fails a check in its destructor.
class TEST_API Grumpy : public wxQZ::Manager<Grumpy> {
public:
    ~Grumpy() override
    {
        // Destructors are noexcept by default, so a check that throws would end the program here.
        // This one reports and carries on with the next line.
        WXQZ_ASSERT_NOTHROW(false, "Still busy.");
        g_events.push_back("delete Grumpy finished");
    }
};

} // namespace

WXQZ_DECLARE_SINGLETON(TEST_API, X)
WXQZ_DECLARE_SINGLETON(TEST_API, Y)
WXQZ_DECLARE_SINGLETON(TEST_API, Z)
WXQZ_DECLARE_SINGLETON(TEST_API, Inner)
WXQZ_DECLARE_SINGLETON(TEST_API, Outer)
WXQZ_DECLARE_SINGLETON(TEST_API, Broken)
WXQZ_DECLARE_SINGLETON(TEST_API, SelfAware)
WXQZ_DECLARE_SINGLETON(TEST_API, Grumpy)

WXQZ_SINGLETON_INSTANCE(X)
WXQZ_SINGLETON_INSTANCE(Y)
WXQZ_SINGLETON_INSTANCE(Z)
WXQZ_SINGLETON_INSTANCE(Inner)
WXQZ_SINGLETON_INSTANCE(Outer)
WXQZ_SINGLETON_INSTANCE(Broken)
WXQZ_SINGLETON_INSTANCE(SelfAware)
WXQZ_SINGLETON_INSTANCE(Grumpy)

namespace {

using Events = std::vector<std::string>;

class Singletons : public testing::Test {
protected:
    // The shutdown in the previous test's TearDown may still have added entries, so the list is
    // emptied here.
    void SetUp() override { g_events.clear(); }
    void TearDown() override { wxQZ::MasterManager::ShutDown(); }

    // The first line of a failure text shown in a box.
    static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

    // A member outlives TearDown, so boxes shown during that last shutdown are caught too.
    PromptRecorder m_prompts;
};

TEST_F(Singletons, CreatedOnceOnFirstUse)
{
    EXPECT_EQ(X::M_instance, nullptr);
    X& first = X::Get();
    X& second = wxQZ::Manager<X>::Get();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(g_events, Events { "new X" });
}

TEST_F(Singletons, ShutDownDestroysInReverseOrderOfCreation)
{
    X::Get();
    Y::Get();
    Z::Get();
    // The flag is true only during the run: destructors see it set, while callers find it false
    // before and after.
    EXPECT_FALSE(wxQZ::MasterManager::IsShuttingDown());
    wxQZ::MasterManager::ShutDown();
    EXPECT_FALSE(wxQZ::MasterManager::IsShuttingDown());
    EXPECT_EQ(g_events,
        (Events { "new X", "new Y", "new Z", "delete Z in shutdown", "delete Y in shutdown",
            "delete X in shutdown" }));
    EXPECT_EQ(X::M_instance, nullptr);
    EXPECT_EQ(Z::M_instance, nullptr);
    EXPECT_EQ(m_prompts.Count(), 0u);
}

TEST_F(Singletons, SingletonBuiltInsideAnotherOutlivesIt)
{
    Outer::Get();
    wxQZ::MasterManager::ShutDown();
    EXPECT_EQ(g_events, (Events { "new Inner", "new Outer", "delete Outer, Inner alive", "delete Inner" }));
}

TEST_F(Singletons, ShutDownWithoutSingletonsOrTwiceDoesNothing)
{
    wxQZ::MasterManager::ShutDown();
    X::Get();
    wxQZ::MasterManager::ShutDown();
    // The function that removed X is not kept for a later run, so X is deleted once.
    wxQZ::MasterManager::ShutDown();
    EXPECT_EQ(g_events, (Events { "new X", "delete X in shutdown" }));
    EXPECT_EQ(m_prompts.Count(), 0u);
}

TEST_F(Singletons, ThrowingConstructorLeavesNothingBehind)
{
    // After the throw the instance pointer has to be null and no removal may be registered, or the
    // shutdown would delete an object that was never completed.
    EXPECT_THROW(Broken::Get(), std::runtime_error);
    EXPECT_EQ(Broken::M_instance, nullptr);
    X::Get();
    wxQZ::MasterManager::ShutDown();
    EXPECT_EQ(g_events, (Events { "new X", "delete X in shutdown" }));
    EXPECT_EQ(m_prompts.Count(), 0u);
}

TEST_F(Singletons, GetInsideOwnDestructorReturnsTheDyingObjectAndAfterFreeANewOne)
{
    SelfAware* first = &SelfAware::Get();
    // The instance pointer has to stay set until the destructor has finished; cleared earlier, it
    // would make the Get inside the destructor build a second object.
    SelfAware::Free();
    EXPECT_EQ(g_events, Events { "Get is this" });
    EXPECT_EQ(SelfAware::M_instance, nullptr);
    // With no instance there is nothing to free, so the event list stays as it was.
    SelfAware::Free();
    EXPECT_EQ(g_events, Events { "Get is this" });
    SelfAware* second = &SelfAware::Get();
    // The new address is not compared with the first, because the allocator may hand out the same
    // memory again.
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(SelfAware::M_instance, second);
    (void)first;
}

TEST_F(Singletons, FailedCheckInDestructorIsReportedAndTheProgramGoesOn)
{
    Grumpy::Get();
    X::Get();
    wxQZ::MasterManager::ShutDown();
    // X was created last and goes first. The final entry comes from the line after the failed
    // check, which shows that the destructor ran to its end.
    EXPECT_EQ(g_events, (Events { "new X", "delete X in shutdown", "delete Grumpy finished" }));
    EXPECT_EQ(Grumpy::M_instance, nullptr);
    ASSERT_EQ(m_prompts.Count(), 1u);
    EXPECT_EQ(m_prompts[0].caption, "FAILURE ERROR");
    EXPECT_EQ(FirstLine(m_prompts[0].message), "Still busy.");
    // The function name is spelled differently by GCC and Clang, so ByCompiler picks the fitting
    // one of the two.
    EXPECT_NE(
        m_prompts[0].message.find(std::string("in function: ")
            + rtest::ByCompiler("virtual {anonymous}::Grumpy::~Grumpy()", "virtual (anonymous namespace)::Grumpy::~Grumpy()")),
        std::string::npos);
}

// Shutdown functions that the tests register by hand.
void RecordOne()
{
    g_events.push_back(std::string("one") + (wxQZ::MasterManager::IsShuttingDown() ? " in shutdown" : ""));
}
void RecordTwo()
{
    g_events.push_back("two");
}
void Throw()
{
    g_events.push_back("throw");
    // An int is not a std::exception, so a handler for that class alone would miss it.
    throw 42;
}
void ShutDownAgain()
{
    // Called from within a running shutdown, this has to return at once instead of running the
    // remaining functions or destroying the manager a second time.
    wxQZ::MasterManager::ShutDown();
    g_events.push_back("nested ShutDown returned");
}
void AskForX()
{
    g_events.push_back("asking for X");
    X::Get();
    g_events.push_back("got X");
}

TEST_F(Singletons, ThrowingShutDownFunctionIsReportedOnceAndTheOthersStillRun)
{
    auto& master = wxQZ::MasterManager::Get();
    master.registerShutDownFunction(&RecordOne);
    master.registerShutDownFunction(&Throw);
    master.registerShutDownFunction(&RecordTwo);
    wxQZ::MasterManager::ShutDown();
    // The functions run last to first. The throw costs only its own function: RecordOne still runs
    // after it and still sees the shutdown in progress.
    EXPECT_EQ(g_events, (Events { "two", "throw", "one in shutdown" }));
    ASSERT_EQ(m_prompts.Count(), 1u);
    const auto& shown = m_prompts[0];
    EXPECT_EQ(shown.caption, "FAILURE ERROR");
    EXPECT_TRUE(shown.style & wxICON_ERROR);
    // rfind from position 0 can match only at the very start, so this compares a prefix. It stops
    // before the path, which depends on the build.
    EXPECT_EQ(shown.message.rfind("Exception while shutting down MasterManager.\n\n"
                                  "in function: virtual wxQZ::MasterManager::~MasterManager()\n\n"
                                  "in file: ",
                  0),
        0u)
        << shown.message;
    EXPECT_NE(shown.message.find("MasterManager.cpp:"), std::string::npos);
    EXPECT_NE(shown.message.find("\ncalled from:\n"), std::string::npos);
}

TEST_F(Singletons, SameFunctionTwiceRunsTwiceAndNestedShutDownReturnsAtOnce)
{
    auto& master = wxQZ::MasterManager::Get();
    master.registerShutDownFunction(&RecordTwo);
    master.registerShutDownFunction(&ShutDownAgain);
    master.registerShutDownFunction(&RecordTwo);
    // Two Get calls register one removal, while a function registered twice by hand runs twice.
    // Being registered last, the removal of X runs first.
    X::Get();
    X::Get();
    wxQZ::MasterManager::ShutDown();
    EXPECT_EQ(
        g_events, (Events { "new X", "delete X in shutdown", "two", "nested ShutDown returned", "two" }));
    EXPECT_EQ(m_prompts.Count(), 0u);
}

TEST_F(Singletons, GetOfADestroyedSingletonDuringShutDownFailsInsideTheRun)
{
    // Registered before X and therefore run after X is gone. X::Get then builds a new X, but
    // registering it fails because the manager is shutting down, and the exception leaves AskForX
    // before "got X". The first box comes from the failed check, the second from the manager
    // reporting the exception.
    wxQZ::MasterManager::Get().registerShutDownFunction(&AskForX);
    X::Get();
    wxQZ::MasterManager::ShutDown();
    EXPECT_EQ(g_events, (Events { "new X", "delete X in shutdown", "asking for X", "new X" }));
    ASSERT_EQ(m_prompts.Count(), 2u);
    EXPECT_EQ(
        FirstLine(m_prompts[0].message), "Called MasterManager::Get() while MasterManager is shutting down!");
    EXPECT_NE(
        m_prompts[0].message.find(std::string("in function: ")
            + rtest::ByCompiler("static wxQZ::MasterManager& wxQZ::MasterManager::Get()",
                "static wxQZ::MasterManager &wxQZ::MasterManager::Get()")
            + "\n"),
        std::string::npos);
    EXPECT_EQ(FirstLine(m_prompts[1].message), "Exception while shutting down MasterManager.");
    // The X made during the run stays alive and unregistered.
    ASSERT_NE(X::M_instance, nullptr);
    wxQZ::MasterManager::ShutDown();
    EXPECT_NE(X::M_instance, nullptr);
    // No shutdown will remove this X, so it is freed by hand; otherwise later tests would find an
    // instance already there.
    X::Free();
}

TEST_F(Singletons, RegistrationChecks)
{
    // Suppresses the box so that the failure shows up only as an exception. The setting is static
    // and has to be switched back on for the tests that follow.
    wxQZ::Debug::M_showAssertionMessage = false;
    auto& master = wxQZ::MasterManager::Get();
    try {
        master.registerShutDownFunction(nullptr);
        ADD_FAILURE() << "no failure";
    } catch (const wxQZ::Debug::Failure& failure) {
        EXPECT_EQ(failure.getMessage(), "Registering null function in MasterManager.");
        EXPECT_EQ(failure.getFunctionInfo(),
            rtest::ByCompiler("void wxQZ::MasterManager::registerShutDownFunction(ShutDownFunction)",
                "void wxQZ::MasterManager::registerShutDownFunction(wxQZ::MasterManager::ShutDownFunction)"));
    }
    wxQZ::Debug::M_showAssertionMessage = true;
}

// Kept as a pointer because MasterManager::Get itself fails during a shutdown; going through it
// would never reach the check in registerShutDownFunction.
wxQZ::MasterManager* g_dyingMaster = nullptr;
void RegisterWhileShuttingDown()
{
    try {
        g_dyingMaster->registerShutDownFunction(&RecordTwo);
    } catch (const wxQZ::Debug::Failure& failure) {
        g_events.push_back(failure.getMessage());
        // Thrown on so that the manager sees it too. That gives the second box, after the one from
        // the check.
        throw;
    }
}

TEST_F(Singletons, RegisteringWhileShuttingDownFails)
{
    g_dyingMaster = &wxQZ::MasterManager::Get();
    g_dyingMaster->registerShutDownFunction(&RegisterWhileShuttingDown);
    wxQZ::MasterManager::ShutDown();
    EXPECT_EQ(g_events, Events { "Registering function while shutting down MasterManager." });
    ASSERT_EQ(m_prompts.Count(), 2u);
    EXPECT_EQ(FirstLine(m_prompts[1].message), "Exception while shutting down MasterManager.");
}

TEST_F(Singletons, AfterShutDownANewMasterStartsEmpty)
{
    X::Get();
    wxQZ::MasterManager::ShutDown();
    // Needs a new manager, which must not take over the old one's list, or X would be removed
    // again.
    Y::Get();
    wxQZ::MasterManager::ShutDown();
    EXPECT_EQ(g_events, (Events { "new X", "delete X in shutdown", "new Y", "delete Y in shutdown" }));
}

TEST_F(Singletons, OneInstanceAcrossLibraries)
{
    // The counter is static and may have been raised earlier in the same process.
    crosslib::SharedSingleton::M_constructed = 0;
    crosslib::SharedSingleton* fromOwner = crosslib::GetFromOwner();
    crosslib::SharedSingleton* fromUser = crosslib::GetFromUser();
    EXPECT_EQ(fromOwner, fromUser);
    // The test program's own Get is a third way to the instance. If a library had its own copy of
    // the instance pointer, the addresses would differ and the count would exceed 1.
    EXPECT_EQ(&crosslib::SharedSingleton::Get(), fromOwner);
    EXPECT_EQ(crosslib::SharedSingleton::M_constructed, 1);

    // Freeing through one library has to clear the pointer for the other as well, so that the next
    // Get builds exactly one new object and the count reaches 2.
    crosslib::FreeFromUser();
    EXPECT_EQ(crosslib::SharedSingleton::M_instance, nullptr);
    crosslib::SharedSingleton* again = crosslib::GetFromOwner();
    EXPECT_EQ(crosslib::GetFromUser(), again);
    EXPECT_EQ(crosslib::SharedSingleton::M_constructed, 2);
}

} // namespace
