#include "edit/CMD_InsertElements.h"

#include "ElementNodes.h"
#include "edit/ElementDataInfo.h"
#include "edit/ElementPlace.h"
#include "file/ABCDEvents.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDFile.h>
#include <tinyxml.h>
#include <wx/intl.h>
#include <wxQZ/Debug/Debug.h>
#include <wxQZ/Debug/Trace.h>
#include <wxQZ/EventManager.h>

namespace {

void AddPlaceholder(TiXmlElement& src, const std::string& typeId)
{
    TiXmlElement placeholder(ElementConstructorTag);
    placeholder.SetAttribute(ABCD::ABCD_TYPEID, typeId);
    src.InsertEndChild(placeholder);
}

} // namespace

CMD_InsertElements::CMD_InsertElements(
    const ElementDataInfo& info, ABCDFile* file, ABCD::Element* dest, bool before)
    : wxCommand(true, _("insert elements"))
    , file(file)
    , src(std::make_unique<TiXmlElement>(""))
{
    const ElementPlace place = PlaceOf(dest, before);
    destid = place.beforeId;
    destparentid = place.parentId;
    info.SaveElements(*src);
}

CMD_InsertElements::CMD_InsertElements(
    const std::list<ABCD::ElementConstructor*>& types, ABCDFile* file, ABCD::Element* dest, bool before)
    : wxCommand(true, _("paste elements"))
    , file(file)
    , src(std::make_unique<TiXmlElement>(""))
{
    const ElementPlace place = PlaceOf(dest, before);
    destid = place.beforeId;
    destparentid = place.parentId;
    for (const ABCD::ElementConstructor* type : types)
        AddPlaceholder(*src, type->GetId());
}

CMD_InsertElements::~CMD_InsertElements() = default;

bool CMD_InsertElements::Do()
{
    WXQZ_ASSERT(file, "file");
    const ABCDFile::ScopedLock lock(*file);
    // A place that no longer resolves becomes the end of the top level (or of the
    // group): the elements are never lost for want of their neighbour.
    ABCD::Group* destparent = FindGroup(*file, destparentid);
    ABCD::Element* dest = FindChild(*file, destid);
    std::vector<ABCD::Element*> inserted;
    for (const TiXmlElement* node = src->FirstChildElement(); node; node = node->NextSiblingElement()) {
        WXQZ_TRACE("INSERT[%lu.%lu] <- %s", static_cast<unsigned long>(destparentid),
            static_cast<unsigned long>(destid), ElementIdText(*node, "<new>"));
        ABCD::Element* element = BuildElement(*node);
        if (!element)
            continue;
        file->InsertElement(element, destparent, dest);
        inserted.push_back(element);
    }
    src->Clear();
    for (ABCD::Element* element : inserted)
        element->Save(src.get());
    if (!inserted.empty()) {
        ABCDElementEvent event(wxEVT_ABCDELEMENT_SELECT, 0);
        event.file = file;
        event.element = inserted.back();
        wxQZ::Manager<wxQZ::EventManager>::Get().ProcessEvent(event);
    }
    return true;
}

bool CMD_InsertElements::Undo()
{
    WXQZ_ASSERT(file, "file");
    const ABCDFile::ScopedLock lock(*file);
    for (const TiXmlElement* node = src->FirstChildElement(ABCD::ABCD_ELEMENT); node;
         node = node->NextSiblingElement(ABCD::ABCD_ELEMENT)) {
        WXQZ_TRACE("INSERT:UNDO[%lu.%lu] <- %s", static_cast<unsigned long>(destparentid),
            static_cast<unsigned long>(destid), ElementIdText(*node, "<unknown>"));
        std::uint32_t id = 0;
        if (!ReadElementId(*node, id))
            continue;
        if (ABCD::Element* element = FindChild(*file, id))
            file->RemoveElement(element);
    }
    return true;
}

std::vector<std::uint32_t> CMD_InsertElements::GetInsertedIds() const
{
    std::vector<std::uint32_t> ids;
    for (const TiXmlElement* node = src->FirstChildElement(ABCD::ABCD_ELEMENT); node;
         node = node->NextSiblingElement(ABCD::ABCD_ELEMENT)) {
        std::uint32_t id = 0;
        if (ReadElementId(*node, id))
            ids.push_back(id);
    }
    return ids;
}
