#include "ResonaraModel/ABCDGroup.h"

#include "ElementTree.h"
#include "ModelText.h"
#include "PreparedCondition.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "ResonaraModel/ABCDNames.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/XmlReader.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <tinyxml.h>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>
#include <wx/intl.h>

namespace ABCD {

struct Group::Impl {
    enum State { Done = 0, Dirty = 1, Evaluating = 2, Recursive = 3 };

    // A numeric variable; the imaginary parts are always 0.
    struct Var {
        Var() = default;
        Var(const std::complex<double>& value, const std::complex<double>& defaultValue)
            : value(value)
            , defaultValue(defaultValue)
            , state(Done)
        {
        }
        std::complex<double> value;
        std::complex<double> defaultValue;
        int state = Dirty;
    };

    struct StrVar {
        StrVar() = default;
        StrVar(const std::string& value, const std::string& defaultValue)
            : value(value)
            , defaultValue(defaultValue)
        {
        }
        std::string value;
        std::string defaultValue;
    };

    explicit Impl(Group& group)
        : group(group)
    {
    }

    // Takes the child `e` out of the list and out of the document; false for a non-child.
    bool unlink(Element* e);
    // Whether the elements of this group are in their document's tree: the document's own
    // and those of every group counted in it.
    bool InTree() const;
    // Counts `e` and, for a group, everything below it among the ids of the document, in
    // document order: an element holding an id counted before it takes a new one.
    static void CountInTree(Element* e);
    // Reads one layout node, containers recursively, into the variable tables; `present`
    // holds the names of the attributes of the group's node. The names declared more
    // than once, each once, in the order of their second declaration.
    std::vector<std::string> ParseLayout(
        const TiXmlElement* layout, std::unordered_set<std::string>& present);
    // Tells the user of the names the group's layout declares more than once, naming the
    // group and `document`, the one it belongs to or is read for.
    void TellRepeated(const std::vector<std::string>& names, const ABCDFile* document) const;
    // The variable tables built anew from the group's layout, for `document`.
    void ReadLayout(const ABCDFile* document);

    // The position of a child, or the end.
    ElementList::iterator Position(const Element* e);
    // A declared variable's default becomes the group's parameter when it has none yet.
    void WriteMissingDefault(
        const std::string& name, const std::string& defaultText, std::unordered_set<std::string>& present);

