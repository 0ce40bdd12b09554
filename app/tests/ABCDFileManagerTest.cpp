/*
 * Drives the document manager through creating, loading, activating, saving, closing and embedding
 * documents, and through the recovery copies of unsaved ones. Most tests share one rhythm: bring
 * the manager into a state, call events->Take() to drop what was recorded so far, do one thing,
 * then compare the exact sequence of events. Replies to questions are queued in `answers` before
 * the call that asks them. An empty document name stands for the active document throughout. The
 * embedding tests also follow the reference count and hidden flag of each entry, which decide when
 * a document is really gone.
 */
#include "FileManagerTestSupport.h"
#include "TestSettings.h"
#include "edit/CMD_InsertElements.h"
#include "file/DocumentName.h"
#include "file/RecoveryCopies.h"

#include <ResonaraElements/FileElement.h>
#include <ResonaraElements/IABCDFileProvider.h>
#include <ResonaraModel/ABCDBeam.h>
#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDElementManager.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/cmdproc.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/msgdlg.h>

using filetest::FileManagerTest;
using Lines = std::vector<std::string>;

namespace {

// Written into a file by WriteSetup. Tests also search saved files for "Elem_Space" to see whether
// such an element got there, so the type name matters more than the other attributes.
const char* const Space = "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S1\" L=\"100\"/>\n";

// Adds a new free space at the end of the named document, through its undo history.
bool AddSpace(const wxString& name = wxString())
{
    ABCDFileManager& files = ABCDFileManager::Get();
    // The empty default name means the active document, both here and in PushCommand, so
    // AddSpace() changes whichever document was loaded, created or activated last.
    ABCDFile* file = files.GetFile(name);
    const std::list<ABCD::ElementConstructor*> types { ABCD::ElementManager::Get().FindConstructor(
        "Elem_Space") };
    return files.PushCommand(new CMD_InsertElements(types, file, nullptr, true), name);
}

bool Load(const std::string& path)
{
    // The manager writes the chosen name back into its argument, so it needs a variable of its
    // own. Tests that want the file question call the manager directly with an empty name.
    wxString name = wxString::FromUTF8(path);
    return ABCDFileManager::Get().Load(name, true);
}

int NumberOf(const wxString& newName)
{
    long number = 0;
    // Skips the three letters of "New": "New12" leaves "12" and gives 12.
    newName.Mid(3).ToLong(&number);
    return static_cast<int>(number);
}

} // namespace

