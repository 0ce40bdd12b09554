#pragma once

#include "EventRecorder.h"
#include "file/ABCDFileManager.h"
#include "rtest/WxTest.h"

#include <deque>
#include <string>
#include <vector>
#include <wxQZ/Log/Log.h>
#include <wxQZ/Prompt.h>

namespace ABCD {
class Group;
}

namespace filetest {

// S1 S2 G(G1 E() G2) S3, with ids 2 to 8.
extern const char* const SampleElements;
extern const char* const SampleTree;

// The tree of a group as "name:id" in order, children of groups in brackets.
std::string Structure(const ABCD::Group& group);
// Element nodes of `levels` groups named "G", one inside the other, the innermost holding
// a space "S"; ids from `firstId` on, the innermost group's `firstId` + `levels` - 1.
std::string GroupChain(int levels, int firstId);

// `count` top-level spaces "S1", "S2", ... with ids from 2 up, space i of length i.
std::string ManySpaces(int count);


// Answers the message boxes and file questions of the program from queues and keeps
// what was asked. An empty queue cancels.
class ScriptedAnswers {
public:
    struct Shown {
        std::string message, caption;
        long style;
    };

    ScriptedAnswers();
    ~ScriptedAnswers();
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    void Answer(int answer) { m_answers.push_back(answer); }
    void ChooseFile(const std::string& path) { m_files.push_back(wxString::FromUTF8(path)); }

    std::vector<Shown> shown;
    std::vector<wxQZ::FileQuestion> asked;

private:
    std::deque<int> m_answers;
    std::deque<wxString> m_files;
    wxQZ::PromptFunction m_previousPrompt;
    wxQZ::AskFileFunction m_previousFile;
};

// Keeps the log messages of the "Application" context while it lives.
class ApplicationLog : public wxEvtHandler {
public:
    ApplicationLog();
    ~ApplicationLog() override;

    // "ERROR <text>" or "WARNING <text>" per message.
    std::vector<std::string> lines;
    // The "WARNING <text>" lines only.
    std::vector<std::string> Warnings() const;
};

// A private folder as the current folder, element types known to the registry (the
// embedding type through the manager's provider), no document open before and after
// each test, and the events recorded with names relative to the folder.
class FileManagerTest : public rtest::WxTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The normalised name of a file of the folder.
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    // Writes a set-up with the given top-level element nodes.
    std::string WriteSetup(const std::string& name, const std::string& elements = std::string()) const;

    ABCDFileManager& manager() { return ABCDFileManager::Get(); }

    std::string m_dir;
    std::string m_previousDir;
    std::unique_ptr<EventRecorder> events;
    std::unique_ptr<ScriptedAnswers> answers;
};

} // namespace filetest
