#include "FileManagerTestSupport.h"
#include "MainFrame.h"
#include "TestSettings.h"
#include "remote/DDECommandHandler.h"
#include "wxABCDApp.h"

#include <ResonaraModel/ABCDElementConstructor.h>
#include <ResonaraModel/ABCDFile.h>
#include <ResonaraModel/ABCDGroup.h>
#include <rtest/TestHome.h>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>
#include <wx/cmdproc.h>
#include <wxQZ/ActionManager.h>
#include <wxQZ/AppInfo.h>
#include <wxQZ/DDEManager.h>
#include <wxQZ/UI/FileHistoryMenu.h>

namespace {

const std::string THREE = "<elem typeid=\"Elem_Space\" id=\"2\" name=\"A\" L=\"10\"/>\n"
                          "<elem typeid=\"Elem_Space\" id=\"3\" name=\"B\" L=\"20\"/>\n"
                          "<elem typeid=\"Elem_Space\" id=\"4\" name=\"C\" L=\"30\"/>\n";

wxQZ::ActionManager& Actions()
{
    return wxQZ::ActionManager::Get();
}

std::vector<std::string> Names(const ABCD::Group& group)
{
    std::vector<std::string> names;
    for (const ABCD::Element* element : group.elements())
        names.push_back(element->GetName());
    return names;
}

// The program's frame over documents whose questions the test answers.
class FileCommandsTest : public filetest::FileManagerTest {
protected:
    static void SetUpTestSuite()
    {
        UseTestSettings();
        wxABCDApp::InstallFileHandlers();
    }

    void SetUp() override
    {
        filetest::FileManagerTest::SetUp();
        frame = new wxABCDFrame(nullptr);
        frame->Show();
    }
    void TearDown() override
    {
        // The frame's views hold the open documents, which the base then drops unasked.
        frame->Destroy();
        rtest::PumpEvents(0);
        filetest::FileManagerTest::TearDown();
    }

    // Opens the set-up at path through the frame's Open command.
    void Open(const std::string& path)
    {
        answers->ChooseFile(path);
        Actions().Call("FileOpen");
    }

    bool Enabled(const char* action)
    {
        frame->UpdateActions();
        return Actions().GetAction(action)->IsEnabled();
    }

    ABCDFile& Active() { return *manager().GetFile(wxString()); }

    wxABCDFrame* frame = nullptr;
};

} // namespace

TEST_F(FileCommandsTest, TitleAndActionsFollowTheActiveDocument)
{
    const wxString program = wxQZ::Manager<wxQZ::AppInfo>::Get().getNameAndVersion(2, false);
    Open(WriteSetup("a.abcd", THREE));
    frame->UpdateActions();
    EXPECT_EQ(frame->GetTitle(), program + " - " + wxString::FromUTF8(Path("a.abcd")));
    EXPECT_FALSE(Enabled("FileSave"));
    for (const char* action : { "FileSaveAs", "FileClose", "FileImport" })
        EXPECT_TRUE(Enabled(action)) << action;
    EXPECT_FALSE(Enabled("EditUndo"));

    // A change through the undo history marks the title and enables Save and Undo.
    answers->ChooseFile(WriteSetup("b.abcd", THREE));
    answers->Answer(wxYES);
    Actions().Call("FileImport");
    frame->UpdateActions();
    EXPECT_EQ(frame->GetTitle(), program + " - " + wxString::FromUTF8(Path("a.abcd")) + " [*]");
    EXPECT_TRUE(Enabled("FileSave"));
    EXPECT_TRUE(Enabled("EditUndo"));
    EXPECT_FALSE(Enabled("EditRedo"));

    Actions().Call("FileSave");
    frame->UpdateActions();
    EXPECT_EQ(frame->GetTitle(), program + " - " + wxString::FromUTF8(Path("a.abcd")));
    EXPECT_FALSE(Enabled("FileSave"));

    Actions().Call("FileClose");
    frame->UpdateActions();
    EXPECT_EQ(frame->GetTitle(), program);
    EXPECT_FALSE(Enabled("FileSaveAs"));
}