TEST(DocumentNameTest, OneKeyPerFileWhateverTheSpelling)
{
    const wxString cwd = wxGetCwd();
    // A key is an absolute path with "." and ".." resolved, so "./x.abcd" and "sub/../x.abcd" both
    // become the current folder plus "/x.abcd". Letter case is kept, and the empty name stays
    // empty because the manager reads it as the active document.
    struct Case {
        const char* name;
        wxString key;
    } const cases[] = {
        { "x.abcd", cwd + "/x.abcd" },
        { "./x.abcd", cwd + "/x.abcd" },
        { "sub/../x.abcd", cwd + "/x.abcd" },
        { "/tmp/./y/../x.abcd", "/tmp/x.abcd" },
        { "X.abcd", cwd + "/X.abcd" },
        { "", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(NormalizeDocumentName(c.name), c.key) << c.name;
}

TEST(DocumentNameTest, SaveNamesWithoutExtensionGetTheDefault)
{
    EXPECT_EQ(WithDefaultExtension("/a/b", "abcd"), "/a/b.abcd");
    EXPECT_EQ(WithDefaultExtension("/a/b.xml", "abcd"), "/a/b.xml");
    // An empty name has to stay empty; with the extension added it would become a file called
    // ".abcd".
    EXPECT_EQ(WithDefaultExtension("", "abcd"), "");
}

TEST_F(FileManagerTest, NewDocumentsAreOpenedThenActivated)
{
    const wxString first = manager().New(true);
    const wxString second = manager().New(true);
    ASSERT_FALSE(first.empty());
    // The numbers are compared with each other and not with fixed values, so the test holds
    // whatever number the manager has already reached.
    EXPECT_EQ(NumberOf(second), NumberOf(first) + 1);
    const std::string a = first.utf8_string(), b = second.utf8_string();
    // The figure after ACTIVATED is 1 for the document that becomes active and 0 for the one that
    // stops being so. The loser is told before the winner, and OPENED comes before both.
    EXPECT_EQ(events->Take(),
        (Lines { "OPENED " + a, "ACTIVATED 1 " + a, "OPENED " + b, "ACTIVATED 0 " + a, "ACTIVATED 1 " + b }));
    // Named in the current folder.
    EXPECT_EQ(manager().GetActiveName(), wxString::FromUTF8(Path(b)));
}

TEST_F(FileManagerTest, NewNumbersKeepRisingAfterAClose)
{
    const wxString first = manager().New(true);
    // A new document counts as modified from the start, so closing it asks whether to save; No
    // discards it. The reply must be queued before Close, which asks at once.
    answers->Answer(wxNO);
    ASSERT_TRUE(manager().Close(first, 0));
    EXPECT_EQ(NumberOf(manager().New(true)), NumberOf(first) + 1);
}

TEST_F(FileManagerTest, LoadAnnouncesTheDocumentAndLoadingItAgainOnlyActivates)
{
    WriteSetup("a.abcd", Space);
    WriteSetup("b.abcd");
    ASSERT_TRUE(Load(Path("a.abcd")));
    ASSERT_TRUE(Load(Path("b.abcd")));
    ASSERT_TRUE(Load(Path("a.abcd")));
    ASSERT_TRUE(Load(Path("a.abcd")));
    // Four loads give two openings and three changes of the active document. The third load finds
    // a.abcd open and merely switches to it; the fourth finds it active already and sends nothing.
    EXPECT_EQ(events->Take(),
        (Lines { "OPENED a.abcd", "ACTIVATED 1 a.abcd", "OPENED b.abcd", "ACTIVATED 0 a.abcd",
            "ACTIVATED 1 b.abcd", "ACTIVATED 0 b.abcd", "ACTIVATED 1 a.abcd" }));
}

namespace {

// The one type whose documents of the first format need migrating.
class FocusedBeam : public ABCD::Element {
public:
    explicit FocusedBeam(const ABCD::ElementConstructor& constructor)
        : ABCD::Element(&constructor)
    {
    }
    // Has nothing to do: the test loads the document but runs no beam through it.
    bool Apply(ABCD::Beam&) override { return true; }
};

} // namespace

TEST_F(FileManagerTest, MigratedFileReportsItsChangeBeforeItIsOpened)
{
    // The type must be registered before the load, which has to construct an element from the name
    // "FocusedBeam" in the file.
    ABCD::ElementManager::Get().Register(
        std::make_unique<ABCD::EzElementConstructor<FocusedBeam>>("FocusedBeam", "", "", "", ""));
    ASSERT_TRUE(rtest::WriteFile(Path("a.abcd"),
        "<ABCDFile version=\"1.0\">\n<elem typeid=\"FocusedBeam\" id=\"2\" d=\"12.5\"/>\n</ABCDFile>\n"));
    ASSERT_TRUE(Load(Path("a.abcd")));
    // MODIFIED arrives before OPENED, so a listener can hear of a change in a document that has
    // not been announced to it yet.
    EXPECT_EQ(events->Take(), (Lines { "MODIFIED 3 a.abcd", "OPENED a.abcd", "ACTIVATED 1 a.abcd" }));
    // Migration changes the document in memory while the file keeps its old form, so it counts as
    // modified although the user did nothing.
    EXPECT_TRUE(manager().GetFile("")->IsModified());
}

namespace {

// Records which document is active while the ACTIVATED events are delivered.
struct ActiveProbe {
    ActiveProbe()
    {
        wxQZ::Manager<wxQZ::EventManager>::Get().Connect(wxEVT_ABCDFILE_ACTIVATED,
            new wxQZ::EventManager::Handler<ActiveProbe, wxCommandEvent>(this, &ActiveProbe::OnActivated));
    }
    ~ActiveProbe() { wxQZ::Manager<wxQZ::EventManager>::Get().Disconnect(this); }
    void OnActivated(wxCommandEvent& event)
    {
        // Compares the manager's active name with the event's at the moment of delivery. A
        // document that hears of its own activation while it is already the active one gives
        // "1:self"; a deactivation while no document is active gives "0:none".
        seen.push_back(std::to_string(event.GetInt()) + ":"
            + (ABCDFileManager::Get().GetActiveName() == event.GetString() ? "self"
                    : ABCDFileManager::Get().GetActiveName().empty()       ? "none"
                                                                           : "other"));
    }
    Lines seen;
};

} // namespace

TEST_F(FileManagerTest, ActivationClearsTheActiveDocumentBeforeTheFirstEvent)
{
    WriteSetup("a.abcd");
    WriteSetup("b.abcd");
    ASSERT_TRUE(Load(Path("a.abcd")));
    ASSERT_TRUE(Load(Path("b.abcd")));
    events->Take();
    // Created after both loads, so it sees just the activations that follow.
    ActiveProbe probe;
    EXPECT_TRUE(manager().Activate(wxString::FromUTF8(Path("a.abcd"))));
    // Activating the document that is active already succeeds without any event, here under a
    // relative spelling of the same path.
    EXPECT_TRUE(manager().Activate("a.abcd"));
    // While the 0 event is delivered no document is active, so a listener that asks for the active
    // one gets neither the old nor the new.
    EXPECT_EQ(probe.seen, (Lines { "0:none", "1:self" }));
    EXPECT_EQ(events->Take(), (Lines { "ACTIVATED 0 b.abcd", "ACTIVATED 1 a.abcd" }));
    EXPECT_FALSE(manager().Activate("missing.abcd"));
}

TEST_F(FileManagerTest, SavingUnderItsNameReportsTheDocumentUnmodified)
{
    WriteSetup("a.abcd");
    ASSERT_TRUE(Load(Path("a.abcd")));
    ASSERT_TRUE(AddSpace());
    events->Take();
    // Goes in empty, meaning the active document, and comes back as the full path that was
    // written.
    wxString name;
    ASSERT_TRUE(manager().Save(name, false, wxString()));
    EXPECT_EQ(events->Take(), (Lines { "MODIFIED 0 a.abcd" }));
    EXPECT_EQ(name, wxString::FromUTF8(Path("a.abcd")));
    EXPECT_NE(rtest::ReadFile(Path("a.abcd")).find("Elem_Space"), std::string::npos);
    // Saving under its own name keeps the undo history, unlike a save under a new name.
    EXPECT_TRUE(manager().GetCommandProcessor("")->CanUndo());
}

TEST_F(FileManagerTest, SaveAsWritesThenRenamesWithAFreshHistory)
{
    WriteSetup("a.abcd");
    ASSERT_TRUE(Load(Path("a.abcd")));
    ASSERT_TRUE(AddSpace());
    // Kept to show below that the save renames the same document object and does not replace it,
    // so pointers to it stay valid.
    ABCDFile* document = manager().GetFile("");
    events->Take();
    wxString name;
    ASSERT_TRUE(manager().Save(name, true, wxString::FromUTF8(Path("b.abcd"))));
    // SAVED_AS carries the old and the new name and comes first; MODIFIED already uses the new
    // one. A listener that looks documents up by name has to rename its entry on the first event
    // to understand the second.
    EXPECT_EQ(events->Take(), (Lines { "SAVED_AS a.abcd|b.abcd", "MODIFIED 0 b.abcd" }));
    EXPECT_EQ(name, wxString::FromUTF8(Path("b.abcd")));
    EXPECT_EQ(manager().GetActiveName(), name);
    EXPECT_EQ(manager().GetFile(name), document);
    EXPECT_EQ(manager().Find(wxString::FromUTF8(Path("a.abcd"))), nullptr);
    EXPECT_FALSE(manager().GetCommandProcessor("")->CanUndo());
    EXPECT_NE(rtest::ReadFile(Path("b.abcd")).find("Elem_Space"), std::string::npos);
}

TEST_F(FileManagerTest, FileQuestionsOfferEveryFileOverTheMainWindow)
{
    WriteSetup("a.abcd");
    answers->ChooseFile(Path("a.abcd"));
    wxString name;
    ASSERT_TRUE(manager().Load(name, true));
    EXPECT_EQ(name, wxString::FromUTF8(Path("a.abcd")));
    // The name still holds a.abcd, so it is the empty last argument that makes Save ask for a
    // file. The reply "c" gets the default extension before anything is written.
    answers->ChooseFile(Path("c"));
    ASSERT_TRUE(manager().Save(name, true, wxString()));
    EXPECT_EQ(name, wxString::FromUTF8(Path("c.abcd")));
    ASSERT_EQ(answers->asked.size(), 2u);
    for (const wxQZ::FileQuestion& question : answers->asked) {
        EXPECT_EQ(question.wildcard, "ABCD Files (*.abcd)|*.abcd|All files (*)|*");
        EXPECT_EQ(question.parent, wxTheApp->GetTopWindow());
    }
    EXPECT_EQ(answers->asked[0].flags, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    EXPECT_EQ(answers->asked[1].flags, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
}

TEST_F(FileManagerTest, SaveAsANameWithoutExtensionAsksBeforeReplacingTheFileItReaches)
{
    WriteSetup("a.abcd");
    const std::string victim
        = WriteSetup("victim.abcd", "<elem typeid=\"Elem_Space\" id=\"2\" name=\"Kept\"/>");
    // Taken before the first attempt, so that a refused save can be shown to leave the file
    // unchanged byte for byte.
    const std::string before = rtest::ReadFile(victim);
    wxString name = wxString::FromUTF8(Path("a.abcd"));
    ASSERT_TRUE(manager().Load(name, true));

    // No: nothing is written, and the document keeps its name.
    answers->ChooseFile(Path("victim"));
    answers->Answer(wxNO);
    EXPECT_FALSE(manager().Save(name, true, wxString()));
    ASSERT_EQ(answers->shown.size(), 1u);
    EXPECT_EQ(answers->shown[0].message, "A file named '" + victim + "' already exists.\nReplace it?");
    EXPECT_EQ(answers->shown[0].caption, "Save ABCD file ...");
    EXPECT_EQ(rtest::ReadFile(victim), before);
    EXPECT_EQ(manager().GetActiveName(), wxString::FromUTF8(Path("a.abcd")));

    // Yes: the file is replaced. A name whose file does not exist yet is not asked about.
    answers->ChooseFile(Path("victim"));
    answers->Answer(wxYES);
    ASSERT_TRUE(manager().Save(name, true, wxString()));
    EXPECT_EQ(name, wxString::FromUTF8(victim));
    // The old file held an element named "Kept" and a.abcd has none, so its absence shows that the
    // content was replaced.
    EXPECT_EQ(rtest::ReadFile(victim).find("Kept"), std::string::npos);
    answers->ChooseFile(Path("fresh"));
    ASSERT_TRUE(manager().Save(name, true, wxString()));
    EXPECT_EQ(name, wxString::FromUTF8(Path("fresh.abcd")));
    // Still the two questions about victim.abcd: saving as "fresh" raised none.
    EXPECT_EQ(answers->shown.size(), 2u);
}

TEST_F(FileManagerTest, ClosingTheActiveOfTwoHandsTheActiveStateOn)
{
    WriteSetup("a.abcd");
    WriteSetup("b.abcd");
    ASSERT_TRUE(Load(Path("a.abcd")));
    ASSERT_TRUE(Load(Path("b.abcd")));
    events->Take();
    ASSERT_TRUE(manager().Close("", 0));
    // CLOSING comes first, while the close can still be refused. The active state then moves to
    // the other document, and CLOSED comes last, so a listener that asks for the active document
    // at that point gets a.abcd.
    EXPECT_EQ(events->Take(),
        (Lines { "CLOSING b.abcd", "ACTIVATED 0 b.abcd", "ACTIVATED 1 a.abcd", "CLOSED b.abcd" }));
    ASSERT_TRUE(manager().Close("", 0));
    // With no other document left, the deactivation is not followed by an activation.
    EXPECT_EQ(events->Take(), (Lines { "CLOSING a.abcd", "ACTIVATED 0 a.abcd", "CLOSED a.abcd" }));
    EXPECT_EQ(manager().GetActiveName(), "");
    EXPECT_EQ(manager().GetFile(""), nullptr);
}

TEST_F(FileManagerTest, AVetoedCloseChangesNothing)
{
    WriteSetup("a.abcd");
    ASSERT_TRUE(Load(Path("a.abcd")));
    events->Take();
    events->vetoClosing = true;
    EXPECT_FALSE(manager().Close("", 0));
    // The event stops at CLOSING: the active state moves only after the handlers have agreed, so
    // there is nothing to undo after a veto.
    EXPECT_EQ(events->Take(), (Lines { "CLOSING a.abcd" }));
    EXPECT_EQ(manager().GetActiveName(), wxString::FromUTF8(Path("a.abcd")));
}

TEST_F(FileManagerTest, CloseAllAsksEveryQuestionFirstAndACancelKeepsAll)
{
    WriteSetup("a.abcd");
    WriteSetup("b.abcd");
    ASSERT_TRUE(Load(Path("a.abcd")));
    ASSERT_TRUE(AddSpace());
    ASSERT_TRUE(Load(Path("b.abcd")));
    ASSERT_TRUE(AddSpace());
    events->Take();
    // No for a.abcd and Cancel for b.abcd. The No is not acted on until every question is
    // answered, so the cancel at the second question still saves the first document.
    answers->Answer(wxNO);
    answers->Answer(wxCANCEL);
    EXPECT_FALSE(manager().CloseAll(false));
    EXPECT_EQ(events->Take(), (Lines { "CLOSING a.abcd", "CLOSING b.abcd" }));
    ASSERT_EQ(answers->shown.size(), 2u);
    EXPECT_EQ(answers->shown[1].message, "File\n  '" + Path("b.abcd") + "'\nis modified! Save it?");
    EXPECT_EQ(answers->shown[1].caption, "Closing ...");
    EXPECT_NE(manager().GetFile(wxString::FromUTF8(Path("a.abcd"))), nullptr);
    EXPECT_NE(manager().GetFile(wxString::FromUTF8(Path("b.abcd"))), nullptr);

    answers->Answer(wxNO);
    answers->Answer(wxNO);
    EXPECT_TRUE(manager().CloseAll(false));
    // b.abcd stays active while a.abcd closes, so it loses the active state only when its own turn
    // comes. Nothing is activated in between, unlike a close of single documents.
    EXPECT_EQ(events->Take(),
        (Lines {
            "CLOSING a.abcd", "CLOSING b.abcd", "CLOSED a.abcd", "ACTIVATED 0 b.abcd", "CLOSED b.abcd" }));
}

// A forced close asks nothing and no window can refuse it, but every window that shows a
// document learns that it is gone: a window still holding it would paint freed memory.
TEST_F(FileManagerTest, ForcedCloseAllAsksNothingAndTellsTheWindows)
{
    WriteSetup("a.abcd");
    WriteSetup("b.abcd");
    ASSERT_TRUE(Load(Path("a.abcd")));
    ASSERT_TRUE(AddSpace());
    ASSERT_TRUE(Load(Path("b.abcd")));
    events->Take();
    // The recorder would refuse any CLOSING event, and the changed a.abcd would raise the save
    // question in an ordinary close. Neither appears below, because a forced close skips both
    // steps.
    events->vetoClosing = true;
    EXPECT_TRUE(manager().CloseAll(true));
    EXPECT_TRUE(answers->shown.empty());
    EXPECT_EQ(events->Take(), (Lines { "CLOSED a.abcd", "ACTIVATED 0 b.abcd", "CLOSED b.abcd" }));
    EXPECT_EQ(manager().GetFile(wxString::FromUTF8(Path("a.abcd"))), nullptr);
    EXPECT_EQ(manager().GetFile(wxString::FromUTF8(Path("b.abcd"))), nullptr);
    EXPECT_EQ(manager().GetActiveName(), wxString());
}

TEST_F(FileManagerTest, SavingAtTheCloseQuestionGoesOnUnderTheNewName)
{
    const std::string name = manager().New(true).utf8_string();
    events->Take();
    // Both replies are used by the one Close below: Yes to the save question, then the file name,
    // which is asked for because the new document has never been saved.
    answers->Answer(wxYES);
    answers->ChooseFile(Path("d.abcd"));
    ASSERT_TRUE(manager().Close("", 0));
    // The close starts under the "New" name and ends as d.abcd. After the save the old name no
    // longer finds the document, so the remaining steps have to use the new one.
    EXPECT_EQ(events->Take(),
        (Lines { "CLOSING " + name, "SAVED_AS " + name + "|d.abcd", "MODIFIED 0 d.abcd", "ACTIVATED 0 d.abcd",
            "CLOSED d.abcd" }));
    EXPECT_TRUE(std::filesystem::exists(Path("d.abcd")));
}

TEST_F(FileManagerTest, SpellingsOfOnePathAreOneDocumentButLetterCaseIsNot)
{
    // The two names differ only in letter case, so the test needs a file system that keeps them
    // apart.
    WriteSetup("a.abcd");
    WriteSetup("A.abcd");
    ASSERT_TRUE(Load("a.abcd"));
    ASSERT_TRUE(Load("./a.abcd"));
    ASSERT_TRUE(Load(Path("a.abcd")));
    EXPECT_EQ(events->Take(), (Lines { "OPENED a.abcd", "ACTIVATED 1 a.abcd" }));
    ASSERT_TRUE(Load("A.abcd"));
    EXPECT_EQ(events->Take(), (Lines { "OPENED A.abcd", "ACTIVATED 0 a.abcd", "ACTIVATED 1 A.abcd" }));
    EXPECT_NE(manager().GetFile("a.abcd"), manager().GetFile("A.abcd"));
}

// A file reached through a link, or through a linked folder, is the document already
// open: two documents of one file would each overwrite what the other saved.
TEST_F(FileManagerTest, AFileReachedThroughALinkIsTheDocumentAlreadyOpen)
{
    WriteSetup("a.abcd");
    std::filesystem::create_symlink(Path("a.abcd"), Path("link.abcd"));
    // The link points back at the folder that contains it, so "folder/a.abcd" and even
    // "folder/link.abcd" lead to the same file.
    std::filesystem::create_directory_symlink(m_dir, Path("folder"));
    ASSERT_TRUE(Load(Path("a.abcd")));
    ASSERT_TRUE(AddSpace());
    events->Take();
    ASSERT_TRUE(Load(Path("link.abcd")));
    ASSERT_TRUE(Load(Path("folder/a.abcd")));
    // Not even an ACTIVATED: both names lead to the document that is active already.
    EXPECT_EQ(events->Take(), Lines {});
    ABCDFile* document = manager().GetFile(wxString::FromUTF8(Path("a.abcd")));
    EXPECT_EQ(manager().GetFile(wxString::FromUTF8(Path("link.abcd"))), document);
    EXPECT_EQ(manager().GetFile(wxString::FromUTF8(Path("folder/a.abcd"))), document);

    // Saved as the link: written in place, and still the document of its own name.
    wxString name;
    ASSERT_TRUE(manager().Save(name, true, wxString::FromUTF8(Path("link.abcd"))));
    // There is no SAVED_AS, since the link's target is the document's own file and the save counts
    // as one in place.
    EXPECT_EQ(events->Take(), (Lines { "MODIFIED 0 a.abcd" }));
    EXPECT_EQ(manager().GetFile(wxString::FromUTF8(Path("a.abcd"))), document);
    EXPECT_NE(rtest::ReadFile(Path("a.abcd")).find("Elem_Space"), std::string::npos);
    // The write has to go to the link's target. Replacing the link itself would leave a second,
    // separate file and the old content under a.abcd.
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.abcd")));
    // The save put a new file in place of the old one, and it is still the document's.
    EXPECT_EQ(manager().GetFile(wxString::FromUTF8(Path("folder/link.abcd"))), document);
}

TEST_F(FileManagerTest, AFailedLoadLeavesTheDocumentsAsTheyWereAndLogsWhy)
{
    WriteSetup("a.abcd");
    ASSERT_TRUE(Load(Path("a.abcd")));
    // The root element is never closed, so the file cannot be parsed.
    ASSERT_TRUE(rtest::WriteFile(Path("b.abcd"), "<ABCDFile version=\"2.0\">"));
    events->Take();
    // Has to exist before the load, because it collects the lines logged during its lifetime.
    filetest::ApplicationLog log;
    EXPECT_FALSE(Load(Path("b.abcd")));
    EXPECT_EQ(events->Take(), Lines {});
    // The entry of the failed document is dropped, so a later load of that name starts afresh.
    EXPECT_EQ(manager().Find(wxString::FromUTF8(Path("b.abcd"))), nullptr);
    EXPECT_EQ(manager().GetActiveName(), wxString::FromUTF8(Path("a.abcd")));
    ASSERT_EQ(log.lines.size(), 1u);
    // Searching with rfind from position 0 can match only at the start, so this tests a prefix and
    // leaves the wording of the reason open.
    EXPECT_EQ(log.lines[0].rfind("ERROR '" + Path("b.abcd") + "'", 0), 0u) << log.lines[0];
}

TEST_F(FileManagerTest, AFailedSaveAsIsShownAndKeepsNameHistoryAndData)
{
    WriteSetup("a.abcd");
    // A regular file stands where the path below needs a folder, so the save fails whatever rights
    // the user running the test has.
    ASSERT_TRUE(rtest::WriteFile(Path("plain.txt"), "a file, not a folder"));
    ASSERT_TRUE(Load(Path("a.abcd")));
    ASSERT_TRUE(AddSpace());
    // Only the address matters: the data is attached to the active document under "Panel" and must
    // still be found there after the failed save.
    int panelData = 0;
    ASSERT_TRUE(manager().SetFileData("Panel", &panelData));
    events->Take();
    filetest::ApplicationLog log;
    wxString name;
    EXPECT_FALSE(manager().Save(name, true, wxString::FromUTF8(Path("plain.txt/b.abcd"))));
    EXPECT_EQ(events->Take(), Lines {});
    const std::string error = manager().GetFile("")->GetError();
    ASSERT_FALSE(error.empty());
    ASSERT_EQ(answers->shown.size(), 1u);
    // The document's own error text has to reach both the message box and the log, so that the
    // user and the log name the same cause.
    EXPECT_NE(answers->shown[0].message.find(error), std::string::npos) << answers->shown[0].message;
    EXPECT_TRUE(answers->shown[0].style & wxICON_ERROR);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(error), std::string::npos);
    EXPECT_EQ(manager().GetActiveName(), wxString::FromUTF8(Path("a.abcd")));
    EXPECT_EQ(manager().GetFile("")->GetFilename(), Path("a.abcd"));
    EXPECT_TRUE(manager().GetCommandProcessor("")->CanUndo());
    EXPECT_EQ(manager().GetFileData("Panel"), &panelData);
}

TEST_F(FileManagerTest, SaveAsOntoItsOwnFileWritesInPlace)
{
    WriteSetup("a.abcd");
    ASSERT_TRUE(Load(Path("a.abcd")));
    ASSERT_TRUE(AddSpace());
    events->Take();
    wxString name;
    // "./a.abcd" resolves to the document's present name. The save is therefore one in place: no
    // SAVED_AS event, and the undo history survives.
    ASSERT_TRUE(manager().Save(name, true, "./a.abcd"));
    EXPECT_EQ(events->Take(), (Lines { "MODIFIED 0 a.abcd" }));
    EXPECT_TRUE(manager().GetCommandProcessor("")->CanUndo());
    EXPECT_NE(rtest::ReadFile(Path("a.abcd")).find("Elem_Space"), std::string::npos);
}

TEST_F(FileManagerTest, SaveAsOverAnotherOpenDocumentClosesItFirst)
{
    WriteSetup("a.abcd");
    WriteSetup("b.abcd", Space);
    ASSERT_TRUE(Load(Path("b.abcd")));
    ASSERT_TRUE(AddSpace());
    ASSERT_TRUE(Load(Path("a.abcd")));
    events->Take();
    // Answers b.abcd's save question: it has an unsaved change and must be closed before its file
    // is overwritten. The target is passed in directly, so no file question is asked.
    answers->Answer(wxNO);
    wxString name;
    ASSERT_TRUE(manager().Save(name, true, wxString::FromUTF8(Path("b.abcd"))));
    EXPECT_EQ(answers->shown.size(), 1u) << "b's own question";
    // b.abcd is gone before a.abcd takes over its name, so two documents never share one. There is
    // no ACTIVATED, because a.abcd is active throughout.
    EXPECT_EQ(events->Take(),
        (Lines { "CLOSING b.abcd", "CLOSED b.abcd", "SAVED_AS a.abcd|b.abcd", "MODIFIED 0 b.abcd" }));
    // The file held a free space before; a.abcd has no elements, so finding none shows whose
    // content was written.
    EXPECT_EQ(rtest::ReadFile(Path("b.abcd")).find("Elem_Space"), std::string::npos);
}

TEST_F(FileManagerTest, CancelledQuestionsChangeNothing)
{
    wxString name;
    // No reply is queued in this test, and a question without one counts as cancelled.
    EXPECT_FALSE(manager().Load(name, true));
    WriteSetup("a.abcd");
    ASSERT_TRUE(Load(Path("a.abcd")));
    ASSERT_TRUE(AddSpace());
    events->Take();
    EXPECT_FALSE(manager().Save(name, true, wxString()));
    EXPECT_FALSE(manager().Close("", 0));
    EXPECT_EQ(events->Take(), (Lines { "CLOSING a.abcd" }));
    // The load and the save each asked for a file. The close was cancelled at its save question
    // and never got as far as asking for one.
    EXPECT_EQ(answers->asked.size(), 2u);
    EXPECT_TRUE(manager().GetFile("")->IsModified());
    EXPECT_TRUE(manager().GetCommandProcessor("")->CanUndo());
}

class EmbeddingTest : public FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        WriteSetup("embedded.abcd", Space);
        WriteSetup("outer.abcd", "<elem typeid=\"File\" id=\"2\" name=\"E\" file=\"embedded.abcd\"/>\n");
    }

    // Returns the manager's entry with its reference count and hidden flag, or null once the
    // document is gone. Look it up again after each step, since a close can remove the entry.
    ABCDFileManager::FileEntry* Embedded()
    {
        return manager().Find(wxString::FromUTF8(Path("embedded.abcd")));
    }
};

TEST_F(EmbeddingTest, AnEmbeddedDocumentIsHiddenUntilTheUserLoadsIt)
{
    ASSERT_TRUE(Load(Path("outer.abcd")));
    // The embedded document is loaded as well but not announced: windows hear of a document when
    // the user opens it.
    EXPECT_EQ(events->Take(), (Lines { "OPENED outer.abcd", "ACTIVATED 1 outer.abcd" }));
    ASSERT_NE(Embedded(), nullptr);
    EXPECT_TRUE(Embedded()->hidden);
    EXPECT_EQ(Embedded()->refs, 1);
    // The one reference belongs to outer.abcd, so there is nothing of the user's to close.
    EXPECT_FALSE(manager().Close(wxString::FromUTF8(Path("embedded.abcd")), 0));

    ASSERT_TRUE(Load(Path("embedded.abcd")));
    EXPECT_EQ(events->Take(),
        (Lines { "OPENED embedded.abcd", "ACTIVATED 0 outer.abcd", "ACTIVATED 1 embedded.abcd" }));
    EXPECT_FALSE(Embedded()->hidden);
    // One reference for outer.abcd and one for the user, who now sees the document.
    EXPECT_EQ(Embedded()->refs, 2);
}

TEST_F(EmbeddingTest, TheUsersCloseKeepsItForTheDocumentThatEmbedsIt)
{
    ASSERT_TRUE(Load(Path("outer.abcd")));
    ASSERT_TRUE(Load(Path("embedded.abcd")));
    events->Take();
    ASSERT_TRUE(manager().Close("", 0));
    // CLOSED is sent although the document stays in memory: it means that the user's view of it is
    // over. Only the user's reference is given back, from 2 to 1, and the entry is hidden again.
    EXPECT_EQ(events->Take(),
        (Lines { "CLOSING embedded.abcd", "ACTIVATED 0 embedded.abcd", "ACTIVATED 1 outer.abcd",
            "CLOSED embedded.abcd" }));
    ASSERT_NE(Embedded(), nullptr);
    EXPECT_TRUE(Embedded()->hidden);
    EXPECT_EQ(Embedded()->refs, 1);
    // The active state never goes back to it.
    EXPECT_FALSE(manager().Activate(""));
    EXPECT_EQ(manager().GetActiveName(), "");

    // The failed activation above left no document active, so outer.abcd must be activated by name
    // before the empty name can mean it.
    ASSERT_TRUE(manager().Activate("outer.abcd"));
    ASSERT_TRUE(manager().Close("", 0));
    // Closing outer.abcd gives back the last reference, which removes the hidden document too.
    EXPECT_EQ(Embedded(), nullptr);
}

TEST_F(EmbeddingTest, ReleasingTheLastReferenceOfTheActiveDocumentLeavesNoActiveDocument)
{
    ASSERT_TRUE(Load(Path("outer.abcd")));
    // Activating a document takes no reference. The count stays at 1, held by outer.abcd, and that
    // is why the close below removes the active document.
    ASSERT_TRUE(manager().Activate("embedded.abcd"));
    events->Take();
    ASSERT_TRUE(manager().Close("outer.abcd", ABCDFileManager::CLOSE_FORCE));
    EXPECT_EQ(Embedded(), nullptr);
    EXPECT_EQ(manager().GetActiveName(), "");
    EXPECT_EQ(manager().GetFile(""), nullptr);
    // The referrer's close gives the reference back.
    EXPECT_EQ(events->Take(), (Lines { "CLOSED outer.abcd", "ACTIVATED 0 embedded.abcd" }));
}

TEST_F(EmbeddingTest, SaveAsOfAnEmbeddedDocumentLeavesTheOldOneToItsReferrer)
{
    ASSERT_TRUE(Load(Path("outer.abcd")));
    ASSERT_TRUE(Load(Path("embedded.abcd")));
    // Used below to show that outer.abcd keeps this very object. A document that nobody embeds is
    // renamed on such a save; here the copy becomes a document of its own.
    ABCDFile* old = manager().GetFile("");
    ASSERT_TRUE(AddSpace());
    events->Take();
    wxString name;
    ASSERT_TRUE(manager().Save(name, true, "copy.abcd"));
    EXPECT_EQ(events->Take(), (Lines { "SAVED_AS embedded.abcd|copy.abcd", "MODIFIED 0 copy.abcd" }));
    EXPECT_EQ(manager().GetActiveName(), wxString::FromUTF8(Path("copy.abcd")));
    // The free space from the file and the one added since: the unsaved change goes with the copy.
    EXPECT_EQ(manager().GetFile("")->elements().size(), 2u);
    ASSERT_NE(Embedded(), nullptr);
    EXPECT_EQ(Embedded()->file.get(), old);
    EXPECT_TRUE(Embedded()->hidden);
    // The user's reference went over to the copy, which leaves the one of outer.abcd. Closing that
    // document removes embedded.abcd, while copy.abcd stays open.
    EXPECT_EQ(Embedded()->refs, 1);
    ASSERT_TRUE(manager().Close("outer.abcd", 0));
    EXPECT_EQ(Embedded(), nullptr);
    EXPECT_NE(manager().GetFile("copy.abcd"), nullptr);
}

TEST_F(EmbeddingTest, SaveAsOntoADocumentOthersStillEmbedIsRefused)
{
    ASSERT_TRUE(Load(Path("outer.abcd")));
    const wxString fresh = manager().New(true);
    events->Take();
    wxString name;
    // An open target is normally closed first, but this one is held by outer.abcd and would
    // survive the close. Going on would give two documents one name, so the save is refused before
    // anything is written.
    EXPECT_FALSE(manager().Save(name, true, "embedded.abcd"));
    ASSERT_EQ(answers->shown.size(), 1u);
    EXPECT_NE(answers->shown[0].message.find("other documents still use it"), std::string::npos);
    EXPECT_EQ(events->Take(), Lines {});
    EXPECT_EQ(Embedded()->refs, 1);
    EXPECT_NE(rtest::ReadFile(Path("embedded.abcd")).find("Elem_Space"), std::string::npos);
    // New returns the short name while the active name is a full path, so it is normalized before
    // comparing.
    EXPECT_EQ(manager().GetActiveName(), NormalizeDocumentName(fresh));
}

// The fixtures of documents that embed one another, copied into the test's folder: each
// holds a free space and a file element naming the next ("pair_a" <-> "pair_b",
// "ring_a" -> "ring_b" -> "ring_c" -> "ring_a", "self" -> "self").
class CircleTest : public FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        std::filesystem::copy(std::string(RESONARA_TEST_DATA) + "/embedding", m_dir);
    }

    ABCDFileManager::FileEntry* Entry(const std::string& name)
    {
        return manager().Find(wxString::FromUTF8(Path(name)));
    }
    // The file element of a fixture that is open.
    ABCD::Element* FileElementOf(const std::string& name) { return Entry(name)->file->elements().back(); }
    // The log line of the element that refuses to close the circle `names`.
    std::string Refusal(const std::vector<std::string>& names)
    {
        std::string circle;
        // The first name opens a quote and each later one adds an arrow, so "self.abcd" given
        // twice becomes its quoted path, " -> " and the quoted path again. The first name is also
        // the document that is refused.
        for (const std::string& name : names)
            circle += (circle.empty() ? "'" : " -> '") + Path(name) + "'";
        return "ERROR FileElement: '" + Path(names.front())
            + "' is not embedded, it would embed itself: " + circle;
    }
};

