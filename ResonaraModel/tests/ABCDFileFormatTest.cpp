// Reading and writing "abcd" documents: checks and messages, ids, the version table and
// the migration of the first format, round trips, and saving that never destroys a file.
#include "ElementTestSupport.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "ResonaraModel/ABCDFileMigrator.h"
#include "rtest/TestHome.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

std::string Fixture(const std::string& name)
{
    return std::string(RESONARA_TEST_DATA) + "/" + name;
}

// The shipped components give the documents the type "FocusedBeam".
void LoadShippedComponents()
{
    ASSERT_TRUE(EnsureComponents("FocusedBeam", std::string(RESONARA_DATA_DIR) + "/components.xml"));
}

std::string WriteDocument(const std::string& text, const std::string& name = "doc.abcd")
{
    const std::string path = rtest::MakeTempDir("abcd") + "/" + name;
    EXPECT_TRUE(rtest::WriteFile(path, text));
    return path;
}

std::vector<std::string> Names(const ABCD::Group& group)
{
    std::vector<std::string> names;
    for (const ABCD::Element* element : group.elements())
        names.push_back(element->GetName());
    return names;
}

const ABCD::Group& GroupAt(const ABCD::Group& group, unsigned index)
{
    auto it = group.elements().begin();
    std::advance(it, index);
    return dynamic_cast<const ABCD::Group&>(**it);
}

ABCD::Element& At(const ABCD::Group& group, unsigned index)
{
    auto it = group.elements().begin();
    std::advance(it, index);
    return **it;
}

std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> files;
    DIR* dir = opendir(folder.c_str());
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.')
            files.push_back(entry->d_name);
    closedir(dir);
    return files;
}

