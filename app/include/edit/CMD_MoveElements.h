#pragma once

#include <cstdint>
#include <vector>
#include <wx/cmdproc.h>

class ABCDFile;
struct ElementDataInfo;
namespace ABCD {
class Element;
}

// Moves elements of one document to one place of it. Each run records where every
// element stood just before it moved, so undo, last element first, puts each back.
class CMD_MoveElements : public wxCommand {
public:
    // The record's elements that still belong to its document; the place as for an
    // insertion. A `dest` of another document, or `before` false without `dest`, means
    // the end of the top level.
    CMD_MoveElements(const ElementDataInfo& info, ABCD::Element* dest, bool before);

    bool Do() override;
    bool Undo() override;

private:
    ABCDFile* file;
    std::uint32_t destid = 0;
    std::uint32_t destparentid = 0;
    std::vector<std::uint32_t> elems;
    // For each element its group and following sibling (0: last) before its move; a
    // group 0 marks an element that no longer resolved.
    std::vector<std::uint32_t> parents;
    std::vector<std::uint32_t> befores;
};
