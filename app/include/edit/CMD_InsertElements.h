#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>
#include <wx/cmdproc.h>

class ABCDFile;
class OpenProgress;
class TiXmlElement;
struct ElementDataInfo;
namespace ABCD {
class Element;
class ElementConstructor;
} // namespace ABCD

// Inserts copies of elements, or new elements of given types, at one place of a
// document. The command keeps XML copies, never element pointers: the undo copies what
// it takes out, with the ids the document gave the new elements, so redo re-creates
// exactly those elements. Its first run copies each element of a record once, as it goes
// in, and must follow its making at once (the document's history runs a command as it
// takes it). Each run selects the last inserted element. A run that takes
// long shows its progress, as an open does, and a Cancel leaves the document as it was
// and the run undone (it fails).
class CMD_InsertElements : public wxCommand {
public:
    // Copies of the record's elements that still belong to its document (prototypes as
    // they are), in front of `dest` or, with `before` false, after it (into it when it is
    // a group); at the end of the top level without `dest`.
    CMD_InsertElements(const ElementDataInfo& info, ABCDFile* file, ABCD::Element* dest, bool before);
    // One new element of each type, in order.
    CMD_InsertElements(
        const std::list<ABCD::ElementConstructor*>& types, ABCDFile* file, ABCD::Element* dest, bool before);
    ~CMD_InsertElements() override;

    bool Do() override;
    bool Undo() override;

    // The ids of the elements the last run inserted, in order.
    std::vector<std::uint32_t> GetInsertedIds() const;
    // Whether the first run left out an element it was given (told to the user then). A
    // run that leaves out all it was given fails, and is no undo step.
    bool LeftSomeOut() const { return leftOut; }

private:
    // Puts an element of each node in, each one into `inserted` as it goes in, asking
    // `progress` before each; false when the user stopped or memory could not hold them
    // (told), with those put in so far in `inserted`.
    bool InsertAll(const std::vector<const TiXmlElement*>& nodes, OpenProgress& progress,
        std::vector<ABCD::Element*>& inserted);
    // The trace line of an element put in or taken out: "INSERT[parent.place] <- id".
    void TraceInsert(const char* function, const char* what, const std::string& id) const;
    // Takes the elements a run put in out again, the last first.
    void RemoveAll(const std::vector<ABCD::Element*>& inserted);

    bool leftOut = false;
    ABCDFile* file;
    std::uint32_t destid;
    std::uint32_t destparentid;
    // One child per element: an "elem" copy or a placeholder of its type; after an
    // undo, copies of the elements it took out.
    std::unique_ptr<TiXmlElement> src;
    // Until the first run of a copy of a record: the node each element is copied from as
    // it goes in. That is the record's element's own node, a node of the copies the
    // record brought from elsewhere (kept in `copies`), or a child of `src`.
    std::vector<const TiXmlElement*> firstRun;
    std::shared_ptr<const TiXmlElement> copies;
    // The ids of the elements the last run put in, in order.
    std::vector<std::uint32_t> insertedIds;
};
