#pragma once

#include "wxQZ/Export.h"

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>
#include <wx/string.h>

class wxXmlNode;

namespace wxQZ {

// One node of a read-only layout tree: a name, text attributes (names matched exactly)
// and the links to the first child, the next sibling and the parent.
class WXQZ_API IParamLayout {
public:
    virtual ~IParamLayout();
    virtual wxString GetName() const = 0;
    // Whether the attribute exists; value (when not null) receives its text.
    virtual bool Attribute(const wxString& name, wxString* value) const = 0;
    // The attribute's text, or defaultValue when the node has none of that name.
    virtual wxString Attribute(const wxString& name, const wxString& defaultValue) const = 0;
    virtual std::map<wxString, wxString> attributes() const = 0;
    virtual const IParamLayout* GetFirstChild() const = 0;
    virtual const IParamLayout* GetNextSibling() const = 0;
    virtual const IParamLayout* GetParent() const = 0;
    // An independent copy of the node and what lies below it (see each class).
    virtual std::unique_ptr<const IParamLayout> Clone() const = 0;
};

// The concrete node. A node owns its next sibling and its first child, so the root owns
// the whole tree. Trees are built, copied and destroyed without recursion, so a long
// flat list or a deep nesting cannot exhaust the stack.
class WXQZ_API ParamLayout : public IParamLayout {
public:
    class Internals;
    using ChildFactory = std::function<std::unique_ptr<const IParamLayout>(const IParamLayout*)>;

    // Stores the parts, then asks firstChild (given this node, so the child knows its
    // parent from the start) for the first child; the factory may return null.
    ParamLayout(wxString name, std::map<wxString, wxString> attributes, const IParamLayout* parent,
        std::unique_ptr<const IParamLayout> nextSibling, const ChildFactory& firstChild);
    // Copies source (any implementation) with the given parent, the whole subtree below
    // it, and, when nextSource is not null, nextSource with all siblings after it as this
    // node's following siblings.
    ParamLayout(const IParamLayout& source, const IParamLayout* parent, const IParamLayout* nextSource);
    ~ParamLayout() override;
    ParamLayout(const ParamLayout&) = delete;
    ParamLayout& operator=(const ParamLayout&) = delete;

    wxString GetName() const override;
    bool Attribute(const wxString& name, wxString* value) const override;
    wxString Attribute(const wxString& name, const wxString& defaultValue) const override;
    std::map<wxString, wxString> attributes() const override;
    const IParamLayout* GetFirstChild() const override;
    const IParamLayout* GetNextSibling() const override;
    const IParamLayout* GetParent() const override;
    // The node and its subtree, without parent and without siblings.
    std::unique_ptr<const IParamLayout> Clone() const override;

    // The tree of an XML file or text, read through the framework's XML reader; null
    // when it cannot be read or has no root element.
    static std::unique_ptr<const IParamLayout> LoadFromXml(const wxString& fileName);
    static std::unique_ptr<const IParamLayout> ParseXml(const wxString& text);

private:
    struct CopyTag { };
    // Name, attributes and parent of source; no links yet.
    ParamLayout(const IParamLayout& source, const IParamLayout* parent, CopyTag);
    // Copies the children of every pending (copy, source) pair, breadth by breadth.
    static void CopyBelow(std::vector<std::pair<ParamLayout*, const IParamLayout*>>& pending);
    // This node's links, taken out so that its destruction recurses into nothing.
    static ParamLayout* Mutable(const IParamLayout* node);

    wxString m_name;
    std::map<wxString, wxString> m_attributes;
    const IParamLayout* m_parent;
    std::unique_ptr<const IParamLayout> m_nextSibling;
    std::unique_ptr<const IParamLayout> m_firstChild;
};

// Conversion of XML elements into layout nodes.
class WXQZ_API ParamLayout::Internals {
public:
    // The node of an XML element, with its following sibling elements and everything
    // below them, all with the given parent.
    static std::unique_ptr<const IParamLayout> FromXmlNode(wxXmlNode* node, const IParamLayout* parent);
    // node when it is an element, else the first following sibling element, else null.
    static wxXmlNode* NextElement(wxXmlNode* node);
};

// "/root/.../name" of a node: the names of its ancestors and its own, each after a "/";
// empty for null.
WXQZ_API wxString GetXMLPath(const IParamLayout* node);

// Presents a shared base node unchanged; subclasses change what they need.
class WXQZ_API ParamLayoutDecorator : public IParamLayout {
public:
    explicit ParamLayoutDecorator(const std::shared_ptr<const IParamLayout>& base);
    ~ParamLayoutDecorator() override;

    wxString GetName() const override;
    bool Attribute(const wxString& name, wxString* value) const override;
    wxString Attribute(const wxString& name, const wxString& defaultValue) const override;
    std::map<wxString, wxString> attributes() const override;
    // The base's own, undecorated nodes: a decorator changes one node only.
    const IParamLayout* GetFirstChild() const override;
    const IParamLayout* GetNextSibling() const override;
    const IParamLayout* GetParent() const override;

    const IParamLayout& baseParamLayout() const { return *m_base; }
    const std::shared_ptr<const IParamLayout>& baseParamLayoutPtr() const { return m_base; }

private:
    std::shared_ptr<const IParamLayout> m_base;
};

// A base node with attributes overridden or added.
class WXQZ_API ParamLayoutAttributeDecorator : public ParamLayoutDecorator {
public:
    explicit ParamLayoutAttributeDecorator(const std::shared_ptr<const IParamLayout>& base);
    ~ParamLayoutAttributeDecorator() override;

    void setAttribute(const wxString& name, const wxString& value);

    bool Attribute(const wxString& name, wxString* value) const override;
    wxString Attribute(const wxString& name, const wxString& defaultValue) const override;
    std::map<wxString, wxString> attributes() const override;
    // A decorator over the same base without the overrides.
    std::unique_ptr<const IParamLayout> Clone() const override;

private:
    std::map<wxString, wxString> m_attributes;
};

} // namespace wxQZ
