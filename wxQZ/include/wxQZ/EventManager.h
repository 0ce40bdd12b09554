#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/Manager.h"

#include <map>
#include <memory>
#include <vector>
#include <wx/event.h>

namespace wxQZ {

// The process-wide event bus: publishers hand events to ProcessEvent, subscribers get
// the events of the types they connected to, in order of connection, without either
// knowing the other.
//
// A subscriber connects one heap-allocated Handler per event type and keeps no pointer
// to it; the bus owns the handler from then on and deletes it when its owner
// disconnects (or when the bus goes). In its destructor the subscriber calls
// Disconnect(this).
class WXQZ_API EventManager : public Manager<EventManager> {
public:
    class WXQZ_API IHandler {
    public:
        virtual ~IHandler();
        // The subscriber on whose behalf the handler acts.
        virtual void* This() = 0;
        virtual void Call(wxEvent& event) = 0;
    };

    // Calls a member function of T with the event as an E. The subscriber connects it
    // only for event types whose events are of class E.
    template<class T, class E>
    class Handler : public IHandler {
    public:
        using Method = void (T::*)(E&);
        Handler(T* owner, Method method)
            : m_owner(owner)
            , m_method(method)
        {
        }

        void* This() override { return m_owner; }
        void Call(wxEvent& event) override
        {
            if (m_owner)
                (m_owner->*m_method)(static_cast<E&>(event));
        }

    private:
        T* m_owner;
        Method m_method;
    };

    EventManager();
    ~EventManager() override;
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // Appends handler to the subscribers of eventType and takes it over; null is
    // ignored. One handler may be connected several times (also for several types).
    void Connect(int eventType, IHandler* handler);

    // Removes and deletes every handler whose This() is owner, from every type.
    void Disconnect(void* owner);

    // Hands the event to the handlers of its type in order. A command event reaches
    // every handler unless one stops its propagation without skipping it; any other
    // event goes on only while each handler skips it. Handlers may connect and
    // disconnect (themselves included) while they are called; a handler connected
    // meanwhile is reached by the same delivery. Always true.
    bool ProcessEvent(wxEvent& event);

private:
    class Delivery;

    // A slot whose handler was disconnected during a delivery stays empty until the
    // outermost delivery ends, so the walks in progress keep their places.
    using Slots = std::vector<std::shared_ptr<IHandler>>;

    std::shared_ptr<IHandler> Adopt(IHandler* handler) const;

    std::map<int, Slots> m_handlers;
    int m_deliveries = 0;
};

} // namespace wxQZ

WXQZ_DECLARE_SINGLETON(WXQZ_API, wxQZ::EventManager)