TEST_F(FileCommandsTest, RecentFilesChangeOnlyWhenACommandSucceeded)
{
    wxQZ::FileHistoryMenu* recent = frame->GetFileHistory();
    ASSERT_NE(recent, nullptr);
    const std::string a = WriteSetup("a.abcd");
    const std::string b = WriteSetup("b.abcd");
    Open(a);
    Open(b);
    const auto top = [recent] {
        return recent->GetMenuItemCount() == 0
            ? wxString()
            : recent->GetFileFromId(static_cast<int>(recent->FindItemByPosition(0)->GetId()));
    };
    EXPECT_EQ(top(), wxString::FromUTF8(b));

    // Cancelled dialogs leave the order as it was, although "a" is active now.
    manager().Activate(wxString::FromUTF8(a));
    Actions().Call("FileOpen");
    Actions().Call("FileSaveAs");
    EXPECT_EQ(top(), wxString::FromUTF8(b));

    // Save as puts the document's new name at the top.
    answers->ChooseFile(Path("c.abcd"));
    Actions().Call("FileSaveAs");
    EXPECT_EQ(top(), wxString::FromUTF8(Path("c.abcd")));
}

// The list holds what Open, Save and Save as recorded, newest first, as its help says:
// choosing an entry opens the document and leaves the order as it is, and a document
// opened from the command line or handed over by a second start (the remote "open"
// command both come as) is not added.
TEST_F(FileCommandsTest, RecentFilesHoldWhatOpenAndSaveRecordedAsTheHelpSays)
{
    wxQZ::FileHistoryMenu* recent = frame->GetFileHistory();
    ASSERT_NE(recent, nullptr);
    // The newest entries (the earlier tests' stay in the settings behind them).
    const auto listed = [recent](size_t count) {
        std::vector<std::string> names;
        for (const auto& slot : recent->GetFiles().Slots())
            if (!slot.name.empty() && names.size() < count)
                names.push_back(slot.name.utf8_string());
        return names;
    };
    const std::string a = WriteSetup("a.abcd");
    const std::string b = WriteSetup("b.abcd");
    const std::string c = WriteSetup("c.abcd");
    const std::string older = WriteSetup("older.abcd");
    Open(older);
    Open(a);
    Open(b);
    manager().Activate(wxString::FromUTF8(a));
    Actions().Call("FileClose");
    ASSERT_EQ(manager().GetFile(wxString::FromUTF8(a)), nullptr);
    EXPECT_EQ(listed(3), (std::vector<std::string> { b, a, older }));

    // The older entry chosen from the menu, as a click on it sends it to the frame.
    wxCommandEvent choose(wxEVT_MENU, recent->FindItemByPosition(1)->GetId());
    frame->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(manager().GetActiveName().utf8_string(), a);
    EXPECT_EQ(listed(3), (std::vector<std::string> { b, a, older }));

    DDECommandHandler handler;
    handler.BindTo(wxQZ::Manager<wxQZ::DDEManager>::Get());
    wxQZ::Manager<wxQZ::DDEManager>::Get().ServerExecute(wxString::Format("[open(\"%s\")]", c).wc_str());
    EXPECT_TRUE(rtest::PumpQueued());
    handler.Unbind(wxQZ::Manager<wxQZ::DDEManager>::Get());
    EXPECT_EQ(manager().GetActiveName().utf8_string(), c);
    EXPECT_EQ(listed(3), (std::vector<std::string> { b, a, older }));

    answers->ChooseFile(Path("d.abcd"));
    Actions().Call("FileSaveAs");
    EXPECT_EQ(listed(4), (std::vector<std::string> { Path("d.abcd"), b, a, older }));
}

