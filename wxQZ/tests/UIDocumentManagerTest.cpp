/*
 * Drives UIDocumentManager through opening, activating, saving and closing documents, and compares
 * the signals it sends and the questions it asks with the expected ones. Each test starts with the
 * files a.mem and b.mem in a temporary folder and a document class registered with
 * DocumentManager. Documents can be open in DocumentManager without being open in
 * UIDocumentManager, and many checks turn on that difference. Slots write the signals as text
 * lines into a list that Signals() hands over and empties, so a check covers only the steps since
 * the previous call. Questions are answered from queues filled beforehand.
 */
#include "wxQZ/Documents/UIDocumentManager.h"

#include "FileAnswers.h"
#include "MemoryDocument.h"
#include "PromptRecorder.h"
#include "rtest/WxTest.h"
#include "wxQZ/Debug/Debug.h"
#include "wxQZ/Prompt.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

namespace fs = std::filesystem;
using wxQZ::DocumentManager;
using wxQZ::NameAndDocument;
using wxQZ::UIDocumentManager;

namespace {

// Answers the prompts from a queue and keeps what they said.
class PromptAnswers {
public:
    // The installed function captures this object, so the object must stay where it is while
    // installed. That is why copying is disabled: a copy would also put the previous function back
    // a second time.
    PromptAnswers()
    {
        m_previous
            = wxQZ::SetPromptFunction([this](const wxString& message, const wxString& caption, long style) {
                  // The question is recorded before an answer is looked up, so one without a
                  // queued answer is counted as well.
                  shown.push_back({ message.utf8_string(), caption.utf8_string(), style });
                  // An empty queue means Cancel. Tests therefore show the Cancel case by pushing
                  // nothing.
                  if (m_answers.empty())
                      return wxCANCEL;
                  const int answer = m_answers.front();
                  m_answers.pop_front();
                  return answer;
              });
    }
    // Puts the earlier function back, so that no later question calls into a destroyed object.
    ~PromptAnswers() { wxQZ::SetPromptFunction(m_previous); }
    PromptAnswers(const PromptAnswers&) = delete;
    PromptAnswers& operator=(const PromptAnswers&) = delete;

    // Answers are used in the order pushed, one for each question, and are wxYES or wxNO rather
    // than the wxID_ values.
    void Push(int answer) { m_answers.push_back(answer); }

    std::vector<PromptRecorder::Shown> shown;

private:
    std::deque<int> m_answers;
    wxQZ::PromptFunction m_previous;
};

class UIDocumentManagerTest : public rtest::WxTest {
protected:
    void SetUp() override
    {
        rtest::WxTest::SetUp();
        // Resolves symbolic links in the temporary folder's name, so that Path() gives the real
        // path and comparing names does not depend on how that folder is reached.
        m_dir = fs::canonical(rtest::MakeTempDir("uidocs")).string();
        ASSERT_TRUE(rtest::WriteFile(Path("a.mem"), "file a"));
        ASSERT_TRUE(rtest::WriteFile(Path("b.mem"), "file b"));
        Documents().registerDocumentClass(m_class);
        Record();
        // With the message off, a failed assertion opens no box, and FailureOf() can catch the
        // exception without anybody having to answer.
        wxQZ::Debug::M_showAssertionMessage = false;
    }
    void TearDown() override
    {
        // The flag is static and outlives the test, so it is set back first. closeAll() has to
        // come before Free(), because a manager freed with open documents reports them.
        // UIDocumentManager goes before the DocumentManager whose documents it uses, and both go
        // while the members that the slots write to still exist.
        wxQZ::Debug::M_showAssertionMessage = true;
        Manager().closeAll();
        wxQZ::Manager<UIDocumentManager>::Free();
        wxQZ::Manager<DocumentManager>::Free();
        rtest::WxTest::TearDown();
    }

    static UIDocumentManager& Manager() { return wxQZ::Manager<UIDocumentManager>::Get(); }
    static DocumentManager& Documents() { return wxQZ::Manager<DocumentManager>::Get(); }
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }
    wxString Name(const std::string& name) const { return wxString::FromUTF8(Path(name)); }

