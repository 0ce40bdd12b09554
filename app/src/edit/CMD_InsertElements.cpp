#include "edit/CMD_InsertElements.h"

#include "ElementNodes.h"
#include "UI/Abandon.h"
#include "edit/ElementDataInfo.h"
#include "edit/ElementPlace.h"
#include "file/ABCDEvents.h"
#include "file/OpenProgress.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <new>
#include <optional>
#include <tinyxml.h>
#include <vector>
#include <wx/intl.h>
#include <wxQZ/Debug/Debug.h>
#include <wxQZ/Debug/Trace.h>
#include <wxQZ/EventManager.h>
#include <wxQZ/Log/Log.h>

namespace {

void AddPlaceholder(TiXmlElement& src, const std::string& typeId)
{
    TiXmlElement placeholder(ElementConstructorTag);
    placeholder.SetAttribute(ABCD::ABCD_TYPEID, typeId);
    src.InsertEndChild(placeholder);
}

// "element 3 'Lens'", as far as the node tells its id and name.
wxString ElementLabel(const TiXmlElement& node)
{
    const std::string* id = node.Attribute(ABCD::ABCD_EID);
    const std::string* name = node.Attribute(std::string("name"));
    return wxString(_("element")) + (id ? " " + wxString::FromUTF8(*id) : wxString())
        + (name ? " '" + wxString::FromUTF8(*name) + "'" : wxString());
}

// An element that cannot be built is left out (a paste from a program that knows more
// types, say): the user learns which one and why, as a load tells of such an element.
void TellLeftOut(const TiXmlElement& node)
{
    const std::string* type = node.Attribute(ABCD::ABCD_TYPEID);
    const wxString element = ElementLabel(node);
    wxString why;
    if (!type)
        why = _("names no type");
    else if (!ABCD::ElementManager::Get().FindConstructor(*type))
        why = wxString::Format(_("has the unknown type '%s'"), wxString::FromUTF8(*type));
    else
        why = wxString::Format(_("of type '%s' cannot be made"), wxString::FromUTF8(*type));
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING,
        wxString::Format(_("%s %s and is left out"), element, why));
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
    // Each element is copied once, when it goes in: a paste of 10^5 elements copied
    // ahead as well took a tenth longer than the open of them. A group is copied now, as
    // the paste may go into it; an element without a node of its own is a placeholder.
    copies = info.copies;
    info.VisitElements([this](ABCD::Element* element, const TiXmlElement* node) {
        if (!node && element->GetParameter() && !dynamic_cast<ABCD::Group*>(element)) {
            node = element->GetParameter();
        } else if (!node) {
            if (element->GetParameter())
                element->Save(src.get());
            else
                AddPlaceholder(*src, element->GetConstructor()->GetId());
            node = src->LastChild()->ToElement();
        }
        firstRun.push_back(node);
    });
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
    std::vector<const TiXmlElement*> nodes;
    const bool first = !firstRun.empty();
    nodes.swap(firstRun);
    if (!first)
        for (const TiXmlElement* node = src->FirstChildElement(); node; node = node->NextSiblingElement())
            nodes.push_back(node);
    const std::size_t count = nodes.size();
    // Many elements take as long to put in, and the document with them to show (its tree
    // filled, its beam evaluated for the plot), as to open: the user sees the progress an
    // open shows, and a Cancel leaves the document as it was.
    std::optional<OpenProgress> progress(std::in_place, *file, _("Inserting elements ..."),
        wxString::Format(_("%lu elements"), static_cast<unsigned long>(count)));
    std::vector<ABCD::Element*> inserted;
    const bool modified = file->IsModified();
    {
        const ABCDFile::ScopedLock lock(*file);
        const int collected = file->GetCollectedFlags();
        const bool all = InsertAll(nodes, *progress, inserted);
        // The first run's copies are done with: the undo makes those of a redo.
        if (first) {
            src->Clear();
            copies.reset();
        }
        if (!all) {
            // Nothing is reported of elements that came and went unseen.
            RemoveAll(inserted);
            file->RestoreCollectedFlags(collected);
            return false;
        }
        if (!inserted.empty()) {
            ABCDElementEvent event(wxEVT_ABCDELEMENT_SELECT, 0);
            event.file = file;
            event.element = inserted.back();
            wxQZ::Manager<wxQZ::EventManager>::Get().ProcessEvent(event);
        }
    }
    // The document is shown with the elements by now, unless the user stopped that: then
    // they go again, shown without a question.
    if (!progress->GoOn(true)) {
        progress.reset();
        {
            const ABCDFile::ScopedLock lock(*file);
            RemoveAll(inserted);
        }
        // What the file holds is what it held.
        if (!modified)
            file->Modify(ABCD::Element::Saved);
        return false;
    }
    // Nothing put in is no undo step.
    return !inserted.empty() || !leftOut;
}

