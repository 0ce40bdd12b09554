/*
 * Checks the behaviour that parameter sources share: which paths are valid, how defaults are
 * given, how string lists are stored and how nodes are appended. Lists have two forms, chosen by
 * the separator: a character joins the items into one text, while 0 stores a count and numbered
 * items. Most tests use the in-memory StringParamSource; the node test needs the tree of an
 * XMLParamSource.
 */
#include "ToolkitAsserts.h"
#include "wxQZ/ParamSource/StringParamSource.h"
#include "wxQZ/ParamSource/XMLParamSource.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <wx/gdicmn.h>

namespace {

using wxQZ::AParamSource;

// Turns the list into standard strings, so that a whole list can be compared in one check.
std::vector<std::string> Items(const wxArrayString& list)
{
    std::vector<std::string> items;
    for (const wxString& s : list)
        items.push_back(s.utf8_string());
    return items;
}

struct PathCase {
    const char* path;
    bool valueName;
    bool valid;
};

TEST(AParamSourceTest, PathGrammarMatchesWholePaths)
{
    // With valueName true the path must end in a name; with false it must be empty or end in a
    // slash. An index such as "#2" belongs to a node on the way and not to a value name, and it
    // has neither the value 0 nor a leading zero. Empty steps as in "/a//c" are accepted, while
    // spaces, hyphens and letters beyond ASCII are not.
    const PathCase cases[] = {
        { "/a/b#2/c", true, true },
        { "x", true, true },
        { "/a/b/", false, true },
        { "", false, true },
        { "/a/b/", true, false },
        { "/a/b#0/c", true, false },
        { "/a//c", true, true },
        { "/a/b#01/c", true, false },
        { "/a/b#10/c", true, true },
        { "a b", true, false },
        { "/a/b c/d", true, false },
        { "//", false, true },
        { "/a/b#", true, false },
        { "/", true, false },
        { "/a-b", true, false },
        { "x/", false, true },
        { "x", false, false },
        { "/a/b#2", true, false },
        { "/a/b#2/", false, true },
        { "/Ä/x", true, false },
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(AParamSource::IsValidPath(wxString::FromUTF8(c.path), c.valueName), c.valid)
            << "path '" << c.path << "' value name " << c.valueName;
}

TEST(AParamSourceTest, GetFormsGiveStoredValueOrDefault)
{
    wxQZ::StringParamSource source;
    // Nothing is stored yet, so the default comes back; after setInt the same call gives 3 and the
    // 7 no longer matters.
    EXPECT_EQ(source.getInt("x", 7), 7);
    source.setInt("x", 3);
    EXPECT_EQ(source.getInt("x", 7), 3);
    EXPECT_EQ(source.getString("missing", "dflt"), "dflt");
    EXPECT_EQ(source.getDouble("missing", 2.5), 2.5);
    EXPECT_TRUE(source.getBool("missing", true));
    EXPECT_EQ(source.getBinString("missing", std::string("\x01\x02", 2)), std::string("\x01\x02", 2));
    EXPECT_EQ(source.getStdString("missing", "std"), "std");
    EXPECT_EQ(source.getColor("missing", *wxGREEN), *wxGREEN);
}

TEST(AParamSourceTest, SeparatedListIsOneTextAndReadingAppends)
{
    wxQZ::StringParamSource source;
    wxArrayString list;
    list.Add("a");
    list.Add("b");
    source.setStringList("/l", list, ';');
    EXPECT_EQ(source.getString("/l", ""), "a;b");

    wxArrayString read;
    read.Add("z");
    // Reading appends to what the array holds, so "z" stays in front. Callers that want only the
    // stored items must pass an empty array.
    ASSERT_TRUE(source.queryStringList("/l", read, ';'));
    EXPECT_EQ(Items(read), (std::vector<std::string> { "z", "a", "b" }));

    // Empty items between separators and after the last one are kept, so three separators give
    // four items.
    source.setString("/l", "a;;b;");
    wxArrayString parts;
    ASSERT_TRUE(source.queryStringList("/l", parts, ';'));
    EXPECT_EQ(Items(parts), (std::vector<std::string> { "a", "", "b", "" }));

    // An empty text is the exception to that rule: it reads as no items, not as one empty item.
    source.setString("/l", "");
    wxArrayString none;
    EXPECT_TRUE(source.queryStringList("/l", none, ';'));
    EXPECT_TRUE(none.empty());

    // Writing an empty list stores an empty text instead of removing the value, so the default "x"
    // does not come back.
    source.setStringList("/l", wxArrayString(), ';');
    EXPECT_EQ(source.getString("/l", "x"), "");

    wxArrayString missing;
    missing.Add("kept");
    // A missing value gives false and leaves the array as it was.
    EXPECT_FALSE(source.queryStringList("/nothing", missing, ';'));
    EXPECT_EQ(Items(missing), (std::vector<std::string> { "kept" }));
}

TEST(AParamSourceTest, IndexedListStoresCountAndItemsAndDropsStaleItems)
{
    wxQZ::StringParamSource source;
    wxArrayString three;
    three.Add("p");
    three.Add("q");
    three.Add("r");
    // Separator 0 chooses the indexed form. The keys are the path with "Count" or a number
    // appended, and the numbers start at 1.
    source.setStringList("/L", three, 0);
    EXPECT_EQ(source.getString("/LCount", ""), "3");
    EXPECT_EQ(source.getString("/L1", ""), "p");
    EXPECT_EQ(source.getString("/L2", ""), "q");
    EXPECT_EQ(source.getString("/L3", ""), "r");

    wxArrayString one;
    one.Add("s");
    source.setStringList("/L", one, 0);
    EXPECT_EQ(source.getString("/LCount", ""), "1");
    EXPECT_EQ(source.getString("/L1", ""), "s");
    // Going from three items to one must remove the second and third, or they would stay behind as
    // values that the count no longer covers.
    EXPECT_FALSE(source.hasParam("/L2"));
    EXPECT_FALSE(source.hasParam("/L3"));
}

TEST(AParamSourceTest, IndexedListReadsMissingItemsAsEmptyAndRefusesMissingCount)
{
    wxQZ::StringParamSource source;
    source.setString("/LCount", "3");
    source.setString("/L1", "a");
    source.setString("/L3", "c");
    wxArrayString list;
    // The gap at "/L2" becomes an empty item, so "c" keeps its place as the third.
    ASSERT_TRUE(source.queryStringList("/L", list, 0));
    EXPECT_EQ(Items(list), (std::vector<std::string> { "a", "", "c" }));

    // A count of zero or less is a readable, empty list, whereas a count that is no number or is
    // missing makes the query fail.
    for (const char* count : { "0", "-4" }) {
        source.setString("/LCount", count);
        wxArrayString empty;
        EXPECT_TRUE(source.queryStringList("/L", empty, 0)) << count;
        EXPECT_TRUE(empty.empty()) << count;
    }
    source.setString("/LCount", "many");
    wxArrayString notNumber;
    EXPECT_FALSE(source.queryStringList("/L", notNumber, 0));
    wxArrayString noCount;
    EXPECT_FALSE(source.queryStringList("/M", noCount, 0));
}

TEST(AParamSourceTest, MistypedHugeCountReadsABoundedList)
{
    wxQZ::StringParamSource source;
    // Where long has 64 bits, whose limit is about 9.22e18, this count is still a readable number.
    // Only the cap on items keeps the loop and the array from growing to that size.
    source.setString("/LCount", "9e18");
    source.setString("/L1", "first");
    wxArrayString list;
    ASSERT_TRUE(source.queryStringList("/L", list, 0));
    EXPECT_EQ(static_cast<long>(list.size()), AParamSource::M_MAX_LIST_ITEMS);
    EXPECT_EQ(list[0], "first");
}

TEST(AParamSourceTest, IndexedListPathEndingInSlashIsReported)
{
    // Must exist before the calls, since it collects the assertion messages that they raise.
    ToolkitAsserts asserts;
    wxQZ::StringParamSource source;
    source.setStringList("/L/", wxArrayString(), 0);
    wxArrayString list;
    source.queryStringList("/L/", list, 0);
    EXPECT_EQ(ToolkitAsserts::Messages(),
        (std::vector<std::string> {
            "IParamSource::setStringList ends with '/'", "AParamSource::queryStringList ends with '/'" }));
}

TEST(AParamSourceTest, AppendNodeCreatesFirstThenNextSibling)
{
    wxQZ::XMLParamSource source;
    AParamSource::Ptr first = source.appendNode("/list/item");
    ASSERT_TRUE(first);
    first->setString("v", "0");
    // Each further call adds a sibling of the same name instead of returning the existing node.
    // The first sibling is addressed without an index, so "#1" is the second and "#2" the third.
    source.appendNode("/list/item")->setString("v", "1");
    source.appendNode("/list/item")->setString("v", "2");
    EXPECT_EQ(source.getString("/list/item/v", ""), "0");
    EXPECT_EQ(source.getString("/list/item#1/v", ""), "1");
    EXPECT_EQ(source.getString("/list/item#2/v", ""), "2");
    // The returned source is rooted at that node, so "v" is looked up relative to it. An index
    // past the last sibling gives a null pointer.
    EXPECT_EQ(source.nodes("/list/item#2")->getString("v", ""), "2");
    EXPECT_FALSE(source.nodes("/list/item#3"));
}

} // namespace