    // Every signal of the manager as one line: its name and the pair's name, with "-"
    // for an empty pair and "(null)" for a name without a document.
    void Record()
    {
        // The slots below each copy this lambda and with it the fixture's pointer, so the manager
        // must not send signals after the fixture is gone.
        auto line = [this](const char* what, const NameAndDocument& p) {
            std::string text = std::string(what) + " " + (p.first.empty() ? "-" : Short(p.first));
            if (!p.first.empty() && !p.second)
                text += " (null)";
            return text;
        };
        Manager().onDocumentOpened().connect(
            [=](const NameAndDocument& p) { m_signals.push_back(line("opened", p)); });
        Manager().onDocumentRenamed().connect([=](const NameAndDocument& o, const NameAndDocument& n) {
            // The second call has an empty signal name and so begins with a blank, which gives
            // "renamed New1.mem -> saved.mem".
            m_signals.push_back(line("renamed", o) + " ->" + line("", n));
        });
        Manager().onDocumentTryClosing().connect([=](const NameAndDocument& p) {
            m_signals.push_back(line("try-closing", p));
            // False is the veto. The attempt is recorded first, so a refused closing leaves a
            // "try-closing" line too.
            return m_veto.count(Short(p.first)) == 0;
        });
        Manager().onDocumentClosed().connect(
            [=](const NameAndDocument& p) { m_signals.push_back(line("closed", p)); });
        Manager().onDocumentActivating().connect(
            [=](const NameAndDocument& p) { m_signals.push_back(line("activating", p)); });
        Manager().onDocumentActivated().connect(
            [=](const NameAndDocument& p) { m_signals.push_back(line("activated", p)); });
        Manager().onDocumentModified().connect(
            [=](const NameAndDocument& p) { m_signals.push_back(line("modified", p)); });
    }

    // Names below the test folder without the folder.
    std::string Short(const wxString& name) const
    {
        const std::string text = name.utf8_string();
        // With start position 0, rfind can match only at the very beginning. A name outside the
        // folder, such as New1.mem, comes back whole.
        return text.rfind(m_dir + "/", 0) == 0 ? text.substr(m_dir.size() + 1) : text;
    }

    // Returns the lines gathered so far and leaves the list empty. Called as a statement of its
    // own, it discards the lines of the preparation.
    std::vector<std::string> Signals()
    {
        std::vector<std::string> seen;
        seen.swap(m_signals);
        return seen;
    }

    std::string m_dir;
    // One class object per test, so that setting failLoads in one test does not affect the others.
    std::shared_ptr<MemoryClass> m_class = std::make_shared<MemoryClass>();
    std::vector<std::string> m_signals;
    // Holds short names such as "a.mem"; closing a document named here is refused until the entry
    // is removed.
    std::set<std::string> m_veto;
};

using Lines = std::vector<std::string>;

// Returns a text in either case, so a call that unexpectedly succeeds shows up as "no failure" in
// the comparison. Exceptions of other types pass through.
std::string FailureOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const wxQZ::Debug::Failure& failure) {
        return failure.getMessage();
    }
    return "no failure";
}

} // namespace

TEST_F(UIDocumentManagerTest, OpenAndCreateAnnounceOnlyWhatBecomesOpenHere)
{
    const NameAndDocument a = Manager().open(Name("a.mem"));
    EXPECT_EQ(Signals(), Lines { "opened a.mem" });
    // Another spelling of the same file finds the open document, so the same pair comes back and
    // nothing is announced.
    EXPECT_EQ(Manager().open(Name("./a.mem")), a);
    EXPECT_TRUE(Signals().empty());

    // A file the document manager holds for somebody else becomes ours.
    const NameAndDocument b = Documents().open(Name("b.mem"));
    // The document exists, but not here: find() returns the name with a null document until open()
    // takes it over.
    EXPECT_EQ(Manager().find(Name("b.mem")), NameAndDocument(Name("b.mem"), nullptr));
    EXPECT_EQ(Manager().open(Name("b.mem")), b);
    EXPECT_EQ(Signals(), Lines { "opened b.mem" });

    const NameAndDocument created = Manager().create(typeid(MemoryClass));
    EXPECT_EQ(Signals(), Lines { "opened New1.mem" });
    // Neither open() nor create() activates what it opens.
    EXPECT_EQ(Manager().activeDocument(), NameAndDocument());
    EXPECT_EQ(Manager().openDocuments().size(), 3u);

    // A missing file is an ordinary result, a null document, while a type without a document class
    // is a failure. Neither sends a signal.
    EXPECT_EQ(Manager().open(Name("missing.mem")).second, nullptr);
    EXPECT_EQ(FailureOf([] { Manager().create(typeid(int)); }), "Document class not specified!");
    EXPECT_TRUE(Signals().empty());
}

