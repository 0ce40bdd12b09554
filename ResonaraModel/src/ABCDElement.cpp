/*
 * Gives all elements their parameter node, their id and their place below a parent. The node in
 * m_param is the stored form: it is read from XML or filled with defaults, edited by name and
 * saved as a copy. The owning file keeps the ids of its tree, and an element enters or leaves that
 * record as its id or owner changes, with a new id when its own is taken. Variables an element
 * doesn't know are looked up through the chain of parents.
 */
#include "ResonaraModel/ABCDElement.h"

#include "ModelText.h"
#include "PreparedCondition.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDFile.h"
#include "wxQZ/Debug/Debug.h"

#include <tinyxml.h>

namespace ABCD {

namespace {

bool IsContainer(const std::string& tag)
{
    return tag == LAYOUT_ELEMENT || tag == LAYOUT_GROUP || tag == LAYOUT_VARS;
}

} // namespace

Element::Element(const ElementConstructor* constructor)
    : m_constructor(constructor)
    , m_name(constructor ? constructor->GetCaption() : std::string())
{
}

Element::~Element()
{
    // The file may hold a pointer to this element in m_treeElements, which would dangle if it
    // weren't taken out here.
    CountIdInTree(false);
    delete m_param;
}

void Element::CountIdInTree(bool counted)
{
    // Makes repeated calls harmless. It also lets an element without an owner be destroyed or
    // given its first owner, because m_owner is used only past this point.
    if (counted == m_idCounted)
        return;
    m_idCounted = counted;
    auto& ids = m_owner->m_treeIds;
    if (counted) {
        ids.insert(m_id);
        if (m_owner->m_treeElementsKept)
            m_owner->m_treeElements.insert(this);
        return;
    }
    if (m_owner->m_treeElementsKept)
        m_owner->m_treeElements.erase(this);
    const auto it = ids.find(m_id);
    // Erasing through the iterator takes out a single entry, so another entry with the same id
    // would stay.
    if (it != ids.end())
        ids.erase(it);
}

void Element::EnterTree()
{
    // An element already counted would find its own id in the list and be renumbered for nothing.
    if (m_idCounted)
        return;
    if (m_id == m_owner->GetId() || m_owner->m_treeIds.count(m_id) != 0)
        TakeNewId();
    CountIdInTree(true);
}

void Element::TakeNewId()
{
    // Id 0 means that none was given yet, so only the replacement of a real id counts as
    // renumbering.
    if (m_id != 0)
        ++m_owner->m_renumbered;
    m_id = m_owner->NewId();
    // The node keeps the id as well; without this, Save would write the old one.
    if (m_param)
        m_param->SetAttribute(ABCD_EID, std::to_string(m_id));
}

void Element::SetId(std::uint32_t id)
{
    const bool counted = m_idCounted;
    // Before the id changes, because the entry in the file's list is found by the old id.
    CountIdInTree(false);
    m_id = id;
    // An element of the tree read anew from a node keeps its place in the count only
    // with an id of its own.
    if (counted)
        EnterTree();
}

void Element::ReplaceParameter(std::unique_ptr<TiXmlElement> node)
{
    // Takes over the node; pointers obtained earlier from GetParameter are no longer valid after
    // this.
    NoteSetUpChange();
    delete m_param;
    m_param = node.release();
}

bool Element::Load(const TiXmlElement* node)
{
    ReadNode(node);
    m_ok = UpdateParameter();
    return m_ok;
}

void Element::Build(const TiXmlElement& node)
{
    // Like Load but without evaluating the values. FirstRead does that later, and the two together
    // amount to one Load.
    ReadNode(&node);
    m_ok = true;
}

bool Element::FirstRead()
{
    // UpdateParameter stands first so that it runs even if m_ok is already false.
    m_ok = UpdateParameter() && m_ok;
    return m_ok;
}

void Element::ReadNode(const TiXmlElement* node)
{
    std::unique_ptr<TiXmlElement> copy;
    if (node) {
        // Checked before anything changes: a node that fails leaves the element as it was.
        WXQZ_ASSERT(m_constructor, "No constructor");
        WXQZ_ASSERT(node->ValueStr() == ABCD_ELEMENT, "Expected different tag name");
        const std::string* typeId = node->Attribute(ABCD_TYPEID);
        WXQZ_ASSERT(typeId, "Missing typeid");
        WXQZ_ASSERT(*typeId == m_constructor->GetId(), "Typeid differs from constructor id");
        copy.reset(static_cast<TiXmlElement*>(node->Clone()));
        std::uint32_t id = m_id;
        ReadElementId(*copy, id);
        // The node first: an id taken by another element of the tree is replaced there.
        ReplaceParameter(std::move(copy));
        SetId(id);
        return;
    }
    copy.reset(new TiXmlElement(ABCD_ELEMENT));
    if (m_constructor)
        copy->SetAttribute(ABCD_TYPEID, m_constructor->GetId());
    // An id of 0 is not written, so an element that has no id yet doesn't store one.
    if (m_id != 0)
        copy->SetAttribute(ABCD_EID, std::to_string(m_id));
    CreateDefaultParameter(copy.get());
    ReplaceParameter(std::move(copy));
}

bool Element::Save(TiXmlElement* parent)
{
    if (!m_param)
        return false;
    // The parent owns the linked copy; the element keeps its own node.
    parent->LinkEndChild(m_param->Clone());
    return true;
}

Element* Element::Clone() const
{
    WXQZ_ASSERT(m_constructor, "No constructor");
    std::unique_ptr<Element> copy(m_constructor->Create(nullptr));
    WXQZ_ASSERT(copy != nullptr, "Element creation failed");
    // Replaces the defaults that Create may have set with this element's parameters, its id
    // included. EnterTree gives the copy another id if the tree already counts that one.
    copy->Load(GetParameter());
    return copy.release();
}

TiXmlElement* Element::GetParameter()
{
    return m_param;
}

const TiXmlElement* Element::GetParameter() const
{
    return m_param;
}

const TiXmlElement* Element::GetLayout() const
{
    return m_constructor ? m_constructor->GetLayout() : nullptr;
}

bool Element::ApplyR(Beam& beam)
{
    // By default an element acts the same in both directions; one that depends on the direction
    // overrides this, as Component does to reverse its inner order.
    return Apply(beam);
}

void Element::Modify(int flags)
{
    NoteSetUpChange();
    // Climbs to the root, so every enclosing element notes the change as well.
    if (m_parent)
        m_parent->Modify(flags);
}

void Element::PerformAction(const std::string&)
{
}

const std::complex<double>* Element::ResolveComplexVar(const std::string& name)
{
    // Each level asks the next one out, so the nearest definition wins; at the root without a
    // match the result is null.
    return m_parent ? m_parent->ResolveComplexVar(name) : nullptr;
}

bool Element::ResolveStringVar(const std::string& name, std::string& value)
{
    return m_parent ? m_parent->ResolveStringVar(name, value) : false;
}

void Element::SetOwner(ABCDFile* owner)
{
    if (owner == m_owner)
        return;
    // Must happen while m_owner is still the old file, since that is the one whose lists hold this
    // element.
    CountIdInTree(false);
    m_owner = owner;
    if (!owner)
        return;
    if (m_id == 0 || !owner->CheckId(m_id))
        TakeNewId();
    // Recorded last, so the set gets the final id and not one that was just replaced. The element
    // is not counted in the tree here; EnterTree does that.
    if (owner->m_joining)
        owner->m_joining->insert(m_id);
}

void Element::CreateDefaultParameter(TiXmlElement*)
{
}

bool Element::SetName(const std::string& name)
{
    m_name = name;
    if (m_param)
        m_param->SetAttribute("name", name);
    Modify(ParameterChanged);
    // Without a node the name is still set and the change passed on, but false tells that it isn't
    // stored as a parameter.
    return m_param != nullptr;
}

void Element::SetParent(Element* parent)
{
    // The element now sees the variables of other groups.
    NoteSetUpChange();
    m_parent = parent;
}

bool Element::IsAncestor(Element* element) const
{
    // Starts at the parent, so an element is not its own ancestor. The comparison comes before the
    // end test, so null, which ends every chain, gives true.
    for (Element* link = m_parent;; link = link->m_parent) {
        if (link == element)
            return true;
        if (!link)
            return false;
    }
}

bool Element::GetParameter(const std::string& name, std::string& value, bool useDefault) const
{
    // An attribute that is present wins even if it is empty. The layout default is used only when
    // it is missing, and value stays untouched when false is returned.
    if (const std::string* text = m_param->Attribute(name)) {
        value = *text;
        return true;
    }
    if (!useDefault)
        return false;
    const TiXmlElement* entry = FindParameterInLayout(name, GetLayout());
    const std::string* defaultText = entry ? entry->Attribute(LAYOUT_DEFAULT) : nullptr;
    if (!defaultText)
        return false;
    value = *defaultText;
    return true;
}

bool Element::SetParameter(const std::string& name, const std::string& value)
{
    NoteSetUpChange();
    // Changes the stored text only; values worked out from it follow at the next UpdateParameter.
    m_param->SetAttribute(name, value);
    return true;
}

bool Element::ClearParameter(const std::string& name)
{
    NoteSetUpChange();
    // From now on GetParameter falls back to the layout default, if the caller allows defaults.
    m_param->RemoveAttribute(name);
    return true;
}

const TiXmlElement* Element::GetParameterLayout(const std::string& name) const
{
    return FindParameterInLayout(name, GetLayout());
}

bool Element::Apply(std::complex<double>& q, double A, double B, double C, double D)
{
    // The ABCD law for the complex beam parameter. A free path of 0.5 m has A = 1, B = 0.5, C = 0,
    // D = 1 and takes q = 2i to 0.5 + 2i. The right side is complete before q is overwritten.
    q = (A * q + B) / (C * q + D);
    return true;
}

bool Element::Apply(std::complex<double>& q, const std::complex<double>& A, const std::complex<double>& B,
    const std::complex<double>& C, const std::complex<double>& D)
{
    q = (A * q + B) / (C * q + D);
    return true;
}

const TiXmlElement* FindParameterInLayout(const std::string& name, const TiXmlElement* layout)
{
    if (!layout)
        return nullptr;
    // Searches depth first in document order and returns the first match. The name of a container
    // itself is never compared, only those of the entries inside it.
    for (const TiXmlElement* child = layout->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        if (IsContainer(child->ValueStr())) {
            if (const TiXmlElement* found = FindParameterInLayout(name, child))
                return found;
            continue;
        }
        const std::string* entryName = child->Attribute(std::string("name"));
        if (entryName && *entryName == name)
            return child;
    }
    return nullptr;
}

} // namespace ABCD
