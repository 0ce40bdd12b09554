/*
 * Pins down how the event bus delivers events: in which order, when a delivery ends, who deletes
 * the handlers, and what happens when a handler changes the bus while an event is under way. The
 * fixture's subscribers write their names into one shared list, so a test connects them, sends an
 * event and compares the list with the expected calls. An optional action lets a subscriber skip,
 * stop, connect, disconnect or throw in the middle of a delivery. The managers are shut down after
 * each test, so handlers pointing into the fixture do not outlive it.
 */
#include "wxQZ/EventManager.h"

#include "wxQZ/MasterManager.h"
#include "wxQZ/ParamPanel/ParamPanelEvents.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using wxQZ::EventManager;
using Calls = std::vector<std::string>;

const wxEventType COMMAND_TYPE = wxNewEventType();
const wxEventType OTHER_COMMAND_TYPE = wxNewEventType();
const wxEventType PLAIN_TYPE = wxNewEventType();

// A subscriber that notes each call under its name and may act on the event.
struct Subscriber {
    std::string name;
    Calls* calls;
    // May be empty; the call is then just noted.
    std::function<void(wxEvent&)> action;

    void OnCommand(wxCommandEvent& event) { Called(event); }
    void OnPlain(wxEvent& event) { Called(event); }

    void Called(wxEvent& event)
    {
        // Noted before the action runs, so a subscriber whose action throws still appears in the
        // list.
        calls->push_back(name);
        if (action)
            action(event);
    }
};

using CommandHandler = EventManager::Handler<Subscriber, wxCommandEvent>;
using PlainHandler = EventManager::Handler<Subscriber, wxEvent>;

// Counts its deletions, so tests see whether the bus deleted it.
class CountingHandler : public EventManager::IHandler {
public:
    CountingHandler(void* owner, int* deleted)
        : m_owner(owner)
        , m_deleted(deleted)
    {
    }
    // The counter is a local of the test, so the handler must be deleted before the test body
    // returns.
    ~CountingHandler() override { ++*m_deleted; }
    void* This() override { return m_owner; }
    void Call(wxEvent&) override { }

private:
    void* m_owner;
    int* m_deleted;
};

class EventBus : public testing::Test {
protected:
    // Runs before the fixture's members are destroyed, while the subscribers that the handlers
    // point to still exist.
    void TearDown() override { wxQZ::MasterManager::ShutDown(); }

    static EventManager& Bus() { return EventManager::Get(); }

    void ConnectCommand(Subscriber& s, wxEventType type = COMMAND_TYPE)
    {
        // The bus takes ownership of the handler and deletes it on Disconnect or when it is shut
        // down itself.
        Bus().Connect(type, new CommandHandler(&s, &Subscriber::OnCommand));
    }

    static bool Send(wxEventType type = COMMAND_TYPE)
    {
        wxCommandEvent event(type);
        return Bus().ProcessEvent(event);
    }

    Calls calls;
    Subscriber a { "a", &calls, {} };
    Subscriber b { "b", &calls, {} };
    Subscriber c { "c", &calls, {} };
};

TEST_F(EventBus, CommandEventReachesEveryHandlerInOrder)
{
    ConnectCommand(a);
    ConnectCommand(b);
    ConnectCommand(c);
    EXPECT_TRUE(Send());
    EXPECT_EQ(calls, (Calls { "a", "b", "c" }));
}

TEST_F(EventBus, PlainEventGoesOnOnlyWhileHandlersSkip)
{
    Bus().Connect(PLAIN_TYPE, new PlainHandler(&a, &Subscriber::OnPlain));
    Bus().Connect(PLAIN_TYPE, new PlainHandler(&b, &Subscriber::OnPlain));
    Bus().Connect(PLAIN_TYPE, new PlainHandler(&c, &Subscriber::OnPlain));

    // wxThreadEvent derives from wxEvent but not from wxCommandEvent, so it follows the rule for
    // plain events: the first handler that does not skip ends the delivery.
    wxThreadEvent plain(PLAIN_TYPE);
    EXPECT_TRUE(Bus().ProcessEvent(plain));
    EXPECT_EQ(calls, Calls { "a" });

    calls.clear();
    a.action = [](wxEvent& e) { e.Skip(); };
    Bus().ProcessEvent(plain);
    EXPECT_EQ(calls, (Calls { "a", "b" }));
    // The skip flag set by a is cleared again before b is called; otherwise it would still be set
    // here.
    EXPECT_FALSE(plain.GetSkipped()); // as the last handler left it
}