TEST_F(UIDocumentManagerTest, TheOpenQuestionOffersTheClassesAndEveryFile)
{
    FileAnswers files;
    files.Push(Name("a.mem"));
    // An empty name makes open() ask for the file, and the class given limits the title and the
    // filter to its own documents.
    const NameAndDocument a = Manager().open(wxString(), m_class);
    EXPECT_EQ(a.first, Name("a.mem"));
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].title, "Open Memory documents");
    EXPECT_EQ(files.asked[0].wildcard, "Memory documents (*.mem)|*.mem|All files (*)|*");
    EXPECT_EQ(files.asked[0].flags, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(files.asked[0].parent, nullptr);

    Documents().registerDocumentClass(
        std::make_shared<OtherClass>("Others", "oth", std::vector<wxString> { "*.oth", "*.other" }));
    EXPECT_EQ(Manager().open(), NameAndDocument()) << "cancelled";
    EXPECT_EQ(files.asked[1].title, "Open file");
    // The filter alternates label and patterns, separated by bars; a class with two patterns joins
    // them with a semicolon. Without a class given, each registered one is offered, and the entry
    // for all files comes last.
    EXPECT_EQ(files.asked[1].wildcard,
        "Memory documents (*.mem)|*.mem|Others (*.oth;*.other)|*.oth;*.other|All files (*)|*");
    EXPECT_EQ(Signals(), Lines { "opened a.mem" });
}

TEST_F(UIDocumentManagerTest, WithoutClassesTheOpenQuestionShowsEveryFile)
{
    // Freed in the same order as in TearDown(). The managers handed out afterwards know no
    // document class, which leaves only the entry for all files.
    wxQZ::Manager<UIDocumentManager>::Free();
    wxQZ::Manager<DocumentManager>::Free();
    FileAnswers files;
    Manager().open();
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].wildcard, "All files (*)|*");
}

TEST_F(UIDocumentManagerTest, ActivationAnnouncesBeforeAndAfter)
{
    const NameAndDocument a = Manager().open(Name("a.mem"));
    const NameAndDocument b = Manager().open(Name("b.mem"));
    Signals();
    // Tracked, so the slot goes with this test's vector.
    auto activeWhileActivating = std::make_shared<std::vector<NameAndDocument>>();
    // Notes which document is active at the moment of the announcement, to show that the change
    // has not yet happened then.
    Manager().onDocumentActivating().connect(
        [seen = activeWhileActivating.get()](
            const NameAndDocument&) { seen->push_back(Manager().activeDocument()); },
        wxQZ::Track(activeWhileActivating));

    EXPECT_EQ(Manager().activate(Name("./a.mem")), a);
    // Activating the active document again is not skipped: both signals are sent once more.
    EXPECT_EQ(Manager().activate(Name("a.mem")), a);
    EXPECT_EQ(Manager().activate(Name("b.mem")), b);
    EXPECT_EQ(Manager().activate(""), NameAndDocument());
    // A file that is not open cannot become active. The active document stays as it is and no
    // signal is sent.
    EXPECT_EQ(Manager().activate(Name("missing.mem")).second, nullptr);
    EXPECT_EQ(Signals(),
        (Lines { "activating a.mem", "activated a.mem", "activating a.mem", "activated a.mem",
            "activating b.mem", "activated b.mem", "activating -", "activated -" }));
    // Each entry is the document active before the step: none before a, a before a again, a before
    // b, and b before the empty name. The missing file adds no fifth entry.
    EXPECT_EQ(*activeWhileActivating, (std::vector<NameAndDocument> { NameAndDocument(), a, a, b }));
    EXPECT_EQ(Manager().activeDocument(), NameAndDocument());
}

TEST_F(UIDocumentManagerTest, ClosingTheActiveDocumentDeactivatesItFirst)
{
    const NameAndDocument a = Manager().open(Name("a.mem"));
    Manager().activate(a.first);
    Signals();
    Manager().close(a.first);
    // Listeners learn that nothing is active before they learn of the closing, so none of them
    // still has the closed document as the active one.
    EXPECT_EQ(Signals(), (Lines { "activating -", "activated -", "closed a.mem" }));
    EXPECT_EQ(Manager().find(a.first).second, nullptr);
    // Closing a second time is a programming error and fails, unlike find(), which just returns no
    // document.
    EXPECT_EQ(FailureOf([&] { Manager().close(a.first); }),
        "Calling UIDocumentManager::close for a non-managed document.");
}

