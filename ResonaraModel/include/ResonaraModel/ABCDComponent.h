#pragma once

#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/Export.h"

#include <complex>
#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <string>

class TiXmlElement;

namespace ABCD {

// The type of a component: an element type defined by a "component" node of the
// components file instead of code. It keeps a copy of that node, the definition, from
// which every element of the type builds its inner chain.
class RESONARAMODEL_API ComponentConstructor : public ElementConstructor {
public:
    ComponentConstructor();
    ~ComponentConstructor() override;

    // Keeps a copy of the "component" node and reads "typeid", "caption", "category" and
    // "description" (a missing one stays empty). Inner elements may only be of types
    // registered by now, so a component never contains itself, directly or through
    // another component: any other inner "elem" is left out of the copy.
    void Load(const TiXmlElement* definition);

    std::string GetId() const override;
    std::string GetCaption() const override;
    std::string GetCategory() const override;
    std::string GetDescription() const override;
    std::string GetLayoutId() const override;
    // A new component built from the definition, then loaded from `node` (or with its
    // variables' defaults when `node` is null).
    Element* Create(TiXmlElement* node) const override;

    // How many levels of components one element of the type holds (1 when it holds none),
    // and how many elements it builds in all, itself not counted.
    unsigned GetNestingDepth() const { return m_nestingDepth; }
    std::size_t GetElementCount() const { return m_elementCount; }

private:
    void CountInnerElements(const TiXmlElement& node);

    std::unique_ptr<TiXmlElement> m_definition;
    std::string m_id;
    std::string m_caption;
    std::string m_category;
    std::string m_description;
    std::string m_layoutId;
    unsigned m_nestingDepth = 1;
    std::size_t m_elementCount = 0;
};

// An element of a component type: a fixed chain of inner elements built from the type's
// definition, with variables of its own that are its parameters. The inner elements'
// formulas see the component's variables first, then those of the groups around it.
class RESONARAMODEL_API Component : public Element {
public:
    explicit Component(const ElementConstructor& constructor);
    ~Component() override;

    // Builds the flags, the variables and the inner chain from a definition; called once,
    // on a new component. Always true.
    bool LoadDefinition(const TiXmlElement* definition);
    // Collects the variables of a layout subtree: "double" and "int" entries are numbers,
    // "button" entries nothing, every other named entry a text.
    void ParseVars(const TiXmlElement* layout);
    // Deletes the inner elements.
    void clear();

    // Re-reads the variables, then lets the inner elements re-read theirs.
    bool UpdateParameter() override;
    // The "vars" part of the definition.
    const TiXmlElement* GetLayout() const override;
    // Runs the inner elements under the component's condition, hidden (and merged with
    // the "merged" flag) between Plot and DoneWith.
    bool Apply(Beam& beam) override;
    bool ApplyR(Beam& beam) override;
    const std::complex<double>* ResolveComplexVar(const std::string& name) override;
    bool ResolveStringVar(const std::string& name, std::string& value) override;
    // The inner elements take ids of the document as well; they are not saved with it.
    void SetOwner(ABCDFile* owner) override;
    // Writes every variable with its value into a new node.
    void CreateDefaultParameter(TiXmlElement* node) override;

private:
    template<class Run>
    bool ApplyInner(Beam& beam, Run run);

    std::unique_ptr<TiXmlElement> m_definition;
    bool m_merged = false;
    std::list<Element*> m_elements;
    std::map<std::string, std::complex<double>> m_numbers;
    std::map<std::string, std::string> m_texts;
};

} // namespace ABCD