// The shipped beam line with the shipped ring cavity pasted into it and saved by an earlier
// version: the cavity's last four elements repeat the ids of the cavity and its first
// three, and a space added by hand repeats the id of the space before it. The file opens,
// the later holders take ids above the file's largest (9), in document order, the log
// says so once, and a save writes the file as it was but for those ids.
TEST_F(FileCommandsTest, AFileWithRepeatedIdsOpensRepairedAndSavesWithNothingElseChanged)
{
    const std::string original = rtest::ReadFile(RESONARA_TEST_DATA "/repeated_ids/pasted_ring.abcd");
    const std::string path = Path("pasted.abcd");
    ASSERT_TRUE(rtest::WriteFile(path, original));
    filetest::ApplicationLog log;
    Open(path);
    ABCDFile& document = Active();
    ASSERT_EQ(document.GetFilename(), path);
    EXPECT_EQ(filetest::Structure(document),
        "Source:2 Space 1:3 Lens:4 Ring cavity:6(CavityBeam:7 Curved mirror:8 Side 1:9 Flat mirror 1:10 Side 2:11 "
        "Flat mirror 2:12 Side 3:13) Space 2:5 Space 3:14");
    EXPECT_EQ(log.Warnings(),
        std::vector<std::string> { "WARNING '" + path
            + "': 5 elements repeated the id of an earlier one and were given new ids, which saving keeps" });
    for (const std::string& line : log.lines)
        EXPECT_NE(line.rfind("ERROR", 0), 0U) << line;
    EXPECT_TRUE(document.IsModified());

    Actions().Call("FileSave");
    EXPECT_FALSE(document.IsModified());
    std::string expected = original;
    for (const auto& [name, from, to] : std::vector<std::tuple<std::string, std::string, std::string>> {
             { "Flat mirror 1", "6", "10" }, { "Side 2", "7", "11" }, { "Flat mirror 2", "8", "12" },
             { "Side 3", "9", "13" }, { "Space 3", "5", "14" } }) {
        const std::string held = "id=\"" + from + "\" name=\"" + name + "\"";
        const std::size_t at = expected.find(held);
        ASSERT_NE(at, std::string::npos) << held;
        expected.replace(at, held.size(), "id=\"" + to + "\" name=\"" + name + "\"");
    }
    EXPECT_EQ(rtest::ReadFile(path), expected);
}

TEST_F(FileCommandsTest, ImportCopiesTheElementsIntoOneGroupAsOneUndoStep)
{
    Open(WriteSetup("target.abcd", "<elem typeid=\"Elem_Space\" id=\"2\" name=\"Mine\" L=\"5\"/>\n"));
    const std::string source = WriteSetup("three.abcd", THREE);
    answers->ChooseFile(source);
    answers->Answer(wxYES);
    Actions().Call("FileImport");

    ABCDFile& target = Active();
    ASSERT_EQ(target.elements().size(), 2U);
    const auto* group = dynamic_cast<const ABCD::Group*>(target.elements().back());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetConstructor()->GetId(), "Group");
    EXPECT_EQ(Names(*group), (std::vector<std::string> { "A", "B", "C" }));
    // The chosen document is not left open.
    EXPECT_EQ(manager().GetFile(wxString::FromUTF8(source)), nullptr);

    Actions().Call("EditUndo");
    EXPECT_EQ(Names(target), std::vector<std::string> { "Mine" });
    Actions().Call("EditRedo");
    EXPECT_EQ(target.elements().size(), 2U);
}

// A document whose space runs as long as the document's variable says, imported into a
// new document: the group it becomes declares the variable with its text, so the space
// runs 250 mm as it did there, and the group and the elements each take an id of their
// own, the document's first ones.
TEST_F(FileCommandsTest, AnEmbeddedImportKeepsTheDocumentsVariablesAndGivesEachElementAnIdOfItsOwn)
{
    const std::string source = Path("variable.abcd");
    ASSERT_TRUE(rtest::WriteFile(source,
        "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<ABCDFile version=\"2.0\" v=\"250\" u=\"v/2\">"
        "<vars><double name=\"v\" caption=\"Length\" default=\"1000\"/><string name=\"u\"/></vars>"
        "<elem typeid=\"Beam_Basic\" id=\"2\" name=\"Source\"/>"
        "<elem typeid=\"Elem_Space\" id=\"3\" name=\"S\" L=\"v\"/></ABCDFile>\n"));
    Actions().Call("FileNew");
    answers->ChooseFile(source);
    answers->Answer(wxYES);
    filetest::ApplicationLog log;
    Actions().Call("FileImport");

    ABCDFile& target = Active();
    ASSERT_EQ(target.elements().size(), 1U);
    auto* group = dynamic_cast<ABCD::Group*>(target.elements().front());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->elements().size(), 2U);
    ABCD::Element* space = group->elements().back();
    EXPECT_EQ(group->GetId(), 2U);
    EXPECT_EQ(group->elements().front()->GetId(), 3U);
    EXPECT_EQ(space->GetId(), 4U);
    std::string text;
    ASSERT_TRUE(group->GetParameter("v", text, false));
    EXPECT_EQ(text, "250");
    ASSERT_TRUE(group->GetParameter("u", text, false));
    EXPECT_EQ(text, "v/2");
    EXPECT_EQ(ABCD::DeclaredVariables(group->GetLayout()), (std::unordered_set<std::string> { "v", "u" }));
    EXPECT_EQ(space->ConfigDouble("L", 0.0, false), 250.0);
    EXPECT_TRUE(space->GetErrors().empty());
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();

    // Saved and opened again, the space still runs 250 mm.
    wxString name = wxString();
    ASSERT_TRUE(manager().Save(name, false, wxString::FromUTF8(Path("imported.abcd"))));
    ASSERT_TRUE(manager().Close(manager().GetName(&target), ABCDFileManager::CLOSE_FORCE));
    wxString saved = wxString::FromUTF8(Path("imported.abcd"));
    ASSERT_TRUE(manager().Load(saved, true));
    ABCDFile& again = *manager().GetFile(saved);
    EXPECT_FALSE(again.IsModified());
    ASSERT_EQ(again.elements().size(), 1U);
    const auto* reopened = dynamic_cast<const ABCD::Group*>(again.elements().front());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->elements().back()->ConfigDouble("L", 0.0, false), 250.0);
}

