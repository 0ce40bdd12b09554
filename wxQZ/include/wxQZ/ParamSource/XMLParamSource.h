#pragma once

#include "wxQZ/Export.h"
#include "wxQZ/ParamSource/AParamSource.h"

#include <memory>
#include <wx/arrstr.h>
#include <wx/string.h>

class wxXmlDocument;
class wxXmlNode;

namespace wxQZ {

// Values kept in an XML document: every path component but the last names an element
// (one level per component, "name#n" the element with n same-named element siblings
// before it), the last names an attribute of the element reached. A value path of one
// component, with or without "/", is an attribute of the source's own element; any
// longer path with "/" starts at the root element.
//
// Sources handed out by the node operations, and copies and clones, share one
// document; the document lives as long as any of them.
class WXQZ_API XMLParamSource : public AStringParamSource {
public:
    // A handle to one element of one document. While a handle lives, removing its
    // element (or an ancestor of it) through any source of the same document leaves
    // it standing for nothing instead of pointing at freed memory.
    class WXQZ_API XMLNode {
    public:
        XMLNode();
        XMLNode(const XMLNode& other);
        // Another element of the same document as `other`.
        XMLNode(const XMLNode& other, wxXmlNode* element);
        XMLNode& operator=(const XMLNode& other);
        ~XMLNode();

        const std::shared_ptr<wxXmlDocument>& getDocument() const { return m_document; }
        // The element; null while the handle stands for nothing.
        wxXmlNode* getNode() const { return m_node; }

        // A new empty document replaces this handle's; with a name it gets a root
        // element of that name, which the handle then stands for.
        void createDocument(const wxString& rootName);

        // The first following sibling element with the same name; `previous` becomes
        // the node just before it, or the last node of the siblings when there is none.
        static wxXmlNode* Next(wxXmlNode* element, wxXmlNode*& previous);
        // name: the text after the last "/"; path: the text before it (empty when the
        // "/" is missing or first).
        static void SplitName(wxString& path, wxString& name);
        // A letter or "_" first, then letters, digits, "_", "-" and ".".
        static bool IsValidName(const wxString& name);

        // Follows the existing elements of the path; the path keeps what did not
        // resolve (empty when all of it did).
        XMLNode resolveNode(wxString& path) const;
        // Creates the elements of the path below this handle's element.
        XMLNode createNode(const wxString& rest) const;
        // Splits off the value name and resolves the rest; a path of one component
        // resolves to this handle's own element.
        XMLNode resolveNodeAndName(wxString& path, wxString& name) const;
        // Resolves the path, creating the document (root element rootId) and the
        // missing elements.
        XMLNode resolveAndCreateNode(const wxString& path, const wxString& rootId);
        // Appends to output the element paths matching the pattern ("*" and "?" per
        // component, "**" at any depth), each preceded by prefix.
        void collectMatchingNodes(const wxString& pattern, wxArrayString& output, wxString prefix) const;
        // Writes the attributes of the element and, recursively, its child elements
        // into the target's nodes of the same names.
        void copyTo(AParamSource& target) const;

    private:
        friend class XMLParamSource;
        void attach();
        void detach();
        // Every live handle on the element or below it comes to stand for nothing.
        static void ForgetElement(wxXmlDocument* document, wxXmlNode* element);

        std::shared_ptr<wxXmlDocument> m_document;
        wxXmlNode* m_node = nullptr;
    };

    // The default root element name.
    static const wxString M_DEFAULT_ROOT_ID;

    explicit XMLParamSource(const wxString& rootId = M_DEFAULT_ROOT_ID);
    XMLParamSource(const XMLParamSource& other);
    XMLParamSource(const wxString& rootId, const XMLNode& node);
    XMLParamSource& operator=(const XMLParamSource& other);
    ~XMLParamSource() override;

    // A new source of this source's dynamic type on this source's element.
    XMLParamSource* clone() const;
    // A new source of this source's dynamic type on the given element.
    virtual XMLParamSource* clone(const XMLNode& node) const;

    // Error texts: cleared on entry, set on failure; error codes are always 0.
    bool loadFile(const wxString& fileName, wxString* errorText = nullptr, int* errorCode = nullptr);
    // Written atomically: a failed save leaves an existing file as it was.
    bool saveFile(const wxString& fileName, wxString* errorText = nullptr, int* errorCode = nullptr) const;
    bool parse(const wxString& xmlText, wxString* errorText = nullptr, int* errorCode = nullptr);

    bool removeParam(const wxString& path) override;
    bool queryString(const wxString& path, wxString& value) const override;
    void setString(const wxString& path, const wxString& value) override;
    Ptr getNode(const wxString& path) override;
    Ptr queryNode(const wxString& path) const override;
    Ptr getNextNode() override;
    Ptr queryNextNode() const override;
    bool removeNode(const wxString& path) override;
    void removeNode() override;
    void copyTo(AParamSource& target) const override;

    wxString getNodeName() const;
    // The first child element, whatever its name.
    Ptr queryAnyNode() const;
    // The next sibling element, whatever its name.
    Ptr queryAnyNextNode() const;

    // Records the patterns, and the element paths matching them that have a value with
    // those values, in the target ("patterns", "params/path", "params/value"); true when a
    // value was recorded. Restoring the record at once changes nothing.
    bool storeParameter(const wxArrayString& patterns, AParamSource& target) const;
    // Writes such a record back and removes what matches the patterns now but is not
    // in the record.
    bool restoreParameter(const AParamSource& source);

    const XMLNode& getXMLNode() const { return *m_node; }
    const wxString& getRootId() const { return m_rootId; }

    // Upper bound of a "#n" index that a write may create.
    static const long M_MAX_NODE_INDEX;

private:
    Ptr handOut(wxXmlNode* element) const;

    wxString m_rootId;
    std::unique_ptr<XMLNode> m_node;
};

// The source of the settings file: root element "config"; relative file names resolve
// against the program folder.
class WXQZ_API ConfigParamSource : public XMLParamSource {
public:
    static const wxString M_ROOT_ID;

    ConfigParamSource();
    explicit ConfigParamSource(const XMLNode& node);
    ~ConfigParamSource() override;

    wxString convertStringToFilename(const wxString& text, const wxString& baseFolder) const override;
    XMLParamSource* clone(const XMLNode& node) const override;
    using XMLParamSource::clone;
};

} // namespace wxQZ
