/*
 * Checks that a DelegatingParamSource passes values, removals, nodes and lists on to the source it
 * was given. The tests wrap a target in a Forwarder, act through the forwarder and mostly look at
 * the target for the effect.
 */
#include "wxQZ/AppInfo.h"
#include "wxQZ/ParamSource/StringParamSource.h"
#include "wxQZ/ParamSource/XMLParamSource.h"

#include <gtest/gtest.h>

namespace {

// A delegating source in its own right, as the settings singleton is one.
class Forwarder : public wxQZ::DelegatingParamSource {
public:
    // Takes a plain pointer. In the tests the target is declared before the forwarder and
    // therefore outlives it.
    explicit Forwarder(wxQZ::AParamSource* target)
        : DelegatingParamSource(target)
    {
    }
};

TEST(DelegatingParamSourceTest, ReadsAndWritesReachTheTarget)
{
    wxQZ::StringParamSource target;
    Forwarder forwarder(&target);
    // Nothing is stored under "/x" yet, so the given default of 7 comes back.
    EXPECT_EQ(forwarder.getInt("/x", 7), 7);
    forwarder.setInt("/x", 3);
    EXPECT_EQ(target.getString("/x", ""), "3");
    EXPECT_EQ(forwarder.getInt("/x", 7), target.getInt("/x", 7));
    EXPECT_TRUE(forwarder.hasParam("/x"));
    EXPECT_TRUE(forwarder.removeParam("/x"));
    EXPECT_FALSE(target.hasParam("/x"));
}

TEST(DelegatingParamSourceTest, FileNameDefaultIsConvertedByTheTarget)
{
    wxQZ::ConfigParamSource target;
    Forwarder forwarder(&target);
    const wxString appPath = wxQZ::Manager<wxQZ::AppInfo>::Get().getAppPath();
    // The type of the default decides: a wxString gets the application path put in front, while a
    // std::string is returned as it is.
    EXPECT_EQ(forwarder.getFilename("/missing", wxString("icons.zip")), appPath + "icons.zip");
    EXPECT_EQ(forwarder.getFilename("/missing", std::string("bytes")), "bytes");
}

TEST(DelegatingParamSourceTest, NodesAreTheTargetsOwn)
{
    wxQZ::XMLParamSource target;
    Forwarder forwarder(&target);
    forwarder.appendNode("/list/item")->setString("v", "a");
    wxQZ::AParamSource::Ptr second = forwarder.appendNode("/list/item");
    // The node has the target's own type, so it is not wrapped in another forwarder.
    ASSERT_TRUE(dynamic_cast<wxQZ::XMLParamSource*>(second.get()));
    second->setString("v", "b");
    // The index after "#" counts from 0, so "#1" is the second item.
    EXPECT_EQ(target.getString("/list/item#1/v", ""), "b");
    EXPECT_EQ(forwarder.queryNode("/list/item")->queryNextNode()->getString("v", ""), "b");
}

TEST(DelegatingParamSourceTest, IndexedListsLandInTheTarget)
{
    wxQZ::StringParamSource direct;
    wxQZ::StringParamSource target;
    Forwarder forwarder(&target);
    wxArrayString list;
    list.Add("one");
    list.Add("two");
    // The same list written without a forwarder serves as the reference, and the two stores are
    // then compared as a whole.
    direct.setStringList("/menus/menu/menu", list, 0);
    forwarder.setStringList("/menus/menu/menu", list, 0);
    EXPECT_TRUE(direct == target);
    EXPECT_EQ(target.getString("/menus/menu/menuCount", ""), "2");
    wxArrayString read;
    ASSERT_TRUE(forwarder.queryStringList("/menus/menu/menu", read, 0));
    EXPECT_EQ(read, list);
}

} // namespace