TEST(ABCDFileFormat, VersionTable)
{
    struct Case {
        const char* versionAttribute; // null: no attribute
        bool accepted;
    };
    const Case cases[] = {
        { "version=\"2.0\"", true },
        { "version=\"2\"", true },
        { "version=\"2.0 beta\"", true },
        { "version=\" 2\"", true },
        { "version=\"1.5\"", true },
        { "version=\"2.1\"", false },
        { "version=\"abc\"", false },
        { "version=\"\"", false },
        { nullptr, false },
        { "version=\"nan\"", false },
        { "version=\"2.0e1\"", false },
    };
    for (const Case& c : cases) {
        const std::string attribute = c.versionAttribute ? c.versionAttribute : "";
        SCOPED_TRACE(attribute);
        const std::string path = WriteDocument("<ABCDFile " + attribute + "/>\n");
        ABCDFile document;
        EXPECT_EQ(document.LoadFromFile(path), c.accepted);
        EXPECT_EQ(document.IsOpen(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(document.GetError(), "");
            EXPECT_FALSE(document.IsModified());
            EXPECT_EQ(document.NewId(), 2u);
            continue;
        }
        const std::string text = c.versionAttribute ? attribute.substr(9, attribute.size() - 10) : "<none>";
        EXPECT_EQ(document.GetError(), "'" + path + "': invalid version " + text);
    }
}

TEST(ABCDFileFormat, FilesThatCannotBeReadLeaveTheDocumentClosed)
{
    const std::string folder = rtest::MakeTempDir("unreadable");
    const std::string missing = folder + "/none.abcd";
    // Bytes that are no text at all, and no bytes: the parser's words for both were
    // "Error document empty.", which told the user nothing.
    const std::string random = folder + "/random.abcd", empty = folder + "/empty.abcd";
    ASSERT_TRUE(rtest::WriteFile(random, std::string("\xB7\x01\x9C\xFF\x00\x3C\x80 ", 8)));
    ASSERT_TRUE(rtest::WriteFile(empty, ""));
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        { missing, "'" + missing + "': Failed to open file: no such file" },
        { Fixture("doc_broken.abcd"), "'" + Fixture("doc_broken.abcd") + "' line 3: Error reading end tag." },
        { Fixture("doc_wrong_root.abcd"),
            "'" + Fixture("doc_wrong_root.abcd") + "': no 'ABCDFile'-root node" },
        { random, "'" + random + "' was not opened: it holds no XML at all, so it is no set-up document" },
        { empty, "'" + empty + "' was not opened: it holds no XML at all, so it is no set-up document" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ABCDFile document;
        document.New();
        EXPECT_FALSE(document.LoadFromFile(c.path));
        EXPECT_EQ(document.GetError(), c.error);
        EXPECT_FALSE(document.IsOpen());
        EXPECT_TRUE(document.elements().empty());
        EXPECT_EQ(document.GetFilename(), c.path);
    }
}

// A load asks whether to go on at every element: as the file is parsed (each element, the
// root last), as the elements are built and as they are read, the children of groups
// included. A No stops it there and leaves the document closed.
TEST(ABCDFileFormat, ALoadAskedToStopStopsThereAndLeavesTheDocumentClosed)
{
    const std::string path = WriteDocument("<ABCDFile version=\"2.0\">\n"
                                           "  <elem typeid=\"Beam_Basic\" id=\"2\" name=\"a\"/>\n"
                                           "  <elem typeid=\"Group\" id=\"3\" name=\"g\">\n"
                                           "    <elem typeid=\"Beam_Basic\" id=\"4\" name=\"b\"/>\n"
                                           "  </elem>\n"
                                           "</ABCDFile>\n");
    // Parsed a, b, g, the root; built a, g, b; read a, g, b.
    const int questions = 10;
    int asked = 0;
    ABCDFile whole;
    ASSERT_TRUE(whole.LoadFromFile(path, [&] { return ++asked > 0; })) << whole.GetError();
    EXPECT_EQ(asked, questions);
    EXPECT_EQ(Names(whole), (std::vector<std::string> { "a", "g" }));

    for (int stopAt = 1; stopAt <= questions; ++stopAt) {
        SCOPED_TRACE(stopAt);
        ABCDFile document;
        document.New();
        asked = 0;
        EXPECT_FALSE(document.LoadFromFile(path, [&] { return ++asked < stopAt; }));
        EXPECT_EQ(asked, stopAt) << "nothing asked after the No";
        EXPECT_EQ(document.GetError(), "'" + path + "': the load was stopped");
        EXPECT_FALSE(document.IsOpen());
        EXPECT_TRUE(document.elements().empty());
        // The question was for that load only.
        EXPECT_TRUE(document.LoadFromFile(path)) << document.GetError();
        EXPECT_EQ(Names(document), (std::vector<std::string> { "a", "g" }));
    }
}

TEST(ABCDFileFormat, ASuccessfulLoadClearsTheLastError)
{
    LoadShippedComponents();
    ABCDFile document;
    EXPECT_FALSE(document.LoadFromFile(Fixture("doc_broken.abcd")));
    EXPECT_TRUE(document.HasError());
    EXPECT_TRUE(document.LoadFromFile(Fixture("doc_roundtrip.abcd")));
    EXPECT_FALSE(document.HasError());
    EXPECT_EQ(document.GetError(), "");
}

TEST(ABCDFileFormat, UnknownTypesLoadTheRestAndFail)
{
    ABCDFile document;
    EXPECT_FALSE(document.LoadFromFile(Fixture("doc_unknown_type.abcd")));
    EXPECT_EQ(document.GetError(),
        "'" + Fixture("doc_unknown_type.abcd")
            + "': unable to load elements: element 3 'unknown' has the unknown type 'NoSuchType'");
    EXPECT_TRUE(document.IsOpen());
    EXPECT_EQ(Names(document), (std::vector<std::string> { "before", "after" }));
}

// The refusal names the first element that cannot be built, however deep it lies, and
// counts the others.
TEST(ABCDFileFormat, TheRefusalNamesTheElementAndItsType)
{
    const struct {
        const char* what;
        const char* elements;
        const char* reason;
    } cases[] = {
        { "inside a group",
            "<elem typeid=\"Group\" id=\"2\" name=\"G\">"
            "<elem typeid=\"Elem_Gone\" id=\"5\" name=\"Old lens\"/></elem>",
            "element 5 'Old lens' has the unknown type 'Elem_Gone'" },
        { "no type at all", "<elem id=\"7\" name=\"Nameless type\"/>",
            "element 7 'Nameless type' names no type" },
        { "neither id nor name", "<elem typeid=\"X\"/>", "element has the unknown type 'X'" },
        { "three of them",
            "<elem typeid=\"A\" id=\"2\" name=\"a\"/><elem typeid=\"Group\" id=\"3\" name=\"G\">"
            "<elem typeid=\"B\" id=\"4\" name=\"b\"/></elem><elem typeid=\"C\" id=\"5\" name=\"c\"/>",
            "element 2 'a' has the unknown type 'A', and 2 more elements cannot be built" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path
            = WriteDocument(std::string("<ABCDFile version=\"2.0\">") + c.elements + "</ABCDFile>");
        ABCDFile document;
        EXPECT_FALSE(document.LoadFromFile(path));
        EXPECT_EQ(document.GetError(), "'" + path + "': unable to load elements: " + c.reason);
    }
}

// The lines the user reads in the application's log, "WARNING <text>" or "ERROR <text>".
std::vector<std::string> TextsToTheUser(const LogCapture& log)
{
    std::vector<std::string> texts;
    for (const LogCapture::Line& line : log.lines)
        if (line.context == wxQZ::Log::CONTEXT_APPLICATION)
            texts.push_back(std::string(line.severity == wxQZ::Log::ERROR ? "ERROR "
                                    : line.severity == wxQZ::Log::WARNING ? "WARNING "
                                                                          : "LOG ")
                + line.text);
    return texts;
}

// The ids of the document's elements in document order, "name:id".
std::vector<std::string> NamesAndIds(const ABCD::Group& group)
{
    std::vector<std::string> found;
    for (const ABCD::Element* element : group.elements()) {
        found.push_back(element->GetName() + ":" + std::to_string(element->GetId()));
        if (const auto* inner = dynamic_cast<const ABCD::Group*>(element)) {
            const std::vector<std::string> below = NamesAndIds(*inner);
            found.insert(found.end(), below.begin(), below.end());
        }
    }
    return found;
}

// Earlier versions saved a pasted group's elements with the ids of the elements around
// them: such a file opens, its later holders of an id get ids above every id in the
// file, the user is told once, and a save writes the file as it was but for those ids.
TEST(ABCDFileFormat, RepeatedIdsAreReplacedOnOpenAndSavedWithNothingElseChanged)
{
    const std::string fixture = Fixture("doc_repeated_ids.abcd");
    ABCDFile document;
    LogCapture log;
    ASSERT_TRUE(document.LoadFromFile(fixture)) << document.GetError();
    EXPECT_EQ(document.GetError(), "");
    // The largest id in the file is 5; in document order the second holder of 3, 5,
    // the document's own 1 and 2 take 6, 7, 8 and 9.
    EXPECT_EQ(NamesAndIds(document),
        (std::vector<std::string> { "source:2", "G:3", "repeats G:6", "a:5", "inner:7",
            "repeats the document:8", "repeats source:9", "own id:4" }));
    EXPECT_EQ(document.NewId(), 10u);
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(TextsToTheUser(log),
        (std::vector<std::string> { "WARNING '" + fixture
            + "': 4 elements repeated the id of an earlier one and were given new ids, "
              "which saving keeps" }));

    // Every command finds the element it was made for.
    for (std::uint32_t id = 2; id <= 9; ++id) {
        const ABCD::Element* found = document.FindElementById(id);
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(found->GetId(), id);
    }

    const std::string saved = WriteDocument("", "saved.abcd");
    ASSERT_TRUE(document.SaveToFile(saved)) << document.GetError();
    std::string expected = rtest::ReadFile(fixture);
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>> {
             { "id=\"3\" name=\"repeats G\"", "id=\"6\" name=\"repeats G\"" },
             { "id=\"5\" name=\"inner\"", "id=\"7\" name=\"inner\"" },
             { "id=\"1\" name=\"repeats the document\"", "id=\"8\" name=\"repeats the document\"" },
             { "id=\"2\" name=\"repeats source\"", "id=\"9\" name=\"repeats source\"" } }) {
        const std::size_t at = expected.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        expected.replace(at, from.size(), to);
    }
    EXPECT_EQ(rtest::ReadFile(saved), expected);

    // Reopened, the saved file holds each id once and is not modified.
    log.lines.clear();
    ABCDFile again;
    ASSERT_TRUE(again.LoadFromFile(saved));
    EXPECT_FALSE(again.IsModified());
    EXPECT_EQ(NamesAndIds(again), NamesAndIds(document));
    EXPECT_TRUE(TextsToTheUser(log).empty());

    // One repeat is told in the singular; ids of their own stay.
    const std::string path
        = WriteDocument("<ABCDFile version=\"2.0\"><elem typeid=\"Beam_Basic\" id=\"5\"/>"
                        "<elem typeid=\"Beam_Basic\" id=\"5\"/><elem typeid=\"Beam_Basic\" id=\"6\"/>"
                        "</ABCDFile>");
    EXPECT_TRUE(document.LoadFromFile(path));
    EXPECT_EQ(document.GetError(), "");
    EXPECT_EQ(At(document, 0).GetId(), 5u);
    EXPECT_EQ(At(document, 1).GetId(), 7u);
    EXPECT_EQ(AttributeOf(At(document, 1), "id"), "7");
    EXPECT_EQ(At(document, 2).GetId(), 6u);
    EXPECT_EQ(TextsToTheUser(log),
        (std::vector<std::string> { "WARNING '" + path
            + "': an element repeated the id of an earlier one and was given a new id, "
              "which saving keeps" }));
}

TEST(ABCDFileFormat, IdCounterEndsAtTheLargestId)
{
    ABCDFile document;
    ASSERT_TRUE(document.LoadFromFile(Fixture("doc_ids_3_9_4.abcd")));
    EXPECT_EQ(document.NewId(), 10u);
    EXPECT_FALSE(document.IsModified());
}

TEST(ABCDFileFormat, SaveAndLoadReproduceTheDocument)
{
    LoadShippedComponents();
    const std::string original = rtest::ReadFile(Fixture("doc_roundtrip.abcd"));
    // The same document with Windows line ends reads the same.
    std::string crlf;
    for (char c : original)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text : { original, crlf }) {
        SCOPED_TRACE(text.find('\r') == std::string::npos ? "LF" : "CRLF");
        const std::string path = WriteDocument(text);
        ABCDFile document;
        ASSERT_TRUE(document.LoadFromFile(path)) << document.GetError();
        EXPECT_FALSE(document.IsModified());
        const ABCD::Group& arm = GroupAt(document, 1);
        EXPECT_EQ(arm.GetName(), "Arm cavity");
        ASSERT_TRUE(document.ResolveComplexVar("L"));
        EXPECT_EQ(*document.ResolveComplexVar("L"), std::complex<double>(150, 0));

        const std::string copy = rtest::MakeTempDir("copy") + "/copy.abcd";
        ASSERT_TRUE(document.SaveToFile(copy)) << document.GetError();
        EXPECT_EQ(rtest::ReadFile(copy), original);
        EXPECT_EQ(document.GetFilename(), copy);

        ABCDFile reloaded;
        ASSERT_TRUE(reloaded.LoadFromFile(copy));
        const ABCD::Element& focus = At(GroupAt(GroupAt(reloaded, 1), 0), 0);
        EXPECT_EQ(focus.GetName(), "Focus");
        ASSERT_TRUE(const_cast<ABCD::Element&>(focus).ResolveComplexVar("L_s"));
        EXPECT_EQ(*const_cast<ABCD::Element&>(focus).ResolveComplexVar("L_s"), std::complex<double>(75, 0));
    }
}