bool CMD_InsertElements::InsertAll(const std::vector<const TiXmlElement*>& nodes, OpenProgress& progress,
    std::vector<ABCD::Element*>& inserted)
{
    // A place that no longer resolves becomes the end of the top level (or of the
    // group): the elements are never lost for want of their neighbour.
    ABCD::Group* destparent = FindGroup(*file, destparentid);
    ABCD::Element* dest = FindChild(*file, destid);
    try {
        // Room for every element first: one put in is always found again.
        inserted.reserve(nodes.size());
        for (const TiXmlElement* node : nodes) {
            if (!progress.GoOn(false))
                return false;
            const std::string* id = node->Attribute(ABCD::ABCD_EID);
            TraceInsert("Do", "INSERT", id ? *id : "<new>");
            // Only the elements put in are kept for a redo: what is left out is told once.
            if (!FitsIntoFile(*file, destparent, FileLevels(*node),
                    [node] { return wxString::Format(_("%s is left out"), ElementLabel(*node)); })) {
                leftOut = true;
                continue;
            }
            ABCD::Element* element = BuildElement(*node);
            if (!element) {
                TellLeftOut(*node);
                leftOut = true;
                continue;
            }
            // Only a document that has no id left refuses an element.
            if (!file->InsertElement(element, destparent, dest)) {
                delete element;
                leftOut = true;
                continue;
            }
            inserted.push_back(element);
            // Read once it stands in its place: its formulas may use the variables of the
            // groups around it.
            element->FirstRead();
        }
        // A redo puts in what went in, with the ids it took: the copies are made when the
        // elements are taken out again, not at every paste.
        insertedIds.clear();
        insertedIds.reserve(inserted.size());
        for (const ABCD::Element* element : inserted)
            insertedIds.push_back(element->GetId());
        return true;
    } catch (const std::bad_alloc&) {
        // Elements too many for memory go in none at all, and the user learns why.
        wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING,
            wxString::Format(_("the elements are not put in: %s"), WhyAbandoned()));
        return false;
    }
}

void CMD_InsertElements::TraceInsert(const char* function, const char* what, const std::string& id) const
{
    // One line per element of a paste of 10^5: put together directly.
    wxQZ::TraceDirect(function, [what, parent = destparentid, place = destid, id] {
        return what + ("[" + std::to_string(parent)) + "." + std::to_string(place) + "] <- " + id;
    });
}

void CMD_InsertElements::RemoveAll(const std::vector<ABCD::Element*>& inserted)
{
    for (auto element = inserted.rbegin(); element != inserted.rend(); ++element)
        file->RemoveElement(*element);
}

bool CMD_InsertElements::Undo()
{
    WXQZ_ASSERT(file, "file");
    const ABCDFile::ScopedLock lock(*file);
    // The document is as the run left it (later steps are undone first): what is taken
    // out now is what went in, and the redo's copies are made of it.
    auto copies = std::make_unique<TiXmlElement>("");
    for (ABCD::Element* element : FindChildren(*file, insertedIds)) {
        if (!element)
            continue;
        element->Save(copies.get());
        TraceInsert("Undo", "INSERT:UNDO", std::to_string(element->GetId()));
        file->RemoveElement(element);
    }
    src = std::move(copies);
    return true;
}

std::vector<std::uint32_t> CMD_InsertElements::GetInsertedIds() const
{
    return insertedIds;
}
