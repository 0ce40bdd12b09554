#pragma once

#include "wxQZ/Export.h"

#include <memory>
#include <unordered_set>
#include <vector>
#include <wx/arrstr.h>
#include <wx/string.h>

class wxXmlDocument;
class wxXmlNode;

namespace wxQZ {

class XMLNode;

// An XML document with a fixed root element name and a count of the handles (XMLNode)
// that refer to it. A document from which a handle was taken belongs to its handles
// and deletes itself when the last of them goes, so it must be made with new; a
// document that never gave out a handle belongs to whoever made it.
class WXQZ_API XMLDocument {
public:
    explicit XMLDocument(wxString rootId);
    XMLDocument(wxString rootId, const wxString& fileName);
    XMLDocument(const XMLDocument&) = delete;
    XMLDocument& operator=(const XMLDocument&) = delete;
    virtual ~XMLDocument();

    void AddRef();
    // One handle less; the document deletes itself when the last one goes, exactly
    // once.
    void DecRef();

    bool IsOk() const;
    void SetRootId(const wxString& t_rootId);
    // Only while no handle and no document exist.
    bool LoadDocument(const wxString& fileName);
    // Written atomically; false (and an existing file untouched) without a document.
    bool SaveDocument(const wxString& t_filename) const;
    wxString GetFilename() const;
    XMLNode GetRoot();
    wxString GetError() const;

private:
    friend class XMLNode;

    std::unique_ptr<wxXmlDocument> m_docPtr;
    wxXmlNode* m_rootPtr = nullptr;
    mutable wxString m_fileName;
    wxString m_rootId;
    int m_refs = 0;
    // The live handles, so removing an element can move the handles inside it.
    std::unordered_set<XMLNode*> m_handles;
};

// A handle on one element of an XMLDocument: selects elements by slash paths (the
// first child of each name), reads and writes attributes and collects attribute paths
// matching wildcard patterns.
class WXQZ_API XMLNode {
public:
    XMLNode(XMLDocument* document, wxXmlNode* node);
    XMLNode(const XMLNode& other);
    XMLNode& operator=(const XMLNode& other);
    ~XMLNode();

    XMLDocument* GetDocument() const { return m_docPtr; }
    wxXmlNode* GetNode() const { return m_xmlPtr; }

    bool QueryString(const wxString& t_name, wxString& value) const;
    void SetString(const wxString& t_name, const wxString& value);
    bool RemoveString(const wxString& t_name);

    // Moves along the existing elements of the path; the path keeps what was not
    // found. True when all of it was found.
    bool TrySelectNode(wxString& t_path);
    // Moves along the path, creating the missing elements.
    void SelectNode(const wxString& t_path);
    bool TryNextSiblingNode();
    void NextSiblingNode();
    bool TrySelectAnyNode();
    bool TryAnyNextSiblingNode();
    // Removes the element and moves to its parent; the root element is emptied instead.
    void RemoveThisNode();
    bool RenameThisNode(const wxString& t_newName);

    // Appends the attribute paths matching the pattern (and their values when asked);
    // returns how many it appended.
    int CollectMatchingPaths(const wxString& pattern, const wxString& t_curPath, wxArrayString& t_foundPaths,
        wxArrayString* t_foundValuesPtr) const;
    // The same for several patterns, listing each path once; returns the sum of the
    // counts before duplicates were removed.
    int CollectMatchingPaths(const wxArrayString& patterns, const wxString& t_curPath,
        wxArrayString& t_foundPaths, wxArrayString* t_foundValuesPtr) const;

    wxXmlNode* firstChild(wxXmlNode* parent, const wxString& name) const;
    wxXmlNode* nextChild(wxXmlNode* node, const wxString& name) const;

private:
    XMLDocument* m_docPtr;
    wxXmlNode* m_xmlPtr;
};

// Removes duplicate strings from an array, keeping the first of each, and the entries
// at the same positions of a second array.
class WXQZ_API wxArrayString_UniqueMaker {
public:
    explicit wxArrayString_UniqueMaker(const wxArrayString& t_strings);
    bool operator()(unsigned a, unsigned b) const;
    // Removes the duplicates from the array given at construction (and from values,
    // when given; its size must match).
    void Apply(wxArrayString& strings, wxArrayString* values);

private:
    const wxArrayString& t_strings;
    std::vector<unsigned> m_toDelete;
    std::vector<unsigned> m_indices;
};

} // namespace wxQZ
