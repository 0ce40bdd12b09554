#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class ABCDFile;
class TiXmlElement;
namespace ABCD {
class Element;
}

// The name of the node that stands for an element without a parameter node of its own
// (a palette prototype): it carries only the element type's id in "typeid".
extern const char* const ElementConstructorTag;

// Elements handed from one place of the program to another (clipboard, drag and drop):
// what the element commands are built from. The document is kept by its serial, so a
// record that outlives its document names none, even when a new document takes the old
// one's address.
struct ElementDataInfo {
    // Records the document the elements belong to; null for elements of no document.
    void SetFile(const ABCDFile* file);
    // The document, while the open-file manager still holds it; null otherwise.
    ABCDFile* GetFile() const;
    // Whether the elements came from a document (which may be gone by now).
    bool HasFile() const { return fileSerial != 0; }
    // Sets the elements and keeps their ids: what a reader finds them by again, since an
    // element's address may belong to another element by the time it reads.
    void SetElements(std::vector<ABCD::Element*> list);
    // Replaces the elements by those of the kept ids the document still holds (none once
    // it is gone). Elements of no document stay as they are.
    void ResolveElements();
    // Appends to `parent` what an insertion copies: the XML copy of each element that is
    // still part of its document (a type placeholder for an element without parameter
    // node), or the copies a record from elsewhere brought along.
    void SaveElements(TiXmlElement& parent) const;
    // What SaveElements writes, one call per element in order: with the element itself
    // for one still part of its document (`node` null), or with a node of the copies a
    // record from elsewhere brought along (`element` null).
    void VisitElements(
        const std::function<void(ABCD::Element* element, const TiXmlElement* node)>& visit) const;

    std::uint64_t fileSerial = 0;
    // The top-most transferred elements in selection order; not owned.
    std::vector<ABCD::Element*> elements;
    // The ids of the elements as SetElements found them.
    std::vector<std::uint32_t> ids;
    // Set only on a record read from another run, or made of an imported document: the
    // elements as XML, one node each.
    std::shared_ptr<const TiXmlElement> copies;
    // 1 palette prototypes, 2 elements of a document.
    int sourceKind = 0;
    // Where they were dropped: 0 nowhere (the clipboard), 1 the palette, 2 a document tree.
    int targetKind = 0;
    // 0 nothing, 1 copy, 2 move.
    int result = 0;
};
