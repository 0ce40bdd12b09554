#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <wx/cmdproc.h>

class ABCDFile;
class TiXmlElement;
struct ElementDataInfo;
namespace ABCD {
class Element;
}

// Removes elements (each with its descendants) from a document; undo puts copies back
// at their places with their ids.
class CMD_RemoveElements : public wxCommand {
public:
    // The record's elements that still belong to its document.
    explicit CMD_RemoveElements(const ElementDataInfo& info);
    CMD_RemoveElements(const std::list<ABCD::Element*>& elements, ABCDFile* file);
    ~CMD_RemoveElements() override;

    bool Do() override;
    bool Undo() override;

private:
    struct Removal {
        std::uint32_t id;
        // The group and the following sibling (0: last) when the command was made.
        std::uint32_t parent;
        std::uint32_t before;
        // Holds the element's XML as one child.
        std::unique_ptr<TiXmlElement> src;
        // Whether the last run found and removed it, so undo puts back only those.
        bool removed = false;
    };

    template<class Elements>
    void Collect(const Elements& elements);

    ABCDFile* file;
    std::list<Removal> records;
};
