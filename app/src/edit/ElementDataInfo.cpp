/*
 * Carries a set of elements from a document to the commands that use them, as pointers with their
 * ids or as copied nodes. The document is remembered by its serial and looked up at each use, so a
 * closed one gives null instead of a stale pointer. SaveElements writes whatever VisitElements
 * hands out.
 */
#include "edit/ElementDataInfo.h"

#include "edit/ElementPlace.h"
#include "file/ABCDFileManager.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <tinyxml.h>

const char* const ElementConstructorTag = "elemConstructor";

void ElementDataInfo::SetFile(const ABCDFile* file)
{
    const auto* managed = dynamic_cast<const FM_ABCDFile*>(file);
    // Serial 0 stands for no document; a null file ends here too, as the cast then gives null.
    fileSerial = managed ? managed->GetSerial() : 0;
}

ABCDFile* ElementDataInfo::GetFile() const
{
    return fileSerial == 0 ? nullptr : ABCDFileManager::Get().FindFile(fileSerial);
}

void ElementDataInfo::SetElements(std::vector<ABCD::Element*> list)
{
    elements = std::move(list);
    ids.clear();
    for (const ABCD::Element* element : elements)
        ids.push_back(element->GetId());
}

void ElementDataInfo::ResolveElements()
{
    // Without a document there is nothing to look the ids up in, so the list stays. With one that
    // is gone, the list ends up empty.
    if (!HasFile())
        return;
    elements.clear();
    ABCDFile* file = GetFile();
    if (!file)
        return;
    for (ABCD::Element* element : FindChildren(*file, ids))
        if (element)
            elements.push_back(element);
}

void ElementDataInfo::SaveElements(TiXmlElement& parent) const
{
    VisitElements([&parent](ABCD::Element* element, const TiXmlElement* node) {
        if (node) {
            parent.InsertEndChild(*node);
        } else if (element->GetParameter()) {
            element->Save(&parent);
        } else {
            // An element without parameters leaves only its type id, from which BuildElement can
            // construct a new one.
            TiXmlElement placeholder(ElementConstructorTag);
            placeholder.SetAttribute(ABCD::ABCD_TYPEID, element->GetConstructor()->GetId());
            parent.InsertEndChild(placeholder);
        }
    });
}

void ElementDataInfo::VisitElements(
    const std::function<void(ABCD::Element* element, const TiXmlElement* node)>& visit) const
{
    // Copies take precedence over the element list. The visitor gets either a node and a null
    // element or an element and a null node, and must test which.
    if (copies) {
        for (const TiXmlElement* node = copies->FirstChildElement(); node; node = node->NextSiblingElement())
            visit(nullptr, node);
        return;
    }
    ABCDFile* origin = GetFile();
    // Elements of a document that is gone are copied from nowhere.
    if (HasFile() && !origin)
        return;
    for (ABCD::Element* element : elements)
        if (!origin || origin->IsValidChild(element))
            visit(element, nullptr);
}
