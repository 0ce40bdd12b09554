/*
 * Checks a parameter source whose nodes are path prefixes over one shared map of strings. A source
 * hands out nodes, a node joins its prefix to the relative names it is given, and what one of them
 * writes the others read by the full path. The tests go from path building and sibling numbering
 * through removal, copying and saving to comparison and use from several threads.
 */
#include "wxQZ/ParamSource/StringParamSource.h"

#include "ToolkitAsserts.h"
#include "rtest/TestHome.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using wxQZ::AParamSource;
using wxQZ::StringParamSource;

// The node must not be null, as it is dereferenced here. A cast to a reference throws
// std::bad_cast for a node of another type, which fails the test.
StringParamSource& AsString(const AParamSource::Ptr& node)
{
    return dynamic_cast<StringParamSource&>(*node);
}

TEST(StringParamSourceTest, NewSourceIsEmptyButHandsOutNodes)
{
    StringParamSource source;
    EXPECT_FALSE(source.hasParam("/a"));
    EXPECT_FALSE(source.queryNode("/"));
    AParamSource::Ptr node = source.getNode("/x/y");
    ASSERT_TRUE(node);
    EXPECT_EQ(AsString(node).getPathPrefix(), "/x/y/");
}

TEST(StringParamSourceTest, NodesArePrefixesOfOneMap)
{
    StringParamSource source;
    source.setString("a/b", "x");
    AParamSource::Ptr a = source.getNode("a");
    // The relative name "b" is joined to the prefix "/a/", while a leading slash bypasses the
    // prefix. Both reads therefore reach "/a/b".
    EXPECT_EQ(a->getString("b", ""), "x");
    EXPECT_EQ(a->getString("/a/b", ""), "x");
    a->setString("c", "y");
    EXPECT_EQ(source.getString("/a/c", ""), "y");
    a->setString("/top", "z");
    EXPECT_EQ(source.getString("top", ""), "z");
}

TEST(StringParamSourceTest, IndexZeroIsTheBareName)
{
    StringParamSource source;
    source.setString("item#0/x", "1");
    EXPECT_EQ(source.getString("/item/x", ""), "1");
    EXPECT_EQ(source.getString("item#0/x", ""), "1");
    // Setting and reading treat "item#0" as "item", but removeNode does not: it finds nothing
    // under the numbered name, returns false and leaves the entry in place.
    EXPECT_FALSE(source.removeNode("item#0"));
    EXPECT_TRUE(source.hasParam("/item/x"));
    EXPECT_TRUE(source.removeNode("item"));
    EXPECT_FALSE(source.hasParam("/item/x"));
}

TEST(StringParamSourceTest, NextSiblingsAreNumbered)
{
    StringParamSource source;
    // The number behind the last segment goes up by one, and a bare name counts as 0. Numbers in
    // earlier segments stay, so "/a#2/b" is followed by "/a#2/b#1/".
    EXPECT_EQ(AsString(source.getNode("/list/item")).getPathForNextNode(), "/list/item#1/");
    EXPECT_EQ(AsString(source.getNode("/list/item#1")).getPathForNextNode(), "/list/item#2/");
    EXPECT_EQ(AsString(source.getNode("/a#2/b")).getPathForNextNode(), "/a#2/b#1/");
    // The root has an empty name, so its sibling's segment is the number alone.
    EXPECT_EQ(AsString(source.getNextNode()).getPathPrefix(), "/#1/");

    AParamSource::Ptr item = source.getNode("/list/item");
    item->setString("v", "0");
    // The query gives null while no entry lies below "/list/item#1/", whereas getNextNode hands
    // out a node for that path all the same.
    EXPECT_FALSE(item->queryNextNode());
    AParamSource::Ptr next = item->getNextNode();
    EXPECT_EQ(AsString(next).getPathPrefix(), "/list/item#1/");
    next->setString("v", "1");
    ASSERT_TRUE(item->queryNextNode());
    EXPECT_EQ(item->queryNextNode()->getString("v", ""), "1");
    // The bare item and item#1 hold entries by now, so the appended node gets number 2.
    EXPECT_EQ(AsString(source.appendNode("/list/item")).getPathPrefix(), "/list/item#2/");
}

TEST(StringParamSourceTest, RemovingANodeKeepsNeighboursWithSimilarNames)
{
    StringParamSource source;
    source.setString("/a/b", "1");
    source.setString("/a/c/d", "2");
    // "/ab" begins with the text "/a" but is not below it, so removal has to respect the end of
    // the segment.
    source.setString("/ab/x", "3");
    AParamSource::Ptr a = source.getNode("/a");
    a->removeNode();
    EXPECT_FALSE(source.hasParam("/a/b"));
    EXPECT_FALSE(source.hasParam("/a/c/d"));
    EXPECT_TRUE(source.hasParam("/ab/x"));
    EXPECT_FALSE(source.queryNode("/a"));
    // The node object outlives the removal of its entries and can write under its prefix again.
    a->setString("again", "4");
    EXPECT_EQ(source.getString("/a/again", ""), "4");
}

