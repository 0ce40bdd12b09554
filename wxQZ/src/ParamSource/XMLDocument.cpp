/*
 * Wraps a wxWidgets XML tree in a counted document and in handles that move from element to
 * element and read or write attributes. A handle adds to the document's count and enters itself in
 * its handle set; the last one to go deletes the document. Loading has to come before the first
 * handle, and without a load GetRoot makes an empty root. TrySelectNode follows a path as far as
 * it exists and SelectNode creates the remainder. Removing an element first moves the handles
 * inside it to a surviving element, found through the handle set.
 */
#include "wxQZ/ParamSource/XMLDocument.h"

#include "wxQZ/AtomicFile.h"
#include "wxQZ/XmlReader.h"

#include <algorithm>
#include <wx/debug.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

namespace wxQZ {

namespace {

// CheckParamPath does not test checkStrictName: without the other two flags neither a slash nor an
// empty text passes, and that is what makes a check strict.
enum CheckFlags { checkStrictName = 1, checkAllowPathSep = 2, checkAllowEmpty = 4 };

bool IsNameChar(wxUniChar ch)
{
    const wxUint32 c = ch.GetValue();
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.'
        || c >= 0x80;
}

// Reports names and paths that break the rules; the operation goes on regardless.
void CheckParamPath(const wxString& text, int flags)
{
    bool ok = (flags & checkAllowEmpty) || !text.empty();
    // Starting from 0 lets a leading slash pass, while the second slash in "a//b" is reported. A
    // trailing slash passes too.
    wxUniChar previous = 0;
    for (wxUniChar c : text) {
        if (c == '/')
            ok = ok && (flags & checkAllowPathSep) && previous != '/';
        else
            ok = ok && IsNameChar(c);
        previous = c;
    }
    wxASSERT_MSG(ok, wxString::Format("Invalid name or path '%s'.", text));
}

bool IsElement(const wxXmlNode* node)
{
    return node && node->GetType() == wxXML_ELEMENT_NODE;
}

wxXmlNode* ParentElement(const wxXmlNode* node)
{
    wxXmlNode* parent = node->GetParent();
    return IsElement(parent) ? parent : nullptr;
}

} // namespace

// ---------------------------------------------------------------------------------------

XMLDocument::XMLDocument(wxString rootId)
{
    SetRootId(rootId);
}

XMLDocument::XMLDocument(wxString rootId, const wxString& fileName)
    : XMLDocument(rootId)
{
    LoadDocument(fileName);
}

XMLDocument::~XMLDocument()
{
    wxASSERT_MSG(m_refs == 0, "m_refs == 0");
}

void XMLDocument::AddRef()
{
    ++m_refs;
}

// The count belongs to the handles. The last one to go deletes the document, so a document that
// has had a handle must come from new and must not be touched by its creator once that handle is
// gone.
void XMLDocument::DecRef()
{
    // A count that is already spent never deletes again.
    wxCHECK_RET(m_refs > 0, "m_refs > 0");
    if (--m_refs == 0)
        delete this;
}

bool XMLDocument::IsOk() const
{
    // A document neither loaded nor created yet counts as ok; otherwise having a root decides.
    return !m_docPtr || m_docPtr->GetRoot() != nullptr;
}

// The id names a root that GetRoot has to create; a loaded root keeps its own name and is not
// compared with it. It must be set while m_rootPtr is still null, so before the first GetRoot.
void XMLDocument::SetRootId(const wxString& t_rootId)
{
    wxASSERT_MSG(!m_rootPtr, "!m_rootPtr");
    CheckParamPath(t_rootId, checkStrictName);
    m_rootId = t_rootId;
}

// Accepted once, and before a handle exists, since handles point into the tree. m_docPtr is set
// before the reading, so after a failed load a second call is refused as well.
bool XMLDocument::LoadDocument(const wxString& fileName)
{
    wxCHECK_MSG(0 == m_refs, false, "0 == m_refs");
    wxCHECK_MSG(!m_docPtr, false, "!m_docPtr");
    m_docPtr.reset(new wxXmlDocument);
    m_fileName = fileName;
    return static_cast<bool>(ReadXmlFile(fileName.utf8_string(), *m_docPtr));
}

bool XMLDocument::SaveDocument(const wxString& t_filename) const
{
    wxASSERT_MSG(!t_filename.empty(), "!t_filename.IsEmpty()");
    m_fileName = t_filename;
    if (!m_docPtr || !m_docPtr->GetRoot())
        return false;
    // The document is written to memory first, so a failure to serialise it leaves the file on
    // disk untouched.
    wxMemoryOutputStream out;
    {
        wxLogNull quiet;
        if (!m_docPtr->Save(out, 2))
            return false;
    }
    const size_t size = out.GetOutputStreamBuffer()->GetBufferSize();
    std::string bytes(size, '\0');
    out.CopyTo(bytes.data(), size);
    return static_cast<bool>(WriteFileAtomically(t_filename, bytes));
}

wxString XMLDocument::GetFilename() const
{
    return m_docPtr ? m_fileName : wxString();
}

// Loads nothing but completes what is missing: a document without a tree gets one, and a tree
// without a root gets an element called m_rootId. Later calls answer the remembered root.
XMLNode XMLDocument::GetRoot()
{
    if (!m_rootPtr) {
        if (!m_docPtr)
            m_docPtr.reset(new wxXmlDocument);
        wxXmlNode* root = m_docPtr->GetRoot();
        if (!root) {
            root = new wxXmlNode(wxXML_ELEMENT_NODE, m_rootId);
            m_docPtr->SetRoot(root);
        }
        m_rootPtr = root;
    }
    return XMLNode(this, m_rootPtr);
}

wxString XMLDocument::GetError() const
{
    return m_docPtr && !m_docPtr->GetRoot() ? wxString("Document could not been loaded.") : wxString();
}

// ---------------------------------------------------------------------------------------

XMLNode::XMLNode(XMLDocument* document, wxXmlNode* node)
    : m_docPtr(document)
    , m_xmlPtr(node)
{
    wxASSERT_MSG(m_docPtr, "m_docPtr");
    wxASSERT_MSG(m_xmlPtr, "m_xmlPtr");
    if (m_docPtr) {
        m_docPtr->AddRef();
        // RemoveThisNode finds the handles it has to move through this set, so a handle left out
        // of it would keep pointing at a deleted element.
        m_docPtr->m_handles.insert(this);
    }
}

XMLNode::XMLNode(const XMLNode& other)
    : XMLNode(other.m_docPtr, other.m_xmlPtr)
{
}

XMLNode& XMLNode::operator=(const XMLNode& other)
{
    // Take the new count before dropping the old one: assigning a handle to itself
    // (or to another handle of a document with one handle) must not free the document.
    XMLDocument* old = m_docPtr;
    if (other.m_docPtr) {
        other.m_docPtr->AddRef();
        other.m_docPtr->m_handles.insert(this);
    }
    m_xmlPtr = other.m_xmlPtr;
    m_docPtr = other.m_docPtr;
    if (old) {
        // Within the same document the handle must stay in the set. DecRef comes last because it
        // may delete the old document together with its set.
        if (old != m_docPtr)
            old->m_handles.erase(this);
        old->DecRef();
    }
    return *this;
}

XMLNode::~XMLNode()
{
    if (m_docPtr) {
        // Leaves the set before giving up the count, because DecRef may delete the document that
        // holds the set.
        m_docPtr->m_handles.erase(this);
        m_docPtr->DecRef();
    }
}

bool XMLNode::QueryString(const wxString& t_name, wxString& value) const
{
    CheckParamPath(t_name, checkStrictName);
    return m_xmlPtr->GetAttribute(t_name, &value);
}

void XMLNode::SetString(const wxString& t_name, const wxString& value)
{
    CheckParamPath(t_name, checkStrictName);
    // AddAttribute appends without looking for the name, so an attribute that is already there has
    // to be replaced here.
    for (wxXmlAttribute* a = m_xmlPtr->GetAttributes(); a; a = a->GetNext())
        if (a->GetName() == t_name) {
            a->SetValue(value);
            return;
        }
    m_xmlPtr->AddAttribute(t_name, value);
}

bool XMLNode::RemoveString(const wxString& t_name)
{
    CheckParamPath(t_name, checkStrictName);
    return m_xmlPtr->DeleteAttribute(t_name);
}

wxXmlNode* XMLNode::firstChild(wxXmlNode* parent, const wxString& name) const
{
    for (wxXmlNode* child = parent->GetChildren(); child; child = child->GetNext())
        if (IsElement(child) && child->GetName() == name)
            return child;
    return nullptr;
}

wxXmlNode* XMLNode::nextChild(wxXmlNode* node, const wxString& name) const
{
    for (wxXmlNode* sibling = node->GetNext(); sibling; sibling = sibling->GetNext())
        if (IsElement(sibling) && sibling->GetName() == name)
            return sibling;
    return nullptr;
}

// Moves the handle along the path and cuts the followed part off t_path. On failure the handle
// stays on the last element found and t_path begins with the missing component: for "a/b/c" with
// only a present, the handle ends on a and t_path is "b/c". SelectNode relies on this to create
// the remainder, so a caller that wants its old position back has to keep a copy.
bool XMLNode::TrySelectNode(wxString& t_path)
{
    CheckParamPath(t_path, checkAllowPathSep | checkAllowEmpty);
    if (t_path.empty())
        return true;
    if (t_path.StartsWith("/")) {
        // The temporary handle from GetRoot goes at the end of this statement; the count held by
        // this handle keeps the document alive.
        m_xmlPtr = m_docPtr->GetRoot().m_xmlPtr;
        t_path.Remove(0, 1);
    }
    while (!t_path.empty()) {
        const size_t slash = t_path.find('/');
        const wxString a_curPath = t_path.Left(slash);
        if (!a_curPath.empty()) {
            wxXmlNode* child = firstChild(m_xmlPtr, a_curPath);
            if (!child)
                return false;
            m_xmlPtr = child;
        } else {
            wxFAIL_MSG("!a_curPath.IsEmpty()");
        }
        t_path = slash == wxString::npos ? wxString() : t_path.Mid(slash + 1);
    }
    return true;
}

void XMLNode::SelectNode(const wxString& t_path)
{
    CheckParamPath(t_path, checkAllowPathSep | checkAllowEmpty);
    if (t_path.empty())
        return;
    wxString a_path = t_path;
    if (TrySelectNode(a_path))
        return;
    wxASSERT_MSG(m_xmlPtr && !a_path.empty(), "empty path from TrySelectNode");
    // Begins where TrySelectNode stopped. The first component is missing there and the later ones
    // lie in new elements, so nothing is looked up again.
    while (!a_path.empty()) {
        const size_t slash = a_path.find('/');
        const wxString component = a_path.Left(slash);
        a_path = slash == wxString::npos ? wxString() : a_path.Mid(slash + 1);
        if (component.empty())
            continue;
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, component);
        m_xmlPtr->AddChild(element);
        m_xmlPtr = element;
    }
}