    Group& group;
    // Owned, in application order.
    ElementList m_elems;
    // The place of each child in m_elems, once a child has been looked up. Pasting,
    // moving, grouping and removing many elements, and undoing them, look up a child or
    // its neighbour at every step: a search from the front made such an edit of n
    // elements take time growing with n squared (minutes at a hundred thousand). A list's
    // places survive moves within it. A load only appends and builds none.
    std::unordered_map<const Element*, ElementList::iterator> places;
    bool indexed = false;
    // Built by a load and not read yet: the next read settles the children's verdicts.
    bool freshlyRead = false;
    bool hidden = false;
    std::map<std::string, Var> numbers;
    std::map<std::string, StrVar> texts;
};

Group::ElementList::iterator Group::Impl::Position(const Element* e)
{
    if (!e)
        return m_elems.end();
    if (!indexed) {
        places.reserve(m_elems.size());
        for (auto it = m_elems.begin(); it != m_elems.end(); ++it)
            places.emplace(*it, it);
        indexed = true;
    }
    const auto place = places.find(e);
    return place == places.end() ? m_elems.end() : place->second;
}

bool Group::Impl::InTree() const
{
    return group.m_idCounted || static_cast<const Element*>(group.GetOwner()) == &group;
}

void Group::Impl::CountInTree(Element* e)
{
    e->EnterTree();
    if (auto* inner = dynamic_cast<Group*>(e))
        for (Element* child : inner->m_impl->m_elems)
            CountInTree(child);
}

bool Group::Impl::unlink(Element* e)
{
    const auto it = Position(e);
    if (it == m_elems.end())
        return false;
    places.erase(e);
    m_elems.erase(it);
    e->SetOwner(nullptr);
    e->SetParent(nullptr);
    group.Modify(TreeChanged);
    return true;
}

void Group::Impl::WriteMissingDefault(
    const std::string& name, const std::string& defaultText, std::unordered_set<std::string>& present)
{
    TiXmlElement* node = group.GetParameter();
    // The names are looked up in the set: the XML library searches an element's
    // attributes one by one, and a layout of thousands of variables took minutes so.
    if (node && present.insert(name).second)
        node->SetAttribute(name, defaultText);
}

namespace {

// Each variable a layout node declares, containers searched recursively; `declare` is
// called with the node and its name.
template<class Declare>
void ForEachDeclared(const TiXmlElement& node, Declare declare)
{
    const std::string& tag = node.ValueStr();
    if (tag == LAYOUT_ELEMENT || tag == LAYOUT_GROUP || tag == LAYOUT_VARS) {
        for (const TiXmlElement* child = node.FirstChildElement(); child; child = child->NextSiblingElement())
            ForEachDeclared(*child, declare);
        return;
    }
    if (tag == LAYOUT_BUTTON)
        return;
    // The default becomes an attribute of the element's node: a name that cannot be an
    // attribute would make the XML library abort (no name) or write a file it cannot
    // read back.
    const std::string* name = node.Attribute(std::string("name"));
    if (name && IsVariableName(*name))
        declare(node, *name);
}

std::unordered_set<std::string> AttributeNames(const TiXmlElement& node)
{
    std::unordered_set<std::string> names;
    for (const TiXmlAttribute* attribute = node.FirstAttribute(); attribute; attribute = attribute->Next())
        names.insert(attribute->NameTStr());
    return names;
}

// Whether a group's node would hold more attributes than a file is read back with once
// its name, its condition and the texts of the variables it declares are written into it.
bool OutgrowsFile(const TiXmlElement& node)
{
    std::unordered_set<std::string> names = AttributeNames(node);
    names.insert("name");
    names.insert("condition");
    if (const TiXmlElement* vars = node.FirstChildElement(LAYOUT_VARS))
        ForEachDeclared(*vars, [&](const TiXmlElement&, const std::string& name) { names.insert(name); });
    return names.size() > wxQZ::MaxXmlAttributes;
}

// "element 3 'Lens'", as far as the node tells its id and name.
std::string NodeLabel(const TiXmlElement& node)
{
    const std::string* id = node.Attribute(ABCD_EID);
    const std::string* name = node.Attribute(std::string("name"));
    return "element" + (id ? " " + *id : std::string()) + (name ? " '" + *name + "'" : std::string());
}

} // namespace

std::unordered_set<std::string> DeclaredVariables(const TiXmlElement* layout)
{
    std::unordered_set<std::string> names;
    if (layout)
        ForEachDeclared(*layout, [&](const TiXmlElement&, const std::string& name) { names.insert(name); });
    return names;
}

bool IsVariableName(const std::string& name)
{
    const auto allowed = [](unsigned char c, bool first) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
        return letter || (!first && ((c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':'));
    };
    if (name.empty() || !allowed(static_cast<unsigned char>(name[0]), true))
        return false;
    return std::all_of(
        name.begin() + 1, name.end(), [&](char c) { return allowed(static_cast<unsigned char>(c), false); });
}

std::vector<std::string> Group::Impl::ParseLayout(
    const TiXmlElement* layout, std::unordered_set<std::string>& present)
{
    std::unordered_set<std::string> declared;
    std::unordered_set<std::string> told;
    std::vector<std::string> repeated;
    ForEachDeclared(*layout, [&](const TiXmlElement& node, const std::string& name) {
        if (!declared.insert(name).second && told.insert(name).second)
            repeated.push_back(name);
        const std::string& tag = node.ValueStr();
        const std::string* defaultText = node.Attribute(LAYOUT_DEFAULT);
        if (defaultText)
            WriteMissingDefault(name, *defaultText, present);
        if (tag == LAYOUT_DOUBLE || tag == LAYOUT_INT) {
            // Only the number the default starts with: a formula default is evaluated
            // later, when the variable is read with the group's parameters.
            double value = 0.0;
            std::size_t end = 0;
            if (!defaultText || !ReadNumberPrefix(*defaultText, true, value, end))
                value = 0.0;
            numbers[name] = Var(value, value);
            return;
        }
        const std::string text = defaultText ? *defaultText : std::string();
        texts[name] = StrVar(text, text);
    });
    return repeated;
}

void Group::Impl::TellRepeated(const std::vector<std::string>& names, const ABCDFile* document) const
{
    if (names.empty())
        return;
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "'" : ", '") + name + "'";
    const std::string file = document && !document->GetFilename().empty() ? document->GetFilename() : "";
    std::string where;
    if (static_cast<const Element*>(document) == &group)
        where = "the document" + (file.empty() ? std::string() : " '" + file + "'");
    else
        where = (group.GetParameter() ? NodeLabel(*group.GetParameter()) : std::string("a group"))
            + (file.empty() ? std::string() : " of '" + file + "'");
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING,
        wxString::Format(
            wxGetTranslation("%s declares %s more than once among its variables: the declarations "
                             "share one value"),
            ToWx(where), ToWx(list)),
        0, wxQZ::Log::STYLE_BY_SEVERITY);
}

