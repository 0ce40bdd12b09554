/*
 * Checks how edited parameter texts become undoable steps: first which texts count as changes,
 * then the command that carries them through Do, Undo and Redo. The command names its element by
 * id, so the fixture loads a document with one space, id 2 and L 1000, and the tests read the
 * stored text back.
 */
#include "edit/ParameterChange.h"

#include "FileManagerTestSupport.h"

#include <ResonaraModel/ABCDFile.h>
#include <gtest/gtest.h>
#include <wx/cmdproc.h>

using filetest::FileManagerTest;

TEST(CollectParameterChanges, KeepsOnlyTextsThatDifferFromTheStoredOnesInNameOrder)
{
    const std::map<wxString, wxString> stored { { "a", "1" }, { "b", "" }, { "c", "x" } };
    // "a" equals its stored text and "d" is empty like its missing entry, so both drop out; "c"
    // comes before "b" here but after it in the result.
    const auto changes = CollectParameterChanges({ { "c", "y" }, { "a", "1" }, { "b", "2" }, { "d", "" } },
        [&](const wxString& name) { return stored.count(name) ? stored.at(name) : wxString(); });
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].name, "b");
    EXPECT_EQ(changes[0].oldValue, "");
    EXPECT_EQ(changes[0].newValue, "2");
    EXPECT_EQ(changes[1].name, "c");
    EXPECT_EQ(changes[1].oldValue, "x");
    EXPECT_EQ(changes[1].newValue, "y");
}

class ParameterChangeCommandTest : public FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        WriteSetup("p.abcd", "<elem typeid=\"Elem_Space\" id=\"2\" name=\"S\" L=\"1000\"/>\n");
        wxString name = wxString::FromUTF8(Path("p.abcd"));
        ASSERT_TRUE(manager().Load(name, true));
        file = manager().GetFile(name);
    }

    std::string L()
    {
        std::string value;
        file->FindElementById(2)->GetParameter("L", value, false);
        return value;
    }

    ABCDFile* file = nullptr;
};

TEST_F(ParameterChangeCommandTest, FirstRunOnlyRecordsThenUndoAndRedoWriteTheTexts)
{
    // The edit is written before submitting, because the first Do leaves the element alone.
    file->FindElementById(2)->SetParameter("L", "250");
    ASSERT_TRUE(ParameterChangeCommand::Submit(new ParameterChangeCommand(file, 2, { { "L", "1000", "250" } })));
    EXPECT_EQ(L(), "250");
    wxCommandProcessor* history = manager().GetCommandProcessor(wxString());
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(L(), "1000");
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(L(), "250");
}

TEST_F(ParameterChangeCommandTest, AnElementNoLongerInTheDocumentIsLeftAloneAndTheRunFails)
{
    ParameterChangeCommand command(file, 99, { { "L", "1", "2" } });
    // The first Do succeeds even without an element 99, since it writes nothing; the second Do and
    // Undo need the element and fail.
    EXPECT_TRUE(command.Do());
    EXPECT_FALSE(command.Do());
    EXPECT_FALSE(command.Undo());
    EXPECT_EQ(L(), "1000");
}

TEST_F(ParameterChangeCommandTest, ADocumentThatIsNotOpenRefusesTheStep)
{
    ABCDFile loose;
    // The manager never loaded this file, so there is no history to take the step, and the open
    // document's history must stay empty.
    EXPECT_FALSE(ParameterChangeCommand::Submit(new ParameterChangeCommand(&loose, 0, { { "d", "", "x" } })));
    EXPECT_FALSE(manager().GetCommandProcessor(wxString())->CanUndo());
}

TEST_F(ParameterChangeCommandTest, TextsTravelAsUtf8)
{
    // "Länge µ" in UTF-8 bytes.
    const wxString text = wxString::FromUTF8("L\xC3\xA4nge \xC2\xB5");
    ASSERT_TRUE(ParameterChangeCommand::Submit(new ParameterChangeCommand(file, 2, { { "name", "S", text } })));
    // The name is still "S" after submitting; only the redo that follows this undo writes the new
    // text.
    ASSERT_TRUE(manager().GetCommandProcessor(wxString())->Undo());
    ASSERT_TRUE(manager().GetCommandProcessor(wxString())->Redo());
    EXPECT_EQ(file->FindElementById(2)->GetName(), "L\xC3\xA4nge \xC2\xB5");
}
