/*
 * Exercises two registries reached through Get(): InstanceManager keeps one object for a type,
 * InterfaceManager keeps constructors and managers under names. The fixture shuts them down before
 * and after a test, so that registrations don't carry over. Errors arrive by two routes. Some are
 * reported through the assert handler of wxWidgets, which the fixture redirects into M_reports;
 * others are thrown as const char*, which Thrown turns into text.
 */
#include "wxQZ/Debug/Debug.h"
#include "wxQZ/InstanceManager.h"
#include "wxQZ/MasterManager.h"
#include "wxQZ/Plugins/InterfaceManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/debug.h>

namespace {

using wxQZ::InstanceManager;
using wxQZ::InterfaceManager;

struct MaterialDatabase {
    std::string name;
};
struct Other { };

class Registries : public testing::Test {
protected:
    void SetUp() override
    {
        // ShutDown runs before the recorder goes in, and in TearDown after it has been taken out,
        // so that M_reports holds only what the test itself caused.
        wxQZ::MasterManager::ShutDown();
        M_reports.clear();
        m_previous = wxSetAssertHandler(&Registries::Record);
    }
    void TearDown() override
    {
        wxSetAssertHandler(m_previous);
        wxQZ::MasterManager::ShutDown();
    }

    // Condition and message are joined by a bar, so an assert without a message ends in the bar,
    // like "manager|" in the last test.
    static void Record(const wxString&, int, const wxString&, const wxString& cond, const wxString& msg)
    {
        M_reports.push_back(cond.utf8_string() + "|" + msg.utf8_string());
    }

    // The text of the const char* thrown by call, as the checks' helper reads it.
    template<class F>
    static std::string Thrown(F call)
    {
        // The helper reads the exception being handled, so it has to be called inside the catch
        // block. An exception of another type passes through and fails the test.
        try {
            call();
        } catch (const char*) {
            return wxQZ::Debug::GetMessageOfCurrentException();
        }
        return "nothing thrown";
    }

