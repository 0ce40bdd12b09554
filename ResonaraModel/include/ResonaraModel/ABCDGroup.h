#pragma once

#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/Export.h"

#include <list>

namespace ABCD {

// The element that holds other elements: it owns an ordered list of children and
// applies them to a beam in order (in reverse order on the return path). The set-up
// document is the root group.
class RESONARAMODEL_API Group : public Element {
public:
    using ElementList = std::list<Element*>;

    // A group without type; the document is one.
    Group();
    explicit Group(const ElementConstructor& constructor);
    // Deletes the children.
    ~Group() override;

    const ElementList& elements() const;

    // The "vars" child of the group's node: the layout of its variables.
    const TiXmlElement* GetLayout() const override;
    // Runs the children under the group's condition, between Plot and DoneWith; with the
    // hidden flag set, the beam is hidden and merged while they run.
    bool Apply(Beam& beam) override;
    bool ApplyR(Beam& beam) override;
    // The group and every child join the document.
    void SetOwner(ABCDFile* owner) override;

    bool IsHidden() const;
    void SetHidden(bool hidden);

    struct Impl;

private:
    template <class Run>
    bool ApplyChildren(Beam& beam, Run run);

    Impl* m_impl;
};

} // namespace ABCD