// Names are UTF-8 whatever the file declares, and a file an editor wrote in Latin-1 keeps
// its characters, with a note in the log that it was read so; either way what is saved
// reads back the same, without a note.
TEST(ABCDFileFormat, TextIsReadAsUtf8AndLatin1FilesAreConverted)
{
    struct Case {
        const char* what;
        std::string declaration, name, expected;
        bool latin1;
    };
    const std::string declared = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n";
    const Case cases[] = {
        { "UTF-8", "", "Pump \xc2\xb5m \xe2\x86\x92 \xf0\x9f\x94\xb4",
            "Pump \xc2\xb5m \xe2\x86\x92 \xf0\x9f\x94\xb4", false },
        { "UTF-8 declared Latin-1", declared, "\xc3\xa9talon", "\xc3\xa9talon", false },
        { "character reference", "", "&#233;talon &#x2192;", "\xc3\xa9talon \xe2\x86\x92", false },
        { "Latin-1", "", "\xb5m \xe9talon", "\xc2\xb5m \xc3\xa9talon", true },
        // A lead byte that swallows the closing quote is a Latin-1 character, not UTF-8.
        { "stray lead byte", "", "To\xf0p", "To\xc3\xb0p", true },
        { "surrogate", "", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteDocument(c.declaration
            + "<ABCDFile version=\"2.0\">\n    <elem typeid=\"Beam_Basic\" id=\"2\" name=\"" + c.name
            + "\" d=\"7\"/>\n</ABCDFile>\n");
        LogCapture log;
        ABCDFile document;
        ASSERT_TRUE(document.LoadFromFile(path)) << document.GetError();
        EXPECT_EQ(Names(document), std::vector<std::string> { c.expected });
        const std::vector<std::string> note { "'" + path
            + "' is not UTF-8 text and was read as Latin-1; saving writes it as UTF-8" };
        EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::LOG, ""),
            c.latin1 ? note : std::vector<std::string> {});

        const std::string copy = rtest::MakeTempDir("copy") + "/copy.abcd";
        ASSERT_TRUE(document.SaveToFile(copy)) << document.GetError();
        ABCDFile reloaded;
        ASSERT_TRUE(reloaded.LoadFromFile(copy)) << reloaded.GetError();
        EXPECT_EQ(Names(reloaded), std::vector<std::string> { c.expected });
        EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::LOG, "").size(), c.latin1 ? 1u : 0u);
    }
}

