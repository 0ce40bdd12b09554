/*
 * Builds set-up files from XML fragments, turns loaded element trees into short text that a test
 * can compare, and scripts the program's questions for the length of a test. A fragment goes
 * through WriteSetup into a file, the manager loads it, and Structure writes the resulting tree
 * back as text. The hooks for prompts, file questions and log messages are global: constructors
 * install them and destructors take them out, so their lifetimes must nest. Tests share one file
 * manager, which is why the fixture closes its documents at both ends.
 */
#include "FileManagerTestSupport.h"

#include <ResonaraElements/StandardElements.h>
#include <ResonaraModel/ABCDGroup.h>
#include <filesystem>
#include <wx/filefn.h>

namespace filetest {

const char* const SampleElements = "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\"/>\n"
                                   "<elem typeid=\"Elem_Space\" id=\"3\" name=\"S2\"/>\n"
                                   "<elem typeid=\"Group\" id=\"4\" name=\"G\">\n"
                                   "  <elem typeid=\"Elem_Space\" id=\"5\" name=\"G1\"/>\n"
                                   "  <elem typeid=\"Group\" id=\"6\" name=\"E\"/>\n"
                                   "  <elem typeid=\"Elem_Space\" id=\"7\" name=\"G2\"/>\n"
                                   "</elem>\n"
                                   "<elem typeid=\"Elem_Space\" id=\"8\" name=\"S3\"/>\n";
const char* const SampleTree = "S1:2 S2:3 G:4(G1:5 E:6() G2:7) S3:8";

// With 2 levels and firstId 10 the groups get ids 10 and 11 and the space inside them 12; with 0
// levels only the space is left, holding firstId itself.
std::string GroupChain(int levels, int firstId)
{
    std::string xml;
    for (int level = 0; level < levels; ++level)
        xml += "<elem typeid=\"Group\" id=\"" + std::to_string(firstId + level) + "\" name=\"G\">";
    xml += "<elem typeid=\"Elem_Space\" id=\"" + std::to_string(firstId + levels) + "\" name=\"S\" L=\"1\"/>";
    for (int level = 0; level < levels; ++level)
        xml += "</elem>";
    return xml;
}

std::string Structure(const ABCD::Group& group)
{
    std::string text;
    for (const ABCD::Element* element : group.elements()) {
        if (!text.empty())
            text += " ";
        text += element->GetName() + ":" + std::to_string(element->GetId());
        // An empty group still gets its brackets, as in "E:6()", which tells it from a plain
        // element.
        if (const auto* inner = dynamic_cast<const ABCD::Group*>(element))
            text += "(" + Structure(*inner) + ")";
    }
    return text;
}

std::string ManySpaces(int count)
{
    std::string elements;
    for (int i = 1; i <= count; ++i) {
        const std::string number = std::to_string(i);
        elements += "<elem typeid=\"Elem_Space\" id=\"" + std::to_string(i + 1) + "\" name=\"S" + number + "\" L=\""
            + number + "\"/>\n";
    }
    return elements;
}

ScriptedAnswers::ScriptedAnswers()
{
    // Both lambdas hold this object's address, so it must stay in place while they are installed;
    // the functions they replace are kept for the destructor.
    m_previousPrompt
        = wxQZ::SetPromptFunction([this](const wxString& message, const wxString& caption, long style) {
              // Recorded before the queue is looked at, so a prompt that ends up cancelled is kept
              // too.
              shown.push_back({ message.utf8_string(), caption.utf8_string(), style });
              if (m_answers.empty())
                  return wxCANCEL;
              const int answer = m_answers.front();
              m_answers.pop_front();
              return answer;
          });
    m_previousFile = wxQZ::SetAskFileFunction([this](const wxQZ::FileQuestion& question) {
        asked.push_back(question);
        if (m_files.empty())
            return wxString();
        const wxString answer = m_files.front();
        m_files.pop_front();
        return answer;
    });
}

ScriptedAnswers::~ScriptedAnswers()
{
    wxQZ::SetPromptFunction(m_previousPrompt);
    wxQZ::SetAskFileFunction(m_previousFile);
}

std::vector<std::string> ApplicationLog::Warnings() const
{
    std::vector<std::string> found;
    // With position 0, rfind can match only at the start of a line, so the word inside a message's
    // text does not count.
    for (const std::string& line : lines)
        if (line.rfind("WARNING ", 0) == 0)
            found.push_back(line);
    return found;
}

ApplicationLog::ApplicationLog()
{
    Bind(wxQZ::wxEVT_LOG_MESSAGE, [this](wxQZ::LogEvent& event) {
        if (event.GetContext() != wxQZ::Log::CONTEXT_APPLICATION)
            return;
        const char* severity = event.GetType() == wxQZ::Log::ERROR ? "ERROR "
            : event.GetType() == wxQZ::Log::WARNING                ? "WARNING "
                                                                   : "LOG ";
        lines.push_back(severity + event.GetString().utf8_string());
    });
    wxQZ::Log::RegisterHandler(this);
    // Drops whatever arrived during registration, so the lines start with what is logged after
    // construction.
    lines.clear();
}

ApplicationLog::~ApplicationLog()
{
    wxQZ::Log::UnregisterHandler(this);
}

void FileManagerTest::SetUp()
{
    rtest::WxTest::SetUp();
    ABCD::StandardElements::registerAllElements(ABCDFileManager::Get().GetFileProvider());
    ABCDFileManager::Get().CloseAll(true);
    // The canonical form has symbolic links resolved, so names built from it agree with the
    // current folder as the system reports it.
    m_dir = std::filesystem::canonical(rtest::MakeTempDir("files")).string();
    m_previousDir = std::filesystem::current_path().string();
    std::filesystem::current_path(m_dir);
    events = std::make_unique<EventRecorder>(m_dir + "/");
    answers = std::make_unique<ScriptedAnswers>();
}

void FileManagerTest::TearDown()
{
    // Closes the documents while the recorder and the scripted answers still exist; the rest
    // undoes SetUp in reverse.
    ABCDFileManager::Get().CloseAll(true);
    answers.reset();
    events.reset();
    std::filesystem::current_path(m_previousDir);
    rtest::WxTest::TearDown();
}

std::string FileManagerTest::WriteSetup(const std::string& name, const std::string& elements) const
{
    const std::string path = Path(name);
    // A fatal ASSERT cannot stand in a function that returns a value, so a failed write marks the
    // test as failed and the path is returned all the same.
    EXPECT_TRUE(rtest::WriteFile(path,
        "<?xml version=\"1.0\" ?>\n<ABCDFile version=\"2.0\" name=\"\">\n" + elements + "</ABCDFile>\n"));
    return path;
}

} // namespace filetest
