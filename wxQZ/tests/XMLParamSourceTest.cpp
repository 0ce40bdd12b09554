/*
 * Pins down how settings kept as XML are read, written, copied and saved through sources addressed
 * by paths. A path lists elements between slashes, "#n" picks a same-named sibling counted from 0,
 * and for a value the last component names an attribute. Many tests parse a short text, act on the
 * source or on node sources taken from it, and compare the whole saved document, so unwanted
 * changes show up too. queryNode and queryNextNode only look and may give an empty pointer, while
 * getNode and getNextNode create what is missing. Sources taken or copied from one another share
 * one document, so a write through one is seen by the others.
 */
#include "wxQZ/ParamSource/XMLParamSource.h"

#include "ToolkitAsserts.h"
#include "rtest/TestHome.h"
#include "wxQZ/AppInfo.h"
#include "wxQZ/ParamSource/StringParamSource.h"

#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>
#include <wx/dir.h>
#include <wx/xml/xml.h>

namespace {

using wxQZ::AParamSource;
using wxQZ::ConfigParamSource;
using wxQZ::XMLParamSource;

// Two adjacent string literals are joined here, so the build must define the macro as a quoted
// string.
const std::string kData = RESONARA_TEST_DATA "/settings/";

// The document as text, as a file would hold it.
std::string Text(const XMLParamSource& source)
{
    const std::string file = rtest::MakeTempDir("xml") + "/doc.xml";
    EXPECT_TRUE(source.saveFile(file));
    return rtest::ReadFile(file);
}

// The root name has to match the text's root element, or parsing fails. Returning by value is
// cheap and keeps the content, since copies of a source share the document.
XMLParamSource Parsed(const char* xml, const wxString& rootId = "config")
{
    XMLParamSource source(rootId);
    wxString error;
    EXPECT_TRUE(source.parse(wxString::FromUTF8(xml), &error)) << error.utf8_string();
    return source;
}

TEST(XMLParamSourceTest, FirstWriteCreatesDocumentElementsAndAttribute)
{
    // The source starts without a document; the first write makes the root, the element DDE and
    // the attribute in one go.
    ConfigParamSource source;
    source.setInt("/DDE/timeout", 250);
    EXPECT_EQ(Text(source),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<config>\n"
        "  <DDE timeout=\"250\"/>\n"
        "</config>\n");
    const std::string file = rtest::MakeTempDir("xml") + "/settings.config";
    ASSERT_TRUE(source.saveFile(file));
    ConfigParamSource loaded;
    ASSERT_TRUE(loaded.loadFile(file));
    // The default of 0 differs from the stored 250, so the result can only come from the file.
    EXPECT_EQ(loaded.getInt("/DDE/timeout", 0), 250);
    EXPECT_EQ(loaded.getNodeName(), "config");
}

TEST(XMLParamSourceTest, ReadingMissingKeysChangesNothing)
{
    XMLParamSource source = Parsed("<config><a x=\"1\"/></config>");
    const std::string before = Text(source);
    wxString value = "untouched";
    // The first query fails on a missing element, the second on a missing attribute of an existing
    // one. Both must leave the output argument as it was.
    EXPECT_FALSE(source.queryString("/a/b/c", value));
    EXPECT_FALSE(source.queryString("/a/y", value));
    EXPECT_EQ(value, "untouched");
    EXPECT_FALSE(source.queryNode("/a/b"));
    EXPECT_EQ(Text(source), before);

    // Here there is no document at all, and looking or removing reports false.
    XMLParamSource empty;
    EXPECT_FALSE(empty.hasParam("x"));
    EXPECT_FALSE(empty.removeParam("/a/x"));
    EXPECT_FALSE(empty.queryNode("/a"));
    EXPECT_FALSE(empty.removeNode("/a"));
}

TEST(XMLParamSourceTest, RewritingKeepsOrderOfAttributesAndUntouchedContent)
{
    ConfigParamSource source;
    ASSERT_TRUE(source.loadFile(kData + "ordered.config"));
    // Replacing alpha must keep it between zeta and mid, while the unknown name new goes to the
    // end. Removing and adding the attribute again would move it.
    source.setString("/window/alpha", "20");
    source.setString("/window/new", "4");
    const std::string text = Text(source);
    EXPECT_NE(text.find("<window zeta=\"1\" alpha=\"20\" mid=\"3\" new=\"4\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("<!-- kept as it is -->"), std::string::npos) << text;
    EXPECT_NE(text.find("<plugin-list x-y.z=\"keep\"/>"), std::string::npos) << text;
    EXPECT_EQ(source.getString("/list/item#1/v", ""), "1");
}

TEST(XMLParamSourceTest, NumberedComponentCreatesSiblings)
{
    XMLParamSource source = Parsed("<config><list/></config>");
    AParamSource::Ptr list = source.getNode("/list");
    // Numbers count from 0, so item#2 is the third item and two empty ones are created before it.
    list->setString("item#2/v", "third");
    EXPECT_EQ(Text(source),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<config>\n"
        "  <list>\n"
        "    <item/>\n"
        "    <item/>\n"
        "    <item v=\"third\"/>\n"
        "  </list>\n"
        "</config>\n");
    // The two fillers exist as elements but have no v. A component without a number means number
    // 0, so "item/v" asks the first filler.
    EXPECT_FALSE(list->hasParam("item#1/v"));
    EXPECT_FALSE(list->hasParam("item/v"));
    EXPECT_EQ(list->getString("item#2/v", ""), "third");
    list->setString("item#0/w", "first");
    EXPECT_EQ(list->getString("item/w", ""), "first");
}

TEST(XMLParamSourceTest, UnreadableIndexNeverResolvesAndIsSkippedOnWrite)
{
    ToolkitAsserts asserts;
    XMLParamSource source = Parsed("<config><a/></config>");
    // The part after # is no number. Writing skips that component, so the value lands on a itself,
    // while reading does not skip it and finds nothing. Only the write reports a message.
    source.setString("/a/item#x/v", "1");
    EXPECT_EQ(source.getString("/a/v", ""), "1");
    EXPECT_FALSE(source.hasParam("/a/item#x/v"));
    EXPECT_EQ(ToolkitAsserts::Messages(),
        (std::vector<std::string> { "Invalid sub-path name in creating XML path." }));
}

TEST(XMLParamSourceTest, MistypedHugeIndexCreatesNothing)
{
    ToolkitAsserts asserts;
    XMLParamSource source = Parsed("<config/>");
    // Obeying this index would mean creating about a billion siblings. Unlike the unreadable index
    // above, the value is not put on the parent either, and not even a first item appears.
    source.setString("/list/item#999999999/v", "1");
    EXPECT_FALSE(source.hasParam("/list/item#999999999/v"));
    EXPECT_EQ(source.getString("/list/v", "none"), "none");
    EXPECT_FALSE(source.queryNode("/list/item"));
}

TEST(XMLParamSourceTest, SingleComponentNamesAttributeOfOwnElement)
{
    XMLParamSource source = Parsed("<config><a x=\"ax\"><b x=\"bx\"/></a></config>");
    AParamSource::Ptr b = source.queryNode("/a/b");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getString("x", ""), "bx");
    // A path of one component names an attribute of the source's own element, with or without a
    // leading slash. Only with more components does the slash mean the root, so "/a/x" from b
    // gives "ax".
    EXPECT_EQ(b->getString("/x", ""), "bx");
    EXPECT_EQ(b->getString("/a/x", ""), "ax");
    b->setString("/y", "by");
    EXPECT_EQ(source.getString("/a/b/y", ""), "by");
}

TEST(XMLParamSourceTest, NamesThatAreNoXmlNamesAreNotStored)
{
    ToolkitAsserts asserts;
    XMLParamSource source = Parsed("<config/>");
    // An XML name may not start with a digit or contain a space. Each of the two writes is refused
    // with its own message.
    source.setString("/a/1", "x");
    source.setString("/a/b c", "x");
    EXPECT_FALSE(source.hasParam("/a/1"));
    EXPECT_EQ(ToolkitAsserts::Messages(),
        (std::vector<std::string> { "Invalid name in setString!", "Invalid name in setString!" }));
    wxArrayString list;
    list.Add("p");
    list.Add("q");
    // The list is spread over attributes: bCount holds the number of items, 2, and b2 holds the
    // second item, q.
    source.setStringList("/a/b", list, 0);
    // Letters outside ASCII are allowed in XML names. Parsing the saved text again shows that
    // these names are written in a form the reader accepts.
    source.setString(wxString::FromUTF8("/\xc3\xa4rger/\xc3\xa9t\xc3\xa9"), "ok");
    XMLParamSource reread("config");
    wxString error;
    ASSERT_TRUE(reread.parse(wxString::FromUTF8(Text(source)), &error)) << error.utf8_string();
    EXPECT_EQ(reread.getString("/a/bCount", ""), "2");
    EXPECT_EQ(reread.getString("/a/b2", ""), "q");
    EXPECT_EQ(reread.getString(wxString::FromUTF8("/\xc3\xa4rger/\xc3\xa9t\xc3\xa9"), ""), "ok");
}

TEST(XMLParamSourceTest, LoadingAndParsingErrors)
{
    const std::string folder = rtest::MakeTempDir("xml");
    // A path to load and the complete message expected for it. The cases differ in the stage that
    // fails: wrong root element, malformed XML, no such file, and a folder in place of a file.
    struct Case {
        std::string file;
        std::string error;
    } cases[] = {
        { kData + "params-root.config",
            "Root element 'config' missing in file '" + kData + "params-root.config'." },
        // The reader's reason follows the file's name.
        { kData + "broken.config",
            "Unable to open file '" + kData
                + "broken.config': XML parsing error: 'mismatched tag' at line 4." },
        { folder + "/missing.config",
            "Unable to open file '" + folder + "/missing.config': Failed to open file: no such file." },
        { folder, "Unable to open file '" + folder + "': Failed to open file: it is no regular file." },
    };
    for (const Case& c : cases) {
        ConfigParamSource source;
        // Gives the source a document before the load, so that the checks below can see it being
        // dropped.
        source.setString("/before", "1");
        // Both outputs start with leftover values, to show that a failed load overwrites them: the
        // text with the new error, the code with 0.
        wxString error = "stale";
        int code = 5;
        EXPECT_FALSE(source.loadFile(wxString::FromUTF8(c.file), &error, &code));
        EXPECT_EQ(error.utf8_string(), c.error);
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(source.hasParam("/before")) << "the old document is dropped";
        // Not even the root is found, so the failed load leaves no half-read document behind.
        EXPECT_FALSE(source.queryNode("/"));
    }

    XMLParamSource source("params");
    wxString error;
    EXPECT_FALSE(source.parse("<params><a></params>", &error));
    // For malformed text parse gives no reason, whereas loadFile adds the reader's message and
    // line.
    EXPECT_EQ(error, "Unable to parse XML source.");
    EXPECT_FALSE(source.parse("<other/>", &error));
    EXPECT_EQ(error, "Root element 'params' missing in parsed XML source.");
    // The same source recovers after two failures, and success empties the error text.
    EXPECT_TRUE(source.parse("<params a=\"1\"/>", &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(source.getString("a", ""), "1");
}

TEST(XMLParamSourceTest, OutsideTextIsCheckedBeforeTheToolkitReadsIt)
{
    const std::string folder = rtest::MakeTempDir("xml");
    // Deep nesting made every later save write hundreds of megabytes, and freeing the
    // tree overflowed the stack.
    std::string deep = "<config>";
    // The elements are never closed, so the text is malformed as well. The expected error names
    // the depth, which shows that the check comes before the parser sees the text.
    for (int i = 0; i < 20000; ++i)
        deep += "<a>";
    ASSERT_TRUE(rtest::WriteFile(folder + "/deep.config", deep));
    ConfigParamSource source;
    wxString error;
    EXPECT_FALSE(source.loadFile(wxString::FromUTF8(folder + "/deep.config"), &error));
    EXPECT_EQ(error.utf8_string(),
        "Unable to open file '" + folder + "/deep.config': elements nested deeper than 256 levels.");
    // parse applies the same limit as loadFile, only with its own beginning of the message.
    EXPECT_FALSE(source.parse(wxString::FromUTF8(deep), &error));
    EXPECT_EQ(error, "Unable to parse XML source: elements nested deeper than 256 levels.");

    // A text the toolkit would join line by line for half a minute.
    std::string lines = "<config>";
    // Two bytes a line give 1,000,000 bytes in one text, far above the limit of 4096.
    for (int i = 0; i < 500000; ++i)
        lines += "x\n";
    ASSERT_TRUE(rtest::WriteFile(folder + "/lines.config", lines + "</config>"));
    EXPECT_FALSE(source.loadFile(wxString::FromUTF8(folder + "/lines.config"), &error));
    EXPECT_EQ(error.utf8_string(),
        "Unable to open file '" + folder
            + "/lines.config': a text between two tags is longer than 4096 bytes.");

    // A hand-edited file in Latin-1 that does not say so.
    ASSERT_TRUE(rtest::WriteFile(folder + "/latin1.config", "<config a=\"\xE4\"/>"));
    // XML without a declaration counts as UTF-8, in which a lone byte E4 is invalid. The load
    // still succeeds, and the byte is read as the Latin-1 letter, C3 A4 in UTF-8.
    ASSERT_TRUE(source.loadFile(wxString::FromUTF8(folder + "/latin1.config"), &error)) << error;
    EXPECT_EQ(source.getString("/a", ""), wxString::FromUTF8("\xC3\xA4"));
}

TEST(XMLParamSourceTest, SavingWithoutDocumentWritesEmptyRoot)
{
    const std::string folder = rtest::MakeTempDir("xml");
    ConfigParamSource source;
    // With no document there is still a valid file to write, an empty root. Saving does not create
    // the document in memory, as the query for the root shows.
    ASSERT_TRUE(source.saveFile(folder + "/empty.config"));
    EXPECT_EQ(
        rtest::ReadFile(folder + "/empty.config"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config/>\n");
    EXPECT_FALSE(source.queryNode("/"));

    wxString error;
    // Missing folders are not created, and the system's reason ends up in the message.
    EXPECT_FALSE(source.saveFile(folder + "/no/such/folder/x.config", &error));
    EXPECT_EQ(error.utf8_string(),
        "Unable to open file '" + folder + "/no/such/folder/x.config' for writing: No such file or directory.");
}

TEST(XMLParamSourceTest, SaveThatFailsHalfWayLeavesTheOldFile)
{
    const std::string file = rtest::MakeTempDir("xml") + "/settings.config";
    const std::string old = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config old=\"1\"/>\n";
    ASSERT_TRUE(rtest::WriteFile(file, old));
    ConfigParamSource source;
    // The value must be far larger than the limit set below, so that the write breaks off in the
    // middle.
    source.setString("/big/value", wxString('x', 100000));

    // A file size limit makes the disk "full" after a few kilobytes.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous {};
    getrlimit(RLIMIT_FSIZE, &previous);
    // Only the soft limit is lowered. An ordinary process may raise that one again up to the hard
    // limit, but could not restore a lowered hard limit.
    rlimit small = previous;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = source.saveFile(file);
    // Restored straight after the save and before the checks, because the limit holds for every
    // file this process writes.
    setrlimit(RLIMIT_FSIZE, &previous);

    EXPECT_FALSE(saved);
    EXPECT_EQ(rtest::ReadFile(file), old);
    const std::string folder = file.substr(0, file.rfind('/'));
    wxArrayString left;
    wxDir::GetAllFiles(wxString::FromUTF8(folder), &left);
    // The one file counted is settings.config itself.
    EXPECT_EQ(left.size(), 1u) << "no temporary file is left behind";
}

TEST(XMLParamSourceTest, CopyToCopiesSameNamedChildrenInOrder)
{
    XMLParamSource source = Parsed(
        "<config><g a=\"1\"><x n=\"1\"/><y/><x n=\"2\"/><x n=\"3\"><z q=\"deep\"/></x></g></config>");
    XMLParamSource target;
    // The content of g is copied, not g itself: its attribute a becomes /a in the target. The
    // target has no document before this and gets one by being written to.
    source.queryNode("/g")->copyTo(target);
    EXPECT_EQ(target.getString("/a", ""), "1");
    EXPECT_EQ(target.getString("/x/n", ""), "1");
    EXPECT_EQ(target.getString("/x#1/n", ""), "2");
    EXPECT_EQ(target.getString("/x#2/n", ""), "3");
    EXPECT_EQ(target.getString("/x#2/z/q", ""), "deep");
    EXPECT_TRUE(target.queryNode("/y"));

    wxQZ::StringParamSource strings;
    // A source of another kind takes the same numbered paths, so the second x is found at x#1
    // there too.
    source.copyTo(strings);
    EXPECT_EQ(strings.getString("/g/x#1/n", ""), "2");
}

// The target's elements of a name are reused in order, missing ones are appended after
// the target's last child, values are replaced in place and what the source lacks stays.
TEST(XMLParamSourceTest, CopyToMergesIntoTheTargetsElementsInOrder)
{
    XMLParamSource source
        = Parsed("<config><g a=\"1\" b=\"2\"><x n=\"1\"/><y v=\"y\"/>"
                 "<x n=\"2\"><z q=\"deep\"/><z q=\"deeper\"/></x><x n=\"3\"/></g></config>");
    XMLParamSource target = Parsed(
        "<config b=\"old\" keep=\"k\"><x n=\"old\" m=\"m\"/><w/><x><z q=\"z0\" r=\"r\"/></x></config>");
    // The first two x elements of g go to the target's two, and the inner z q="deep" replaces z0
    // but leaves r. No third x exists, so x n="3" is appended, after y, which came earlier in the
    // source. The value of b changes in place, and the new a goes behind keep.
    source.queryNode("/g")->copyTo(target);
    EXPECT_EQ(Text(target),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<config b=\"2\" keep=\"k\" a=\"1\">\n"
        "  <x n=\"1\" m=\"m\"/>\n"
        "  <w/>\n"
        "  <x n=\"2\">\n"
        "    <z q=\"deep\" r=\"r\"/>\n"
        "    <z q=\"deeper\"/>\n"
        "  </x>\n"
        "  <y v=\"y\"/>\n"
        "  <x n=\"3\"/>\n"
        "</config>\n");
    EXPECT_EQ(target.getString("/x#1/z#1/q", ""), "deeper");
    EXPECT_EQ(target.getString("/x#2/n", ""), "3");
}

// Saved window layouts are copies of one part of the settings into another.
TEST(XMLParamSourceTest, CopyToAnotherElementOfTheSameDocument)
{
    XMLParamSource source = Parsed("<config><pane a=\"1\"><c v=\"1\"/><c v=\"2\"/></pane><saved/></config>");
    // Source and target are parts of one document. getNode creates the element under saved before
    // the copying starts.
    source.queryNode("/pane")->copyTo(*source.getNode("/saved/node"));
    // The first call already made node number 0, so just one more sibling is created here.
    source.queryNode("/pane")->copyTo(*source.getNode("/saved/node#1"));
    EXPECT_EQ(Text(source),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<config>\n"
        "  <pane a=\"1\">\n"
        "    <c v=\"1\"/>\n"
        "    <c v=\"2\"/>\n"
        "  </pane>\n"
        "  <saved>\n"
        "    <node a=\"1\">\n"
        "      <c v=\"1\"/>\n"
        "      <c v=\"2\"/>\n"
        "    </node>\n"
        "    <node a=\"1\">\n"
        "      <c v=\"1\"/>\n"
        "      <c v=\"2\"/>\n"
        "    </node>\n"
        "  </saved>\n"
        "</config>\n");
}

// A whole document copied into an empty source is the same document, whatever the
// order of its same-named siblings; every value is found again at its numbered path.
TEST(XMLParamSourceTest, CopyOfManySameNamedSiblingsIsTheSameDocument)
{
    std::string xml = "<config r=\"root\">";
    // Builds 150 e elements with two f children each. After every third one comes an element whose
    // name changes with i: i = 9 adds other2. Names thus alternate among the siblings, and a copy
    // grouped by name would give a different text.
    for (int i = 0; i < 150; ++i) {
        const std::string n = std::to_string(i);
        xml += "<e v=\"" + n + "\"><f w=\"" + n + "\"/><f w=\"" + n + "b\"/></e>";
        if (i % 3 == 0)
            xml += "<other" + std::to_string(i % 7) + " v=\"" + n + "\"/>";
    }
    xml += "</config>";
    XMLParamSource source = Parsed(xml.c_str());
    XMLParamSource copy("config");
    source.copyTo(copy);
    EXPECT_EQ(Text(copy), Text(source));
    EXPECT_EQ(copy.getString("/r", ""), "root");
    // Without numbers the path takes the first e and its first f. Number 149 is the last e, and
    // f#1 is its second f, which holds "149b".
    EXPECT_EQ(copy.getString("/e/f/w", ""), "0");
    EXPECT_EQ(copy.getString("/e#149/f#1/w", ""), "149b");
    EXPECT_EQ(copy.getString("/e#75/v", ""), "75");
    // other3 stands after e 3, 24, 45, ...: its 7th is after e 129.
    EXPECT_EQ(copy.getString("/other3#6/v", ""), "129");
}

// The copy element by element through the target's own operations: each attribute
// through setString, the first child of a name through getNode, the later ones through
// getNextNode of the one before.
void CopyThroughTheTargetsOperations(const wxXmlNode* from, AParamSource& target)
{
    for (const wxXmlAttribute* a = from->GetAttributes(); a; a = a->GetNext())
        target.setString(a->GetName(), a->GetValue());
    // Remembers, for the children of this one element, the target element last used for each name.
    // Every recursion level has its own map, so equal names at different depths do not mix.
    std::map<wxString, AParamSource::Ptr> lastUsed;
    for (const wxXmlNode* child = from->GetChildren(); child; child = child->GetNext()) {
        // Text and comment nodes are not settings and are skipped.
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        // A reference into the map: it is empty when the name comes up for the first time, and
        // assigning to it records the element for the next child of that name.
        AParamSource::Ptr& used = lastUsed[child->GetName()];
        used = used ? used->getNextNode() : target.getNode(child->GetName());
        CopyThroughTheTargetsOperations(child, *used);
    }
}

// Random trees of few names, so that siblings share names and targets already hold some.
std::string RandomElement(std::mt19937& random, int depth)
{
    static const char* const names[] = { "a", "b", "c" };
    std::string xml = std::string("<") + names[random() % 3];
    // Zero to two attributes. Their names come from the loop index rather than at random, as XML
    // forbids the same attribute twice in an element.
    const unsigned attributes = random() % 3;
    for (unsigned i = 0; i < attributes; ++i)
        xml += std::string(" ") + names[i] + "v=\"" + std::to_string(random() % 100) + "\"";
    xml += ">";
    // Elements at depth 0 to 2 get up to four children and those at depth 3 none, which ends the
    // recursion.
    const unsigned children = depth < 3 ? random() % 5 : 0;
    for (unsigned i = 0; i < children; ++i)
        xml += RandomElement(random, depth + 1);
    // The closing tag takes its name from the character after the opening bracket, which works
    // only while the names have one letter.
    return xml + "</" + xml.substr(1, 1) + ">";
}

TEST(XMLParamSourceTest, CopyToWritesWhatTheTargetsOwnOperationsWrite)
{
    // A fixed seed yields the same numbers in each run, so a failing round can be repeated.
    std::mt19937 random(20261217);
    for (int round = 0; round < 50; ++round) {
        const std::string from
            = "<config>" + RandomElement(random, 0) + RandomElement(random, 0) + "</config>";
        const std::string into
            = "<config>" + RandomElement(random, 0) + RandomElement(random, 0) + "</config>";
        XMLParamSource source = Parsed(from.c_str());
        XMLParamSource copied = Parsed(into.c_str());
        // Parsed a second time on purpose: a copy of the source would share its document, and both
        // ways of copying would write into the same tree.
        XMLParamSource expected = Parsed(into.c_str());
        source.copyTo(copied);
        CopyThroughTheTargetsOperations(source.getXMLNode().getNode(), expected);
        ASSERT_EQ(Text(copied), Text(expected)) << "copying " << from << " into " << into;
    }
}

// An element name the source cannot create (a colon) is not created: as when writing
// through its path, its content goes to the element the path stopped at.
TEST(XMLParamSourceTest, CopyOfAnElementNameThatCannotBeCreated)
{
    ToolkitAsserts asserts;
    // The parser accepts a name with a colon, although the source refuses to create one. The
    // attribute v therefore ends up on the target's root.
    XMLParamSource source = Parsed("<config><g><p:q v=\"1\"/></g></config>");
    XMLParamSource target("config");
    source.queryNode("/g")->copyTo(target);
    EXPECT_EQ(target.getString("/v", ""), "1");
    EXPECT_EQ(ToolkitAsserts::Messages(),
        (std::vector<std::string> { "Invalid sub-path name in creating XML path." }));
}

TEST(XMLParamSourceTest, NextNodeAppendsAfterParentsLastChild)
{
    XMLParamSource source = Parsed("<config><item v=\"0\"/><other/></config>");
    AParamSource::Ptr item = source.queryNode("/item");
    // other follows, but only siblings of the same name count here.
    EXPECT_FALSE(item->queryNextNode());
    // The new item is put after other, the parent's last child, and not directly behind the first
    // item.
    item->getNextNode()->setString("v", "1");
    EXPECT_EQ(Text(source),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<config>\n"
        "  <item v=\"0\"/>\n"
        "  <other/>\n"
        "  <item v=\"1\"/>\n"
        "</config>\n");
    EXPECT_EQ(item->queryNextNode()->getString("v", ""), "1");

    auto* xml = dynamic_cast<XMLParamSource*>(item.get());
    ASSERT_TRUE(xml);
    // This pointer keeps the node source alive while next points into it. The "any" query ignores
    // names, so it finds other where queryNextNode found the appended item.
    const auto nextNode = xml->queryAnyNextNode();
    auto* next = dynamic_cast<XMLParamSource*>(nextNode.get());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->getNodeName(), "other");
    EXPECT_EQ(dynamic_cast<XMLParamSource&>(*source.queryAnyNode()).getNodeName(), "item");
}

TEST(XMLParamSourceTest, NextNodeOfRootCreatesNoSecondRoot)
{
    ToolkitAsserts asserts;
    XMLParamSource source = Parsed("<config/>");
    // A sibling of the root would make a second root element, which is not well-formed XML. The
    // call reports a message and returns an empty pointer, and the saved text can still be parsed.
    EXPECT_FALSE(source.getNextNode());
    EXPECT_EQ(
        ToolkitAsserts::Messages(), (std::vector<std::string> { "You cannot call getNextNode on root!" }));
    XMLParamSource reread("config");
    EXPECT_TRUE(reread.parse(wxString::FromUTF8(Text(source))));
}

TEST(XMLParamSourceTest, RemovingElementsLeavesNoDanglingSource)
{
    ToolkitAsserts asserts;
    XMLParamSource source = Parsed("<config><a><b x=\"1\"><c/></b></a><keep/></config>");
    // Both sources are taken before their elements are removed: b is a child of the removed
    // element and c lies one level deeper.
    AParamSource::Ptr b = source.queryNode("/a/b");
    AParamSource::Ptr c = source.queryNode("/a/b/c");
    EXPECT_TRUE(source.removeNode("/a"));
    EXPECT_FALSE(source.hasParam("/a/b/x"));
    EXPECT_FALSE(b->hasParam("x"));
    EXPECT_FALSE(c->queryNextNode());
    // The source b has lost its element but still belongs to the document, so a path from the root
    // works through it.
    b->setString("/keep/y", "2");
    EXPECT_EQ(source.getString("/keep/y", ""), "2");

    AParamSource::Ptr keep = source.queryNode("/keep");
    // Without a path the source removes its own element. After that it no longer finds the y
    // written above.
    keep->removeNode();
    EXPECT_FALSE(source.queryNode("/keep"));
    EXPECT_FALSE(keep->hasParam("y"));

    // The root cannot be removed, and the document stays usable, as the write below shows.
    EXPECT_FALSE(source.removeNode("/"));
    EXPECT_FALSE(source.removeNode("/missing"));
    source.setString("/still", "here");
    EXPECT_EQ(source.getString("/still", ""), "here");
}

TEST(XMLParamSourceTest, SourcesShareTheDocumentAndOutliveTheirMaker)
{
    AParamSource::Ptr node;
    {
        XMLParamSource source = Parsed("<config><a x=\"1\"/></config>");
        node = source.queryNode("/a");
        // The copy stands for the same document, so what it writes is visible through source
        // without any saving.
        XMLParamSource copy(source);
        copy.setString("/a/y", "2");
        EXPECT_EQ(source.getString("/a/y", ""), "2");
    }
    // Both sources of the block are gone, yet the node source alone keeps the document and reads
    // the value written through the copy.
    EXPECT_EQ(node->getString("x", ""), "1");
    EXPECT_EQ(node->getString("y", ""), "2");

    XMLParamSource reloaded = Parsed("<config><a x=\"1\"/></config>");
    AParamSource::Ptr before = reloaded.queryNode("/a");
    // Parsing gives this source a new document instead of changing the old one. The node source
    // taken earlier keeps the old document and its value.
    ASSERT_TRUE(reloaded.parse("<config><a x=\"new\"/></config>"));
    EXPECT_EQ(before->getString("x", ""), "1");
    EXPECT_EQ(reloaded.getString("/a/x", ""), "new");
}

TEST(XMLParamSourceTest, SettingsSourceResolvesFileNamesInProgramFolder)
{
    ConfigParamSource source;
    source.setFilename("/f", "icons.zip");
    const wxString appPath = wxQZ::Manager<wxQZ::AppInfo>::Get().getAppPath();
    // The stored name is relative and comes back with the program folder in front of it.
    EXPECT_EQ(source.getFilename("/f", wxString()), appPath + "icons.zip");
    AParamSource::Ptr node = source.getNode("/sub");
    // A node source has to be of the settings kind as well, so that file names read through it
    // resolve the same way. The default passed for a missing key gets the folder in front too.
    ASSERT_TRUE(dynamic_cast<ConfigParamSource*>(node.get()));
    EXPECT_EQ(node->getFilename("missing", wxString("b.txt")), appPath + "b.txt");
}

TEST(XMLParamSourceTest, RemoveParamReportsWhetherItExisted)
{
    XMLParamSource source = Parsed("<config><a x=\"1\" y=\"2\"/></config>");
    EXPECT_TRUE(source.removeParam("/a/x"));
    // The second removal finds nothing. A missing element gives the same answer as a missing
    // attribute, and the neighbour y is left alone.
    EXPECT_FALSE(source.removeParam("/a/x"));
    EXPECT_FALSE(source.removeParam("/b/x"));
    EXPECT_EQ(source.getString("/a/y", ""), "2");
}

} // namespace
