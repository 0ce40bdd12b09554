/*
 * Checks how path patterns pick elements from an XML settings tree, and how the values behind
 * those paths are stored into a record and restored from it. A tree is parsed from a literal, a
 * pattern is run over it or handed to storeParameter, and the resulting record goes to
 * restoreParameter on the same or a changed tree. The record is a flat string source holding the
 * patterns and two parallel lists, paths and values. Patterns match elements, while the values
 * stored and restored are attributes of the parent element, so many literals give an attribute and
 * a child element the same name.
 */
#include "rtest/TestHome.h"
#include "wxQZ/ParamSource/StringParamSource.h"
#include "wxQZ/ParamSource/XMLParamSource.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using wxQZ::XMLParamSource;

std::vector<std::string> Items(const wxArrayString& list)
{
    std::vector<std::string> items;
    for (const wxString& s : list)
        items.push_back(s.utf8_string());
    return items;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
// parse the test is marked failed but still runs on.
XMLParamSource Parsed(const char* xml)
{
    XMLParamSource source("config");
    EXPECT_TRUE(source.parse(wxString::FromUTF8(xml)));
    return source;
}

std::vector<std::string> Matches(const XMLParamSource& source, const char* pattern)
{
    wxArrayString found;
    source.getXMLNode().collectMatchingNodes(pattern, found, wxString());
    return Items(found);
}

TEST(XMLSelectionTest, PatternsSelectNumberedElementPaths)
{
    // Same-named siblings are numbered from the second on: the first b is "/a/b", the next
    // "/a/b#1". The comment between them takes no number.
    XMLParamSource source = Parsed("<config><a><b/><!-- c --><b><d/></b><c/></a><e/></config>");
    EXPECT_EQ(Matches(source, "/a/*"), (std::vector<std::string> { "/a/b", "/a/b#1", "/a/c" }));
    EXPECT_EQ(Matches(source, "/a/b#1"), (std::vector<std::string> { "/a/b#1" }));
    // The "?" takes "b#1" as well, although that is longer than one character.
    EXPECT_EQ(Matches(source, "/a/?"), (std::vector<std::string> { "/a/b", "/a/b#1", "/a/c" }));
    EXPECT_EQ(Matches(source, "/**"),
        (std::vector<std::string> { "/a", "/a/b", "/a/b#1", "/a/b#1/d", "/a/c", "/e" }));
    EXPECT_EQ(Matches(source, "/**/d"), (std::vector<std::string> { "/a/b#1/d" }));
    // Without a leading slash in the pattern, the paths found have none either.
    EXPECT_EQ(Matches(source, "a/*/d"), (std::vector<std::string> { "a/b#1/d" }));
    EXPECT_EQ(Matches(source, "/x/*"), (std::vector<std::string> {}));
    EXPECT_EQ(Matches(source, "/"), (std::vector<std::string> { "/" }));
}

TEST(XMLSelectionTest, StoreRecordsPatternsPathsAndValues)
{
    XMLParamSource source = Parsed("<config><a b=\"1\" c=\"2\"><b/><c/><d/></a></config>");
    wxQZ::StringParamSource record;
    wxArrayString patterns;
    patterns.Add("/a/*");
    ASSERT_TRUE(source.storeParameter(patterns, record));
    // A list is kept as a Count entry plus items numbered from 1, hence "/patternsCount" and
    // "/patterns1".
    EXPECT_EQ(record.getString("/patternsCount", ""), "1");
    EXPECT_EQ(record.getString("/patterns1", ""), "/a/*");
    wxArrayString paths;
    wxArrayString values;
    ASSERT_TRUE(record.queryStringList("/params/path", paths, 0));
    ASSERT_TRUE(record.queryStringList("/params/value", values, 0));
    // "/a/d" matches but has no value: it is not recorded.
    EXPECT_EQ(Items(paths), (std::vector<std::string> { "/a/b", "/a/c" }));
    EXPECT_EQ(Items(values), (std::vector<std::string> { "1", "2" }));
}

// Every element path of a settings file stored and restored at once: nothing is added,
// not even an empty value for the paths that have none, and the file reads back.
TEST(XMLSelectionTest, StoreAndRestoreAtOnceChangeNothing)
{
    wxString before;
    for (int i = 0; i < 300; ++i)
        before << wxString::Format("<item%d v=\"%d\"/>", i, i);
    wxQZ::ConfigParamSource source;
    ASSERT_TRUE(source.parse("<config a=\"1\" item7=\"x\">" + before + "<a/></config>"));
    const std::string file = rtest::MakeTempDir("selection") + "/settings.config";
    ASSERT_TRUE(source.saveFile(wxString::FromUTF8(file)));
    // The reference is the file as first saved, not the literal, so differences in layout between
    // the two cannot fail the comparison.
    const std::string saved = rtest::ReadFile(file);

    wxArrayString patterns;
    patterns.Add("/**");
    wxQZ::StringParamSource record;
    ASSERT_TRUE(source.storeParameter(patterns, record));
    // The pattern matches 301 elements, item0 to item299 and a, but only "/a" and "/item7" have a
    // value, from the attributes of the root.
    EXPECT_EQ(record.getString("/params/pathCount", ""), "2");
    ASSERT_TRUE(source.restoreParameter(record));
    ASSERT_TRUE(source.saveFile(wxString::FromUTF8(file)));
    EXPECT_EQ(rtest::ReadFile(file), saved);
    wxQZ::ConfigParamSource reread;
    EXPECT_TRUE(reread.loadFile(wxString::FromUTF8(file)));
}

TEST(XMLSelectionTest, StoreOfNothingWritesEmptyLists)
{
    XMLParamSource source = Parsed("<config/>");
    wxQZ::StringParamSource record;
    wxArrayString patterns;
    patterns.Add("/none/*");
    // The result is false when nothing matched, yet the record still gets its pattern and two
    // lists of count 0.
    EXPECT_FALSE(source.storeParameter(patterns, record));
    EXPECT_EQ(record.getString("/patterns1", ""), "/none/*");
    EXPECT_EQ(record.getString("/params/pathCount", ""), "0");
    EXPECT_EQ(record.getString("/params/valueCount", ""), "0");
}

TEST(XMLSelectionTest, RestoreWritesRecordAndRemovesTheRest)
{
    XMLParamSource source = Parsed("<config><a b=\"1\" c=\"2\"><b/><c/></a></config>");
    wxQZ::StringParamSource record;
    wxArrayString patterns;
    patterns.Add("/a/*");
    ASSERT_TRUE(source.storeParameter(patterns, record));

    // "/a/e" matches the stored pattern but is not among the recorded paths, so restoring removes
    // its value 7, while 9 and 8 go back to 1 and 2.
    XMLParamSource changed = Parsed("<config><a b=\"9\" c=\"8\" e=\"7\"><b/><c/><e/></a></config>");
    ASSERT_TRUE(changed.restoreParameter(record));
    EXPECT_EQ(changed.getString("/a/b", ""), "1");
    EXPECT_EQ(changed.getString("/a/c", ""), "2");
    EXPECT_FALSE(changed.hasParam("/a/e"));
}

// A record may name a path twice, name numbered elements that are missing and match what
// it names under several patterns: each write lands where setString puts it, in order.
TEST(XMLSelectionTest, RestoreWritesEveryPathInOrderAndCreatesNumberedElements)
{
    XMLParamSource source = Parsed("<config><a c=\"gone\"><b v=\"old\"/><c/></a></config>");
    wxQZ::StringParamSource record;
    const auto list = [](std::vector<const char*> items) {
        wxArrayString out;
        for (const char* item : items)
            out.Add(item);
        return out;
    };
    record.setStringList("patterns", list({ "/a/*", "/a/b" }), 0);
    // Paths and values pair up by position: "/a/b" first gets 1, then 3, and the later write
    // stays.
    record.setStringList("params/path", list({ "/a/b", "/a/x#1/y", "/a/b", "/a/d/w" }), 0);
    record.setStringList("params/value", list({ "1", "2", "3", "4" }), 0);
    ASSERT_TRUE(source.restoreParameter(record));
    EXPECT_EQ(source.getString("/a/b", ""), "3");
    EXPECT_FALSE(source.hasParam("/a/c"));
    EXPECT_EQ(source.getString("/a/b/v", ""), "old");
    EXPECT_FALSE(source.hasParam("/a/x/y"));
    EXPECT_EQ(source.getString("/a/x#1/y", ""), "2");
    EXPECT_EQ(source.getString("/a/d/w", ""), "4");
    // Writing "/a/x#1/y" creates two x elements, the first without y, to make number 1 exist.
    // Element c is still listed: restoring took its value away, not the element.
    EXPECT_EQ(
        Matches(source, "/a/*"), (std::vector<std::string> { "/a/b", "/a/c", "/a/x", "/a/x#1", "/a/d" }));
}

TEST(XMLSelectionTest, RestoreRefusesIncompleteRecords)
{
    XMLParamSource source = Parsed("<config><a b=\"1\"/></config>");
    wxQZ::StringParamSource noPatterns;
    EXPECT_FALSE(source.restoreParameter(noPatterns));

    wxQZ::StringParamSource noPaths;
    wxArrayString patterns;
    patterns.Add("/a/*");
    noPaths.setStringList("patterns", patterns, 0);
    noPaths.setStringList("params/path", wxArrayString(), 0);
    noPaths.setStringList("params/value", wxArrayString(), 0);
    // Patterns with zero paths are what a store that matched nothing leaves behind; such a record
    // is refused and the tree keeps its value.
    EXPECT_FALSE(source.restoreParameter(noPaths));
    EXPECT_EQ(source.getString("/a/b", ""), "1");
}

} // namespace
