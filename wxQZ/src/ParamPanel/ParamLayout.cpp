/*
 * Holds a panel layout as a tree of named nodes with attributes, read from XML and read-only
 * through its interface. A node owns its first child and its next sibling, and points to its
 * parent without owning it. Reading, copying and destroying use explicit work lists instead of
 * recursion, so call depth does not grow with the tree. The decorators share ownership of another
 * node and forward to it, one of them laying its own attributes over the node's.
 */
#include "wxQZ/ParamPanel/ParamLayout.h"

#include "wxQZ/XmlReader.h"

#include <wx/xml/xml.h>

namespace wxQZ {

IParamLayout::~IParamLayout() = default;

ParamLayout::ParamLayout(wxString name, std::map<wxString, wxString> attributes, const IParamLayout* parent,
    std::unique_ptr<const IParamLayout> nextSibling, const ChildFactory& firstChild)
    : m_name(std::move(name))
    , m_attributes(std::move(attributes))
    , m_parent(parent)
    , m_nextSibling(std::move(nextSibling))
{
    // The factory gets this node so that the children can store it as their parent. An empty
    // factory leaves the node without children.
    if (firstChild)
        m_firstChild = firstChild(this);
}

// Copies name and attributes only. The links stay empty for the caller to fill.
ParamLayout::ParamLayout(const IParamLayout& source, const IParamLayout* parent, CopyTag)
    : m_name(source.GetName())
    , m_attributes(source.attributes())
    , m_parent(parent)
{
}

// Copies the source with everything below it, followed by the siblings from nextSource onwards. A
// null nextSource gives a copy that stands alone.
ParamLayout::ParamLayout(
    const IParamLayout& source, const IParamLayout* parent, const IParamLayout* nextSource)
    : ParamLayout(source, parent, CopyTag {})
{
    std::vector<std::pair<ParamLayout*, const IParamLayout*>> pending { { this, &source } };
    ParamLayout* last = this;
    for (const IParamLayout* sibling = nextSource; sibling; sibling = sibling->GetNextSibling()) {
        auto copy = std::unique_ptr<ParamLayout>(new ParamLayout(*sibling, parent, CopyTag {}));
        pending.emplace_back(copy.get(), sibling);
        // The plain pointer is taken before the move, which leaves copy null. It stays valid
        // because moving a unique_ptr does not move the node.
        ParamLayout* next = copy.get();
        last->m_nextSibling = std::move(copy);
        last = next;
    }
    CopyBelow(pending);
}

// Each pending pair is a copy still lacking children and the node to take them from. A child's
// copy is queued in turn, so the loop ends once the whole subtree is done.
void ParamLayout::CopyBelow(std::vector<std::pair<ParamLayout*, const IParamLayout*>>& pending)
{
    while (!pending.empty()) {
        const auto [copy, source] = pending.back();
        pending.pop_back();
        // link is the slot for the next child's copy. For children a and b, a goes into
        // m_firstChild and b into a's m_nextSibling, which keeps their order.
        std::unique_ptr<const IParamLayout>* link = &copy->m_firstChild;
        for (const IParamLayout* child = source->GetFirstChild(); child; child = child->GetNextSibling()) {
            auto childCopy = std::unique_ptr<ParamLayout>(new ParamLayout(*child, copy, CopyTag {}));
            pending.emplace_back(childCopy.get(), child);
            ParamLayout* made = childCopy.get();
            *link = std::move(childCopy);
            link = &made->m_nextSibling;
        }
    }
}

ParamLayout* ParamLayout::Mutable(const IParamLayout* node)
{
    // Every ParamLayout is created non-const; only the links of a node about to be
    // destroyed are changed through this.
    return const_cast<ParamLayout*>(dynamic_cast<const ParamLayout*>(node));
}

ParamLayout::~ParamLayout()
{
    // Left to themselves, the owning links would destroy one node inside the other, with a call
    // depth that grows with the tree. Here a node's links are moved to the list first, so it dies
    // with none left.
    std::vector<std::unique_ptr<const IParamLayout>> doomed;
    doomed.push_back(std::move(m_nextSibling));
    doomed.push_back(std::move(m_firstChild));
    while (!doomed.empty()) {
        std::unique_ptr<const IParamLayout> node = std::move(doomed.back());
        doomed.pop_back();
        // Null for empty entries, which need no work, and for nodes of another class, which
        // release their own links.
        if (ParamLayout* links = Mutable(node.get())) {
            doomed.push_back(std::move(links->m_nextSibling));
            doomed.push_back(std::move(links->m_firstChild));
        }
    }
}

wxString ParamLayout::GetName() const
{
    return m_name;
}

// A null value pointer only asks whether the attribute exists. When it is missing, the caller's
// string is left untouched.
bool ParamLayout::Attribute(const wxString& name, wxString* value) const
{
    const auto found = m_attributes.find(name);
    if (found == m_attributes.end())
        return false;
    if (value)
        *value = found->second;
    return true;
}

wxString ParamLayout::Attribute(const wxString& name, const wxString& defaultValue) const
{
    const auto found = m_attributes.find(name);
    return found == m_attributes.end() ? defaultValue : found->second;
}

std::map<wxString, wxString> ParamLayout::attributes() const
{
    return m_attributes;
}

const IParamLayout* ParamLayout::GetFirstChild() const
{
    return m_firstChild.get();
}

const IParamLayout* ParamLayout::GetNextSibling() const
{
    return m_nextSibling.get();
}

const IParamLayout* ParamLayout::GetParent() const
{
    return m_parent;
}

// The copy has neither parent nor siblings, so GetXMLPath on a node inside it starts at the cloned
// node.
std::unique_ptr<const IParamLayout> ParamLayout::Clone() const
{
    return std::make_unique<ParamLayout>(*this, nullptr, nullptr);
}

std::unique_ptr<const IParamLayout> ParamLayout::LoadFromXml(const wxString& fileName)
{
    // The document may die on return, because the tree keeps copies of the names and attributes.
    wxXmlDocument document;
    if (!ReadXmlFile(fileName.utf8_string(), document) || !document.GetRoot())
        return nullptr;
    return Internals::FromXmlNode(document.GetRoot(), nullptr);
}

std::unique_ptr<const IParamLayout> ParamLayout::ParseXml(const wxString& text)
{
    wxXmlDocument document;
    if (!ReadXmlText(text.utf8_string(), document) || !document.GetRoot())
        return nullptr;
    return Internals::FromXmlNode(document.GetRoot(), nullptr);
}

namespace {

std::map<wxString, wxString> AttributesOf(const wxXmlNode* element)
{
    std::map<wxString, wxString> attributes;
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext())
        attributes.emplace(a->GetName(), a->GetValue()); // the first of a name stays
    return attributes;
}

using PendingElements = std::vector<std::pair<ParamLayout*, wxXmlNode*>>;

// The sibling list that starts at `first`, made last sibling first, so that each node
// is made with its next sibling in hand; every node made waits in `pending` for its
// children.
std::unique_ptr<const IParamLayout> Siblings(
    wxXmlNode* first, const IParamLayout* parent, PendingElements& pending)
{
    std::vector<wxXmlNode*> elements;
    for (wxXmlNode* e = ParamLayout::Internals::NextElement(first); e;
         e = ParamLayout::Internals::NextElement(e->GetNext()))
        elements.push_back(e);
    std::unique_ptr<const IParamLayout> next;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        // The empty factory leaves the children out for now. FromXmlNode fills them in when it
        // takes the node from pending.
        auto node = std::make_unique<ParamLayout>(
            (*it)->GetName(), AttributesOf(*it), parent, std::move(next), ParamLayout::ChildFactory());
        pending.emplace_back(node.get(), *it);
        next = std::move(node);
    }
    return next;
}

} // namespace

