/*
 * Takes elements out of a document and puts them back on undo. Both constructors collect one
 * record for each element that stands in the file and can be saved: its id, its place and a copy
 * of its node. Do finds the elements by id, since an undo builds new objects, and Undo rebuilds
 * them from the copies.
 */
#include "edit/CMD_RemoveElements.h"

#include "ElementNodes.h"
#include "edit/ElementDataInfo.h"
#include "edit/ElementPlace.h"

#include <ResonaraModel/ABCDFile.h>
#include <tinyxml.h>
#include <wx/intl.h>
#include <wxQZ/Debug/Debug.h>

CMD_RemoveElements::CMD_RemoveElements(const ElementDataInfo& info)
    : wxCommand(true, _("remove elements"))
    , file(info.GetFile())
{
    Collect(info.elements);
}

CMD_RemoveElements::CMD_RemoveElements(const std::list<ABCD::Element*>& elements, ABCDFile* file)
    : wxCommand(true, _("remove elements"))
    , file(file)
{
    Collect(elements);
}

CMD_RemoveElements::~CMD_RemoveElements() = default;

template<class Elements>
void CMD_RemoveElements::Collect(const Elements& elements)
{
    if (!file)
        return;
    for (ABCD::Element* element : elements) {
        if (!file->IsValidChild(element))
            continue;
        // The place is noted while all the elements still stand. With 4 and 5 in front of 6, the
        // record of 4 names 5 and that of 5 names 6, so Undo must put 5 back before 4.
        Removal removal { element->GetId(), ParentIdOf(*element), NextSiblingIdOf(*element),
            std::make_unique<TiXmlElement>(""), false };
        if (element->Save(removal.src.get()) && removal.src->FirstChildElement())
            records.push_back(std::move(removal));
    }
}

bool CMD_RemoveElements::Do()
{
    if (!file)
        return true;
    const ABCDFile::ScopedLock lock(*file);
    for (Removal& removal : records) {
        ABCD::Element* element = FindChild(*file, removal.id);
        // Set anew at each run: Undo puts back only what the latest run found and took out.
        removal.removed = element != nullptr;
        if (element)
            file->RemoveElement(element);
    }
    return true;
}

bool CMD_RemoveElements::Undo()
{
    if (!file)
        return true;
    const ABCDFile::ScopedLock lock(*file);
    // Last first: each element goes back in front of the sibling that followed it, which
    // is already back. An element whose group is not there is skipped.
    for (auto removal = records.rbegin(); removal != records.rend(); ++removal) {
        ABCD::Group* parent = FindGroup(*file, removal->parent);
        if (!removal->removed || !parent)
            continue;
        ABCD::Element* element = BuildElement(*removal->src->FirstChildElement());
        if (!element)
            continue;
        InsertBuilt(*file, *element, parent, FindChild(*file, removal->before));
    }
    return true;
}