    // Static because the assert handler is a plain function pointer and has no fixture object to
    // write to.
    static std::vector<std::string> M_reports;
    wxAssertHandler_t m_previous = nullptr;
};

std::vector<std::string> Registries::M_reports;

TEST_F(Registries, FirstInstanceOfATypeStays)
{
    InstanceManager& registry = InstanceManager::Get();
    MaterialDatabase first { "first" };
    MaterialDatabase second { "second" };
    EXPECT_EQ(registry.getInstance<MaterialDatabase>(), nullptr);

    registry.registerInstance(&first);
    // A second object of the same type is ignored, not swapped in; `second` gets its turn at the
    // end, once the type has been unregistered.
    registry.registerInstance(&second);
    EXPECT_EQ(registry.getInstance<MaterialDatabase>(), &first);
    EXPECT_EQ(registry.getInstance<Other>(), nullptr);

    registry.unregisterInstance<Other>();
    EXPECT_EQ(registry.getInstance<MaterialDatabase>(), &first);
    registry.unregisterInstance<MaterialDatabase>();
    EXPECT_EQ(registry.getInstance<MaterialDatabase>(), nullptr);
    EXPECT_EQ(first.name, "first"); // untouched

    registry.registerInstance(&second);
    EXPECT_EQ(registry.getInstance<MaterialDatabase>(), &second);
}

// Counts its own deletion; the objects it makes carry its tag.
class Factory : public wxQZ::InterfaceConstructor {
public:
    Factory(int tag, int* deleted)
        : m_tag(tag)
        , m_deleted(deleted)
    {
    }
    ~Factory() override { ++*m_deleted; }
    void* create() override { return new int(m_tag); }

private:
    int m_tag;
    // Points to a counter in the test body, which has to outlive the factory.
    int* m_deleted;
};

// Takes over the created object and deletes it. The result -1 means that nothing was made, which
// can't be mistaken for a tag because the tests use 1 to 3.
int CreatedTag(InterfaceManager& registry, const wxString& name)
{
    int* made = static_cast<int*>(registry.createInterface(name));
    if (!made)
        return -1;
    const int tag = *made;
    delete made;
    return tag;
}

TEST_F(Registries, InterfacesByName)
{
    InterfaceManager& registry = InterfaceManager::Get();
    int deleted = 0;
    registry.registerInterface("IExport", new Factory(1, &deleted));
    EXPECT_TRUE(registry.hasInterface("IExport"));
    EXPECT_FALSE(registry.hasInterface("iexport"));
    EXPECT_EQ(CreatedTag(registry, "IExport"), 1);

    // The registry owns what it is given, even when it refuses it: factory 2 is deleted at once,
    // and tag 1 keeps answering.
    registry.registerInterface("IExport", new Factory(2, &deleted));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(CreatedTag(registry, "IExport"), 1);
    EXPECT_EQ(M_reports,
        std::vector<std::string> {
            "Assert failure|Interface already registered! Deleting interface constructor." });

    Factory* kept = new Factory(3, &deleted);
    registry.registerInterface("IImport", kept);
    // Unregistering hands ownership back. The constructor is not deleted, the count stays at 1,
    // and the test has to delete `kept` itself.
    registry.unregisterInterface("IImport");
    EXPECT_FALSE(registry.hasInterface("IImport"));
    M_reports.clear();
    EXPECT_EQ(CreatedTag(registry, "IImport"), -1);
    EXPECT_EQ(M_reports, std::vector<std::string> { "Assert failure|Unable to create unknown interface!" });
    EXPECT_EQ(deleted, 1);
    delete kept;

    M_reports.clear();
    registry.unregisterInterface("IImport");
    EXPECT_EQ(M_reports, std::vector<std::string> { "Assert failure|Unknown interface to unregister!" });

    EXPECT_EQ(Thrown([&] { registry.registerInterface("INull", nullptr); }),
        "Null pointer in InterfaceManager::registerInterface!");

    // Can't be left to TearDown: the factory's destructor writes to `deleted`, which is gone once
    // the test body ends. The three deletions are factory 2 when refused, factory 3 by the test
    // and factory 1 here.
    wxQZ::MasterManager::ShutDown(); // deletes the constructor still registered
    EXPECT_EQ(deleted, 3);
}

// Only the addresses matter: two distinct objects show whether a registration agrees with an
// earlier one.
int g_shared = 0;
int g_another = 0;
void* Shared()
{
    return &g_shared;
}
void* Another()
{
    return &g_another;
}
void* Nothing()
{
    return nullptr;
}

TEST_F(Registries, ManagersByObjectOrGetter)
{
    InterfaceManager& registry = InterfaceManager::Get();
    registry.registerManager("plots", &Shared);
    EXPECT_TRUE(registry.hasManager("plots"));
    EXPECT_EQ(registry.getManager("plots"), &g_shared);

    registry.registerManager("plots", static_cast<void*>(&g_shared)); // agrees with the getter
    EXPECT_EQ(registry.getManager("plots"), &g_shared);
    // A second, different object under a taken name is reported without an exception, whereas the
    // clashes between an object and a getter below throw.
    registry.registerManager("plots", static_cast<void*>(&g_another));
    EXPECT_EQ(M_reports, std::vector<std::string> { "Assert failure|Manager already registered!" });

    registry.registerManager("files", &Another);
    EXPECT_EQ(Thrown([&] { registry.registerManager("files", static_cast<void*>(&g_shared)); }),
        "Manager function already registered returning a different instance!");
    registry.registerManager("docs", static_cast<void*>(&g_shared));
    EXPECT_EQ(Thrown([&] { registry.registerManager("docs", &Another); }),
        "Manager already registered having a different instance!");

    // The stored object wins over the getter; unregistering removes both.
    registry.registerManager("both", &Another);
    // Accepted next to the getter because Another returns this same address.
    registry.registerManager("both", static_cast<void*>(&g_another));
    registry.unregisterManager("both");
    EXPECT_FALSE(registry.hasManager("both"));

    EXPECT_EQ(Thrown([&] { registry.getManager("nobody"); }), "Unknown manager!");
    // The cast picks the overload for objects, since a bare nullptr could just as well mean a
    // getter.
    EXPECT_EQ(Thrown([&] { registry.registerManager("x", static_cast<void*>(nullptr)); }),
        "Null pointer in InterfaceManager::registerManager!");
    EXPECT_EQ(
        Thrown([&] { registry.registerManager("x", static_cast<InterfaceManager::ManagerGetter>(nullptr)); }),
        "Null function pointer in InterfaceManager::registerManager!");

    M_reports.clear();
    // A getter that returns null can be registered. The caller of getManager gets the null pointer
    // and has to check for it; the report carries a condition but no message.
    registry.registerManager("empty", &Nothing);
    EXPECT_EQ(registry.getManager("empty"), nullptr);
    registry.unregisterManager("nobody");
    EXPECT_EQ(M_reports,
        (std::vector<std::string> { "manager|", "Assert failure|Unknown manager to unregister!" }));
}

} // namespace
