#pragma once

#include "ResonaraModel/ABCDGroup.h"
#include "ResonaraModel/Export.h"

#include <cstdint>

// The set-up document: the root group of an element tree, and the keeper of the ids that
// are unique within it.
class RESONARAMODEL_API ABCDFile : public ABCD::Group {
public:
    // The document owns itself and takes id 1.
    ABCDFile();
    ~ABCDFile() override;

    // The next id above every id handed out or accepted so far.
    std::uint32_t NewId();
    // Whether an element joining the document may keep `id`: an id above the counter is
    // taken (and raises the counter), a lower one when no element of the tree has it.
    bool CheckId(std::uint32_t id);
    // The document itself for its own id, else the first element of the tree (depth-first,
    // document order) with that id; null when none.
    ABCD::Element* FindElementById(std::uint32_t id);

private:
    std::uint32_t m_idCounter = 0;
};