TEST_F(EventBus, CommandHandlerThatStopsPropagationEndsTheDelivery)
{
    ConnectCommand(a);
    ConnectCommand(b);
    ConnectCommand(c);
    // Command events start out propagating, which is why handlers that do nothing special pass
    // them on; stopping the propagation keeps c from being called.
    b.action = [](wxEvent& e) { e.StopPropagation(); };
    Send();
    EXPECT_EQ(calls, (Calls { "a", "b" }));

    // Skipping as well lets it go on.
    calls.clear();
    b.action = [](wxEvent& e) {
        e.StopPropagation();
        e.Skip();
    };
    Send();
    EXPECT_EQ(calls, (Calls { "a", "b", "c" }));
}

TEST_F(EventBus, NobodyListeningAndNullHandlersChangeNothing)
{
    // ProcessEvent returns true even when nothing is connected, so its result does not tell
    // whether a handler ran.
    EXPECT_TRUE(Send(OTHER_COMMAND_TYPE));
    Bus().Connect(COMMAND_TYPE, nullptr);
    ConnectCommand(a);
    EXPECT_TRUE(Send());
    EXPECT_EQ(calls, Calls { "a" });
}

TEST_F(EventBus, HandlerConnectedTwiceIsCalledTwiceAndDeletedOnce)
{
    int deleted = 0;
    auto* counting = new CountingHandler(&a, &deleted);
    // This pointer is listed twice under one type and the other one under two types. Both belong
    // to &a, so a single Disconnect has to find all four entries yet delete each object once.
    auto* twice = new CommandHandler(&a, &Subscriber::OnCommand);
    Bus().Connect(COMMAND_TYPE, twice);
    Bus().Connect(COMMAND_TYPE, twice);
    Bus().Connect(COMMAND_TYPE, counting);
    Bus().Connect(OTHER_COMMAND_TYPE, counting);
    Send();
    EXPECT_EQ(calls, (Calls { "a", "a" }));

    Bus().Disconnect(&a);
    EXPECT_EQ(deleted, 1);
    calls.clear();
    Send();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventBus, DisconnectRemovesOneOwnerFromEveryTypeAndKeepsTheOthersInOrder)
{
    ConnectCommand(a);
    ConnectCommand(b);
    ConnectCommand(c);
    ConnectCommand(b, OTHER_COMMAND_TYPE);
    ConnectCommand(a, OTHER_COMMAND_TYPE);
    Bus().Disconnect(&b);
    Bus().Disconnect(&calls); // owns nothing
    Send();
    Send(OTHER_COMMAND_TYPE);
    // The first event gives a and c, the second gives a, because b has gone from both lists.
    EXPECT_EQ(calls, (Calls { "a", "c", "a" }));
}

TEST_F(EventBus, PublisherReadsWhatHandlersWrote)
{
    // The answer travels back in the event itself: the handler replaces the placeholder in the
    // string, using the separator passed as the integer, and the publisher reads the string after
    // ProcessEvent returns.
    Subscriber materials { "materials", &calls, [](wxEvent& e) {
                              auto& command = static_cast<wxCommandEvent&>(e);
                              const wxString sep(static_cast<wxChar>(command.GetInt()));
                              wxString list = command.GetString();
                              list.Replace("@materials", "BK7" + sep + "SF10");
                              command.SetString(list);
                          } };
    ConnectCommand(materials, wxQZ::ppEVT_CHOICE_STRING);
    wxCommandEvent question(wxQZ::ppEVT_CHOICE_STRING, 12);
    question.SetString("air;@materials");
    question.SetInt(';');
    Bus().ProcessEvent(question);
    EXPECT_EQ(question.GetString(), "air;BK7;SF10");
}