Group::Group()
    : Element(nullptr)
    , m_impl(new Impl(*this))
{
}

Group::Group(const ElementConstructor& constructor)
    : Element(&constructor)
    , m_impl(new Impl(*this))
{
}

Group::~Group()
{
    clear_quiet();
    delete m_impl;
}

const Group::ElementList& Group::elements() const
{
    return m_impl->m_elems;
}

Group::ElementList::const_iterator Group::find(const Element* e) const
{
    return m_impl->Position(e);
}

namespace {

bool HoldsIdZero(const Element& e)
{
    const auto* group = dynamic_cast<const Group*>(&e);
    return e.GetId() == 0
        || (group && FindInTree(*group, [](const Element* inner) { return inner->GetId() == 0; }));
}

} // namespace

bool Group::insert(Element* e, Element* before)
{
    // An element that sits in a group already changes places instead of sitting in two.
    if (e->GetParent())
        return move(e, before);
    // A group inside itself would make the tree a loop.
    if (e == this || IsAncestor(e))
        return false;
    if (m_impl->InTree() && dynamic_cast<Group*>(e)) {
        ABCDFile& document = *GetOwner();
        // The elements of a group that joins as a whole take their ids against the tree
        // and against each other, in document order; then they are counted.
        std::unordered_set<std::uint32_t> joining;
        struct Joining {
            ABCDFile& document;
            ~Joining() { document.m_joining = nullptr; }
        } const scope { document };
        document.m_joining = &joining;
        e->SetOwner(&document);
        document.m_joining = nullptr;
        Impl::CountInTree(e);
    } else {
        e->SetOwner(GetOwner());
        if (m_impl->InTree())
            Impl::CountInTree(e);
    }
    // A document that has no id left cannot take the element.
    if (GetOwner() && HoldsIdZero(*e)) {
        e->SetOwner(nullptr);
        return false;
    }
    e->SetParent(this);
    const auto place = m_impl->m_elems.insert(m_impl->Position(before), e);
    if (m_impl->indexed)
        m_impl->places.emplace(e, place);
    Modify(TreeChanged);
    return true;
}

bool Group::move(Element* e, Element* before)
{
    if (e == before)
        return true;
    if (e->GetParent() != this) {
        if (e == this || IsAncestor(e))
            return false;
        if (Element* parent = e->GetParent()) {
            auto* holder = dynamic_cast<Group*>(parent);
            if (!holder || !holder->m_impl->unlink(e))
                return false;
        }
        return insert(e, before);
    }
    const auto from = m_impl->Position(e);
    m_impl->m_elems.splice(m_impl->Position(before), m_impl->m_elems, from);
    Modify(TreeChanged);
    return true;
}