TEST(StringParamSourceTest, CopyToWritesRelativePaths)
{
    StringParamSource source;
    source.setString("/a/b", "1");
    source.setString("/a/c/d", "2");
    source.setString("/other", "3");
    StringParamSource target;
    // The source node's own prefix is dropped on the way: "/a/c/d" arrives as "/c/d".
    source.getNode("/a")->copyTo(target);
    EXPECT_EQ(target.getString("/b", ""), "1");
    EXPECT_EQ(target.getString("/c/d", ""), "2");
    EXPECT_FALSE(target.hasParam("/other"));

    // Into a node of the same map: the copy must not walk what it writes.
    source.getNode("/a")->copyTo(*source.getNode("/copy"));
    EXPECT_EQ(source.getString("/copy/c/d", ""), "2");
}

TEST(StringParamSourceTest, InvalidPathsAreReportedButStored)
{
    // Must exist before the calls below, so that their assertions land in its message list.
    ToolkitAsserts asserts;
    StringParamSource source;
    source.setString("/bad path/x", "1");
    source.getNode("/bad-node");
    EXPECT_EQ(source.getString("/bad path/x", ""), "1");
    // The list holds exactly two messages in call order, so reading the invalid path back added
    // none.
    EXPECT_EQ(ToolkitAsserts::Messages(),
        (std::vector<std::string> {
            "Invalid path in call to setString.", "Invalid path in call to getNode." }));
}

TEST(StringParamSourceTest, SaveFileWritesEveryEntryAsALine)
{
    StringParamSource source;
    source.setString("/x", "1");
    source.setString("/y", "a=b");
    const std::string file = rtest::MakeTempDir("strings") + "/values.txt";
    // Saving through a node still writes the whole map with full paths, although nothing lies
    // below "/sub".
    ASSERT_TRUE(AsString(source.getNode("/sub")).saveFile(file));
    std::istringstream lines(rtest::ReadFile(file));
    std::vector<std::string> read;
    for (std::string line; std::getline(lines, line);)
        read.push_back(line);
    // Sorting makes the check independent of the order in which the entries were written.
    std::sort(read.begin(), read.end());
    EXPECT_EQ(read, (std::vector<std::string> { "/x=1", "/y=a=b" }));
    EXPECT_FALSE(source.saveFile(rtest::HomePath() + "/no/such/folder/values.txt"));
}

TEST(StringParamSourceTest, ComparesEntriesWhateverTheNode)
{
    StringParamSource a;
    StringParamSource b;
    a.setString("/k", "v");
    EXPECT_FALSE(a == b);
    b.setString("/k", "v");
    EXPECT_TRUE(a == b);
    // The node for "/elsewhere" has another prefix but shares a's map, and the map is what gets
    // compared.
    EXPECT_TRUE(a == AsString(a.getNode("/elsewhere")));
}

TEST(StringParamSourceTest, ComparingFromTwoThreadsInOppositeOrderEnds)
{
    StringParamSource a;
    StringParamSource b;
    a.setString("/k", "v");
    b.setString("/k", "v");
    std::atomic<int> equal { 0 };
    auto compare = [&](const StringParamSource& x, const StringParamSource& y) {
        for (int i = 0; i < 20000; ++i)
            equal += x == y ? 1 : 0;
    };
    // The two threads take the maps in opposite order. If a comparison held one map's lock while
    // waiting for the other's, both could wait forever and the joins would not return. When they
    // do return, 2 times 20000 equal results make 40000.
    std::thread one(compare, std::cref(a), std::cref(b));
    std::thread two(compare, std::cref(b), std::cref(a));
    one.join();
    two.join();
    EXPECT_EQ(equal.load(), 40000);
}

TEST(StringParamSourceTest, SharedMapIsSafeFromSeveralThreads)
{
    StringParamSource source;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&source, t] {
            // Each thread writes below a prefix of its own, so the threads share the map but no
            // entry.
            AParamSource::Ptr node = source.getNode(wxString::Format("/t%d", t));
            for (int i = 0; i < 500; ++i) {
                node->setInt(wxString::Format("v%d", i), i);
                // Copies the whole map at i = 0, 50 and so on up to 450, while the other threads
                // may be writing to it.
                if (i % 50 == 0) {
                    StringParamSource copy;
                    source.copyTo(copy);
                }
            }
        });
    for (std::thread& t : threads)
        t.join();
    // Looks up the last value of each thread; the fallback -1 would reveal a lost entry.
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(source.getInt(wxString::Format("/t%d/v499", t), -1), 499);
}

} // namespace