TEST_F(FileCommandsTest, LinkAddsAFileElementNamingTheFullPath)
{
    Open(WriteSetup("target.abcd"));
    const std::string source = WriteSetup("three.abcd", THREE);
    answers->ChooseFile(source);
    answers->Answer(wxNO);
    Actions().Call("FileImport");

    ABCDFile& target = Active();
    ASSERT_EQ(target.elements().size(), 1U);
    const ABCD::Element* link = target.elements().front();
    EXPECT_EQ(link->GetConstructor()->GetId(), "File");
    std::string file;
    ASSERT_TRUE(link->GetParameter("file", file, false));
    EXPECT_EQ(file, source);
    Actions().Call("EditUndo");
    EXPECT_TRUE(target.elements().empty());
}

TEST_F(FileCommandsTest, ImportingTheDocumentItselfIsRefused)
{
    const std::string own = WriteSetup("own.abcd", THREE);
    Open(own);
    filetest::ApplicationLog log;
    answers->ChooseFile(own);
    answers->Answer(wxYES);
    Actions().Call("FileImport");

    ASSERT_EQ(answers->shown.size(), 2U);
    EXPECT_EQ(answers->shown[1].message, "cannot import from the same file!");
    EXPECT_EQ(answers->shown[1].caption, "Import file ...");
    std::vector<std::string> errors;
    for (const std::string& line : log.lines)
        if (line.rfind("ERROR ", 0) == 0)
            errors.push_back(line);
    EXPECT_EQ(
        errors, std::vector<std::string> { "ERROR cannot import the file '" + own + "' into the same file" });
    EXPECT_EQ(Names(Active()), (std::vector<std::string> { "A", "B", "C" }));
    EXPECT_FALSE(Active().IsModified());
    // The document stays open as the user's, no more.
    Actions().Call("FileClose");
    EXPECT_EQ(manager().GetFile(wxString::FromUTF8(own)), nullptr);
}

TEST_F(FileCommandsTest, CancelledImportAsksNothingMore)
{
    Open(WriteSetup("target.abcd"));
    Actions().Call("FileImport");
    EXPECT_EQ(answers->asked.size(), 2U);
    EXPECT_EQ(answers->asked.back().title, "Import ABCD file ...");
    EXPECT_EQ(answers->asked.back().parent, frame);
    EXPECT_TRUE(answers->shown.empty());
    EXPECT_TRUE(Active().elements().empty());
}

TEST_F(FileCommandsTest, CancellingTheSaveQuestionKeepsFrameAndDocument)
{
    Open(WriteSetup("target.abcd"));
    answers->ChooseFile(WriteSetup("three.abcd", THREE));
    answers->Answer(wxYES);
    Actions().Call("FileImport");
    ASSERT_TRUE(Active().IsModified());

    answers->Answer(wxCANCEL);
    EXPECT_FALSE(frame->Close(false));
    rtest::PumpEvents(0);
    EXPECT_TRUE(frame->IsShown());
    EXPECT_NE(manager().GetFile(wxString()), nullptr);
    EXPECT_TRUE(Active().IsModified());
}