bool Group::remove(Element* e)
{
    // Only a child is ours to delete.
    if (!m_impl->unlink(e))
        return false;
    delete e;
    return true;
}

void Group::clear()
{
    clear_quiet();
    Modify(TreeChanged);
}

void Group::clear_quiet()
{
    ElementList children;
    m_impl->places.clear();
    m_impl->indexed = false;
    children.swap(m_impl->m_elems);
    for (Element* child : children)
        delete child;
}

bool Group::IsHidden() const
{
    return m_impl->hidden;
}

void Group::SetHidden(bool hidden)
{
    m_impl->hidden = hidden;
    Modify(TreeChanged);
}

const TiXmlElement* Group::GetLayout() const
{
    const TiXmlElement* node = GetParameter();
    return node ? node->FirstChildElement(LAYOUT_VARS) : nullptr;
}

std::unordered_set<std::string> Group::OwnParameters() const
{
    std::unordered_set<std::string> own { ABCD_TYPEID, ABCD_EID, "name", "condition" };
    const ElementConstructor* type = GetConstructor();
    if (!type)
        return own;
    if (const TiXmlElement* layout = type->GetLayout())
        ForEachDeclared(*layout, [&](const TiXmlElement&, const std::string& name) { own.insert(name); });
    // Also without a layout file, or with one that misses what the type reads.
    const std::unique_ptr<Element> fresh(ElementManager::Get().Construct(type->GetId()));
    if (const TiXmlElement* node = fresh ? fresh->GetParameter() : nullptr)
        own.merge(AttributeNames(*node));
    return own;
}

void Group::ForgetVariables()
{
    // Conditions prepared with these variables must not read them any more.
    NoteSetUpChange();
    m_impl->numbers.clear();
    m_impl->texts.clear();
}

void Group::UpdateLayout()
{
    m_impl->ReadLayout(GetOwner());
}

void Group::Impl::ReadLayout(const ABCDFile* document)
{
    // A variable no longer declared is forgotten, a text as a number: kept, it went on
    // answering the elements that name it, and its next read wrote it back into the
    // group's node. A node without layout declares none.
    NoteSetUpChange();
    std::map<std::string, Var> previous;
    previous.swap(numbers);
    texts.clear();
    const TiXmlElement* layout = group.GetLayout();
    if (!layout)
        return;
    const TiXmlElement* node = group.GetParameter();
    std::unordered_set<std::string> present
        = node ? AttributeNames(*node) : std::unordered_set<std::string>();
    TellRepeated(ParseLayout(layout, present), document);
    for (auto& [name, var] : numbers) {
        const auto old = previous.find(name);
        if (old != previous.end())
            var = old->second;
    }
}

const std::complex<double>* Group::ResolveComplexVar(const std::string& name)
{
    const auto it = m_impl->numbers.find(name);
    if (it == m_impl->numbers.end())
        return Element::ResolveComplexVar(name);
    Impl::Var& var = it->second;
    switch (var.state) {
    case Impl::Evaluating:
        var.state = Impl::Recursive;
        wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
            wxString::Format(wxGetTranslation("Recursive usage of variable %s!"), ToWx(name)), 0,
            wxQZ::Log::STYLE_BY_SEVERITY);
        return nullptr;
    case Impl::Dirty:
        var.state = Impl::Evaluating;
        var.value = ConfigDouble(name, var.defaultValue.real(), true);
        if (var.state == Impl::Evaluating)
            var.state = Impl::Done;
        return &var.value;
    default:
        return &var.value;
    }
}

bool Group::ResolveStringVar(const std::string& name, std::string& value)
{
    const auto it = m_impl->texts.find(name);
    if (it == m_impl->texts.end())
        return Element::ResolveStringVar(name, value);
    value = it->second.value;
    return true;
}

