#pragma once

#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/Export.h"

#include <complex>
#include <list>
#include <string>
#include <unordered_set>

namespace ABCD {

// The element that holds other elements: it owns an ordered list of children and
// applies them to a beam in order (in reverse order on the return path). The set-up
// document is the root group.
//
// A group also carries user variables, declared by the "vars" child of its node (the
// layout vocabulary: "double" and "int" entries are numbers, "button" entries nothing,
// every other entry a text) and valued by the group's attributes of the same names.
// Look-ups climb from an element through its enclosing groups up to the document, so
// the nearest group's variable wins. Numbers are formulas evaluated on first use after
// each UpdateParameter and then answered from a cache; a variable whose formula needs
// itself is reported once and yields no value.
class RESONARAMODEL_API Group : public Element {
public:
    // A list, so that positions held by callers survive edits of other children.
    using ElementList = std::list<Element*>;

    // A group without type; the document is one.
    Group();
    explicit Group(const ElementConstructor& constructor);
    // Deletes the children.
    ~Group() override;

    // The children in application order.
    const ElementList& elements() const;
    // The position of `e` in elements(), or its end when `e` is no child.
    ElementList::const_iterator find(const Element* e) const;

    // Adds `e` (in no group yet) before the child `before`, or at the end when `before`
    // is null or no child: `e` joins the group's document and reports TreeChanged. A child
    // of this group is moved instead. Always true.
    bool insert(Element* e, Element* before);
    // Moves `e` into this group before `before` (or to the end), taking it out of the
    // group that holds it; false, with nothing changed, when `e` is this group or one of
    // its ancestors. An element keeps its id when it moves inside its document.
    bool move(Element* e, Element* before);
    // Detaches the child `e` and deletes it; reports TreeChanged.
    bool remove(Element* e);
    // Deletes all children and reports TreeChanged.
    void clear();
    // Deletes all children without any report.
    void clear_quiet();

    // A hidden group runs its children on a hidden, merged beam. The flag lives in memory
    // only: it is neither saved nor loaded.
    bool IsHidden() const;
    void SetHidden(bool hidden);

    // The "vars" child of the group's node: the layout of its variables.
    const TiXmlElement* GetLayout() const override;
    // The parameters the group reads whatever its variables declare: what every element
    // reads (type id, id, name, condition), what a new group of its type is made with and
    // what its type's layout lists (a cavity's "type"). The text of such a parameter is
    // the element's own, never only a variable's.
    std::unordered_set<std::string> OwnParameters() const;
    // Rebuilds the variable tables from GetLayout(). A number that keeps its name keeps
    // its value, default and state; variables no longer declared, numbers and texts
    // alike, are dropped, and without layout there are none.
    void UpdateLayout();

    // This group's number `name`, evaluated when stale, else the enclosing groups' one;
    // null when nobody declares it or its evaluation needs itself. The address stays
    // valid until the next UpdateLayout.
    const std::complex<double>* ResolveComplexVar(const std::string& name) override;
    // This group's text `name`, else the enclosing groups' one; false when nobody has it.
    bool ResolveStringVar(const std::string& name, std::string& value) override;

    // Reads name and condition, marks the numbers stale and re-reads them and the texts,
    // then updates every child; the group's own verdict is returned.
    bool UpdateParameter() override;
    // Replaces children and node: the group keeps the attributes of `node` and its first
    // "vars" child, and builds one child per nested "elem" through the registry. A child
    // of unknown type, at any depth, is skipped and makes the result false.
    bool Load(const TiXmlElement* node) override;
    // Builds the subtree of `node` unread: the whole tree is read by FirstRead.
    void Build(const TiXmlElement& node) override;
    // Appends a copy of the node (attributes and "vars") to `parent` and saves every child
    // inside it; false without node or when a child fails, all children being saved.
    bool Save(TiXmlElement* parent) override;
    // A copy with copies of all children; ids are settled when it joins a document.
    Element* Clone() const override;
    // The group and every child join the document.
    void SetOwner(ABCDFile* owner) override;
    // Runs the children under the group's condition, between Plot and DoneWith; with the
    // hidden flag set, the beam is hidden and merged while they run. Every child runs;
    // one that fails makes the result false.
    bool Apply(Beam& beam) override;
    // The same, last child first, each on its return path.
    bool ApplyR(Beam& beam) override;

    struct Impl;

protected:
    // Drops every variable, for a node that brings its own layout or none.
    void ForgetVariables();
    // Whether a load has built the tree and no parameter of it has been read yet.
    bool AwaitsFirstRead() const;
    // Load from a node that is given up: each element node is deleted from it once
    // copied, so that a long tree read from a file and the group's copy of it never
    // stand in memory together, and the copies take the memory the originals leave.
    // When an element node cannot be built, `unbuilt` names the first one (id, name and
    // why) and counts the others.
    bool LoadReleasing(TiXmlElement& node, std::string& unbuilt);

private:
    // The element nodes of a load that could not be built.
    struct Unbuilt {
        std::string first;
        std::size_t count = 0;
    };

    // The tree built, then read once; with `release`, as LoadReleasing does.
    bool LoadTree(TiXmlElement& node, bool release, Unbuilt& unbuilt);
    // Builds the subtree of `node` without reading any parameter; false when an element
    // of it has an unknown type or cannot join, or when the load of `document` (the
    // document it will join, if any) was asked to stop. With `release` every element
    // node read is deleted from `node`.
    bool ReadTree(TiXmlElement& node, bool release, ABCDFile* document, Unbuilt& unbuilt);
    // One child of the tree, built from its node and appended.
    bool ReadChild(TiXmlElement& node, bool release, ABCDFile* document, Unbuilt& unbuilt);
    template<class Run>
    bool ApplyChildren(Beam& beam, Run run);

    Impl* m_impl;
};

// Whether `name` can name a group variable: its value is an attribute of the group's
// node, so the XML library must read the name back as an attribute name (a letter, "_"
// or a non-ASCII byte first, then also digits, "-", "." and ":").
RESONARAMODEL_API bool IsVariableName(const std::string& name);

// The names of the variables a variable layout (a "vars" node) declares, each of which
// the group keeps as an attribute of its node; none for a null layout.
RESONARAMODEL_API std::unordered_set<std::string> DeclaredVariables(const TiXmlElement* layout);

} // namespace ABCD