TEST_F(EventBus, HandlerMayDisconnectItselfDuringDelivery)
{
    ConnectCommand(a);
    ConnectCommand(b);
    ConnectCommand(c);
    Subscriber* self = &b;
    // The action is stored in the subscriber and not in the handler, so disconnecting does not
    // destroy the function that is running.
    b.action = [self](wxEvent&) { EventManager::Get().Disconnect(self); };
    Send();
    EXPECT_EQ(calls, (Calls { "a", "b", "c" }));
    calls.clear();
    Send();
    EXPECT_EQ(calls, (Calls { "a", "c" }));
}

TEST_F(EventBus, HandlerDisconnectedDuringDeliveryIsNotReached)
{
    ConnectCommand(a);
    ConnectCommand(b);
    ConnectCommand(c);
    // c is still connected when the delivery starts, but is gone before its turn comes.
    a.action = [this](wxEvent&) { Bus().Disconnect(&c); };
    Send();
    EXPECT_EQ(calls, (Calls { "a", "b" }));
}

TEST_F(EventBus, HandlerConnectedDuringDeliveryIsReachedByIt)
{
    ConnectCommand(a);
    ConnectCommand(b);
    bool connected = false;
    a.action = [&](wxEvent&) {
        if (!connected) {
            connected = true;
            // The new handler goes to the end of the list, behind b, where the running delivery
            // still finds it.
            ConnectCommand(c);
        }
    };
    Send();
    EXPECT_EQ(calls, (Calls { "a", "b", "c" }));
}

TEST_F(EventBus, NestedDeliveryWithChangesStaysSound)
{
    ConnectCommand(a);
    ConnectCommand(b);
    ConnectCommand(c);
    int depth = 0;
    // At depth 0, a removes b and sends again: the inner delivery calls a and c. Then b is
    // connected anew at the end, and the outer delivery goes on with c and b, which gives a, a, c,
    // c, b.
    a.action = [&](wxEvent&) {
        if (depth++ == 0) {
            Bus().Disconnect(&b);
            Send();
            ConnectCommand(b);
        }
    };
    Send();
    EXPECT_EQ(calls, (Calls { "a", "a", "c", "c", "b" }));
    calls.clear();
    Send();
    EXPECT_EQ(calls, (Calls { "a", "c", "b" }));
}

TEST_F(EventBus, ThrowingHandlerLeavesTheDeliveryAndTheListsIntact)
{
    ConnectCommand(a);
    ConnectCommand(b);
    ConnectCommand(c);
    // The removal of a comes before the throw and must hold afterwards, while the exception passes
    // through the bus to the sender.
    b.action = [this](wxEvent&) {
        Bus().Disconnect(&a);
        throw std::runtime_error("broken panel");
    };
    EXPECT_THROW(Send(), std::runtime_error);
    EXPECT_EQ(calls, (Calls { "a", "b" }));
    calls.clear();
    // Without an action b no longer throws, so the second delivery shows that the lists still
    // work.
    b.action = {};
    Send();
    EXPECT_EQ(calls, (Calls { "b", "c" }));
}

TEST_F(EventBus, BusDeletesRemainingHandlersWhenItGoes)
{
    int deleted = 0;
    Bus().Connect(COMMAND_TYPE, new CountingHandler(&a, &deleted));
    Bus().Connect(OTHER_COMMAND_TYPE, new CountingHandler(&b, &deleted));
    // Shut down here and not just in TearDown, because the counter must be read, and must still
    // exist, when the handlers are deleted. TearDown then repeats the call.
    wxQZ::MasterManager::ShutDown();
    EXPECT_EQ(deleted, 2);
}

} // namespace
