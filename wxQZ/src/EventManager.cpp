#include "wxQZ/EventManager.h"

#include <algorithm>

WXQZ_SINGLETON_INSTANCE(wxQZ::EventManager)

namespace wxQZ {

EventManager::IHandler::~IHandler() = default;

// Counts the deliveries in progress; the outermost one, when it ends, drops the slots
// emptied meanwhile.
class EventManager::Delivery {
public:
    explicit Delivery(EventManager& bus)
        : m_bus(bus)
    {
        ++m_bus.m_deliveries;
    }
    ~Delivery()
    {
        if (--m_bus.m_deliveries > 0)
            return;
        for (auto& entry : m_bus.m_handlers) {
            Slots& slots = entry.second;
            slots.erase(std::remove(slots.begin(), slots.end(), nullptr), slots.end());
        }
    }
    Delivery(const Delivery&) = delete;
    Delivery& operator=(const Delivery&) = delete;

private:
    EventManager& m_bus;
};

EventManager::EventManager() = default;

EventManager::~EventManager() = default;

std::shared_ptr<EventManager::IHandler> EventManager::Adopt(IHandler* handler) const
{
    // A handler connected a second time shares its first ownership.
    for (const auto& entry : m_handlers)
        for (const std::shared_ptr<IHandler>& slot : entry.second)
            if (slot.get() == handler)
                return slot;
    return std::shared_ptr<IHandler>(handler);
}

void EventManager::Connect(int eventType, IHandler* handler)
{
    if (!handler)
        return;
    std::shared_ptr<IHandler> owned = Adopt(handler);
    m_handlers[eventType].push_back(std::move(owned));
}

void EventManager::Disconnect(void* owner)
{
    for (auto& entry : m_handlers) {
        Slots& slots = entry.second;
        for (std::shared_ptr<IHandler>& slot : slots)
            if (slot && slot->This() == owner)
                slot.reset();
        if (m_deliveries == 0)
            slots.erase(std::remove(slots.begin(), slots.end(), nullptr), slots.end());
    }
}

bool EventManager::ProcessEvent(wxEvent& event)
{
    auto found = m_handlers.find(event.GetEventType());
    if (found == m_handlers.end())
        return true;
    Delivery delivery(*this);
    // The list is read afresh at every step: it may grow or lose handlers meanwhile.
    Slots& slots = found->second;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // Held here, so a handler that disconnects itself lives until it returns.
        std::shared_ptr<IHandler> handler = slots[i];
        if (!handler)
            continue;
        event.Skip(false);
        handler->Call(event);
        if (!event.GetSkipped() && !event.ShouldPropagate())
            break;
    }
    return true;
}

} // namespace wxQZ