TEST_F(UIDocumentManagerTest, ClosingWithoutQuestionsRevertsWhatTheApplicationStillHolds)
{
    // These pairs share ownership of their documents, so the contents can still be read after
    // closing.
    const NameAndDocument a = Manager().open(Name("a.mem"));
    const NameAndDocument created = Manager().create(m_class);
    Content(a.second).edit("unsaved");
    Content(created.second).edit("new text");
    Signals();
    Manager().close(a.first);
    Manager().close(created.first);
    // a.mem goes back to what its file holds. The new document has no file to go back to and keeps
    // its text.
    EXPECT_EQ(Content(a.second).content, "file a");
    EXPECT_EQ(Content(created.second).content, "new text");
    EXPECT_FALSE(Documents().isModified(a.first));
    // close() sends no "try-closing", so listeners get no chance to refuse, and the revert is not
    // announced as a modification.
    EXPECT_EQ(Signals(), (Lines { "closed a.mem", "closed New1.mem" }));

    // A document nobody else holds is released.
    std::weak_ptr<wxQZ::IDocument> released = Manager().open(Name("b.mem")).second;
    // A weak pointer does not keep the document alive, so it shows whether both managers have let
    // go of it.
    Manager().close(Name("b.mem"));
    EXPECT_TRUE(released.expired());
}

TEST_F(UIDocumentManagerTest, CloseAllDeactivatesThenClosesInNameOrder)
{
    Manager().closeAll();
    // The deactivation is announced even when nothing was open or active.
    EXPECT_EQ(Signals(), (Lines { "activating -", "activated -" }));

    // Opened in the order b, a, so that closing by name can be told from closing in the order of
    // opening.
    const NameAndDocument b = Manager().open(Name("b.mem"));
    const NameAndDocument a = Manager().open(Name("a.mem"));
    Manager().activate(b.first);
    Content(b.second).edit("unsaved");
    Signals();
    Manager().closeAll();
    EXPECT_EQ(Signals(), (Lines { "activating -", "activated -", "closed a.mem", "closed b.mem" }));
    EXPECT_EQ(Content(b.second).content, "file b");
    EXPECT_TRUE(Manager().openDocuments().empty());
}

TEST_F(UIDocumentManagerTest, ChangesOfOpenDocumentsOnlyAreForwarded)
{
    const NameAndDocument a = Manager().open(Name("a.mem"));
    const NameAndDocument elsewhere = Documents().open(Name("b.mem"));
    Signals();
    Content(a.second).edit("x");
    Content(elsewhere.second).edit("y");
    ASSERT_TRUE(Manager().save(a.first));
    // One line is for the edit and one for the save, so "modified" reports a change of the state
    // in either direction. The edit of b.mem, which is open only in DocumentManager, adds none.
    EXPECT_EQ(Signals(), (Lines { "modified a.mem", "modified a.mem" }));
    EXPECT_FALSE(Documents().isModified(a.first));
    EXPECT_EQ(FailureOf([&] { Manager().save(elsewhere.first); }),
        "Calling UIDocumentManager::save for a non-managed document.");
}