// A variable whose name cannot be an attribute (none, or not starting with a letter) is
// left out; the group keeps its other variables and the saved file reads back.
TEST(ABCDFileFormat, GroupVariablesWithoutAUsableNameAreLeftOut)
{
    for (const std::string bad : { "", ":k", "2x", "a b" }) {
        SCOPED_TRACE("'" + bad + "'");
        const std::string path
            = WriteDocument("<ABCDFile version=\"2.0\">\n    <elem typeid=\"Group\" name=\"arm\">\n"
                            "        <vars><double name=\""
                + bad
                + "\" default=\"3\"/>"
                  "<double name=\"L\" default=\"150\"/></vars>\n    </elem>\n</ABCDFile>\n");
        ABCDFile document;
        ASSERT_TRUE(document.LoadFromFile(path)) << document.GetError();
        ABCD::Group& arm = const_cast<ABCD::Group&>(GroupAt(document, 0));
        ASSERT_TRUE(arm.ResolveComplexVar("L"));
        EXPECT_EQ(*arm.ResolveComplexVar("L"), std::complex<double>(150, 0));

        const std::string copy = rtest::MakeTempDir("copy") + "/copy.abcd";
        ASSERT_TRUE(document.SaveToFile(copy)) << document.GetError();
        // The value stays only in the variable's own entry.
        const std::string saved = rtest::ReadFile(copy);
        EXPECT_EQ(saved.find("=\"3\""), saved.find("default=\"3\"") + 7) << saved;
        EXPECT_EQ(saved.find("=\"3\"", saved.find("=\"3\"") + 1), std::string::npos) << saved;
        ABCDFile reloaded;
        ASSERT_TRUE(reloaded.LoadFromFile(copy)) << reloaded.GetError();
        EXPECT_EQ(Names(reloaded), std::vector<std::string> { "arm" });
    }
}

