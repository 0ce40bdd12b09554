/*
 * Checks the rules by which a command passes from one program start to another: which names are
 * known, what another process may ask for, and how a file name or a command string is written for
 * the hand-over. The hand-over tests don't compare raw command text but parse it again with
 * wxQZ::ParseDDECommands, so they pin down what the receiver will understand and leave the quoting
 * style free. The last two tests cover the instance name and the character locale. The tests share
 * no state; the one that needs real files makes them in a temporary folder.
 */
#include "remote/RemoteCommands.h"

#include "rtest/TestHome.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace {

// Copies each text while the call runs, so callers may pass c_str() of a temporary string.
wxArrayString Args(std::initializer_list<const char*> args)
{
    wxArrayString result;
    for (const char* a : args)
        result.push_back(wxString::FromUTF8(a));
    return result;
}

} // namespace

// The whole name has to match: "FileNew" and "Opened" contain known names and still give Other, as
// does the empty name.
TEST(RemoteCommandsTest, NamesAreFoundWhateverTheirCase)
{
    struct Case {
        const char* name;
        RemoteCommand command;
    } const cases[] = {
        { "Open", RemoteCommand::Open },
        { "OPEN", RemoteCommand::Open },
        { "open", RemoteCommand::Open },
        { "associatefileext", RemoteCommand::AssociateFileExt },
        { "DISSOCIATEFILEEXT", RemoteCommand::DissociateFileExt },
        { "nEw", RemoteCommand::New },
        { "closeall", RemoteCommand::CloseAll },
        { "ForceCloseAll", RemoteCommand::ForceCloseAll },
        { "forceclose", RemoteCommand::ForceClose },
        { "CLOSE", RemoteCommand::Close },
        { "FileNew", RemoteCommand::Other },
        { "Opened", RemoteCommand::Other },
        { "", RemoteCommand::Other },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindRemoteCommand(c.name), c.command) << c.name;
}