TEST_F(UIDocumentManagerTest, AnUnmodifiedDocumentClosesWithoutAQuestionUnlessVetoed)
{
    PromptAnswers prompts;
    const NameAndDocument a = Manager().open(Name("a.mem"));
    Signals();
    m_veto.insert("a.mem");
    EXPECT_FALSE(Manager().tryClose(a.first));
    EXPECT_EQ(Manager().find(a.first), a);
    m_veto.clear();
    EXPECT_TRUE(Manager().tryClose(a.first));
    // Both attempts ask the listeners, but only the second one, without the veto, closes.
    EXPECT_EQ(Signals(), (Lines { "try-closing a.mem", "try-closing a.mem", "closed a.mem" }));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(UIDocumentManagerTest, TheQuestionForOneFileAndItsThreeAnswers)
{
    PromptAnswers prompts;
    const NameAndDocument a = Manager().open(Name("a.mem"));
    Content(a.second).edit("edited");
    Signals();

    // No answer is queued, so the question is cancelled. It comes before the listeners are asked,
    // hence no "try-closing" line.
    EXPECT_FALSE(Manager().tryClose(a.first)) << "Cancel";
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].message, "File\n  '" + Path("a.mem") + "'\nis modified! Save it?");
    EXPECT_EQ(prompts.shown[0].caption, "Closing ...");
    EXPECT_EQ(prompts.shown[0].style, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    EXPECT_TRUE(Signals().empty());
    EXPECT_TRUE(Documents().isModified(a.first));

    prompts.Push(wxYES);
    EXPECT_TRUE(Manager().tryClose(a.first));
    EXPECT_EQ(rtest::ReadFile(Path("a.mem")), "edited");
    // The save comes first and clears the modified state, then the listeners are asked, and the
    // closing is last.
    EXPECT_EQ(Signals(), (Lines { "modified a.mem", "try-closing a.mem", "closed a.mem" }));

    const NameAndDocument again = Manager().open(Name("a.mem"));
    Content(again.second).edit("thrown away");
    Signals();
    prompts.Push(wxNO);
    EXPECT_TRUE(Manager().tryClose(again.first));
    // The file holds the text saved by the Yes above, so the revert gives "edited" and not the
    // original "file a".
    EXPECT_EQ(Content(again.second).content, "edited") << "reverted to its file";
    EXPECT_EQ(rtest::ReadFile(Path("a.mem")), "edited");
    EXPECT_EQ(Signals(), (Lines { "try-closing a.mem", "closed a.mem" }));
}

TEST_F(UIDocumentManagerTest, ANewDocumentSavedOnClosingClosesUnderItsFileName)
{
    PromptAnswers prompts;
    FileAnswers files;
    const NameAndDocument created = Manager().create(m_class);
    Content(created.second).edit("new text");
    Signals();

    // Yes leads on to the question for a file name, which has no queued answer. Cancelling that
    // one cancels the closing as well, and the document stays new and open.
    prompts.Push(wxYES);
    EXPECT_FALSE(Manager().tryClose(created.first)) << "the save question is cancelled";
    EXPECT_TRUE(Documents().isNew(created.first));
    EXPECT_EQ(Manager().find(created.first), created);

    prompts.Push(wxYES);
    files.Push(Name("saved.mem"));
    EXPECT_TRUE(Manager().tryClose(created.first));
    ASSERT_EQ(files.asked.size(), 2u);
    // Entry 0 belongs to the cancelled attempt, so entry 1 is the question that was answered.
    EXPECT_EQ(files.asked[1].title, "Save Memory documents");
    EXPECT_EQ(files.asked[1].wildcard, "Memory documents (*.mem)|*.mem");
    // The proposed name is New1.mem without its extension, and no folder is proposed for a
    // document that has no file yet.
    EXPECT_EQ(files.asked[1].name, "New1");
    EXPECT_EQ(files.asked[1].folder, "");
    EXPECT_EQ(files.asked[1].flags, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(rtest::ReadFile(Path("saved.mem")), "new text");
    // Saving renames the document before it is closed, so code that looks it up in the later
    // signals has to use the new name. The caller's pair still says New1.mem.
    EXPECT_EQ(
        Signals(), (Lines { "renamed New1.mem -> saved.mem", "try-closing saved.mem", "closed saved.mem" }));
    EXPECT_TRUE(Manager().openDocuments().empty());
}

TEST_F(UIDocumentManagerTest, SavingANewDocumentAsksForItsFileAndKeepsItWhenCancelled)
{
    FileAnswers files;
    const NameAndDocument created = Manager().create(m_class);
    Content(created.second).edit("text");
    // With no file answer queued the save fails without an error, and the document stays new,
    // modified and open.
    EXPECT_FALSE(Manager().save(created.first));
    EXPECT_TRUE(Documents().isNew(created.first));
    EXPECT_TRUE(Documents().isModified(created.first));
    EXPECT_EQ(Manager().find(created.first), created);
    EXPECT_EQ(files.asked.size(), 1u);
}

TEST_F(UIDocumentManagerTest, TheQuestionForAllFilesListsTheModifiedOnesInNameOrder)
{
    PromptAnswers prompts;
    const NameAndDocument b = Manager().open(Name("b.mem"));
    const NameAndDocument a = Manager().open(Name("a.mem"));
    Content(a.second).edit("edit a");
    Content(b.second).edit("edit b");
    Signals();
    // A single Yes covers both files, since there is only one question for all of them.
    prompts.Push(wxYES);
    EXPECT_TRUE(Manager().tryCloseAll());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].message,
        "Files\n  '" + Path("a.mem") + "'\n  '" + Path("b.mem") + "'\nare modified! Save them?");
    EXPECT_EQ(rtest::ReadFile(Path("a.mem")), "edit a");
    EXPECT_EQ(rtest::ReadFile(Path("b.mem")), "edit b");
    // The steps run in rounds: all saves, all questions to listeners, the deactivation, then all
    // closings. A refusal can therefore stop everything before the first document is closed.
    EXPECT_EQ(Signals(),
        (Lines { "modified a.mem", "modified b.mem", "try-closing a.mem", "try-closing b.mem", "activating -",
            "activated -", "closed a.mem", "closed b.mem" }));
}