// Opening any document of a circle opens it with the others hidden behind it; the one
// element that would close the circle is refused, with the circle named.
TEST_F(CircleTest, OpeningADocumentOfACircleRefusesTheLastLink)
{
    struct Case {
        std::string open;
        std::vector<std::string> circle; // from the document that closes it back to it
    };
    const Case cases[] = {
        { "pair_a.abcd", { "pair_a.abcd", "pair_b.abcd", "pair_a.abcd" } },
        { "pair_b.abcd", { "pair_b.abcd", "pair_a.abcd", "pair_b.abcd" } },
        { "ring_a.abcd", { "ring_a.abcd", "ring_b.abcd", "ring_c.abcd", "ring_a.abcd" } },
        { "ring_c.abcd", { "ring_c.abcd", "ring_a.abcd", "ring_b.abcd", "ring_c.abcd" } },
        { "self.abcd", { "self.abcd", "self.abcd" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        filetest::ApplicationLog log;
        ASSERT_TRUE(Load(Path(c.open)));
        EXPECT_EQ(log.lines, Lines { Refusal(c.circle) });
        EXPECT_EQ(events->Take(), (Lines { "OPENED " + c.open, "ACTIVATED 1 " + c.open }));

        ASSERT_NE(Entry(c.open), nullptr);
        EXPECT_FALSE(Entry(c.open)->hidden);
        // Only the user's reference: the refused link back to this document takes none. If it did,
        // the circle would keep itself alive after the close.
        EXPECT_EQ(Entry(c.open)->refs, 1);
        // Every document of the circle holds the next but the last, whose element is in error.
        const std::size_t last = c.circle.size() - 2;
        // For ring_a the circle has four names and `last` is 2: ring_b and ring_c are hidden, and
        // ring_c holds the refused element. For self `last` is 0, so this loop does not run and
        // the opened document holds the refused element itself.
        for (std::size_t i = 1; i <= last; ++i) {
            ASSERT_NE(Entry(c.circle[i]), nullptr) << c.circle[i];
            EXPECT_TRUE(Entry(c.circle[i])->hidden);
            EXPECT_EQ(Entry(c.circle[i])->refs, 1);
        }
        for (std::size_t i = 0; i <= last; ++i)
            EXPECT_EQ(FileElementOf(c.circle[i])->IsOk(), i != last) << c.circle[i];

        ASSERT_TRUE(manager().Close("", 0));
        // Closing the visible document releases the next one, and so on down the chain, until none
        // is left.
        for (const std::string& name : c.circle)
            EXPECT_EQ(Entry(name), nullptr) << name;
        events->Take();
    }
}

// Documents of a circle the user opened one after the other close in any order.
TEST_F(CircleTest, DocumentsOfACircleOpenedOneAfterTheOtherCloseInAnyOrder)
{
    ASSERT_TRUE(Load(Path("pair_a.abcd")));
    ASSERT_TRUE(Load(Path("pair_b.abcd")));
    EXPECT_FALSE(Entry("pair_b.abcd")->hidden);
    // One reference from pair_a, whose load opened it hidden, and one from the user.
    EXPECT_EQ(Entry("pair_b.abcd")->refs, 2);
    events->Take();
    ASSERT_TRUE(manager().Close("pair_a.abcd", 0));
    // pair_b's link back was refused when pair_a was opened, so nothing else holds pair_a and its
    // close removes it completely.
    EXPECT_EQ(Entry("pair_a.abcd"), nullptr);
    EXPECT_EQ(Entry("pair_b.abcd")->refs, 1);
    EXPECT_EQ(manager().GetActiveName(), wxString::FromUTF8(Path("pair_b.abcd")));
    ASSERT_TRUE(manager().Close("", 0));
    EXPECT_EQ(Entry("pair_b.abcd"), nullptr);
    EXPECT_EQ(events->Take(),
        (Lines { "CLOSING pair_a.abcd", "CLOSED pair_a.abcd", "CLOSING pair_b.abcd",
            "ACTIVATED 0 pair_b.abcd", "CLOSED pair_b.abcd" }));
}

// A chain of documents c0, c1, ... each embedding the next, its file element nested in
// groups or not, is opened one document inside the other, the calls of the load going as
// deep as the groups nest; the chain is followed to a bounded depth, and the element that
// would go deeper says so. Without the bound, a long chain ran the program out of stack.
TEST_F(FileManagerTest, AChainOfEmbeddedDocumentsIsFollowedToABoundedDepth)
{
    const std::size_t depth = ABCD::FileElement::MaxEmbeddingDepth;
    const std::size_t levels = ABCD::FileElement::MaxEmbeddingLevels;
    const auto name = [this](std::size_t i) { return Path("c" + std::to_string(i) + ".abcd"); };
    // Depth counts documents from 1 for c0, so c(i-1) is i deep. With a bound of `depth`, c0 to
    // c(depth-1) open and c(depth) is the first to be refused.
    const auto tooDeep = [&](std::size_t i) {
        return "ERROR FileElement: '" + name(i) + "' is not embedded: embedded documents go at most "
            + std::to_string(depth) + " deep, and '" + name(i - 1) + "' is " + std::to_string(i) + " deep";
    };
    // Levels add up over the whole chain. With 250 groups each file element adds 251, so the one
    // in c3 lies 4 * 251 = 1004 levels deep and is accepted, while the one in c4 lies at 5 * 251 =
    // 1255 and is refused.
    const auto tooNested = [&](std::size_t i, std::size_t nested) {
        return "ERROR FileElement: '" + name(i) + "' is not embedded: its element in '" + name(i - 1)
            + "' is nested " + std::to_string(nested)
            + " levels deep, counting the groups of the documents that embed it, and embedded documents go at "
              "most "
            + std::to_string(levels) + " levels deep";
    };
    struct Case {
        std::size_t length;
        int groups; // around each file element
        std::size_t opened;
        std::string refusal;
    };
    // Nested in 250 groups, the file element of the fifth document lies 5 * 251 levels deep.
    const Case cases[] = {
        { depth, 0, depth, "" },
        { 2000, 0, depth, tooDeep(depth) },
        { 4, 250, 4, "" },
        { 10, 250, 5, tooNested(5, 5 * 251) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " documents, " + std::to_string(c.groups) + " groups");
        // Files of an earlier, longer case are still in the folder, but the last document of this
        // chain is rewritten without a file element, so the chain ends where the case says.
        for (std::size_t i = 0; i < c.length; ++i) {
            std::string next = i + 1 < c.length
                ? "<elem typeid=\"File\" id=\"3\" file=\"c" + std::to_string(i + 1) + ".abcd\"/>\n"
                : std::string();
            // Wraps from the inside out. The ids start at 4, after the 2 of the free space and the
            // 3 of the file element, so they stay unique within the document.
            for (int g = 0; g < c.groups; ++g)
                next = "<elem typeid=\"Group\" id=\"" + std::to_string(4 + g) + "\">\n" + next + "</elem>\n";
            WriteSetup("c" + std::to_string(i) + ".abcd",
                "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S\" L=\"1\"/>\n" + next);
        }
        filetest::ApplicationLog log;
        ASSERT_TRUE(Load(name(0)));
        EXPECT_EQ(log.lines, c.refusal.empty() ? Lines() : Lines { c.refusal });
        for (std::size_t i = 0; i < c.opened; ++i) {
            const ABCDFileManager::FileEntry* entry = manager().Find(wxString::FromUTF8(name(i)));
            ASSERT_NE(entry, nullptr) << i;
            EXPECT_EQ(entry->hidden, i != 0) << i;
            EXPECT_EQ(entry->refs, 1) << i;
            // The free space plus the file element or the outermost group around it makes two. The
            // last document of a chain has no file element, so it holds one element without
            // groups, but still two with them, as the empty groups remain.
            ASSERT_EQ(entry->file->elements().size(), i + 1 < c.length || c.groups > 0 ? 2u : 1u) << i;
            // With groups the last element is the outermost group and not the file element, so the
            // error state is checked only without them.
            if (c.groups == 0) {
                // An element is in order if it opened the next document. The last opened document
                // is in order only if the chain ends there; otherwise its element is the refused
                // one.
                EXPECT_EQ(entry->file->elements().back()->IsOk(), i + 1 < c.opened || c.opened == c.length) << i;
            }
        }
        // Either the refused document or, where the chain ends by itself, a name past its end.
        EXPECT_EQ(manager().Find(wxString::FromUTF8(name(c.opened))), nullptr);

        ASSERT_TRUE(manager().Close("", 0));
        EXPECT_EQ(manager().Find(wxString::FromUTF8(name(1))), nullptr);
        events->Take();
    }
}

// An element type of the test's own that asks for the very document it sits in while
// that document is loading, and gives it back at once.
class AsksForItsDocument : public ABCD::Element {
public:
    explicit AsksForItsDocument(const ABCD::ElementConstructor& constructor)
        : Element(&constructor)
    {
    }
    bool UpdateParameter() override
    {
        IABCDFileProvider& provider = *ABCDFileManager::Get().GetFileProvider();
        // An element without an owner has no document to ask for; the empty name then skips the
        // request.
        const std::string name = GetOwner() ? GetOwner()->GetFilename() : std::string();
        // A successful OpenFile takes a reference, which ReleaseFile has to give back. While the
        // document is loading that could be its only one, and giving it back would destroy the
        // document under the loader.
        if (!name.empty() && provider.OpenFile(name)) {
            ++handedOut;
            provider.ReleaseFile(name);
        }
        return Element::UpdateParameter();
    }
    bool Apply(ABCD::Beam&) override { return true; }
    // Static because the loader creates the elements, and the test has no object of its own to
    // read the count from.
    static int handedOut;
};
int AsksForItsDocument::handedOut = 0;

// A document is never handed out before its loading has finished, so nothing can close
// it under the load.
TEST_F(FileManagerTest, ADocumentBeingLoadedIsNotHandedOut)
{
    ABCD::ElementManager::Get().Register(std::make_unique<ABCD::EzElementConstructor<AsksForItsDocument>>(
        "AsksForItsDocument", "", "", "", ""));
    AsksForItsDocument::handedOut = 0;
    WriteSetup("asks.abcd", "<elem typeid=\"AsksForItsDocument\" id=\"2\" name=\"A\"/>\n");
    filetest::ApplicationLog log;
    EXPECT_TRUE(Load(Path("asks.abcd")));
    EXPECT_EQ(AsksForItsDocument::handedOut, 0);
    EXPECT_EQ(
        log.lines, Lines { "ERROR '" + Path("asks.abcd") + "' cannot be opened while it is being loaded" });
    ASSERT_NE(manager().GetFile(""), nullptr);
    EXPECT_EQ(manager().GetFile("")->elements().size(), 1u);
    // The refused request left no reference behind; the one counted belongs to the user.
    EXPECT_EQ(manager().Find("")->refs, 1);
    // The manager of element types outlives this test, so the type is taken out again.
    ABCD::ElementManager::Get().UnRegister("AsksForItsDocument");
}

// A forced close of everything while a sweep holds a document leaves that document and
// the one it embeds in place; they close once the hold ends, as an ordinary close does.
TEST_F(EmbeddingTest, ForcedCloseAllClosesAHeldDocumentWhenItsHoldEnds)
{
    WriteSetup("other.abcd", Space);
    ASSERT_TRUE(Load(Path("outer.abcd")));
    ASSERT_TRUE(Load(Path("other.abcd")));
    auto* outer = static_cast<FM_ABCDFile*>(manager().GetFile("outer.abcd"));
    // Identifies the document after it may have been destroyed: FindFile then returns null,
    // whereas a kept pointer could not be checked.
    const std::uint64_t serial = outer->GetSerial();
    events->Take();
    {
        const ABCDFileManager::RunHold hold(outer);
        // Succeeds although outer.abcd is still there, since its close is put off and not refused.
        EXPECT_TRUE(manager().CloseAll(true));
        // The active state passes to the document that is held back, and there is no CLOSED for it
        // yet: windows may go on showing it.
        EXPECT_EQ(events->Take(),
            (Lines { "ACTIVATED 0 other.abcd", "ACTIVATED 1 outer.abcd", "CLOSED other.abcd" }));
        EXPECT_EQ(manager().FindFile(serial), outer);
        ASSERT_NE(Embedded(), nullptr);
        EXPECT_EQ(Embedded()->refs, 1);
        EXPECT_EQ(manager().GetFile("other.abcd"), nullptr);
        // The held document still runs through what it embeds.
        ABCD::Beam beam;
        EXPECT_TRUE(outer->Apply(beam));
    }
    // The hold ended with the block above. The test runs the event loop until the serial finds
    // nothing, so it does not depend on the close happening right at the end of the hold.
    EXPECT_TRUE(rtest::PumpUntil([&] { return manager().FindFile(serial) == nullptr; }));
    EXPECT_EQ(Embedded(), nullptr);
    EXPECT_EQ(events->Take(), (Lines { "ACTIVATED 0 outer.abcd", "CLOSED outer.abcd" }));
}

TEST_F(FileManagerTest, TwoDocumentsFromNewToClose)
{
    const std::string first = manager().New(true).utf8_string();
    const std::string second = manager().New(true).utf8_string();
    ASSERT_TRUE(AddSpace());
    // Read from the document, because the program assigns the id. The redo below has to bring the
    // element back under the same one, or commands and windows that remember it would miss it.
    const std::uint32_t id = manager().GetFile("")->elements().front()->GetId();
    EXPECT_EQ(events->Take(),
        (Lines { "OPENED " + first, "ACTIVATED 1 " + first, "OPENED " + second, "ACTIVATED 0 " + first,
            "ACTIVATED 1 " + second, "SELECT " + std::to_string(id), "MODIFIED 2 " + second }));

    manager().GetCommandProcessor("")->Undo();
    // Taking the element away again sends no SELECT, while adding it and redoing the addition both
    // do, ahead of MODIFIED.
    EXPECT_EQ(events->Take(), (Lines { "MODIFIED 2 " + second }));
    EXPECT_TRUE(manager().GetFile("")->elements().empty());
    manager().GetCommandProcessor("")->Redo();
    EXPECT_EQ(events->Take(), (Lines { "SELECT " + std::to_string(id), "MODIFIED 2 " + second }));

    wxString name;
    ASSERT_TRUE(manager().Save(name, true, "two.abcd"));
    EXPECT_EQ(events->Take(), (Lines { "SAVED_AS " + second + "|two.abcd", "MODIFIED 0 two.abcd" }));

    ASSERT_TRUE(manager().Close("", 0));
    EXPECT_EQ(events->Take(),
        (Lines { "CLOSING two.abcd", "ACTIVATED 0 two.abcd", "ACTIVATED 1 " + first, "CLOSED two.abcd" }));
    answers->Answer(wxNO);
    ASSERT_TRUE(manager().Close("", 0));
    EXPECT_EQ(events->Take(), (Lines { "CLOSING " + first, "ACTIVATED 0 " + first, "CLOSED " + first }));
    EXPECT_EQ(answers->shown.size(), 1u) << "only the never-saved document asks";
    EXPECT_NE(rtest::ReadFile(Path("two.abcd")).find("Elem_Space"), std::string::npos);
}

namespace {

// The user's documents folder, as the desktop names it in the user's folder settings,
// for as long as it lives.
class DocumentsFolder {
public:
    DocumentsFolder()
        : m_path(rtest::MakeTempDir("Dokumente"))
        , m_settings(std::string(std::getenv("XDG_CONFIG_HOME")) + "/user-dirs.dirs")
    {
        const std::string home = rtest::HomePath();
        // The settings name the folder relative to $HOME, so it has to lie below the home folder.
        // With home "/h" and the folder "/h/Docs", the text from position 3 on is "Docs".
        EXPECT_EQ(m_path.compare(0, home.size() + 1, home + "/"), 0);
        EXPECT_TRUE(rtest::WriteFile(m_settings,
            "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/" + m_path.substr(home.size() + 1) + "\"\n"));
    }
    // Without this, later tests would still be sent to this folder for the user's documents.
    ~DocumentsFolder() { std::filesystem::remove(m_settings); }
    // A copy would delete the settings file at its end while the original still relies on it.
    DocumentsFolder(const DocumentsFolder&) = delete;
    DocumentsFolder& operator=(const DocumentsFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    std::string m_settings;
};

// The recovery copies in a folder, by name.
std::vector<std::string> CopiesIn(const std::string& folder)
{
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".recovered") != std::string::npos)
            copies.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted to make comparisons
    // and indexes dependable.
    std::sort(copies.begin(), copies.end());
    return copies;
}

std::vector<std::string> Utf8(const std::vector<wxString>& texts)
{
    std::vector<std::string> bytes;
    for (const wxString& text : texts)
        bytes.push_back(text.utf8_string());
    return bytes;
}

} // namespace

// A document that was never saved has no folder of its own (its name lies in the folder
// the program was started from, often the home folder or "/"): its copy goes to the
// user's documents folder. One that is still as new as the program made it ("New1", which
// counts as modified from the start) holds nothing of the user's and gets no copy, where
// it used to leave an empty one that the next start listed as unsaved changes.
TEST_F(FileManagerTest, ANeverSavedDocumentIsKeptInTheDocumentsFolderOnceItHoldsSomething)
{
    UseTestSettings();
    const DocumentsFolder documents;
    const wxString name = manager().New(true);
    ASSERT_TRUE(manager().GetFile("")->IsModified());

    // Keep returns one sentence for each copy it made, so an empty list means there was none. The
    // folders are searched as well, in case a copy was written without being reported.
    EXPECT_EQ(Utf8(RecoveryCopies::Keep(manager())), Lines {});
    EXPECT_EQ(CopiesIn(documents.Path()), Lines {});
    EXPECT_EQ(CopiesIn(m_dir), Lines {});
    EXPECT_EQ(CopiesIn(rtest::HomePath()), Lines {});
    EXPECT_EQ(Utf8(RecoveryCopies::TakeKept()), Lines {});

    ASSERT_TRUE(AddSpace());
    const std::string copy = documents.Path() + "/" + name.utf8_string() + ".recovered.abcd";
    EXPECT_EQ(Utf8(RecoveryCopies::Keep(manager())), Lines { "'" + Path(name.utf8_string()) + "' is kept as '" + copy + "'" });
    EXPECT_EQ(CopiesIn(m_dir), Lines {});
    EXPECT_NE(rtest::ReadFile(copy).find("typeid=\"Elem_Space\""), std::string::npos) << rtest::ReadFile(copy);
    // TakeKept hands out the bare paths of the copies, where Keep gave sentences for the user.
    EXPECT_EQ(Utf8(RecoveryCopies::TakeKept()), Lines { copy });
}

// A name near the file system's limit leaves no room for ".recovered": the copy's name is
// cut to fit, between two characters of a name in UTF-8, and each further copy still gets
// a name of its own. Such a document used to get no copy anywhere ("File name too long").
TEST_F(FileManagerTest, ADocumentWithALongNameGetsCopiesWhoseNamesFit)
{
    // Both bases are 245 bytes long and with ".abcd" come to 250, within the limit of 255.
    // ".recovered.abcd" takes 15 bytes and leaves 240, and ".recovered-2.abcd" takes 17 and leaves
    // 238, so the base must be cut for either copy.
    struct Case {
        const char* what;
        std::string base;
    } const cases[] = {
        { "245 letters", std::string(245, 'a') },
        // Characters of two bytes after one of one: the cut at byte 240 (or 238 for the
        // second copy) would fall inside one.
        { "a letter and 122 accented ones", [] {
             std::string base = "x";
             for (int i = 0; i < 122; ++i)
                 base += "\xC3\xA9";
             return base;
         }() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string document = WriteSetup(c.base + ".abcd", Space);
        ASSERT_TRUE(Load(document));
        ASSERT_TRUE(AddSpace());

        const std::vector<wxString> first = RecoveryCopies::Keep(manager());
        // The first copy's name is taken by now, so this one has to get a number.
        const std::vector<wxString> second = RecoveryCopies::Keep(manager());
        ASSERT_EQ(first.size(), 1u);
        ASSERT_EQ(second.size(), 1u);
        const std::vector<std::string> copies = CopiesIn(m_dir);
        ASSERT_EQ(copies.size(), 2u) << first[0] << "\n" << second[0];
        for (const std::string& copy : copies) {
            EXPECT_LE(copy.size(), 255u) << copy;
            // FromUTF8 gives an empty string for bytes that are not valid UTF-8, as half a
            // character at the cut would be.
            EXPECT_FALSE(wxString::FromUTF8(copy).empty()) << "cut inside a character: " << copy;
            // The accented base is cut at 239 and 237 bytes, one less than there is room for,
            // because its two-byte characters start at odd positions. Both names then have 254
            // bytes, and those of the plain letters 255.
            EXPECT_GE(copy.size(), 250u) << "cut no further than needed: " << copy;
            EXPECT_EQ(copy.compare(0, 200, c.base, 0, 200), 0) << copy;
            const std::string kept = rtest::ReadFile(m_dir + "/" + copy);
            // Searches for a second occurrence after the first: one free space comes from the
            // file, the other is the unsaved change that the copy is there to keep.
            EXPECT_NE(kept.find("typeid=\"Elem_Space\"", kept.find("typeid=\"Elem_Space\"") + 1), std::string::npos)
                << "the space added as well: " << kept;
        }
        // The numbered copy sorts first because its longer ending cuts the base two bytes shorter:
        // its "." is compared with a letter or the first byte of an accented character, and both
        // sort after it.
        EXPECT_EQ(copies[0].substr(copies[0].size() - 17), ".recovered-2.abcd");
        EXPECT_EQ(copies[1].substr(copies[1].size() - 15), ".recovered.abcd");
        EXPECT_EQ(first[0].utf8_string(), "'" + document + "' is kept as '" + m_dir + "/" + copies[1] + "'");
        // The document still has its unsaved change, so it is closed by force to avoid the
        // question. The copies go too, or the next case would count them among its own.
        manager().CloseAll(true);
        for (const std::string& copy : copies)
            std::filesystem::remove(m_dir + "/" + copy);
    }
}
