/*
 * Checks how signals call their slots and how long listeners live. A SignalOwner emits by being
 * called, slots join through connect, and Track ties a slot to a shared object, so that the slot
 * is dropped once that object is gone. During an emission the tracked listeners are locked, which
 * the tests observe through weak pointers and use counts. A combiner given to the owner receives
 * the slots as an iterator range and forms the result. The tests of TrackableObject at the end
 * show the locking on its own.
 */
#include "wxQZ/Signal.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using wxQZ::Signal;
using wxQZ::SignalOwner;
using wxQZ::Track;
using wxQZ::TrackableObject;
using Calls = std::vector<std::string>;

struct Listener {
    // The list behind `calls` belongs to the test and must outlive the listener.
    std::string name;
    Calls* calls;
    void Heard() { calls->push_back(name); }
};

// The document managers' question whether a document may close: every slot is asked
// in order until one says no.
bool All(SignalOwner<bool(const std::string&)>::Iterator first,
    SignalOwner<bool(const std::string&)>::Iterator end)
{
    // Dereferencing the iterator is what calls the slot, so returning early leaves the later slots
    // uncalled. With no slots the loop is skipped and the answer is true.
    for (; first != end; ++first)
        if (!*first)
            return false;
    return true;
}

TEST(Signals, SlotsAreCalledInOrderOfConnection)
{
    SignalOwner<void(int)> changed;
    std::vector<std::string> calls;
    Signal<void(int)>& side = changed.signal();
    side.connect([&](int v) { calls.push_back("first " + std::to_string(v)); });
    side.connect([&](int v) { calls.push_back("second " + std::to_string(v)); });
    side.connect([&](int v) { calls.push_back("third " + std::to_string(v)); });
    changed(7);
    EXPECT_EQ(calls, (Calls { "first 7", "second 7", "third 7" }));
}

TEST(Signals, DeadListenerIsDroppedAndNotCalled)
{
    SignalOwner<void()> changed;
    Calls calls;
    auto kept = std::make_shared<Listener>(Listener { "kept", &calls });
    auto dying = std::make_shared<Listener>(Listener { "dying", &calls });
    // Witnesses when the slot's callable is gone.
    auto witness = std::make_shared<int>(0);

    changed.connect([&] { calls.push_back("untracked before"); });
    // The callable holds a raw pointer, and tracking keeps it from being used after the listener's
    // end. A captured shared_ptr would itself keep the listener alive as long as the slot exists.
    changed.connect([l = kept.get()] { l->Heard(); }, Track(kept));
    changed.connect([l = dying.get(), witness] { l->Heard(); }, Track(dying));
    changed.connect([&] { calls.push_back("untracked after"); });
    changed();
    EXPECT_EQ(calls, (Calls { "untracked before", "kept", "dying", "untracked after" }));

    calls.clear();
    dying.reset();
    // Two owners are left, the test and the callable: the listener's end alone doesn't remove the
    // slot. The next emission drops it, and the count falls to 1.
    EXPECT_EQ(witness.use_count(), 2);
    changed();
    EXPECT_EQ(calls, (Calls { "untracked before", "kept", "untracked after" }));
    EXPECT_EQ(witness.use_count(), 1);
}

TEST(Signals, ListenerIsHeldAliveWhileItsSlotRuns)
{
    SignalOwner<void()> changed;
    Calls calls;
    auto owner = std::make_shared<Listener>(Listener { "listener", &calls });
    std::weak_ptr<Listener> watch = owner;
    // `owner` is captured by reference, so the slot holds no share of its own. After the reset
    // inside the slot only the emission's lock keeps the listener alive, and it dies when the
    // emission lets go.
    changed.connect(
        [&owner, &watch, &calls] {
            owner.reset(); // the last outside owner lets go
            calls.push_back(watch.expired() ? "dead inside" : "alive inside");
        },
        Track(owner));
    changed();
    EXPECT_EQ(calls, Calls { "alive inside" });
    EXPECT_TRUE(watch.expired());
}

TEST(Signals, EmptySignalDoesNothingAndAsksTheCombinerWithNoSlots)
{
    SignalOwner<void()> nothing;
    nothing();
    int asked = 0;
    SignalOwner<bool(const std::string&)> question([&](auto first, auto end) {
        ++asked;
        EXPECT_TRUE(first == end);
        return All(first, end);
    });
    // The combiner runs once even without slots, and its answer for the empty range becomes the
    // result.
    EXPECT_TRUE(question("doc.abcd"));
    EXPECT_EQ(asked, 1);
}

TEST(Signals, AllCombinerStopsAtTheFirstNo)
{
    SignalOwner<bool(const std::string&)> mayClose(All);
    Calls calls;
    mayClose.connect([&](const std::string& name) {
        calls.push_back("1 " + name);
        return true;
    });
    mayClose.connect([&](const std::string& name) {
        calls.push_back("2 " + name);
        return false;
    });
    mayClose.connect([&](const std::string& name) {
        calls.push_back("3 " + name);
        return true;
    });
    EXPECT_FALSE(mayClose("cavity.abcd"));
    EXPECT_EQ(calls, (Calls { "1 cavity.abcd", "2 cavity.abcd" }));
}

TEST(Signals, EmptyCallableThrowsBadFunctionCall)
{
    SignalOwner<void()> changed;
    // Connecting an empty callable is accepted; the exception comes only when the signal is
    // emitted.
    changed.connect({});
    EXPECT_THROW(changed(), std::bad_function_call);
}