bool XMLNode::TryNextSiblingNode()
{
    wxXmlNode* next = nextChild(m_xmlPtr, m_xmlPtr->GetName());
    if (!next)
        return false;
    m_xmlPtr = next;
    return true;
}

void XMLNode::NextSiblingNode()
{
    // The root has no parent element and a document can have just one root, so the call is refused
    // before the handle moves.
    wxXmlNode* parent = ParentElement(m_xmlPtr);
    wxCHECK_RET(parent, "m_xmlPtr->GetParent()");
    if (TryNextSiblingNode())
        return;
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, m_xmlPtr->GetName());
    parent->AddChild(element);
    m_xmlPtr = element;
}

bool XMLNode::TrySelectAnyNode()
{
    for (wxXmlNode* child = m_xmlPtr->GetChildren(); child; child = child->GetNext())
        if (IsElement(child)) {
            m_xmlPtr = child;
            return true;
        }
    return false;
}

bool XMLNode::TryAnyNextSiblingNode()
{
    for (wxXmlNode* sibling = m_xmlPtr->GetNext(); sibling; sibling = sibling->GetNext())
        if (IsElement(sibling)) {
            m_xmlPtr = sibling;
            return true;
        }
    return false;
}

void XMLNode::RemoveThisNode()
{
    // Remembered apart from m_xmlPtr, because the loops below move this handle too and would
    // otherwise change what is being removed.
    wxXmlNode* element = m_xmlPtr;
    wxXmlNode* parent = ParentElement(element);
    if (!parent) {
        wxFAIL_MSG("warning: clearing root element");
        // Every handle inside the root comes back to the root.
        for (XMLNode* handle : m_docPtr->m_handles)
            for (const wxXmlNode* n = handle->m_xmlPtr; n; n = n->GetParent())
                if (n == element) {
                    handle->m_xmlPtr = element;
                    break;
                }
        while (wxXmlAttribute* a = element->GetAttributes())
            element->DeleteAttribute(a->GetName());
        // RemoveChild only unlinks the child; the delete then frees it with its descendants.
        while (wxXmlNode* child = element->GetChildren()) {
            element->RemoveChild(child);
            delete child;
        }
        return;
    }
    // Every handle on the element or inside it moves to the parent with this one.
    for (XMLNode* handle : m_docPtr->m_handles)
        for (const wxXmlNode* n = handle->m_xmlPtr; n; n = n->GetParent())
            if (n == element) {
                handle->m_xmlPtr = parent;
                break;
            }
    parent->RemoveChild(element);
    delete element;
}