TEST_F(UIDocumentManagerTest, ClosingAllAsksOnlyAboutModifiedDocumentsAndAVetoKeepsAllOpen)
{
    PromptAnswers prompts;
    const NameAndDocument a = Manager().open(Name("a.mem"));
    const NameAndDocument b = Manager().open(Name("b.mem"));
    Content(b.second).edit("edit b");
    Signals();
    m_veto.insert("b.mem");
    prompts.Push(wxNO);
    EXPECT_FALSE(Manager().tryCloseAll());
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The unmodified a.mem is not listed, and with one file left the wording is the singular one.
    EXPECT_EQ(prompts.shown[0].message, "File\n  '" + Path("b.mem") + "'\nis modified! Save it?");
    // a.mem was not refused, yet it is not closed either, because closing starts only when no
    // listener has refused.
    EXPECT_EQ(Signals(), (Lines { "try-closing a.mem", "try-closing b.mem" }));
    EXPECT_EQ(Manager().openDocuments().size(), 2u);
    // No means giving up the edits, but only once closing really goes ahead. After the veto the
    // edits are still there.
    EXPECT_EQ(Content(b.second).content, "edit b");
}

TEST_F(UIDocumentManagerTest, AFailingSaveAfterYesStopsClosingAndSavesNoFurther)
{
    PromptAnswers prompts;
    const NameAndDocument a = Manager().open(Name("a.mem"));
    const NameAndDocument b = Manager().open(Name("b.mem"));
    Content(a.second).edit("edit a");
    Content(b.second).edit("edit b");
    // a.mem comes first in name order, so its failure happens while b.mem is still waiting to be
    // saved.
    Content(a.second).failSave = true;
    Signals();
    prompts.Push(wxYES);
    EXPECT_FALSE(Manager().tryCloseAll());
    EXPECT_EQ(Content(b.second).saves, 0);
    EXPECT_EQ(rtest::ReadFile(Path("b.mem")), "file b");
    // Saving comes before the listeners are asked, so after a failure there they hear nothing.
    EXPECT_TRUE(Signals().empty());
    EXPECT_EQ(Manager().openDocuments().size(), 2u);
    EXPECT_TRUE(Documents().isModified(a.first));
}

TEST_F(UIDocumentManagerTest, ClosingAllWithNothingOpenAsksNothing)
{
    PromptAnswers prompts;
    EXPECT_TRUE(Manager().tryCloseAll());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(Signals(), (Lines { "activating -", "activated -" }));
}

TEST_F(UIDocumentManagerTest, SaveAsCarriesOnWithTheNewFileAndRevertsTheSource)
{
    const NameAndDocument a = Manager().open(Name("a.mem"));
    Manager().activate(a.first);
    Content(a.second).edit("edited a");
    Signals();
    const NameAndDocument copy = Manager().saveAs(a.first, Name("copy.mem"));
    EXPECT_EQ(copy.first, Name("copy.mem"));
    EXPECT_EQ(Content(copy.second).content, "edited a");
    // The edits now live in the copy, and the source goes back to what its file holds.
    EXPECT_EQ(Content(a.second).content, "file a");
    EXPECT_EQ(Manager().find(a.first).second, nullptr);
    EXPECT_EQ(Manager().find(copy.first), copy);
    // The active document is still the source, although it is no longer open here. A caller that
    // wants the copy to be active has to activate it.
    EXPECT_EQ(Manager().activeDocument(), a) << "Save As leaves the active document alone";
    // The change of file is one rename, not a closing followed by an opening.
    EXPECT_EQ(Signals(), (Lines { "renamed a.mem -> copy.mem" }));
}

