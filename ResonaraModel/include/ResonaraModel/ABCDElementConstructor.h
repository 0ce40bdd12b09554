#pragma once

#include "ResonaraModel/Export.h"

#include <memory>
#include <string>

class TiXmlElement;

namespace ABCD {

class Element;

// Describes one element type and builds its elements. The type id is what the "typeid"
// attribute of the type's elements holds; the layout id selects the type's parameter
// layout in the registry.
class RESONARAMODEL_API ElementConstructor {
public:
    ElementConstructor() = default;
    virtual ~ElementConstructor();
    ElementConstructor(const ElementConstructor&) = delete;
    ElementConstructor& operator=(const ElementConstructor&) = delete;

    virtual std::string GetId() const = 0;
    // The id unless a type says otherwise.
    virtual std::string GetCaption() const;
    virtual std::string GetCategory() const;
    virtual std::string GetDescription() const;
    // The id unless a type shares another type's layout.
    virtual std::string GetLayoutId() const;
    // The registry's layout of GetLayoutId(); null when none is loaded.
    virtual const TiXmlElement* GetLayout() const;
    // A new element loaded from `node`, or with default parameters when it is null; the
    // caller owns it.
    virtual Element* Create(TiXmlElement* node) const = 0;
    // A new element whose parameters the caller reads next (a group loading its tree):
    // types that can leave them unread until then save a read.
    virtual Element* CreateUnread() const;
};

// The constructor of a built-in type T, an element class with a constructor taking
// `const ElementConstructor&`.
template<class T>
class EzElementConstructor : public ElementConstructor {
public:
    // Empty caption and layout id stand for the id.
    EzElementConstructor(std::string id, std::string caption, std::string category, std::string description,
        std::string layoutId)
        : m_id(std::move(id))
        , m_caption(std::move(caption))
        , m_category(std::move(category))
        , m_description(std::move(description))
        , m_layoutId(std::move(layoutId))
    {
    }

    std::string GetId() const override { return m_id; }
    std::string GetCaption() const override { return m_caption.empty() ? m_id : m_caption; }
    std::string GetCategory() const override { return m_category; }
    std::string GetDescription() const override { return m_description; }
    std::string GetLayoutId() const override { return m_layoutId.empty() ? m_id : m_layoutId; }

    // Whatever Load says, the element is returned; its IsOk and errors tell the rest.
    Element* Create(TiXmlElement* node) const override
    {
        std::unique_ptr<T> element(new T(*this));
        element->Load(node);
        return element.release();
    }

    Element* CreateUnread() const override { return new T(*this); }

private:
    std::string m_id;
    std::string m_caption;
    std::string m_category;
    std::string m_description;
    std::string m_layoutId;
};

} // namespace ABCD