TEST(ABCDFileFormat, NewDocumentSavesWithDeclarationAndRoot)
{
    ABCDFile document;
    document.New();
    document.AppendElement(ABCD::ElementManager::Get().Construct("Group"));
    const std::string path = rtest::MakeTempDir("new") + "/new.abcd";
    ASSERT_TRUE(document.SaveToFile(path));
    EXPECT_FALSE(document.IsModified());
    const std::string text = rtest::ReadFile(path);
    EXPECT_EQ(text.substr(0, text.find('\n')), "<?xml version=\"1.0\" standalone=\"yes\" ?>");
    EXPECT_NE(text.find("<ABCDFile version=\"2.0\" creator=\""), std::string::npos);
    EXPECT_NE(
        text.find("    <elem typeid=\"Group\" name=\"Group\" condition=\"\" id=\"2\" />"), std::string::npos);
}

TEST(ABCDFileFormat, EmptyNamesMeanTheCurrentFile)
{
    LoadShippedComponents();
    const std::string path = WriteDocument(rtest::ReadFile(Fixture("doc_roundtrip.abcd")));
    ABCDFile document;
    ASSERT_TRUE(document.LoadFromFile(path));
    At(document, 0).SetName("Renamed");
    EXPECT_TRUE(document.IsModified());
    ASSERT_TRUE(document.SaveToFile(""));
    EXPECT_NE(rtest::ReadFile(path).find("name=\"Renamed\""), std::string::npos);
    At(document, 0).SetName("Changed in memory");
    ASSERT_TRUE(document.LoadFromFile(""));
    EXPECT_EQ(At(document, 0).GetName(), "Renamed");
}