TEST(Signals, ThrowingSlotEndsTheEmissionAndReleasesEveryListener)
{
    SignalOwner<void()> changed;
    Calls calls;
    auto first = std::make_shared<Listener>(Listener { "first", &calls });
    auto last = std::make_shared<Listener>(Listener { "last", &calls });
    std::weak_ptr<Listener> watchFirst = first;
    std::weak_ptr<Listener> watchLast = last;
    changed.connect([l = first.get()] { l->Heard(); }, Track(first));
    changed.connect([] { throw std::runtime_error("slot failed"); });
    changed.connect([l = last.get()] { l->Heard(); }, Track(last));
    EXPECT_THROW(changed(), std::runtime_error);
    EXPECT_EQ(calls, Calls { "first" });
    // With the test's own shares gone, a lock left behind by the broken emission would show here
    // as a listener that is still alive.
    first.reset();
    last.reset();
    EXPECT_TRUE(watchFirst.expired());
    EXPECT_TRUE(watchLast.expired());
}

TEST(Signals, ConnectingDuringAnEmissionReachesTheNextOne)
{
    SignalOwner<void()> changed;
    Calls calls;
    int round = 0;
    changed.connect([&] {
        calls.push_back("connector " + std::to_string(round));
        // Enough new slots to move the list in memory.
        for (int i = 0; i < 64; ++i)
            changed.connect([&calls, round] { calls.push_back("new " + std::to_string(round)); });
    });
    changed.connect([&] { calls.push_back("second"); });
    changed();
    EXPECT_EQ(calls, (Calls { "connector 0", "second" }));
    calls.clear();
    round = 1;
    changed();
    // In round 1 the connector adds another 64 slots, but these wait for the emission after it. So
    // 2 old slots and the 64 from round 0 are heard, and calls[2] reads "new 0" and not "new 1".
    ASSERT_EQ(calls.size(), 2u + 64u);
    EXPECT_EQ(calls[0], "connector 1");
    EXPECT_EQ(calls[1], "second");
    EXPECT_EQ(calls[2], "new 0");
}

TEST(Signals, NestedEmissionThatDropsSlotsLeavesTheOuterOneWhole)
{
    SignalOwner<void()> changed;
    Calls calls;
    auto doomed = std::make_shared<Listener>(Listener { "doomed", &calls });
    auto victim = std::make_shared<Listener>(Listener { "victim", &calls });
    std::weak_ptr<Listener> watchVictim = victim;
    int depth = 0;
    changed.connect([&] {
        calls.push_back("outer " + std::to_string(depth));
        // Only the first call emits again; without this condition the nesting would never end.
        if (depth++ == 0) {
            victim.reset(); // held by the outer emission, so it still hears it
            changed();
        }
    });
    changed.connect([l = doomed.get()] { l->Heard(); }, Track(doomed));
    changed.connect([l = victim.get()] { l->Heard(); }, Track(victim));
    doomed.reset(); // dropped by the outer emission already
    changed();
    // The outer emission locks `victim` before it calls the first slot. That slot notes "outer 0"
    // and emits again, which gives "outer 1" and the first "victim"; then the outer emission goes
    // on to its own "victim". After that the last lock is released and the listener dies, so the
    // next emission has just "outer 2".
    EXPECT_EQ(calls, (Calls { "outer 0", "outer 1", "victim", "victim" }));
    EXPECT_TRUE(watchVictim.expired());

    calls.clear();
    changed();
    EXPECT_EQ(calls, Calls { "outer 2" });
}

TEST(Trackers, ExpireWithTheirListener)
{
    auto listener = std::make_shared<int>(1);
    TrackableObject<int> tracker(listener);
    EXPECT_FALSE(tracker.isExpired());
    EXPECT_TRUE(tracker.lock());
    // A successful lock has to be paired with an unlock, or the tracker would keep the listener
    // alive past the reset below.
    tracker.unlock();
    listener.reset();
    EXPECT_TRUE(tracker.isExpired());
    EXPECT_FALSE(tracker.lock());
    EXPECT_TRUE(TrackableObject<int>(std::weak_ptr<int>()).isExpired());
}

TEST(Trackers, NestedLocksHoldUntilTheLastUnlock)
{
    auto listener = std::make_shared<int>(1);
    std::weak_ptr<int> watch = listener;
    TrackableObject<int> tracker(listener);
    // Locks are counted: after two of them the listener survives the reset and the first unlock,
    // and the second unlock frees it.
    EXPECT_TRUE(tracker.lock());
    EXPECT_TRUE(tracker.lock());
    listener.reset();
    tracker.unlock();
    EXPECT_FALSE(watch.expired());
    tracker.unlock();
    EXPECT_TRUE(watch.expired());
}

TEST(Trackers, EqualOnlyForTheSameLivingObject)
{
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(1);
    auto text = std::make_shared<std::string>("x");
    TrackableObject<int> a1(a);
    TrackableObject<int> a2(a);
    TrackableObject<int> b1(b);
    TrackableObject<std::string> t1(text);
    EXPECT_TRUE(a1.equals(a2));
    EXPECT_FALSE(a1.equals(b1));
    // A tracker of another type is simply unequal and raises no error.
    EXPECT_FALSE(a1.equals(t1));
    a.reset();
    // Trackers that were equal stop being so when their object dies, so an expired tracker can't
    // be found by comparing it.
    EXPECT_FALSE(a1.equals(a2));
}

} // namespace
