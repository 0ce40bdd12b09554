#pragma once

#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/Prompt.h"

#include <complex>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tinyxml.h>
#include <utility>
#include <vector>
#include <wx/event.h>

// The element registry as a new process finds it, with only its own core types. A test
// that counts or orders the registered types starts from here, not from what earlier
// tests of the same process registered.
inline ABCD::ElementManager& FreshRegistry()
{
    wxQZ::Manager<ABCD::ElementManager>::Free();
    return ABCD::ElementManager::Get();
}

// Fixture of tests that count, order or load into the registry: each starts from a fresh
// registry and leaves none behind, as the types it registers may refer to its locals.
class FreshRegistryTest : public testing::Test {
protected:
    void SetUp() override { FreshRegistry(); }
    void TearDown() override { wxQZ::Manager<ABCD::ElementManager>::Free(); }
};

// Makes sure the registry knows the component `id`, loading the components file that
// defines it when the registry does not know it (yet, or again after a fresh registry).
inline bool EnsureComponents(const std::string& id, const std::string& file)
{
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    return registry.FindConstructor(id) || registry.LoadComponents(file);
}

// An element type of the tests: it reads nothing beyond the base and does nothing to a
// beam; what it shows is the base's behaviour.
class PlainElement : public ABCD::Element {
public:
    explicit PlainElement(const ABCD::ElementConstructor& constructor)
        : ABCD::Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam&) override { return true; }
    const std::string& Condition() const { return m_condition; }
};

// A constructor of PlainElement that the test keeps on its stack.
class PlainConstructor : public ABCD::EzElementConstructor<PlainElement> {
public:
    explicit PlainConstructor(const std::string& id = "Plain", const std::string& caption = "Plain thing")
        : ABCD::EzElementConstructor<PlainElement>(id, caption, "Tests", "", "")
    {
    }
};

// Stands in for an enclosing group: it answers variable look-ups from two tables and
// counts the change reports that reach it.
class Scope : public ABCD::Element {
public:
    Scope()
        : ABCD::Element(nullptr)
    {
    }
    bool Apply(ABCD::Beam&) override { return true; }

    const std::complex<double>* ResolveComplexVar(const std::string& name) override
    {
        auto it = numbers.find(name);
        return it != numbers.end() ? &it->second : ABCD::Element::ResolveComplexVar(name);
    }
    bool ResolveStringVar(const std::string& name, std::string& value) override
    {
        auto it = texts.find(name);
        if (it == texts.end())
            return ABCD::Element::ResolveStringVar(name, value);
        value = it->second;
        return true;
    }
    void Modify(int flags) override { modified.push_back(flags); }

    std::map<std::string, std::complex<double>> numbers;
    std::map<std::string, std::string> texts;
    std::vector<int> modified;
};

// An "elem" node parsed from a line of XML.
inline TiXmlElement ParseNode(const std::string& xml)
{
    TiXmlDocument document;
    document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = document.RootElement();
    return root ? *root : TiXmlElement("none");
}

// The value of an attribute, or "<missing>".
inline std::string AttributeOf(const ABCD::Element& element, const std::string& name)
{
    const std::string* value = element.GetParameter()->Attribute(name);
    return value ? *value : "<missing>";
}

// An element of the type with these parameters, set in order, appended to the document
// as a user's element is, so that its refusals are told in the log; null when it cannot
// be made or appended.
inline ABCD::Element* AppendNew(ABCDFile& document, const std::string& type,
    const std::vector<std::pair<std::string, std::string>>& parameters)
{
    ABCD::Element* element = ABCD::ElementManager::Get().Construct(type);
    if (!element)
        return nullptr;
    for (const auto& [name, value] : parameters)
        element->SetParameter(name, value);
    return document.AppendElement(element) ? element : nullptr;
}

// Records every message that reaches the log while it lives.
class LogCapture : public wxEvtHandler {
public:
    struct Line {
        long context;
        int severity;
        std::string text;
    };

    LogCapture()
    {
        Bind(wxQZ::wxEVT_LOG_MESSAGE, [this](wxQZ::LogEvent& event) {
            lines.push_back({ event.GetContext(), event.GetType(), event.GetString().utf8_string() });
        });
        wxQZ::Log::RegisterHandler(this);
        // Messages left pending by earlier work arrive on registration; they are not ours.
        lines.clear();
    }
    ~LogCapture() override { wxQZ::Log::UnregisterHandler(this); }

    // The texts of the lines of one context and severity that contain `part`.
    std::vector<std::string> Find(long context, int severity, const std::string& part) const
    {
        std::vector<std::string> found;
        for (const Line& line : lines)
            if (line.context == context && line.severity == severity
                && line.text.find(part) != std::string::npos)
                found.push_back(line.text);
        return found;
    }

    std::vector<Line> lines;
};

// Answers the boxes of failed checks without showing them, and keeps their texts.
class PromptCapture {
public:
    PromptCapture()
        : m_previous(wxQZ::SetPromptFunction([this](const wxString& message, const wxString&, long) {
            messages.push_back(message.utf8_string());
            return wxOK;
        }))
    {
    }
    ~PromptCapture() { wxQZ::SetPromptFunction(m_previous); }

    std::vector<std::string> messages;

private:
    wxQZ::PromptFunction m_previous;
};