TEST(ABCDFileFormat, AFailedSaveKeepsNameStateAndOldFile)
{
    LoadShippedComponents();
    const std::string folder = rtest::MakeTempDir("save");
    const std::string path = folder + "/kept.abcd";
    ASSERT_TRUE(rtest::WriteFile(path, rtest::ReadFile(Fixture("doc_roundtrip.abcd"))));
    ABCDFile document;
    ASSERT_TRUE(document.LoadFromFile(path));
    At(document, 0).SetName("Unsaved");

    struct Case {
        std::string target;
        std::string reason;
    };
    ASSERT_EQ(::mkdir((folder + "/occupied").c_str(), 0755), 0);
    const Case cases[] = {
        { folder + "/no/such/folder/x.abcd", "No such file or directory" },
        { folder + "/occupied", "Is a directory" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_FALSE(document.SaveToFile(c.target));
        EXPECT_EQ(document.GetError(), "unable to open file '" + c.target + "' for writing: " + c.reason);
        EXPECT_EQ(document.GetFilename(), path);
        EXPECT_TRUE(document.IsModified());
    }
    EXPECT_EQ(rtest::ReadFile(path), rtest::ReadFile(Fixture("doc_roundtrip.abcd")));
    EXPECT_EQ(FilesIn(folder).size(), 2u); // kept.abcd and the folder: no temporary file left

    // The error goes with the next successful save.
    ASSERT_TRUE(document.SaveToFile(""));
    EXPECT_EQ(document.GetError(), "");
    EXPECT_FALSE(document.IsModified());
}

TEST(ABCDFileFormat, VersionOneFocusedBeamsAreMigrated)
{
    LoadShippedComponents();
    const std::string path = WriteDocument(rtest::ReadFile(Fixture("doc_v1_focused.abcd")));
    ABCDFile document;
    ASSERT_TRUE(document.LoadFromFile(path)) << document.GetError();
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(AttributeOf(document, "version"), "2.0");
    const ABCD::Element& top = At(document, 0);
    EXPECT_EQ(AttributeOf(top, "L_s"), "12.5");
    EXPECT_EQ(AttributeOf(top, "d"), "<missing>");
    EXPECT_EQ(*const_cast<ABCD::Element&>(top).ResolveComplexVar("L_s"), std::complex<double>(12.5, 0));
    EXPECT_EQ(*const_cast<ABCD::Element&>(top).ResolveComplexVar("L_t"), std::complex<double>(12.5, 0));
    const ABCD::Group& group = GroupAt(document, 1);
    EXPECT_EQ(AttributeOf(At(group, 0), "L_s"), "20");
    EXPECT_EQ(AttributeOf(At(group, 1), "d"), "7"); // other types keep their "d"

    ASSERT_TRUE(document.SaveToFile(""));
    const std::string saved = rtest::ReadFile(path);
    EXPECT_NE(saved.find("<ABCDFile version=\"2.0\""), std::string::npos);
    EXPECT_NE(saved.find("L_s=\"12.5\""), std::string::npos);
    EXPECT_EQ(saved.find("d=\"12.5\""), std::string::npos);
}

TEST(ABCDFileFormat, VersionOneWithoutFocusedBeamsStaysAsItIs)
{
    ABCDFile document;
    ASSERT_TRUE(document.LoadFromFile(Fixture("doc_v1_plain.abcd")));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(AttributeOf(document, "version"), "1.0");
    EXPECT_EQ(AttributeOf(At(document, 0), "d"), "7");
}

TEST(ABCDFileFormat, MigratorRenamesOnlyTheGivenType)
{
    ABCDFile document;
    ASSERT_TRUE(document.LoadFromFile(Fixture("doc_v1_plain.abcd")));
    ABCDFileMigrator migrator(document);
    EXPECT_FALSE(migrator.replaceVariable("Group", "d", "e"));
    EXPECT_FALSE(migrator.replaceVariable("Beam_Basic", "nothing", "e"));
    EXPECT_TRUE(migrator.replaceVariable("Beam_Basic", "d", "e"));
    EXPECT_EQ(AttributeOf(At(document, 0), "e"), "7");
    EXPECT_FALSE(document.IsModified()); // renaming alone reports nothing
    migrator.setVersionAndModified("3.5");
    EXPECT_EQ(AttributeOf(document, "version"), "3.5");
    EXPECT_TRUE(document.IsModified());
}

TEST(ABCDFileFormat, NestingBeyondASaneDepthIsRefusedNotOverflowed)
{
    auto nested = [](int depth) {
        std::string text = "<ABCDFile version=\"2.0\">";
        for (int i = 0; i < depth; ++i)
            text += "<elem typeid=\"Group\">";
        for (int i = 0; i < depth; ++i)
            text += "</elem>";
        return text + "</ABCDFile>";
    };
    ABCDFile document;
    // 250 groups in the root: 251 levels, still read.
    ASSERT_TRUE(document.LoadFromFile(WriteDocument(nested(250)))) << document.GetError();
    const ABCD::Group* group = &document;
    int depth = 0;
    while (!group->elements().empty()) {
        group = &GroupAt(*group, 0);
        ++depth;
    }
    EXPECT_EQ(depth, 250);

    // Comments and quoted values that look like tags count for nothing.
    const std::string tricky = "<ABCDFile version=\"2.0\"><!-- <elem> <elem> -->"
                               "<elem typeid=\"Group\" name=\"&lt;a&gt;\" note='<b>'/></ABCDFile>";
    EXPECT_TRUE(document.LoadFromFile(WriteDocument(tricky))) << document.GetError();

    // A processing instruction without "?>" ends at its first ">" for the parser: what
    // follows it nests all the same.
    for (const std::string& text : { nested(256), nested(100000), "<?x>" + nested(50000) }) {
        SCOPED_TRACE(text.substr(0, 40));
        const std::string path = WriteDocument(text);
        EXPECT_FALSE(document.LoadFromFile(path));
        EXPECT_EQ(document.GetError(), "'" + path + "': elements nested deeper than 256 levels");
        EXPECT_FALSE(document.IsOpen());
    }
}

// Counts the parameter reads of every element of its type and keeps what the last one saw.
class CountingElement : public PlainElement {
public:
    using PlainElement::PlainElement;
    bool UpdateParameter() override
    {
        const bool ok = PlainElement::UpdateParameter();
        ++reads;
        if (!GetOwner())
            ++readsWithoutDocument;
        value = ConfigDouble("x", 0.0, false);
        return ok;
    }
    double value = 0.0;
    static inline int reads = 0;
    static inline int readsWithoutDocument = 0;
};

using ABCDFileFormatLoad = FreshRegistryTest;

TEST_F(ABCDFileFormatLoad, NestedGroupsReadEachElementOnceWithinTheDocument)
{
    ABCD::ElementManager::Get().Register(
        std::make_unique<ABCD::EzElementConstructor<CountingElement>>("Counting", "Counting", "Tests", "", ""));
    // 100 nested groups, each holding one counting element whose formula needs the
    // document's variable: a load that read each subtree again per enclosing group made
    // more than 10,000 reads here.
    const int depth = 100;
    std::string text = "<ABCDFile version=\"2.0\"><vars><double name=\"L\" default=\"3\"/></vars>";
    for (int i = 0; i < depth; ++i)
        text += "<elem typeid=\"Group\"><elem typeid=\"Counting\" x=\"L*2+1\"/>";
    for (int i = 0; i < depth; ++i)
        text += "</elem>";
    text += "</ABCDFile>";

    CountingElement::reads = 0;
    CountingElement::readsWithoutDocument = 0;
    LogCapture log;
    ABCDFile document;
    ASSERT_TRUE(document.LoadFromFile(WriteDocument(text))) << document.GetError();
    // The load reads each element once, within the document; a new element it builds
    // waits for that read instead of reading its default node first.
    EXPECT_EQ(CountingElement::reads - CountingElement::readsWithoutDocument, depth);
    EXPECT_EQ(CountingElement::reads, depth);
    // Every parameter read leaves one trace line and nothing else is reported: one read
    // per element of the loaded tree with the document.
    std::size_t reads = 0;
    for (const LogCapture::Line& line : log.lines) {
        if (line.text.find("[UpdateParameter]: condition=''") != std::string::npos)
            ++reads;
        else
            ADD_FAILURE() << line.text;
    }
    EXPECT_EQ(reads, 2u * depth + 1);

    const ABCD::Group* group = &GroupAt(document, 0);
    for (int level = 0; level < depth; ++level) {
        EXPECT_TRUE(group->IsOk());
        const auto& counting = dynamic_cast<const CountingElement&>(At(*group, 0));
        ASSERT_DOUBLE_EQ(counting.value, 7.0) << "level " << level;
        EXPECT_TRUE(counting.IsOk());
        if (level + 1 < depth)
            group = &GroupAt(*group, 1);
    }
}

TEST(ABCDFileFormat, TextsTheParserCannotReadAreRefusedWithTheReason)
{
    const std::string root = "<ABCDFile version=\"2.0\"><elem typeid=\"Beam_Basic\" name=\"a\"/></ABCDFile>";
    std::string utf16 = "\xFF\xFE";
    for (const char c : root)
        utf16 += std::string { c, '\0' };
    struct Case {
        const char* what;
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        { "UTF-16", utf16, "the text is UTF-16; only UTF-8 and Latin-1 are read" },
        { "internal subset", "<!DOCTYPE ABCDFile [<!ENTITY a \"b\">]>" + root,
            "a DOCTYPE with an internal subset is not read" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteDocument(c.text);
        ABCDFile document;
        EXPECT_FALSE(document.LoadFromFile(path));
        EXPECT_EQ(document.GetError(), "'" + path + "': " + c.reason);
        EXPECT_FALSE(document.IsOpen());
    }
}

// Each variable of a group is an attribute of its node, and reading a document writes the
// missing ones into it, its root's name and condition too: a document opens only when
// what it then holds is read back, and one that does opens with every variable's text,
// the declared default where the file had none.
TEST(ABCDFileFormat, ADocumentOpensOnlyWhenItsSaveReadsBack)
{
    LoadShippedComponents();
    const auto attributes = [](int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += " x" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        return text;
    };
    // A group of `count` declared variables v<i> of default i, every third given the
    // text "i+0.5" in the file when `given`.
    const auto group = [](int count, bool withTexts = true) {
        std::string given, declared;
        for (int i = 0; i < count; ++i) {
            if (withTexts && i % 3 == 0)
                given += " v" + std::to_string(i) + "=\"" + std::to_string(i) + "+0.5\"";
            declared += "<double name=\"v" + std::to_string(i) + "\" default=\"" + std::to_string(i) + "\"/>";
        }
        return "<elem typeid=\"Group\" id=\"2\" name=\"G\"" + given + "><vars>" + declared + "</vars></elem>";
    };
    const auto document = [](const std::string& rootAttributes, const std::string& content) {
        return "<ABCDFile version=\"2.0\"" + rootAttributes + ">" + content + "</ABCDFile>\n";
    };
    const std::string refused = " would hold more than 4096 parameters with its variables, and a file of it "
                                "is not read back";
    struct Case {
        const char* what;
        std::string text;
        std::string error; // empty: opens
    };
    const Case cases[] = {
        { "a root that its name and condition take to 4096", document(attributes(4093), ""), "" },
        { "a root that its name and condition take beyond 4096", document(attributes(4094), ""),
            "unable to load elements: the document" + refused },
        { "a group of 2000 variables", document("", group(2000)), "" },
        { "a group of 5000 variables", document("", group(5000)),
            "unable to load elements: element 2 'G'" + refused },
        { "a group of 50 000 variables without texts", document("", group(50000, false)),
            "unable to load elements: element 2 'G'" + refused },
        { "an element its parameters take beyond 4096",
            document("", "<elem typeid=\"FocusedBeam\" id=\"3\"" + attributes(4094) + "/>"),
            "element 3 'Focused Beam' holds more than 4096 parameters, and a file of it is not read back" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteDocument(c.text);
        ABCDFile read;
        const bool opened = read.LoadFromFile(path);
        if (!c.error.empty()) {
            EXPECT_FALSE(opened);
            EXPECT_EQ(read.GetError(), "'" + path + "': " + c.error);
            continue;
        }
        ASSERT_TRUE(opened) << read.GetError();
        const std::string copy = rtest::MakeTempDir("copy") + "/copy.abcd";
        ASSERT_TRUE(read.SaveToFile(copy)) << read.GetError();
        ABCDFile reloaded;
        ASSERT_TRUE(reloaded.LoadFromFile(copy)) << reloaded.GetError();
        if (reloaded.elements().empty())
            continue;
        auto& g = const_cast<ABCD::Group&>(GroupAt(reloaded, 0));
        for (int i = 0; i < 2000; ++i) {
            const std::string name = "v" + std::to_string(i);
            const std::complex<double>* value = g.ResolveComplexVar(name);
            ASSERT_TRUE(value) << name;
            EXPECT_EQ(value->real(), i % 3 == 0 ? i + 0.5 : i) << name;
            std::string text;
            ASSERT_TRUE(g.GetParameter(name, text, false)) << name;
            EXPECT_EQ(text, i % 3 == 0 ? std::to_string(i) + "+0.5" : std::to_string(i)) << name;
        }
    }
}

} // namespace
