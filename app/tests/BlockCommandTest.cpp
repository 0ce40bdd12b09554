/*
 * Tests how the file manager groups commands into one undo step, using commands that write their
 * runs to a shared log. Push hands a Step to the manager, which runs it at once; the tests then
 * read the log for what ran and in which order, and the document's command processor for what was
 * recorded. Blocks are opened either through ScopedBlockCommand, which closes at the end of its
 * scope or by End, or through paired BeginBlockCommand and EndBlockCommand calls.
 */
#include "file/BlockCommand.h"

#include "FileManagerTestSupport.h"

#include <gtest/gtest.h>
#include <wx/cmdproc.h>

using filetest::FileManagerTest;
using Lines = std::vector<std::string>;

namespace {

// A command that writes "do X" and "undo X" to a shared list; it can fail its runs and
// reports its destruction.
class Step : public wxCommand {
public:
    // The base class is initialised first, so it reads the name before the member takes it over by
    // move. The log is held by reference and the flag by pointer: the log must outlive the runs of
    // the step, the flag its destruction.
    Step(Lines& log, std::string name, bool succeeds = true, bool* destroyed = nullptr)
        : wxCommand(true, wxString::FromUTF8(name))
        , m_log(log)
        , m_name(std::move(name))
        , m_succeeds(succeeds)
        , m_destroyed(destroyed)
    {
    }
    ~Step() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    // Logs before reporting the result, so a failed run leaves its "do" line as well.
    bool Do() override
    {
        m_log.push_back("do " + m_name);
        return m_succeeds;
    }
    bool Undo() override
    {
        m_log.push_back("undo " + m_name);
        return true;
    }

private:
    Lines& m_log;
    std::string m_name;
    bool m_succeeds;
    bool* m_destroyed;
};

} // namespace

class BlockCommandTest : public FileManagerTest {
protected:
    void SetUp() override
    {
        FileManagerTest::SetUp();
        name = manager().New(true);
        // The empty name asks for the active document, here the one just created.
        history = manager().GetCommandProcessor("");
    }

    // The step is handed over with its ownership: the manager deletes it even when it refuses it,
    // so nothing is freed here.
    bool Push(const std::string& step, bool succeeds = true)
    {
        return manager().PushCommand(new Step(log, step, succeeds));
    }
    // The name of the newest undo step; empty without one.
    wxString Newest() const
    {
        const wxCommand* command = history->GetCurrentCommand();
        return command ? command->GetName() : wxString();
    }

    wxString name;
    wxCommandProcessor* history = nullptr;
    Lines log;
};

TEST_F(BlockCommandTest, ThreeCommandsInABlockAreOneStepUndoneInReverse)
{
    ASSERT_TRUE(Push("before"));
    {
        // The inner braces matter: the step is recorded when the block goes out of scope, before
        // the checks that follow.
        const ScopedBlockCommand block("group elements");
        ASSERT_TRUE(block.IsOpen());
        ASSERT_TRUE(Push("A"));
        ASSERT_TRUE(Push("B"));
        ASSERT_TRUE(Push("C"));
        EXPECT_EQ(Newest(), "before") << "nothing is recorded while the block is open";
    }
    EXPECT_EQ(Newest(), "group elements");
    EXPECT_EQ(log, (Lines { "do before", "do A", "do B", "do C" })) << "recording runs nothing again";
    log.clear();
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(log, (Lines { "undo C", "undo B", "undo A" }));
    EXPECT_EQ(Newest(), "before");
    log.clear();
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(log, (Lines { "do A", "do B", "do C" }));
}

TEST_F(BlockCommandTest, NestedBlocksFormOneStepNamedAfterTheOutermost)
{
    ASSERT_TRUE(manager().BeginBlockCommand("outer"));
    ASSERT_TRUE(manager().BeginBlockCommand("inner"));
    ASSERT_TRUE(Push("A"));
    // Closes only the inner block. B still joins the outer one, and a single undo takes back both.
    EXPECT_TRUE(manager().EndBlockCommand());
    ASSERT_TRUE(Push("B"));
    EXPECT_TRUE(manager().EndBlockCommand());
    EXPECT_EQ(Newest(), "outer");
    log.clear();
    ASSERT_TRUE(history->Undo());
    EXPECT_EQ(log, (Lines { "undo B", "undo A" }));
    EXPECT_FALSE(history->CanUndo());
}

TEST_F(BlockCommandTest, AnEmptyBlockRecordsNothing)
{
    ASSERT_TRUE(Push("before"));
    ScopedBlockCommand block("empty");
    // The failed command doesn't count as content, so End finds nothing to record and returns
    // false.
    EXPECT_FALSE(Push("fails", false));
    EXPECT_FALSE(block.End());
    EXPECT_EQ(Newest(), "before");
    // The block is closed all the same: the next command is a step of its own.
    ASSERT_TRUE(Push("after"));
    EXPECT_EQ(Newest(), "after");
}

TEST_F(BlockCommandTest, AFailingPushKeepsTheRedoSteps)
{
    ASSERT_TRUE(Push("A"));
    ASSERT_TRUE(Push("B"));
    // Leaves B as the step to redo; the failing push must not cost the user that step.
    ASSERT_TRUE(history->Undo());
    EXPECT_FALSE(Push("fails", false));
    EXPECT_TRUE(history->CanRedo());
    log.clear();
    ASSERT_TRUE(history->Redo());
    EXPECT_EQ(log, (Lines { "do B" }));
    // A successful one discards them.
    ASSERT_TRUE(history->Undo());
    ASSERT_TRUE(Push("C"));
    EXPECT_FALSE(history->CanRedo());
}

TEST_F(BlockCommandTest, ACommandForADocumentThatIsGoneIsDeleted)
{
    bool destroyed = false;
    // The untouched log shows that the command was deleted without having been run.
    EXPECT_FALSE(manager().PushCommand(new Step(log, "lost", true, &destroyed), "nowhere.abcd"));
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(log.empty());
}

TEST_F(BlockCommandTest, ABlockStaysWithItsDocumentWhenAnotherBecomesActive)
{
    const wxString other = manager().New(true);
    // Makes the fixture's document active again, so the block opens there and not in the newer
    // document.
    ASSERT_TRUE(manager().Activate(name));
    {
        const ScopedBlockCommand block("setup group");
        ASSERT_TRUE(Push("A"));
        // The switch happens while the block is open. Were the step recorded in whichever document
        // is active at the end, it would land in the other history.
        ASSERT_TRUE(manager().Activate(other));
    }
    EXPECT_EQ(Newest(), "setup group");
    EXPECT_FALSE(manager().GetCommandProcessor(other)->CanUndo());
}

TEST_F(BlockCommandTest, AnOpenBlockGoesWithItsClosedDocument)
{
    bool destroyed = false;
    ScopedBlockCommand block("lost");
    ASSERT_TRUE(manager().PushCommand(new Step(log, "A", true, &destroyed)));
    ASSERT_TRUE(manager().Close(name, ABCDFileManager::CLOSE_FORCE));
    EXPECT_TRUE(destroyed);
    // With the document gone there is no history to record in, so End reports false.
    EXPECT_FALSE(block.End());
}