bool XMLNode::RenameThisNode(const wxString& t_newName)
{
    wxCHECK_MSG(ParentElement(m_xmlPtr), false, "unable to rename root element");
    CheckParamPath(t_newName, checkStrictName);
    m_xmlPtr->SetName(t_newName);
    return true;
}

int XMLNode::CollectMatchingPaths(const wxString& pattern, const wxString& t_curPath,
    wxArrayString& t_foundPaths, wxArrayString* t_foundValuesPtr) const
{
    const size_t slash = pattern.find('/');
    int count = 0;
    if (slash == wxString::npos) {
        for (const wxXmlAttribute* a = m_xmlPtr->GetAttributes(); a; a = a->GetNext())
            if (pattern.empty() || a->GetName().Matches(pattern)) {
                t_foundPaths.Add(t_curPath + a->GetName());
                if (t_foundValuesPtr)
                    t_foundValuesPtr->Add(a->GetValue());
                ++count;
            }
        // An empty pattern, such as the one left after "a/", takes the attributes here and those
        // of the elements below at whatever depth.
        if (pattern.empty())
            for (wxXmlNode* child = m_xmlPtr->GetChildren(); child; child = child->GetNext())
                if (IsElement(child))
                    count += XMLNode(m_docPtr, child)
                                 .CollectMatchingPaths(pattern, t_curPath + child->GetName() + "/",
                                     t_foundPaths, t_foundValuesPtr);
        return count;
    }
    if (slash == 0) {
        // A leading slash restarts at the root and puts "/" in front of the results. A slash met
        // with a path already begun comes from a doubled one, which is reported and skipped.
        if (t_curPath.empty())
            return m_docPtr->GetRoot().CollectMatchingPaths(
                pattern.Mid(1), "/", t_foundPaths, t_foundValuesPtr);
        wxFAIL_MSG("pattern contains multiple");
        return CollectMatchingPaths(pattern.Mid(1), t_curPath, t_foundPaths, t_foundValuesPtr);
    }
    const wxString component = pattern.Left(slash);
    const wxString rest = pattern.Mid(slash + 1);
    for (wxXmlNode* child = m_xmlPtr->GetChildren(); child; child = child->GetNext())
        if (IsElement(child) && child->GetName().Matches(component))
            count += XMLNode(m_docPtr, child)
                         .CollectMatchingPaths(
                             rest, t_curPath + child->GetName() + "/", t_foundPaths, t_foundValuesPtr);
    return count;
}

