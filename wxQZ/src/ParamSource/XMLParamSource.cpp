/*
 * Keeps parameters as attributes in a tree of XML elements: "a/b#2/c" is the attribute c of the
 * third b below a. A source holds a handle made of a shared document and one element in it, and
 * the nodes it hands out share that document, so a write through one is seen by the others. Single
 * operations walk the path on the plain tree, while copying, storing and restoring go through an
 * IndexedTree that has to see the changes made meanwhile. Before an element is deleted, the
 * handles on it or below it must be cleared.
 */
#include "wxQZ/ParamSource/XMLParamSource.h"

#include "wxQZ/AppInfo.h"
#include "wxQZ/AtomicFile.h"
#include "wxQZ/XmlReader.h"
#include "wxQZ/XmlWriter.h"

#include <algorithm>
#include <deque>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <wx/debug.h>
#include <wx/xml/xml.h>

namespace wxQZ {

const wxString XMLParamSource::M_DEFAULT_ROOT_ID = "params";
const wxString ConfigParamSource::M_ROOT_ID = "config";
// Bounds the "#n" of a path when elements are created; CreateComponent makes nothing for a larger
// index.
const long XMLParamSource::M_MAX_NODE_INDEX = AParamSource::M_MAX_LIST_ITEMS;

namespace {

// A document that knows its live handles, so that removing an element can make the
// handles on it stand for nothing.
class TrackedDocument : public wxXmlDocument {
public:
    // Plain pointers, owned elsewhere: attach enters a handle and detach takes it out. A handle
    // must therefore leave the set before it dies or changes its document.
    std::unordered_set<XMLParamSource::XMLNode*> handles;
};

TrackedDocument* Tracked(const std::shared_ptr<wxXmlDocument>& document)
{
    // The cast holds because createDocument, where handles get a new document, makes a
    // TrackedDocument. A plain wxXmlDocument must not be put into a handle.
    return static_cast<TrackedDocument*>(document.get());
}

// The parent element; null for the root element (whose parent is the document node)
// and for an element that is not in a tree.
wxXmlNode* ParentElement(const wxXmlNode* node)
{
    wxXmlNode* parent = node ? node->GetParent() : nullptr;
    return parent && parent->GetType() == wxXML_ELEMENT_NODE ? parent : nullptr;
}

bool IsElement(const wxXmlNode* node)
{
    return node && node->GetType() == wxXML_ELEMENT_NODE;
}

// Splits "name#n" into name and index; a text after "#" that is no number leaves the
// component whole (so it matches no element) with index 0.
void SplitIndex(const wxString& component, wxString& name, long& index)
{
    // "b#2" gives b and 2, and "b" gives b and 0. "b#x" stays "b#x", which IsValidName refuses as
    // well, so no element of that name is created.
    name = component;
    index = 0;
    const size_t hash = component.find('#');
    if (hash == wxString::npos)
        return;
    long number = 0;
    if (component.Mid(hash + 1).ToLong(&number, 10)) {
        name = component.Left(hash);
        index = number;
    }
}

// The element child called name that has index same-named element siblings before it.
wxXmlNode* FindChild(const wxXmlNode* parent, const wxString& name, long index)
{
    if (index < 0)
        return nullptr;
    long count = 0;
    // The order of the tests matters: count rises only for an element of the right name. With
    // index 1 the first match makes it 1 and the second match is returned.
    for (wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
        if (IsElement(child) && child->GetName() == name && count++ == index)
            return child;
    return nullptr;
}

long CountChildren(const wxXmlNode* parent, const wxString& name)
{
    long count = 0;
    for (wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
        if (IsElement(child) && child->GetName() == name)
            ++count;
    return count;
}

// Where a path begins: the root element for a path that begins with "/", else element;
// rest is the path without that "/".
wxXmlNode* PathStart(const wxXmlDocument& document, wxXmlNode* element, const wxString& path, wxString& rest)
{
    // StartsWith fills rest only when the slash is there, hence the assignment below for a
    // relative path. The result is null when the document has no root or the handle has no
    // element, which callers have to check.
    if (path.StartsWith("/", &rest))
        return document.GetRoot();
    rest = path;
    return element;
}

// Walks the components of path (between "/") from element: step answers the element a
// component leads to (element itself to skip the component), or null to stop there.
// Answers the last element reached; stoppedAt is where the component that stopped the
// walk begins in path, npos when the walk went through.
template<class Step>
wxXmlNode* Walk(wxXmlNode* element, const wxString& path, size_t& stoppedAt, Step step)
{
    // For "a/b/c" with b missing, the walk returns a and sets stoppedAt to 2, the place where "b"
    // begins. An empty path returns element at once with npos. A trailing slash makes no empty
    // component, because pos then equals the length, but a doubled slash does.
    size_t pos = 0;
    while (pos < path.length()) {
        const size_t slash = path.find('/', pos);
        const size_t end = slash == wxString::npos ? path.length() : slash;
        wxXmlNode* next = step(element, path.Mid(pos, end - pos));
        if (!next) {
            stoppedAt = pos;
            return element;
        }
        element = next;
        pos = slash == wxString::npos ? path.length() : slash + 1;
    }
    stoppedAt = wxString::npos;
    return element;
}

bool IsAsciiLetter(wxUint32 c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Characters beyond ASCII that XML allows to begin a name.
bool IsXmlNameStartBeyondAscii(wxUint32 c)
{
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
        || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D)
        || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
        || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsXmlNameCharBeyondAscii(wxUint32 c)
{
    // Adds the characters that may follow in a name but not begin it.
    return IsXmlNameStartBeyondAscii(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F)
        || (c >= 0x203F && c <= 0x2040);
}

// The element children and attributes of elements, taken from the elements themselves
// at every question: a question costs as many steps as the element has children.
struct PlainTree {
    // The tree holds no state, so a single operation can make one on the spot, whatever was
    // changed in the document before.
    static wxXmlNode* find(wxXmlNode* parent, const wxString& name, long index)
    {
        return FindChild(parent, name, index);
    }
    static long count(wxXmlNode* parent, const wxString& name) { return CountChildren(parent, name); }
    static wxXmlNode* append(wxXmlNode* parent, const wxString& name)
    {
        auto* child = new wxXmlNode(wxXML_ELEMENT_NODE, name);
        parent->AddChild(child);
        return child;
    }
};

// The same answers from records of each element, kept while a copy, a store or a
// restore reads or writes many values: its element children by name, its last child,
// its attributes by name and its last attribute. Asking the elements again for every
// value made a settings file of many siblings take the square of their number. Every
// change made while the records live goes through them, so they stay true, also when
// the elements written to are read from at the same time.
class IndexedTree {
public:
    wxXmlNode* find(wxXmlNode* parent, const wxString& name, long index)
    {
        if (index < 0)
            return nullptr;
        // A name not met before gets an empty list here, which find and count both answer as no
        // such child.
        const std::vector<wxXmlNode*>& named = children(parent).children[name];
        return static_cast<size_t>(index) < named.size() ? named[static_cast<size_t>(index)] : nullptr;
    }

    long count(wxXmlNode* parent, const wxString& name)
    {
        return static_cast<long>(children(parent).children[name].size());
    }

    // A new last child, where a source's getNode and getNextNode put it.
    wxXmlNode* append(wxXmlNode* parent, const wxString& name)
    {
        Known& known = children(parent);
        auto* child = new wxXmlNode(wxXML_ELEMENT_NODE, name);
        // Linking behind the remembered last child spares the search for the end of the list that
        // AddChild would make. That last child may be a text or comment node, since a new element
        // goes behind those too.
        if (known.lastChild)
            parent->InsertChildAfter(child, known.lastChild);
        else
            parent->AddChild(child);
        known.lastChild = child;
        known.children[name].push_back(child);
        return child;
    }

    // The value of the attribute, when there is one.
    bool read(wxXmlNode* element, const wxString& name, wxString& value)
    {
        const Known& known = attributes(element);
        const auto found = known.attributes.find(name);
        if (found == known.attributes.end())
            return false;
        value = found->second->GetValue();
        return true;
    }

    // The value of the attribute, replaced in place or appended after the last one.
    void write(wxXmlNode* element, const wxString& name, const wxString& value)
    {
        Known& known = attributes(element);
        const auto found = known.attributes.find(name);
        if (found != known.attributes.end()) {
            found->second->SetValue(value);
            return;
        }
        auto* attribute = new wxXmlAttribute(name, value);
        // Attributes form a singly linked list, so the new one is hung on the last, or becomes the
        // head when there is none.
        if (known.lastAttribute)
            known.lastAttribute->SetNext(attribute);
        else
            element->SetAttributes(attribute);
        // Once the predecessors have been read, a new attribute has to be entered as well.
        // Otherwise remove would find null for it, take it for the head and make the element lose
        // the attributes before it.
        if (known.previousRead)
            known.previous[attribute] = known.lastAttribute;
        known.lastAttribute = attribute;
        known.attributes.emplace(name, attribute);
    }

    // Removes the attribute, as DeleteAttribute does. The reader refuses a name twice in
    // one element and no write adds one twice, so no second one takes its place.
    void remove(wxXmlNode* element, const wxString& name)
    {
        Known& known = attributes(element);
        const auto found = known.attributes.find(name);
        if (found == known.attributes.end())
            return;
        // Unlinking from a singly linked list needs the predecessor. One pass over the attributes
        // records it for the whole element, so that removing many attributes does not search the
        // list again for each.
        if (!known.previousRead) {
            wxXmlAttribute* before = nullptr;
            for (wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
                known.previous[a] = before;
                before = a;
            }
            known.previousRead = true;
        }
        wxXmlAttribute* attribute = found->second;
        wxXmlAttribute* before = known.previous[attribute];
        wxXmlAttribute* after = attribute->GetNext();
        // For attributes a, b, c the removal of b links a to c and records a as the predecessor of
        // c. Removing a instead makes b the head of the element's list.
        if (before)
            before->SetNext(after);
        else
            element->SetAttributes(after);
        if (after)
            known.previous[after] = before;
        // The next write links behind lastAttribute, so it must not go on pointing at the
        // attribute deleted below.
        if (known.lastAttribute == attribute)
            known.lastAttribute = before;
        known.previous.erase(attribute);
        known.attributes.erase(found);
        delete attribute;
    }

    // Copies the attributes and descendants of from into to, as the copy through a
    // target source's setString, getNode and getNextNode does.
    void copy(const wxXmlNode* from, wxXmlNode* to);

private:
    // What is known of one element. Children and attributes are read separately, when first asked
    // for, and the flags tell an element that has none from one not read yet.
    struct Known {
        bool childrenRead = false;
        std::unordered_map<wxString, std::vector<wxXmlNode*>> children;
        // The last child of whatever kind, unlike the lists by name, which hold elements only.
        wxXmlNode* lastChild = nullptr;
        bool attributesRead = false;
        std::unordered_map<wxString, wxXmlAttribute*> attributes;
        // Read at the first removal only: a copy removes nothing.
        bool previousRead = false;
        std::unordered_map<const wxXmlAttribute*, wxXmlAttribute*> previous;
        wxXmlAttribute* lastAttribute = nullptr;
    };

    // An element as the index-th element child of that name of its parent.
    struct Place {
        // Null for the root, which next refuses to continue from. An empty element in a Place
        // means that nothing was found or made.
        wxXmlNode* parent = nullptr;
        wxXmlNode* element = nullptr;
        size_t index = 0;
    };

    Known& children(wxXmlNode* element)
    {
        // References into an unordered_map outlive its growth, so a record or list obtained here
        // can be held while records for further elements are added.
        Known& known = m_known[element];
        if (!known.childrenRead) {
            for (wxXmlNode* child = element->GetChildren(); child; child = child->GetNext()) {
                known.lastChild = child;
                if (IsElement(child))
                    known.children[child->GetName()].push_back(child);
            }
            known.childrenRead = true;
        }
        return known;
    }

    Known& attributes(wxXmlNode* element)
    {
        Known& known = m_known[element];
        if (!known.attributesRead) {
            for (wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext()) {
                known.lastAttribute = a;
                // emplace keeps the first attribute of a name, the one a search from the front of
                // the list would meet.
                known.attributes.emplace(a->GetName(), a);
            }
            known.attributesRead = true;
        }
        return known;
    }

    Place placeOf(wxXmlNode* element)
    {
        wxXmlNode* parent = ParentElement(element);
        if (!parent)
            return { nullptr, element, 0 };
        const std::vector<wxXmlNode*>& named = children(parent).children[element->GetName()];
        // The element is among its parent's children of that name, so the search succeeds and the
        // distance is its index.
        const auto at = std::find(named.begin(), named.end(), element);
        return { parent, element, static_cast<size_t>(at - named.begin()) };
    }

    // As getNode of the name on a source for the element.
    Place first(wxXmlNode* element, const wxString& name);

    // As getNextNode on a source for the element at place.
    Place next(const Place& place)
    {
        if (!place.parent) {
            wxFAIL_MSG("You cannot call getNextNode on root!");
            return {};
        }
        const std::vector<wxXmlNode*>& named = children(place.parent).children[place.element->GetName()];
        // From the element at index 0 of a list of two this answers the one at index 1; from there
        // the list is exhausted and an element of the same name is appended.
        if (place.index + 1 < named.size())
            return { place.parent, named[place.index + 1], place.index + 1 };
        wxXmlNode* appended = append(place.parent, place.element->GetName());
        // named is the very list append has just added to, so its size already counts the new
        // element.
        return { place.parent, appended, named.size() - 1 };
    }

    // Keyed by the address of the element. A record would go wrong if its element were deleted or
    // changed by other means, so a tree is made for one operation and dropped afterwards.
    std::unordered_map<const wxXmlNode*, Known> m_known;
};

// One component of a path followed from element: the element it names, element itself
// for an empty component, which is skipped, or null when there is none.
template<class Tree>
wxXmlNode* FollowComponent(Tree& tree, wxXmlNode* element, const wxString& component)
{
    // "a//b" is reported but leads to the same element as "a/b".
    if (component.empty()) {
        wxFAIL_MSG("Empty sub-path in resolving XML path.");
        return element;
    }
    wxString name;
    long index = 0;
    SplitIndex(component, name, index);
    return tree.find(element, name, index);
}

// One component of a path created below element: the element made for it (with the
// same-named siblings before it that a "#n" asks for), element itself for a name that
// cannot be created, which is skipped, or null for an index beyond the bound.
template<class Tree>
wxXmlNode* CreateComponent(Tree& tree, wxXmlNode* element, const wxString& component)
{
    wxString name;
    long index = 0;
    SplitIndex(component, name, index);
    // Tested before anything is appended, so a wrong component adds no element. Walk goes on below
    // the same element with the next component.
    if (!XMLParamSource::XMLNode::IsValidName(name)) {
        wxFAIL_MSG("Invalid sub-path name in creating XML path.");
        return element;
    }
    // A mistyped number must not create elements without end: nothing is made.
    if (index > XMLParamSource::M_MAX_NODE_INDEX)
        return nullptr;
    const long existing = tree.count(element, name);
    if (existing > index)
        wxFAIL_MSG("Numbered node already exists in createNode().");
    // For "b#2" with one b present this gives 2 - 1 + 1 = 2: b#1 and b#2 are appended and the
    // latter is returned. The lower limit of 1 means that created is set when the loop ends.
    const long toCreate = std::max(1L, index - existing + 1);
    wxXmlNode* created = nullptr;
    for (long i = 0; i < toCreate; ++i)
        created = tree.append(element, name);
    return created;
}

// The element at path from start, created with what is missing of it as resolveNode and
// createNode do; null when an index beyond the bound stops it.
template<class Tree>
wxXmlNode* ResolveAndCreate(Tree& tree, wxXmlNode* start, const wxString& path)
{
    size_t stoppedAt = wxString::npos;
    wxXmlNode* element = Walk(start, path, stoppedAt,
        [&tree](wxXmlNode* e, const wxString& component) { return FollowComponent(tree, e, component); });
    if (stoppedAt == wxString::npos)
        return element;
    // The second walk takes the path from the missing component on, starting at the last element
    // found, so existing elements are used as far as they go.
    element = Walk(element, path.Mid(stoppedAt), stoppedAt,
        [&tree](wxXmlNode* e, const wxString& component) { return CreateComponent(tree, e, component); });
    return stoppedAt == wxString::npos ? element : nullptr;
}

// Missing is a plain answer that needs no report. AskTheSource sends the caller to queryString or
// removeParam, which test and report such paths themselves.
enum class ValueAt { Found, Missing, AskTheSource };

// The element holding the value at path and the value's name, resolved as
// resolveNodeAndName does; AskTheSource for what the source's own operation must answer
// (no element to start from, no value name).
ValueAt ResolveValue(IndexedTree& tree, const wxXmlDocument* document, wxXmlNode* element,
    const wxString& path, wxXmlNode*& holder, wxString& name)
{
    if (!document)
        return ValueAt::AskTheSource;
    wxString nodePath = path;
    XMLParamSource::XMLNode::SplitName(nodePath, name);
    // A path without a slash is just a name, and its value belongs to the starting element itself.
    holder = element;
    if (!nodePath.empty()) {
        wxString rest;
        wxXmlNode* start = PathStart(*document, element, nodePath, rest);
        if (!start)
            return ValueAt::AskTheSource;
        size_t stoppedAt = wxString::npos;
        holder = Walk(start, rest, stoppedAt,
            [&tree](wxXmlNode* e, const wxString& component) { return FollowComponent(tree, e, component); });
        if (stoppedAt != wxString::npos)
            return name.empty() ? ValueAt::AskTheSource : ValueAt::Missing;
    }
    // Found says that the holding element is known, not that it has the attribute; read and remove
    // look for that themselves.
    return name.empty() || !holder ? ValueAt::AskTheSource : ValueAt::Found;
}

IndexedTree::Place IndexedTree::first(wxXmlNode* element, const wxString& name)
{
    wxXmlNode* found = FollowComponent(*this, element, name);
    if (!found)
        found = CreateComponent(*this, element, name);
    return found ? placeOf(found) : Place();
}

void IndexedTree::copy(const wxXmlNode* from, wxXmlNode* to)
{
    // Attributes go through write, so one already in the target gets the new value, and attributes
    // the source lacks stay as they are.
    for (const wxXmlAttribute* a = from->GetAttributes(); a; a = a->GetNext()) {
        if (XMLParamSource::XMLNode::IsValidName(a->GetName()))
            write(to, a->GetName(), a->GetValue());
        else
            wxFAIL_MSG("Invalid name in setString!");
    }
    // The last target used for a name decides between first and next, so the children of one name
    // are paired in order. Copying b, c, b into an element that has a single b fills that b, makes
    // c and then appends a second b.
    std::unordered_map<wxString, Place> lastUsed;
    for (const wxXmlNode* child = from->GetChildren(); child; child = child->GetNext()) {
        if (!IsElement(child))
            continue;
        const auto used = lastUsed.find(child->GetName());
        const Place sub = used == lastUsed.end() ? first(to, child->GetName()) : next(used->second);
        if (!sub.element)
            continue;
        lastUsed[child->GetName()] = sub;
        copy(child, sub.element);
    }
}

// Whether a copy from the element writes anything into its target.
bool WritesSomething(const wxXmlNode* element)
{
    for (const wxXmlAttribute* a = element->GetAttributes(); a; a = a->GetNext())
        if (XMLParamSource::XMLNode::IsValidName(a->GetName()))
            return true;
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (IsElement(child))
            return true;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Handles

XMLParamSource::XMLNode::XMLNode() = default;

XMLParamSource::XMLNode::XMLNode(const XMLNode& other)
    : m_document(other.m_document)
    , m_node(other.m_node)
{
    attach();
}

// Makes a handle on another element of the same document; element must belong to that document or
// be null.
XMLParamSource::XMLNode::XMLNode(const XMLNode& other, wxXmlNode* element)
    : m_document(other.m_document)
    , m_node(element)
{
    attach();
}

XMLParamSource::XMLNode& XMLParamSource::XMLNode::operator=(const XMLNode& other)
{
    if (this != &other) {
        // detach works on the present m_document, so it has to run before that changes. The
        // assignment may also release the old document and its handle set.
        detach();
        m_document = other.m_document;
        m_node = other.m_node;
        attach();
    }
    return *this;
}

XMLParamSource::XMLNode::~XMLNode()
{
    // A handle that stayed in the set would later be written to by ForgetElement after its memory
    // is gone.
    detach();
}

void XMLParamSource::XMLNode::attach()
{
    if (m_document)
        Tracked(m_document)->handles.insert(this);
}

void XMLParamSource::XMLNode::detach()
{
    if (m_document)
        Tracked(m_document)->handles.erase(this);
}

void XMLParamSource::XMLNode::ForgetElement(wxXmlDocument* document, wxXmlNode* element)
{
    // Climbs from the element of each handle towards the root and clears the handle when it meets
    // element on the way. It has to run before the delete, as the climb reads the nodes
    // themselves. The caller's own handle is cleared as well.
    for (XMLNode* handle : static_cast<TrackedDocument*>(document)->handles)
        for (const wxXmlNode* n = handle->m_node; n; n = n->GetParent())
            if (n == element) {
                handle->m_node = nullptr;
                break;
            }
}

void XMLParamSource::XMLNode::createDocument(const wxString& rootName)
{
    // Only this handle moves to the new document. Others keep the former one alive through their
    // shared pointers. With an empty root name the tree is left without a root, for the reader to
    // fill.
    detach();
    m_document = std::make_shared<TrackedDocument>();
    m_node = nullptr;
    attach();
    if (!rootName.empty()) {
        m_node = new wxXmlNode(wxXML_ELEMENT_NODE, rootName);
        m_document->SetRoot(m_node);
    }
}

wxXmlNode* XMLParamSource::XMLNode::Next(wxXmlNode* element, wxXmlNode*& previous)
{
    // previous follows the walk one step behind. When no further sibling of the name exists it
    // ends on the parent's last child, of whatever kind, and getNextNode inserts the new element
    // after that.
    previous = element;
    for (wxXmlNode* sibling = element->GetNext(); sibling; sibling = sibling->GetNext()) {
        if (IsElement(sibling) && sibling->GetName() == element->GetName())
            return sibling;
        previous = sibling;
    }
    return nullptr;
}

void XMLParamSource::XMLNode::SplitName(wxString& path, wxString& name)
{
    // Cuts at the last slash: "a/b/c" becomes path "a/b" and name "c", and "c" leaves the path
    // empty. "a/" leaves the name empty, which callers treat as no value.
    const size_t slash = path.rfind('/');
    if (slash == wxString::npos) {
        name = path;
        path.clear();
        return;
    }
    name = path.Mid(slash + 1);
    path = path.Left(slash);
}

bool XMLParamSource::XMLNode::IsValidName(const wxString& name)
{
    if (name.empty())
        return false;
    bool first = true;
    // The first character has the narrower rule: "x-1" passes and "1x" does not. "/" and "#" are
    // refused everywhere, so a name cannot be mistaken for a path or an index, and ":" is refused
    // too.
    for (wxUniChar ch : name) {
        const wxUint32 c = ch.GetValue();
        bool ok;
        if (first)
            ok = IsAsciiLetter(c) || c == '_' || IsXmlNameStartBeyondAscii(c);
        else
            ok = IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.'
                || IsXmlNameCharBeyondAscii(c);
        if (!ok)
            return false;
        first = false;
    }
    return true;
}

// Follows the path without creating anything, and path reports the outcome: empty when the walk
// went through, otherwise the part not found. For "/a/b/c" with only a present the handle is on a
// and path is "b/c". Without a document or a starting element path stays as given.
XMLParamSource::XMLNode XMLParamSource::XMLNode::resolveNode(wxString& path) const
{
    XMLNode current(*this);
    if (!m_document)
        return current;
    wxString rest;
    current.m_node = PathStart(*m_document, m_node, path, rest);
    if (!current.m_node) {
        wxFAIL_MSG("XMLNode is null in resolveNode -> no root node?!");
        return current;
    }
    const auto follow = [](wxXmlNode* element, const wxString& component) {
        PlainTree tree;
        return FollowComponent(tree, element, component);
    };
    size_t stoppedAt = wxString::npos;
    current.m_node = Walk(current.m_node, rest, stoppedAt, follow);
    if (stoppedAt == wxString::npos)
        path.clear();
    else
        path = rest.Mid(stoppedAt);
    return current;
}

// Creates the elements for rest below this handle, as a rule the remainder that resolveNode has
// left. It does not look for existing elements first, so it must begin where the search stopped.
XMLParamSource::XMLNode XMLParamSource::XMLNode::createNode(const wxString& rest) const
{
    XMLNode current(*this);
    if (!m_document) {
        wxFAIL_MSG("Call to createNode without document.");
        return current;
    }
    wxString path;
    current.m_node = PathStart(*m_document, m_node, rest, path);
    if (!current.m_node) {
        wxFAIL_MSG("XMLNode is null in createNode -> no root node?!");
        return current;
    }
    const auto make = [](wxXmlNode* element, const wxString& component) {
        PlainTree tree;
        return CreateComponent(tree, element, component);
    };
    size_t stoppedAt = wxString::npos;
    current.m_node = Walk(current.m_node, path, stoppedAt, make);
    // A null element tells the caller that an index beyond the bound stopped the walk.
    if (stoppedAt != wxString::npos)
        current.m_node = nullptr;
    return current;
}

XMLParamSource::XMLNode XMLParamSource::XMLNode::resolveNodeAndName(wxString& path, wxString& name) const
{
    SplitName(path, name);
    // A bare name belongs to the element of this handle. After the call, a path that is not empty
    // means that the holding element was not reached.
    if (path.empty())
        return *this;
    return resolveNode(path);
}

XMLParamSource::XMLNode XMLParamSource::XMLNode::resolveAndCreateNode(
    const wxString& path, const wxString& rootId)
{
    // The first write gives an empty source its document, with a root called rootId. This must
    // come before resolveNode, which does nothing without a document. Copies taken while the
    // source was still empty do not share the new document.
    if (!m_document)
        createDocument(rootId);
    wxString rest = path;
    XMLNode node = resolveNode(rest);
    if (!rest.empty())
        node = node.createNode(rest);
    if (!node.m_node)
        wxFAIL_MSG("No parent node for path to create! This should not happen since the root node is created "
                   "above!");
    return node;
}

void XMLParamSource::XMLNode::collectMatchingNodes(
    const wxString& pattern, wxArrayString& output, wxString prefix) const
{
    if (!m_document)
        return;
    wxString rest;
    const wxXmlNode* start = PathStart(*m_document, m_node, pattern, rest);
    // PathStart has taken the slash off, so it is put back in front of the results, which then
    // start from the root again when resolved.
    if (pattern.StartsWith("/"))
        prefix += "/";
    if (!start) {
        wxFAIL_MSG("XMLNode is null in resolveNode -> no root node?!");
        return;
    }
    // Reached for an empty pattern or after a trailing slash; the result is the prefix of the
    // element itself.
    if (rest.empty()) {
        output.Add(prefix);
        return;
    }
    const size_t slash = rest.find('/');
    const wxString component = rest.Left(slash);
    const bool last = slash == wxString::npos;
    const wxString below = last ? wxString() : rest.Mid(slash + 1);
    // A component with "**" stands for one level or more: it is matched like an ordinary wildcard
    // and then tried again, unchanged, below the matching child.
    const bool anyDepth = component.Contains("**");
    std::map<wxString, int> counts;
    for (wxXmlNode* child = start->GetChildren(); child; child = child->GetNext()) {
        if (!IsElement(child))
            continue;
        const wxString& name = child->GetName();
        // Counted before the match is tested, because the index has to count same-named siblings
        // whether or not the pattern takes them.
        const int count = counts[name]++;
        const wxString numbered = count == 0 ? name : name + wxString::Format("#%d", count);
        // Matching either form lets "b" take b and b#1 alike, while "b#1" takes the second one
        // only.
        if (!name.Matches(component) && !numbered.Matches(component))
            continue;
        const XMLNode childNode(*this, child);
        if (last)
            output.Add(prefix + numbered);
        else
            childNode.collectMatchingNodes(below, output, prefix + numbered + "/");
        if (anyDepth)
            childNode.collectMatchingNodes(rest, output, prefix + numbered + "/");
    }
}

void XMLParamSource::XMLNode::copyTo(AParamSource& target) const
{
    if (!m_document) {
        wxFAIL_MSG("Call to copyTo without document.");
        return;
    }
    if (!m_node) {
        wxFAIL_MSG("XMLNode is null in copyTo -> no root node?!");
        return;
    }
    if (auto* xml = dynamic_cast<XMLParamSource*>(&target)) {
        XMLNode& into = *xml->m_node;
        // An empty target gets its document only when something will be written, so copying an
        // empty element leaves it without one.
        if (!into.m_document && WritesSomething(m_node))
            into.createDocument(xml->m_rootId);
        if (into.m_document && into.m_node) {
            // Between two XML sources the copy works on the elements directly. The records live
            // for this one copy and are dropped with the temporary.
            IndexedTree().copy(m_node, into.m_node);
            return;
        }
    }
    for (const wxXmlAttribute* a = m_node->GetAttributes(); a; a = a->GetNext())
        target.setString(a->GetName(), a->GetValue());
    std::map<wxString, AParamSource::Ptr> lastUsed;
    for (wxXmlNode* child = m_node->GetChildren(); child; child = child->GetNext()) {
        if (!IsElement(child))
            continue;
        // A reference into the map, so assigning it below records the last node used for this
        // name. The first child of a name calls getNode and later ones getNextNode, which keeps
        // repeated names in order.
        AParamSource::Ptr& used = lastUsed[child->GetName()];
        AParamSource::Ptr sub;
        if (!used) {
            sub = target.getNode(child->GetName());
            if (!sub)
                wxFAIL_MSG("AParamSource::getNode returned a null pointer.");
        } else {
            sub = used->getNextNode();
            if (!sub)
                wxFAIL_MSG("AParamSource::getNextNode returned a null pointer.");
        }
        if (!sub)
            continue;
        used = sub;
        // Recurses through the general copy, so the type of the target is looked at again for the
        // node it answered.
        XMLNode(*this, child).copyTo(*sub);
    }
}

// ---------------------------------------------------------------------------------------
// Sources

XMLParamSource::XMLParamSource(const wxString& rootId)
    : m_rootId(rootId)
    , m_node(new XMLNode)
{
}

// The copy gets a handle of its own on the same document and element: values are shared, not
// duplicated.
XMLParamSource::XMLParamSource(const XMLParamSource& other)
    : AStringParamSource(other)
    , m_rootId(other.m_rootId)
    , m_node(new XMLNode(*other.m_node))
{
}

XMLParamSource::XMLParamSource(const wxString& rootId, const XMLNode& node)
    : m_rootId(rootId)
    , m_node(new XMLNode(node))
{
}

XMLParamSource& XMLParamSource::operator=(const XMLParamSource& other)
{
    if (m_node.get() == other.m_node.get())
        return *this;
    m_rootId = other.m_rootId;
    // The new handle is made before the old one is released, so a document shared by both stays
    // alive throughout.
    m_node.reset(new XMLNode(*other.m_node));
    return *this;
}

XMLParamSource::~XMLParamSource() = default;

XMLParamSource* XMLParamSource::clone() const
{
    return clone(*m_node);
}

XMLParamSource* XMLParamSource::clone(const XMLNode& node) const
{
    return new XMLParamSource(m_rootId, node);
}

AParamSource::Ptr XMLParamSource::handOut(wxXmlNode* element) const
{
    return Ptr(clone(XMLNode(*m_node, element)));
}

bool XMLParamSource::loadFile(const wxString& fileName, wxString* errorText, int* errorCode)
{
    if (errorText)
        errorText->clear();
    if (errorCode)
        *errorCode = 0;
    // The former document is let go before the reading, so a failed load leaves this source empty
    // instead of with its old values. Nodes handed out earlier keep the old document.
    m_node->createDocument(wxString());
    wxString error;
    const XmlReadResult read = ReadXmlFile(fileName.utf8_string(), *m_node->m_document);
    if (read) {
        wxXmlNode* root = m_node->m_document->GetRoot();
        // A well-formed file is still refused when its root has another name. The handle gets its
        // element only after this test.
        if (IsElement(root) && root->GetName() == m_rootId) {
            m_node->m_node = root;
            return true;
        }
        error = wxString::Format("Root element '%s' missing in file '%s'.", m_rootId, fileName);
    } else if (!read.message.empty()) {
        error = wxString::Format("Unable to open file '%s': %s.", fileName, wxString::FromUTF8(read.message));
    } else {
        error = wxString::Format("Unable to open file '%s'.", fileName);
    }
    *m_node = XMLNode();
    if (errorText)
        *errorText = error;
    return false;
}

bool XMLParamSource::parse(const wxString& xmlText, wxString* errorText, int* errorCode)
{
    if (errorText)
        errorText->clear();
    if (errorCode)
        *errorCode = 0;
    // As in loadFile, the former content is given up first, and a text that cannot be read or has
    // another root leaves the source empty.
    m_node->createDocument(wxString());
    wxString error;
    const XmlReadResult read = ReadXmlText(xmlText.utf8_string(), *m_node->m_document);
    if (read) {
        wxXmlNode* root = m_node->m_document->GetRoot();
        if (IsElement(root) && root->GetName() == m_rootId) {
            m_node->m_node = root;
            return true;
        }
        error = wxString::Format("Root element '%s' missing in parsed XML source.", m_rootId);
    } else if (read.status == XmlReadResult::Refused) {
        error = wxString::Format("Unable to parse XML source: %s.", wxString::FromUTF8(read.message));
    } else {
        error = "Unable to parse XML source.";
    }
    *m_node = XMLNode();
    if (errorText)
        *errorText = error;
    return false;
}

bool XMLParamSource::saveFile(const wxString& fileName, wxString* errorText, int* errorCode) const
{
    if (errorText)
        errorText->clear();
    if (errorCode)
        *errorCode = 0;
    // A source nothing was written to has no document; it is saved as a lone root element, which
    // loadFile accepts under the same root id. This object has to live until the text is made,
    // since document may point to it.
    wxXmlDocument empty;
    const wxXmlDocument* document = m_node->m_document.get();
    if (!document) {
        empty.SetRoot(new wxXmlNode(wxXML_ELEMENT_NODE, m_rootId));
        document = &empty;
    }
    // The whole document is saved, also from a source that stands for an inner element. The text
    // is complete before the file is touched.
    const resonara::SaveResult saved = WriteFileAtomically(fileName, WriteXmlText(*document));
    if (saved)
        return true;
    if (errorText) {
        if (saved.status == resonara::SaveResult::ReadOnly)
            *errorText = wxString::Format("File '%s' is read-only; it was not replaced.", fileName);
        else if (saved.status == resonara::SaveResult::WriteFailed)
            *errorText = wxString::Format(
                "Unable to write file '%s': %s.", fileName, wxString::FromUTF8(saved.reason));
        else
            *errorText = wxString::Format(
                "Unable to open file '%s' for writing: %s.", fileName, wxString::FromUTF8(saved.reason));
    }
    return false;
}

bool XMLParamSource::queryString(const wxString& path, wxString& value) const
{
    if (!m_node->m_document)
        return false;
    wxString rest = path;
    wxString name;
    const XMLNode node = m_node->resolveNodeAndName(rest, name);
    // The name is empty for an empty path or one ending in a slash; a remainder means that an
    // element on the way is missing. Neither is created by a query.
    if (name.empty() || !rest.empty())
        return false;
    if (!node.m_node) {
        wxFAIL_MSG("XMLNode is null in queryString although the path is resolved!");
        return false;
    }
    return node.m_node->GetAttribute(name, &value);
}

void XMLParamSource::setString(const wxString& path, const wxString& value)
{
    wxString nodePath = path;
    wxString name;
    XMLNode::SplitName(nodePath, name);
    // Tested before the path is resolved, so a refused name leaves no new elements behind.
    if (!XMLNode::IsValidName(name)) {
        wxFAIL_MSG("Invalid name in setString!");
        return;
    }
    const XMLNode node = m_node->resolveAndCreateNode(nodePath, m_rootId);
    if (!node.m_node) {
        wxFAIL_MSG("XMLNode is null in setString after resolving or creating the path!");
        return;
    }
    // An attribute of that name is changed in place, because AddAttribute would append a second
    // one and the document could not be read again.
    for (wxXmlAttribute* a = node.m_node->GetAttributes(); a; a = a->GetNext())
        if (a->GetName() == name) {
            a->SetValue(value);
            return;
        }
    node.m_node->AddAttribute(name, value);
}

bool XMLParamSource::removeParam(const wxString& path)
{
    if (!m_node->m_document)
        return false;
    wxString rest = path;
    wxString name;
    const XMLNode node = m_node->resolveNodeAndName(rest, name);
    if (name.empty()) {
        wxFAIL_MSG("Empty name in path.");
        return false;
    }
    if (!rest.empty())
        return false;
    if (!node.m_node) {
        wxFAIL_MSG("XMLNode is null in removeParam although the path is resolved!");
        return false;
    }
    return node.m_node->DeleteAttribute(name);
}

AParamSource::Ptr XMLParamSource::getNode(const wxString& path)
{
    // Missing elements are created, unlike in queryNode, so asking for a node already changes the
    // document.
    const XMLNode node = m_node->resolveAndCreateNode(path, m_rootId);
    if (!node.m_node) {
        wxFAIL_MSG("XMLNode is null in getNode after resolving or creating the path!");
        return Ptr();
    }
    return Ptr(clone(node));
}

AParamSource::Ptr XMLParamSource::queryNode(const wxString& path) const
{
    if (!m_node->m_document)
        return Ptr();
    wxString rest = path;
    const XMLNode node = m_node->resolveNode(rest);
    if (!rest.empty())
        return Ptr();
    if (!node.m_node) {
        wxFAIL_MSG("XMLNode is null in queryNode after resolving the path successfully!");
        return Ptr();
    }
    return Ptr(clone(node));
}

AParamSource::Ptr XMLParamSource::getNextNode()
{
    wxXmlNode* element = m_node->m_node;
    if (!element) {
        wxFAIL_MSG("This XMLNode is null in getNextNode!");
        return Ptr();
    }
    wxXmlNode* parent = ParentElement(element);
    if (!parent) {
        // A second top-level element would make the file unreadable.
        wxFAIL_MSG("You cannot call getNextNode on root!");
        return Ptr();
    }
    wxXmlNode* previous = nullptr;
    wxXmlNode* next = XMLNode::Next(element, previous);
    if (!next) {
        next = new wxXmlNode(wxXML_ELEMENT_NODE, element->GetName());
        // previous is now the parent's last child, so the new element goes to the end, behind
        // siblings of other names and text.
        parent->InsertChildAfter(next, previous);
    }
    return handOut(next);
}

AParamSource::Ptr XMLParamSource::queryNextNode() const
{
    wxXmlNode* element = m_node->m_node;
    if (!element) {
        wxFAIL_MSG("This XMLNode is null in queryNextNode!");
        return Ptr();
    }
    wxXmlNode* previous = nullptr;
    wxXmlNode* next = XMLNode::Next(element, previous);
    return next ? handOut(next) : Ptr();
}

AParamSource::Ptr XMLParamSource::queryAnyNode() const
{
    if (!m_node->m_node) {
        wxFAIL_MSG("This XMLNode is null in queryNode!");
        return Ptr();
    }
    // Together with queryAnyNextNode this visits the element children one after the other whatever
    // their names; getNodeName tells which one was reached.
    for (wxXmlNode* child = m_node->m_node->GetChildren(); child; child = child->GetNext())
        if (IsElement(child))
            return handOut(child);
    return Ptr();
}

AParamSource::Ptr XMLParamSource::queryAnyNextNode() const
{
    if (!m_node->m_node) {
        wxFAIL_MSG("This XMLNode is null in queryNode!");
        return Ptr();
    }
    for (wxXmlNode* sibling = m_node->m_node->GetNext(); sibling; sibling = sibling->GetNext())
        if (IsElement(sibling))
            return handOut(sibling);
    return Ptr();
}

wxString XMLParamSource::getNodeName() const
{
    if (!m_node->m_node) {
        wxFAIL_MSG("This XMLNode is null in queryNode!");
        return wxString();
    }
    const wxString& name = m_node->m_node->GetName();
    if (name.empty())
        wxFAIL_MSG("Tag name is empty!");
    return name;
}

bool XMLParamSource::removeNode(const wxString& path)
{
    if (!m_node->m_document)
        return false;
    wxString rest = path;
    const XMLNode node = m_node->resolveNode(rest);
    if (!rest.empty())
        return false;
    wxXmlNode* element = node.m_node;
    if (!element) {
        wxFAIL_MSG("XMLNode is null in removeNode after resolving the path successfully!");
        return false;
    }
    wxXmlNode* parent = ParentElement(element);
    // The root cannot be removed this way; the document needs it for absolute paths.
    if (!parent) {
        wxFAIL_MSG("Parent of XMLNode is null in removeNode after resolving the path successfully!");
        return false;
    }
    // The order is fixed: clear the handles, unlink the element from its parent, then delete it
    // with what lies below. Sources that stood on it have no element afterwards, and their queries
    // answer nothing.
    XMLNode::ForgetElement(m_node->m_document.get(), element);
    parent->RemoveChild(element);
    delete element;
    return true;
}

void XMLParamSource::removeNode()
{
    wxXmlNode* element = m_node->m_node;
    if (!element) {
        wxFAIL_MSG("This XMLNode is null in removeNode!");
        return;
    }
    wxXmlNode* parent = ParentElement(element);
    if (!parent) {
        wxFAIL_MSG("Parent of this XMLNode is null in removeNode!");
        return;
    }
    // The handle of this source is among those cleared, so the source stands for no element once
    // the call is over. The local pointer keeps the element for the two steps below.
    XMLNode::ForgetElement(m_node->m_document.get(), element);
    parent->RemoveChild(element);
    delete element;
}

void XMLParamSource::copyTo(AParamSource& target) const
{
    // An empty source copies nothing and reports nothing; the handle's own copyTo would report the
    // missing document.
    if (m_node->m_document)
        m_node->copyTo(target);
}

bool XMLParamSource::storeParameter(const wxArrayString& patterns, AParamSource& target) const
{
    // The patterns are part of the record, because restoreParameter collects with them again to
    // find what has been added since.
    target.setStringList("patterns", patterns, 0);
    wxArrayString paths;
    for (const wxString& pattern : patterns)
        m_node->collectMatchingNodes(pattern, paths, wxString());
    // Reads a value as queryString does; thousands of paths lead to the same few
    // elements, whose children and attributes are not searched again for each.
    IndexedTree tree;
    const auto read = [this, &tree](const wxString& path, wxString& value) {
        wxXmlNode* holder = nullptr;
        wxString name;
        switch (ResolveValue(tree, m_node->m_document.get(), m_node->m_node, path, holder, name)) {
        case ValueAt::Found:
            return tree.read(holder, name, value);
        case ValueAt::Missing:
            return false;
        case ValueAt::AskTheSource:
            break;
        }
        return queryString(path, value);
    };
    // A path without a value is left out of the record: restoring the record then removes
    // nothing but what was added since and creates nothing that was not there, where an
    // empty value for it would have been written back as a new value.
    wxArrayString valued;
    wxArrayString values;
    for (const wxString& path : paths) {
        wxString value;
        if (read(path, value)) {
            // Both lists grow together, so entry i of one belongs to entry i of the other;
            // restoreParameter refuses a record whose lists differ in length.
            valued.Add(path);
            values.Add(value);
        }
    }
    target.setStringList("params/path", valued, 0);
    target.setStringList("params/value", values, 0);
    // The lists are written even when empty, and the answer then tells that no value was stored.
    return !values.empty();
}

bool XMLParamSource::restoreParameter(const AParamSource& source)
{
    wxArrayString patterns;
    // The record is read and checked in full before the first change, so a refused one leaves the
    // source as it was.
    if (!source.queryStringList("patterns", patterns, 0) || patterns.empty())
        return false;
    wxArrayString paths;
    wxArrayString values;
    if (!source.queryStringList("params/path", paths, 0) || !source.queryStringList("params/value", values, 0)
        || paths.empty())
        return false;
    if (paths.size() != values.size()) {
        wxFAIL_MSG("The list of paths and the list of values differs in size.");
        return false;
    }
    wxArrayString existing;
    // Collected before the writing below, so the list shows what the patterns find in the present
    // state. Its paths have the same form as the recorded ones and can be compared as text.
    for (const wxString& pattern : patterns)
        m_node->collectMatchingNodes(pattern, existing, wxString());
    // Where each path stands in the existing list, in order, so that taking out its
    // first occurrence needs no search through a list of thousands.
    std::unordered_map<wxString, std::deque<size_t>> places;
    for (size_t i = 0; i < existing.size(); ++i)
        places[existing[i]].push_back(i);
    std::vector<bool> restored(existing.size(), false);
    // Writes a value as setString does, and removes one below as removeParam does: a
    // record of thousands of values goes to the same few elements, whose children and
    // attributes are not searched again for each.
    IndexedTree tree;
    const auto write = [this, &tree](const wxString& path, const wxString& value) {
        wxString nodePath = path;
        wxString name;
        XMLNode::SplitName(nodePath, name);
        if (!XMLNode::IsValidName(name)) {
            wxFAIL_MSG("Invalid name in setString!");
            return;
        }
        // An empty source gets its document here, so a record can be restored into it.
        if (!m_node->m_document)
            m_node->createDocument(m_rootId);
        wxString rest;
        wxXmlNode* start = PathStart(*m_node->m_document, m_node->m_node, nodePath, rest);
        if (!start) {
            // Reached when there is no element to start from. setString meets the same lack,
            // reports it and writes nothing, so the records in tree stay true.
            setString(path, value);
            return;
        }
        wxXmlNode* element = ResolveAndCreate(tree, start, rest);
        if (!element) {
            wxFAIL_MSG("XMLNode is null in setString after resolving or creating the path!");
            return;
        }
        tree.write(element, name, value);
    };
    for (size_t i = 0; i < paths.size(); ++i) {
        write(paths[i], values[i]);
        const auto found = places.find(paths[i]);
        if (found != places.end() && !found->second.empty()) {
            // A recorded path ticks off one place in the list, the earliest still open, so a path
            // collected twice needs two entries in the record.
            restored[found->second.front()] = true;
            found->second.pop_front();
        }
    }
    for (size_t i = 0; i < existing.size(); ++i) {
        // What was not ticked off has been added since the record was made. With a, b and b#1
        // collected and only a and b recorded, the value at b#1 is removed.
        if (restored[i])
            continue;
        wxXmlNode* holder = nullptr;
        wxString name;
        switch (ResolveValue(tree, m_node->m_document.get(), m_node->m_node, existing[i], holder, name)) {
        case ValueAt::Found:
            // Removed through the tree, whose records already know the attributes written in the
            // first loop.
            tree.remove(holder, name);
            break;
        case ValueAt::Missing:
            break;
        case ValueAt::AskTheSource:
            // Reached without a name or a starting element. removeParam changes nothing then, so
            // going past the tree leaves its records valid.
            removeParam(existing[i]);
            break;
        }
    }
    // True says that the record was usable; a single path refused for its name or index does not
    // change the answer.
    return true;
}

// ---------------------------------------------------------------------------------------

ConfigParamSource::ConfigParamSource()
    : XMLParamSource(M_ROOT_ID)
{
}

ConfigParamSource::ConfigParamSource(const XMLNode& node)
    : XMLParamSource(M_ROOT_ID, node)
{
}

ConfigParamSource::~ConfigParamSource() = default;

wxString ConfigParamSource::convertStringToFilename(const wxString& text, const wxString& baseFolder) const
{
    // An empty base folder gives way to the application path; a given one is passed on unchanged.
    return XMLParamSource::convertStringToFilename(
        text, baseFolder.empty() ? Manager<AppInfo>::Get().getAppPath() : baseFolder);
}

XMLParamSource* ConfigParamSource::clone(const XMLNode& node) const
{
    // A node made here keeps the root id and the file name conversion of a ConfigParamSource. The
    // new source belongs to the caller.
    return new ConfigParamSource(node);
}

} // namespace wxQZ