bool Group::UpdateParameter()
{
    const bool result = Element::UpdateParameter();
    if (!result)
        return false;
    for (auto& entry : m_impl->numbers)
        entry.second.state = Impl::Dirty;
    // A variable that another one's formula needed meanwhile is done already; the others
    // stay stale and are evaluated once more on their first look-up.
    for (auto& [name, var] : m_impl->numbers)
        var.value = ConfigDouble(name, var.defaultValue.real(), true);
    for (auto& [name, var] : m_impl->texts)
        var.value = ConfigString(name, var.defaultValue, true);
    // The first read of freshly loaded elements is their verdict; groups keep the one of
    // building their children.
    const bool settle = std::exchange(m_impl->freshlyRead, false);
    ABCDFile* document = GetOwner();
    for (Element* child : m_impl->m_elems) {
        if (document && !document->GoOnLoading())
            return false;
        const bool read = child->UpdateParameter();
        if (settle && !dynamic_cast<Group*>(child))
            child->SetOk(read);
    }
    return result;
}

bool Group::AwaitsFirstRead() const
{
    return m_impl->freshlyRead;
}

bool Group::Load(const TiXmlElement* node)
{
    if (!node) {
        clear_quiet();
        Modify(TreeChanged);
        ForgetVariables();
        return Element::Load(nullptr);
    }
    Build(*node);
    return FirstRead();
}

void Group::Build(const TiXmlElement& node)
{
    // Nothing is released: the node only is read.
    Unbuilt unbuilt;
    SetOk(ReadTree(const_cast<TiXmlElement&>(node), false, GetOwner(), unbuilt));
}

bool Group::LoadReleasing(TiXmlElement& node, std::string& unbuilt)
{
    Unbuilt found;
    const bool ok = LoadTree(node, true, found);
    unbuilt = found.first;
    if (found.count > 1)
        unbuilt += ", and " + std::to_string(found.count - 1) + " more elements cannot be built";
    return ok;
}

bool Group::LoadTree(TiXmlElement& node, bool release, Unbuilt& unbuilt)
{
    const bool built = ReadTree(node, release, GetOwner(), unbuilt);
    // One read of the whole tree, top down: every formula sees its final scopes and document.
    const bool ok = UpdateParameter() && built;
    SetOk(ok);
    return ok;
}

bool Group::ReadTree(TiXmlElement& node, bool release, ABCDFile* document, Unbuilt& unbuilt)
{
    clear_quiet();
    Modify(TreeChanged);
    // The variables of the node that is replaced must not outlive it: they would answer
    // look-ups and write their defaults into the new node.
    ForgetVariables();

    // The group's own node keeps its attributes and its variable layout; the children
    // each get their own node.
    std::unique_ptr<TiXmlElement> own(new TiXmlElement(node.ValueStr()));
    for (const TiXmlAttribute* attribute = node.FirstAttribute(); attribute; attribute = attribute->Next())
        own->SetAttribute(attribute->NameTStr(), attribute->ValueStr());
    if (const TiXmlElement* vars = node.FirstChildElement(LAYOUT_VARS))
        own->LinkEndChild(vars->Clone());
    std::uint32_t id = GetId();
    ReadElementId(*own, id);
    // The node first: an id taken by another element of the tree is replaced there.
    ReplaceParameter(std::move(own));
    SetId(id);
    // Refused before a default is written: the document would be saved where it cannot be
    // read back, and writing the defaults of a layout this long alone takes minutes.
    if (OutgrowsFile(*GetParameter())) {
        if (unbuilt.count++ == 0)
            unbuilt.first = (this == document ? std::string("the document") : NodeLabel(node))
                + " would hold more than " + std::to_string(wxQZ::MaxXmlAttributes)
                + " parameters with its variables, and a file of it is not read back";
        return false;
    }
    m_impl->ReadLayout(document);
    m_impl->freshlyRead = true;

    bool ok = true;
    TiXmlElement* next = nullptr;
    for (TiXmlElement* child = node.FirstChildElement(ABCD_ELEMENT); child; child = next) {
        if (document && !document->GoOnLoading())
            return false;
        next = child->NextSiblingElement(ABCD_ELEMENT);
        ok = ReadChild(*child, release, document, unbuilt) && ok;
        if (release)
            node.RemoveChild(child);
    }
    return ok;
}