// Different patterns can match the same attribute, so duplicates are taken out at the end. The
// answer counts matches before that: "a*" and "ab" both finding ab give 2, with one entry left in
// the list.
int XMLNode::CollectMatchingPaths(const wxArrayString& patterns, const wxString&, wxArrayString& t_foundPaths,
    wxArrayString* t_foundValuesPtr) const
{
    int count = 0;
    for (const wxString& pattern : patterns)
        count += CollectMatchingPaths(pattern, wxString(), t_foundPaths, t_foundValuesPtr);
    wxArrayString_UniqueMaker(t_foundPaths).Apply(t_foundPaths, t_foundValuesPtr);
    return count;
}

// ---------------------------------------------------------------------------------------

wxArrayString_UniqueMaker::wxArrayString_UniqueMaker(const wxArrayString& strings)
    : t_strings(strings)
{
    m_indices.resize(strings.size());
    for (unsigned i = 0; i < m_indices.size(); ++i)
        m_indices[i] = i;
}

bool wxArrayString_UniqueMaker::operator()(unsigned a, unsigned b) const
{
    return t_strings[a].Cmp(t_strings[b]) < 0;
}

void wxArrayString_UniqueMaker::Apply(wxArrayString& strings, wxArrayString* values)
{
    // Stable, so that of equal strings the first keeps its place.
    std::stable_sort(m_indices.begin(), m_indices.end(), *this);
    m_toDelete.clear();
    // Sorting indices brings equal strings together without moving the strings. For b, a, b the
    // indices become 1, 0, 2; 0 and 2 are equal neighbours, so 2 is marked and b, a remain in
    // their first order.
    for (size_t i = 1; i < m_indices.size(); ++i)
        if (t_strings[m_indices[i]] == t_strings[m_indices[i - 1]])
            m_toDelete.push_back(m_indices[i]);
    wxASSERT_MSG(t_strings.size() == m_indices.size(), "t_strings.size() == m_indices.size()");
    std::sort(m_toDelete.begin(), m_toDelete.end());
    const bool valuesMatch = values && values->size() == strings.size();
    wxASSERT_MSG(!values || valuesMatch, "t_foundPaths.size() == t_foundValuesPtr->size()");
    // Removing from the highest index down keeps the lower marked indices pointing at the right
    // entries, in both arrays.
    for (auto it = m_toDelete.rbegin(); it != m_toDelete.rend(); ++it) {
        strings.RemoveAt(*it);
        if (valuesMatch)
            values->RemoveAt(*it);
    }
}

} // namespace wxQZ
