/*
 * Lets several inserters be driven as one: the collection owns its members and repeats each call
 * on them in the order they were added.
 */
#include "wxQZ/UI/Inserter.h"

namespace wxQZ {

Inserter::~Inserter() = default;

InserterCollection::InserterCollection() = default;

InserterCollection::~InserterCollection() = default;

void InserterCollection::Add(std::unique_ptr<Inserter> member)
{
    m_collection.push_back(std::move(member));
}

void InserterCollection::Select(const wxString& name)
{
    for (const auto& member : m_collection)
        member->Select(name);
}

void InserterCollection::Up()
{
    for (const auto& member : m_collection)
        member->Up();
}

// Stops at the first member that refuses. Members before it have already carried out their Sub(),
// and those after it are not asked. An empty collection succeeds.
bool InserterCollection::Sub(const wxString& name, int direction)
{
    for (const auto& member : m_collection)
        if (!member->Sub(name, direction))
            return false;
    return true;
}

void InserterCollection::Insert(const wxString& name, int direction)
{
    for (const auto& member : m_collection)
        member->Insert(name, direction);
}

void InserterCollection::Delete()
{
    for (const auto& member : m_collection)
        member->Delete();
}

} // namespace wxQZ