// Also takes in the elements that follow node on its own level, and returns the first element as
// owner of the rest.
std::unique_ptr<const IParamLayout> ParamLayout::Internals::FromXmlNode(
    wxXmlNode* node, const IParamLayout* parent)
{
    PendingElements pending;
    std::unique_ptr<const IParamLayout> first = Siblings(node, parent, pending);
    // A node exists before its children are made, so they get their parent from the
    // start.
    while (!pending.empty()) {
        const auto [made, element] = pending.back();
        pending.pop_back();
        made->m_firstChild = Siblings(element->GetChildren(), made, pending);
    }
    return first;
}

// Steps over text, comments and other nodes that are not elements. An element is returned as it
// is, and null is accepted.
wxXmlNode* ParamLayout::Internals::NextElement(wxXmlNode* node)
{
    while (node && node->GetType() != wxXML_ELEMENT_NODE)
        node = node->GetNext();
    return node;
}

// Climbs to the root and puts each name in front, so node b below root a gives "/a/b". A null node
// gives an empty string.
wxString GetXMLPath(const IParamLayout* node)
{
    wxString path;
    for (; node; node = node->GetParent())
        path.Prepend("/" + node->GetName());
    return path;
}

// The base is shared and must not be null, since the methods forward to it unchecked.
ParamLayoutDecorator::ParamLayoutDecorator(const std::shared_ptr<const IParamLayout>& base)
    : m_base(base)
{
}