bool Group::ReadChild(TiXmlElement& node, bool release, ABCDFile* document, Unbuilt& unbuilt)
{
    // The user learns which element stopped the load, as the file names it.
    const auto refuse = [&](const std::string& why) {
        if (unbuilt.count++ > 0)
            return false;
        unbuilt.first = NodeLabel(node) + " " + why;
        return false;
    };
    const std::string* typeId = node.Attribute(ABCD_TYPEID);
    if (!typeId)
        return refuse("names no type");
    const ElementConstructor* constructor = ElementManager::Get().FindConstructor(*typeId);
    if (!constructor)
        return refuse("has the unknown type '" + *typeId + "'");
    // Unread: the whole tree is read once it stands.
    std::unique_ptr<Element> element(constructor->CreateUnread());
    if (!element)
        return refuse("of type '" + *typeId + "' cannot be made");
    // Parameters are read only once the whole tree stands, within all its scopes and
    // with its document: reading them per level would read a subtree once per
    // enclosing group.
    // A group that lost an element fails the load as the element would at the top:
    // a save would drop it for good.
    bool complete = true;
    if (auto* group = dynamic_cast<Group*>(element.get())) {
        complete = group->ReadTree(node, release, document, unbuilt);
        group->SetOk(complete);
    } else {
        element->ReadNode(&node);
    }
    Element* e = element.get();
    if (insert(element.release(), nullptr))
        return complete;
    delete e;
    return refuse("finds no free id in the document");
}

bool Group::Save(TiXmlElement* parent)
{
    const TiXmlElement* node = GetParameter();
    if (!node)
        return false;
    TiXmlNode* copy = parent->LinkEndChild(node->Clone());
    bool result = true;
    for (Element* child : m_impl->m_elems)
        result = child->Save(copy->ToElement()) && result;
    return result;
}

Element* Group::Clone() const
{
    std::unique_ptr<Element> copy(Element::Clone());
    if (auto* group = dynamic_cast<Group*>(copy.get())) {
        for (const Element* child : m_impl->m_elems)
            group->insert(child->Clone(), nullptr);
    }
    copy->UpdateParameter();
    return copy.release();
}

void Group::SetOwner(ABCDFile* owner)
{
    Element::SetOwner(owner);
    for (Element* child : m_impl->m_elems)
        child->SetOwner(owner);
}

namespace {

// Hides and merges the beam for as long as it lives, when asked to.
class HiddenBeam {
public:
    HiddenBeam(Beam& beam, bool hide)
        : m_beam(beam)
        , m_hide(hide)
    {
        if (m_hide)
            m_previous = m_beam.SetHidden(Beam::Hidden | Beam::Merged);
    }
    ~HiddenBeam()
    {
        if (m_hide)
            m_beam.SetHidden(m_previous);
    }
    HiddenBeam(const HiddenBeam&) = delete;
    HiddenBeam& operator=(const HiddenBeam&) = delete;

private:
    Beam& m_beam;
    bool m_hide;
    int m_previous = 0;
};

} // namespace

template<class Run>
bool Group::ApplyChildren(Beam& beam, Run run)
{
    const BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0);
    bool result;
    {
        const HiddenBeam hidden(beam, m_impl->hidden);
        result = run();
    }
    beam.DoneWith(this);
    return result;
}

bool Group::Apply(Beam& beam)
{
    return ApplyChildren(beam, [&] {
        bool result = true;
        for (Element* child : m_impl->m_elems)
            result = child->Apply(beam) && result;
        return result;
    });
}

bool Group::ApplyR(Beam& beam)
{
    return ApplyChildren(beam, [&] {
        bool result = true;
        for (auto it = m_impl->m_elems.rbegin(); it != m_impl->m_elems.rend(); ++it)
            result = (*it)->ApplyR(beam) && result;
        return result;
    });
}

} // namespace ABCD
