#pragma once

#include "wxQZ/Export.h"

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace wxQZ {

// The lifetime of a listener as a signal sees it. While a slot is being called its
// tracker is locked, so the listener cannot die in the middle of the call.
class WXQZ_API ITrackableObject {
public:
    virtual ~ITrackableObject();
    // The tracked object no longer exists.
    virtual bool isExpired() const = 0;
    // Holds the tracked object alive until the matching unlock(); false (and nothing
    // to unlock) when it no longer exists. Locks nest.
    virtual bool lock() = 0;
    virtual void unlock() = 0;
    // Both track the same living object.
    virtual bool equals(const ITrackableObject& other) const = 0;
};

// Tracks a listener owned through std::shared_ptr.
template<class T>
class TrackableObject : public ITrackableObject {
public:
    explicit TrackableObject(std::weak_ptr<T> tracked)
        : m_tracked(std::move(tracked))
    {
    }
    explicit TrackableObject(const std::shared_ptr<T>& tracked)
        : m_tracked(tracked)
    {
    }

    bool isExpired() const override { return m_tracked.expired(); }

    bool lock() override
    {
        if (m_lockCount == 0)
            m_locked = m_tracked.lock();
        if (!m_locked)
            return false;
        ++m_lockCount;
        return true;
    }

    void unlock() override
    {
        if (m_lockCount > 0 && --m_lockCount == 0)
            m_locked.reset();
    }

    bool equals(const ITrackableObject& other) const override
    {
        const std::shared_ptr<T> mine = m_tracked.lock();
        if (!mine)
            return false;
        const auto* same = dynamic_cast<const TrackableObject<T>*>(&other);
        if (!same)
            return false;
        const std::shared_ptr<T> theirs = same->m_tracked.lock();
        return theirs && theirs == mine;
    }

private:
    std::weak_ptr<T> m_tracked;
    std::shared_ptr<T> m_locked;
    unsigned m_lockCount = 0;
};

// A tracker of listener, for Signal::connect.
template<class T>
std::shared_ptr<ITrackableObject> Track(const std::shared_ptr<T>& listener)
{
    return std::make_shared<TrackableObject<T>>(listener);
}

template<class Sig>
class Signal;

template<class Sig>
class SignalOwner;

// The connecting side of a signal: listeners append slots, only the owner emits.
// There is no way to remove a slot: a tracked slot goes at the first emission after
// its listener died, every slot goes with the signal.
template<class R, class... Args>
class Signal<R(Args...)> {
public:
    using Callable = std::function<R(Args...)>;

    struct Slot {
        Callable m_callable;
        std::shared_ptr<ITrackableObject> m_tracker; // empty: called as long as the signal lives
    };

    // Appends a slot; connecting from inside a slot is allowed, the new slot is first
    // called by the next emission.
    void connect(Callable callable, std::shared_ptr<ITrackableObject> tracker = {})
    {
        m_slots.push_back(std::make_shared<Slot>(Slot { std::move(callable), std::move(tracker) }));
    }

protected:
    Signal() = default;
    ~Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Shared, so an emission keeps the slots it calls even when they leave the list.
    std::vector<std::shared_ptr<Slot>> m_slots;
};

namespace _Internals_for_SignalOwner {

// One emission: drops the slots whose listener has died, locks the others and keeps
// them (as they were when the calls begin) until the emission ends, whatever the
// slots do to the signal meanwhile.
template<class Slot>
class SlotLockAndFilterGuard {
public:
    using List = std::vector<std::shared_ptr<Slot>>;

    explicit SlotLockAndFilterGuard(List& slots)
    {
        List alive;
        alive.reserve(slots.size());
        for (std::shared_ptr<Slot>& slot : slots) {
            if (slot->m_tracker && !slot->m_tracker->lock())
                continue;
            alive.push_back(slot);
        }
        m_calls = alive;
        slots.swap(alive);
    }

    ~SlotLockAndFilterGuard()
    {
        for (const std::shared_ptr<Slot>& slot : m_calls)
            if (slot->m_tracker)
                slot->m_tracker->unlock();
    }

    SlotLockAndFilterGuard(const SlotLockAndFilterGuard&) = delete;
    SlotLockAndFilterGuard& operator=(const SlotLockAndFilterGuard&) = delete;

    List& calls() { return m_calls; }

private:
    List m_calls;
};

// Walks the slots of one emission; dereferencing calls the current slot with the
// emission's arguments and yields its result.
template<class R, class It>
class SlotCallIterator {
public:
    using Slot = typename std::iterator_traits<It>::value_type::element_type;
    using Caller = std::function<R(Slot&)>;

    SlotCallIterator(It position, const Caller* caller)
        : m_position(position)
        , m_caller(caller)
    {
    }

    R operator*() const { return (*m_caller)(**m_position); }

    SlotCallIterator& operator++()
    {
        ++m_position;
        return *this;
    }
    SlotCallIterator operator++(int)
    {
        SlotCallIterator before = *this;
        ++m_position;
        return before;
    }

    bool operator==(const SlotCallIterator& other) const { return m_position == other.m_position; }
    bool operator!=(const SlotCallIterator& other) const { return m_position != other.m_position; }

private:
    It m_position;
    const Caller* m_caller;
};

} // namespace _Internals_for_SignalOwner

// The signal as its owner holds it: the slots plus the emission. A signal whose slots
// return a value needs a combiner, which walks the slots (calling each by
// dereferencing) and makes the emission's result.
template<class R, class... Args>
class SignalOwner<R(Args...)> : public Signal<R(Args...)> {
public:
    using Slot = typename Signal<R(Args...)>::Slot;
    using Iterator = _Internals_for_SignalOwner::SlotCallIterator<R,
        typename std::vector<std::shared_ptr<Slot>>::iterator>;
    using Combiner = std::function<R(Iterator first, Iterator end)>;

    template<class Q = R, std::enable_if_t<std::is_void_v<Q>, int> = 0>
    SignalOwner()
    {
    }

    explicit SignalOwner(Combiner combiner)
        : m_combiner(std::move(combiner))
    {
    }

    // Calls the slots of living listeners in order of connection. An exception of a
    // slot ends the emission and reaches the caller; the listeners are released first.
    R operator()(Args... args)
    {
        _Internals_for_SignalOwner::SlotLockAndFilterGuard<Slot> guard(this->m_slots);
        auto& calls = guard.calls();
        if constexpr (std::is_void_v<R>) {
            if (!m_combiner) {
                for (const std::shared_ptr<Slot>& slot : calls)
                    slot->m_callable(args...);
                return;
            }
        }
        std::tuple<Args...> arguments(args...);
        const typename Iterator::Caller caller
            = [&arguments](Slot& slot) -> R { return std::apply(slot.m_callable, arguments); };
        return m_combiner(Iterator(calls.begin(), &caller), Iterator(calls.end(), &caller));
    }

    // The connecting side, for the owner's accessor.
    Signal<R(Args...)>& signal() { return *this; }

private:
    Combiner m_combiner;
};

} // namespace wxQZ