ParamLayoutDecorator::~ParamLayoutDecorator() = default;

wxString ParamLayoutDecorator::GetName() const
{
    return m_base->GetName();
}

bool ParamLayoutDecorator::Attribute(const wxString& name, wxString* value) const
{
    return m_base->Attribute(name, value);
}

wxString ParamLayoutDecorator::Attribute(const wxString& name, const wxString& defaultValue) const
{
    return m_base->Attribute(name, defaultValue);
}

std::map<wxString, wxString> ParamLayoutDecorator::attributes() const
{
    return m_base->attributes();
}

// Moving on from a decorator leads to the base's plain neighbours, so a decoration covers one node
// and not those around it.
const IParamLayout* ParamLayoutDecorator::GetFirstChild() const
{
    return m_base->GetFirstChild();
}

const IParamLayout* ParamLayoutDecorator::GetNextSibling() const
{
    return m_base->GetNextSibling();
}

const IParamLayout* ParamLayoutDecorator::GetParent() const
{
    return m_base->GetParent();
}

ParamLayoutAttributeDecorator::ParamLayoutAttributeDecorator(const std::shared_ptr<const IParamLayout>& base)
    : ParamLayoutDecorator(base)
{
}

ParamLayoutAttributeDecorator::~ParamLayoutAttributeDecorator() = default;

// Only the decorator's own map changes. The base node, which others may share, keeps its value.
void ParamLayoutAttributeDecorator::setAttribute(const wxString& name, const wxString& value)
{
    m_attributes[name] = value;
}

bool ParamLayoutAttributeDecorator::Attribute(const wxString& name, wxString* value) const
{
    const auto found = m_attributes.find(name);
    if (found == m_attributes.end())
        return ParamLayoutDecorator::Attribute(name, value);
    if (value)
        *value = found->second;
    return true;
}

wxString ParamLayoutAttributeDecorator::Attribute(const wxString& name, const wxString& defaultValue) const
{
    const auto found = m_attributes.find(name);
    return found == m_attributes.end() ? ParamLayoutDecorator::Attribute(name, defaultValue) : found->second;
}

// Own attributes win over the base's: a=1 and b=2 below with b=3 here give a=1 and b=3.
std::map<wxString, wxString> ParamLayoutAttributeDecorator::attributes() const
{
    std::map<wxString, wxString> all = ParamLayoutDecorator::attributes();
    for (const auto& [name, value] : m_attributes)
        all[name] = value;
    return all;
}

std::unique_ptr<const IParamLayout> ParamLayoutAttributeDecorator::Clone() const
{
    return std::make_unique<ParamLayoutAttributeDecorator>(baseParamLayoutPtr());
}

} // namespace wxQZ