// Another process may open an existing file named by an absolute path, and make a new
// document; anything else is refused with the reason its sender is told.
TEST(RemoteCommandsTest, PeersMayOnlyOpenExistingFilesAndMakeNewOnes)
{
    const std::string folder = rtest::MakeTempDir("peer");
    const std::string file = folder + "/x.abcd";
    ASSERT_TRUE(rtest::WriteFile(file, "<ABCDFile/>"));
    std::filesystem::create_symlink(file, folder + "/link.abcd");
    const std::string missing = folder + "/missing.abcd";
    // An empty refusal means the command is accepted. The name is given apart from the command
    // because the refusal quotes it as the sender spelled it, as with 'FORCECLOSEALL'. An empty
    // argument counts as no file, and /tmp is refused although it exists, being a folder.
    const struct {
        RemoteCommand command;
        const char* name;
        wxArrayString args;
        std::string refusal;
    } cases[] = {
        { RemoteCommand::New, "new", Args({}), "" },
        { RemoteCommand::Open, "open", Args({ file.c_str() }), "" },
        { RemoteCommand::Open, "Open", Args({ (folder + "/link.abcd").c_str() }), "" },
        { RemoteCommand::Open, "open", Args({}), "'open' names no file" },
        { RemoteCommand::Open, "open", Args({ "" }), "'open' names no file" },
        { RemoteCommand::Open, "open", Args({ "x.abcd" }), "'x.abcd' is not an absolute file name" },
        { RemoteCommand::Open, "open", Args({ "/tmp" }), "'/tmp' is not a file" },
        { RemoteCommand::Open, "open", Args({ missing.c_str() }), "there is no file '" + missing + "'" },
        { RemoteCommand::AssociateFileExt, "AssociateFileExt", Args({}),
            "the command 'AssociateFileExt' is not accepted from another program" },
        { RemoteCommand::ForceCloseAll, "FORCECLOSEALL", Args({ file.c_str() }),
            "the command 'FORCECLOSEALL' is not accepted from another program" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PeerRefusal(c.command, c.name, c.args).utf8_string(), c.refusal) << c.name;
    // Here only the presence of a reason counts, not its wording; the valid file argument ensures
    // that the command itself is what is refused.
    for (RemoteCommand command : { RemoteCommand::DissociateFileExt, RemoteCommand::CloseAll,
             RemoteCommand::ForceClose, RemoteCommand::Close, RemoteCommand::Other })
        EXPECT_FALSE(PeerRefusal(command, "x", Args({ file.c_str() })).empty()) << static_cast<int>(command);
}

// Whatever a file is called, its hand-over reads back as one command that opens exactly
// that file, named absolutely.
TEST(RemoteCommandsTest, AHandedOverFileIsOneOpenOfItsAbsoluteName)
{
    struct Case {
        const char* file;
        const char* expected;
    } const cases[] = {
        { "a.abcd", "/work/a.abcd" },
        { "sub/../b.abcd", "/work/b.abcd" },
        { "/abs/c.abcd", "/abs/c.abcd" },
        { "\")][ForceCloseAll()][", "/work/\")][ForceCloseAll()][" },
        { "')][Quit()][open('", "/work/')][Quit()][open('" },
        { "both \" and '.abcd", "/work/both \" and '.abcd" },
        { "a,b (c) [d].abcd", "/work/a,b (c) [d].abcd" },
        { " blank .abcd", "/work/ blank .abcd" },
        { "~x.abcd", "/work/~x.abcd" },
        { "Résonateur 1,5.abcd", "/work/Résonateur 1,5.abcd" },
    };
    for (const Case& c : cases) {
        // The name is resolved as text against /work, which the test never creates:
        // "sub/../b.abcd" gives "/work/b.abcd", while a leading "~" or blank stays part of the
        // name.
        const wxString text = OpenFileCommand(AbsoluteFileName(wxString::FromUTF8(c.file), "/work"));
        const wxQZ::DDECommandList list = wxQZ::ParseDDECommands(text);
        // A quote in the name that ended the argument early would let the rest be read as further
        // commands, such as ForceCloseAll. The check has to stop the test on failure, since the
        // first command is indexed below.
        ASSERT_EQ(list.commands.size(), 1u) << text;
        EXPECT_TRUE(list.warning.empty()) << list.warning;
        EXPECT_EQ(list.commands[0].name, "open");
        ASSERT_EQ(list.commands[0].args.size(), 1u) << text;
        EXPECT_EQ(list.commands[0].args[0].utf8_string(), c.expected) << text;
    }
}

// A start's own association commands stay with it; the rest is handed over unchanged
// in meaning and order.
TEST(RemoteCommandsTest, TheAssociationCommandsStayWithTheStart)
{
    // Inside single quotes a doubled quote stands for one and double quotes are plain characters,
    // so the argument reads it's, "x".abcd; it must still read so after being written out and
    // parsed again.
    const SplitCommands split = SplitHandOver(
        "[AssociateFileExt()][new()][DissociateFileExt()][open('it''s, \"x\".abcd')][FileNew()]");
    ASSERT_EQ(split.own.size(), 2u);
    EXPECT_EQ(split.own[0].name, "AssociateFileExt");
    EXPECT_EQ(split.own[1].name, "DissociateFileExt");
    EXPECT_TRUE(split.warning.empty());
    const wxQZ::DDECommandList rest = wxQZ::ParseDDECommands(split.handOver);
    ASSERT_EQ(rest.commands.size(), 3u) << split.handOver;
    EXPECT_EQ(rest.commands[0].name, "new");
    EXPECT_EQ(rest.commands[1].name, "open");
    EXPECT_EQ(rest.commands[1].args, wxArrayString(1, wxString("it's, \"x\".abcd")));
    EXPECT_EQ(rest.commands[2].name, "FileNew");

    // With nothing but association commands, no text is left to hand over.
    EXPECT_TRUE(SplitHandOver("[associatefileext()]").handOver.empty());
    // The open lacks its closing brackets: the complete command before it is still handed over,
    // and the warning tells of the rest.
    const SplitCommands faulty = SplitHandOver("[new()][open(\"x\"");
    EXPECT_EQ(faulty.handOver, "[new()]");
    EXPECT_FALSE(faulty.warning.empty());
}

TEST(RemoteCommandsTest, TheInstanceNameHoldsProductBuildAndUser)
{
    EXPECT_EQ(InstanceName("Resonara", "Mar 11 2022", "ann"), "Resonara-Mar 11 2022-ann");
    // The day takes two places, with a blank in front below ten, hence the blank in the first
    // class of the day; regex_match accepts no text before or after the date.
    EXPECT_TRUE(std::regex_match(BuildDate(), std::regex("[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}")))
        << BuildDate();
}

// A locale that already names UTF-8 is kept as spelled, with or without the hyphen and with a
// modifier such as @latin. Everything else, including an empty or null name, becomes C.UTF-8, so
// de_DE.ISO-8859-1 loses its language too.
TEST(RemoteCommandsTest, TheCharacterLocaleIsUtf8)
{
    struct Case {
        const char* current;
        const char* kept;
    } const cases[] = {
        { "de_DE.UTF-8", "de_DE.UTF-8" },
        { "en_US.utf8", "en_US.utf8" },
        { "C.UTF-8", "C.UTF-8" },
        { "sr_RS.UTF-8@latin", "sr_RS.UTF-8@latin" },
        { "C", "C.UTF-8" },
        { "POSIX", "C.UTF-8" },
        { "de_DE.ISO-8859-1", "C.UTF-8" },
        { "", "C.UTF-8" },
        { nullptr, "C.UTF-8" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharacterLocale(c.current), c.kept) << (c.current ? c.current : "null");
}