TEST_F(UIDocumentManagerTest, SaveAsOntoItsOwnFileKeepsTheEdits)
{
    const NameAndDocument a = Manager().open(Name("a.mem"));
    Content(a.second).edit("mine");
    Signals();
    // The name leads back to a.mem although no folder "sub" was made, so resolving it does not
    // need that folder to exist. Once it proves to be the same file this is a plain save, without
    // a rename or a revert.
    EXPECT_EQ(Manager().saveAs(a.first, Name("sub/../a.mem")), a);
    EXPECT_EQ(rtest::ReadFile(Path("a.mem")), "mine");
    EXPECT_EQ(Content(a.second).content, "mine");
    EXPECT_EQ(Signals(), (Lines { "modified a.mem" }));
}

TEST_F(UIDocumentManagerTest, SaveAsOntoAnotherOpenDocumentAsksAboutThatOneFirst)
{
    PromptAnswers prompts;
    const NameAndDocument a = Manager().open(Name("a.mem"));
    const NameAndDocument b = Manager().open(Name("b.mem"));
    Content(a.second).edit("edit a");
    Content(b.second).edit("edit b");
    Signals();

    // On Cancel saveAs() returns the source pair, so a caller can tell from the result that
    // nothing was copied.
    EXPECT_EQ(Manager().saveAs(a.first, b.first), a) << "Cancel";
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].message, "File\n  '" + Path("b.mem") + "'\nis modified! Save it?");
    EXPECT_EQ(rtest::ReadFile(Path("b.mem")), "file b");
    EXPECT_EQ(Content(a.second).content, "edit a");
    EXPECT_EQ(Content(b.second).content, "edit b");
    EXPECT_TRUE(Signals().empty());

    m_veto.insert("b.mem");
    // No gives up the edits in b.mem, but its listeners can still refuse the closing that has to
    // come before the overwrite.
    prompts.Push(wxNO);
    EXPECT_EQ(Manager().saveAs(a.first, b.first), a) << "veto";
    EXPECT_EQ(Manager().openDocuments().size(), 2u);

    m_veto.clear();
    prompts.Push(wxNO);
    const NameAndDocument result = Manager().saveAs(a.first, b.first);
    // The test's own pair keeps the document of b.mem alive, so the result is that same object,
    // now with the new content.
    EXPECT_EQ(result, b) << "the application still holds b, which shows the copy";
    EXPECT_EQ(Content(b.second).content, "edit a");
    EXPECT_EQ(rtest::ReadFile(Path("b.mem")), "edit a");
    EXPECT_EQ(Content(a.second).content, "file a");
    // The first line comes from the refused attempt and the other three from the successful one.
    // The cancelled attempt left none.
    EXPECT_EQ(Signals(),
        (Lines { "try-closing b.mem", "try-closing b.mem", "closed b.mem", "renamed a.mem -> b.mem" }));
}

TEST_F(UIDocumentManagerTest, ACopyThatDoesNotReadBackLeavesTheSourceAsItWas)
{
    const NameAndDocument a = Manager().open(Name("a.mem"));
    Content(a.second).edit("kept");
    Signals();
    // From here on a document can be written but not read, so the copy reaches the disk and then
    // cannot be opened.
    m_class->failLoads = true;
    EXPECT_EQ(Manager().saveAs(a.first, Name("unreadable.mem")), a);
    // The written file is left in place. Only the switch to it is given up, so the source keeps
    // its edits and stays the open document.
    EXPECT_EQ(rtest::ReadFile(Path("unreadable.mem")), "kept");
    EXPECT_EQ(Content(a.second).content, "kept");
    EXPECT_TRUE(Documents().isModified(a.first));
    EXPECT_EQ(Manager().openDocuments(), (wxQZ::DocumentMap { { a.first, a.second } }));
    EXPECT_TRUE(Signals().empty());
}

TEST_F(UIDocumentManagerTest, DocumentsLeftOpenAreReportedWhenTheManagerGoes)
{
    PromptRecorder boxes(wxOK);
    // SetUp() turned the message off; here it has to be on, because the box is what the test looks
    // for.
    wxQZ::Debug::M_showAssertionMessage = true;
    const NameAndDocument created = Manager().create(m_class);
    // The report must not leave Free() as an exception. It appears as a box, which the recorder
    // answers with OK.
    EXPECT_NO_THROW(wxQZ::Manager<UIDocumentManager>::Free());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes[0].message.find("There are still open files in UIDocumentManager."), std::string::npos);
}
