#pragma once

// Shared by the tests of the element types: the material files they run on, scripted
// answers to the elements' questions, and element construction.
#include "../../ResonaraModel/tests/ElementTestSupport.h"
#include "../../ResonaraModel/tests/RecordingBeam.h"
#include "ResonaraElements/MaterialManager.h"
#include "ResonaraElements/StandardElements.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "rtest/TestHome.h"
#include "wxQZ/Config.h"
#include "wxQZ/Prompt.h"

#include <charconv>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <resonara/Numbers.h>
#include <string>
#include <vector>

using Numbers::Pi;

// A number as a parameter text, to the last digit.
inline std::string Text(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

inline std::string TestData(const std::string& name)
{
    return std::string(RESONARA_TEST_DATA) + "/" + name;
}

// Points the settings at the given material files and drops the loaded database, so
// that the next use loads them. An empty custom name names a file that does not exist.
inline void UseMaterials(const std::string& main, const std::string& custom = std::string())
{
    if (!wxQZ::Manager<wxQZ::Config>::M_instance)
        wxQZ::Config::Load(wxString::FromUTF8(rtest::MakeTempDir("settings") + "/Resonara.config"), nullptr);
    wxQZ::Config& config = wxQZ::Config::Get();
    config.setString("/materials/database", wxString::FromUTF8(main));
    config.setString("/materials/customDatabase",
        wxString::FromUTF8(custom.empty() ? rtest::MakeTempDir("nocustom") + "/none.json" : custom));
    wxQZ::Manager<MaterialManager>::Free();
}

// The standard element types registered (again, when an earlier test of the process
// started a fresh registry); the standard fixture materials loaded.
inline void RegisterStandardElements()
{
    if (!ABCD::ElementManager::Get().FindConstructor("Elem_Space"))
        ABCD::StandardElements::registerAllElements(nullptr);
}

class ElementTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterStandardElements();
        UseMaterials(TestData("materials_main.json"));
    }
};

// A new element of a registered type, with its parameters set and read.
inline std::unique_ptr<ABCD::Element> Make(
    const std::string& type, const std::map<std::string, std::string>& parameters = {})
{
    std::unique_ptr<ABCD::Element> element(ABCD::ElementManager::Get().Construct(type));
    if (!element)
        return element;
    for (const auto& parameter : parameters)
        element->SetParameter(parameter.first, parameter.second);
    element->UpdateParameter();
    return element;
}

// A sub-beam at its waist of radius w (metres) at the wavelength lambda (metres).
inline ABCD::Beam::Params Waist(double lambda, double w)
{
    return ABCD::Beam::Params(lambda, 1.0, w, 1.0);
}

// Answers the elements' questions from a script while it lives: each text question
// takes the next answer (no value: cancelled), each message box is noted and accepted.
class ScriptedQuestions {
public:
    struct Asked {
        std::string message;
        std::string caption;
        std::string proposal;
    };
    struct Shown {
        std::string message;
        std::string caption;
        long style;
    };

    ScriptedQuestions()
        : m_previousText(wxQZ::SetAskTextFunction(
            [this](const wxString& message, const wxString& caption, wxString& value) {
                asked.push_back({ message.utf8_string(), caption.utf8_string(), value.utf8_string() });
                if (answers.empty() || !answers.front()) {
                    if (!answers.empty())
                        answers.pop_front();
                    return false;
                }
                value = wxString::FromUTF8(*answers.front());
                answers.pop_front();
                return true;
            }))
        , m_previousPrompt(
              wxQZ::SetPromptFunction([this](const wxString& message, const wxString& caption, long style) {
                  shown.push_back({ message.utf8_string(), caption.utf8_string(), style });
                  return wxOK;
              }))
    {
    }
    ~ScriptedQuestions()
    {
        wxQZ::SetAskTextFunction(m_previousText);
        wxQZ::SetPromptFunction(m_previousPrompt);
    }

    std::deque<std::optional<std::string>> answers;
    std::vector<Asked> asked;
    std::vector<Shown> shown;

private:
    wxQZ::AskTextFunction m_previousText;
    wxQZ::PromptFunction m_previousPrompt;
};
