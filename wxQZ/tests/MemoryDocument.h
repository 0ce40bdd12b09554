#pragma once

#include "rtest/TestHome.h"
#include "wxQZ/Documents/IDocument.h"

#include <memory>
#include <string>
#include <vector>
#include <wx/filefn.h>

// A document whose content is one text, written to and read from real files, with
// counters of its loads and saves and switches that make them fail.
class MemoryDocument : public wxQZ::IDocument {
public:
    ~MemoryDocument() override
    {
        if (changeWhileDying)
            m_changed(*this);
    }

    bool save(const wxString& fileName) override
    {
        ++saves;
        return !failSave && rtest::WriteFile(fileName.utf8_string(), content);
    }

    bool load(const wxString& fileName) override
    {
        ++loads;
        if (failLoad || !wxFileExists(fileName))
            return false;
        content = rtest::ReadFile(fileName.utf8_string());
        return true;
    }

    wxQZ::Signal<void(wxQZ::IDocument&)>& modifiedSignal() override { return m_changed; }

    // The user types: the content changes and the document says so.
    void edit(const std::string& text)
    {
        content = text;
        m_changed(*this);
    }

    std::string content;
    int loads = 0;
    int saves = 0;
    bool failLoad = false;
    bool failSave = false;
    bool changeWhileDying = false;

private:
    wxQZ::SignalOwner<void(wxQZ::IDocument&)> m_changed;
};

// The type of MemoryDocument; documents it makes fail to load while failLoads is set.
class MemoryClass : public wxQZ::IDocumentClass {
public:
    explicit MemoryClass(wxString description = "Memory documents", wxString extension = "mem",
        std::vector<wxString> patterns = { "*.mem" })
        : m_description(std::move(description))
        , m_extension(std::move(extension))
        , m_patterns(std::move(patterns))
    {
    }

    std::shared_ptr<wxQZ::IDocument> create(const wxString& name) override
    {
        createdFor.push_back(name.utf8_string());
        if (refuse)
            return nullptr;
        auto document = std::make_shared<MemoryDocument>();
        document->failLoad = failLoads;
        return document;
    }

    wxString description() const override { return m_description; }
    wxString defaultExtension() const override { return m_extension; }
    std::vector<wxString> patterns() const override { return m_patterns; }

    std::vector<std::string> createdFor;
    bool refuse = false;
    bool failLoads = false;

private:
    wxString m_description;
    wxString m_extension;
    std::vector<wxString> m_patterns;
};

// Another type, told apart from MemoryClass by its run-time type only.
class OtherClass : public MemoryClass {
public:
    using MemoryClass::MemoryClass;
};

inline MemoryDocument& Content(const std::shared_ptr<wxQZ::IDocument>& document)
{
    return static_cast<MemoryDocument&>(*document);
}
