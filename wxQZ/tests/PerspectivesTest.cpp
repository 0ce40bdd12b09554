/*
 * Checks how perspective names, node paths and profiles are kept in a parameter source. A profile
 * is stored below a perspective's node as a list of paths with copies of their values or subtrees,
 * and restoring writes those copies back over the live settings. The profile tests share a fixture
 * that fills an in-memory source, change settings between storing and restoring, and then look at
 * the result. The last test covers how nodes are renumbered when one is removed.
 */
#include "wxQZ/UI/Perspectives.h"

#include "wxQZ/ParamSource/XMLParamSource.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace Perspectives = wxQZ::Perspectives;
using Names = std::vector<std::string>;

Names ToNames(const wxArrayString& list)
{
    Names names;
    for (const wxString& s : list)
        names.push_back(s.utf8_string());
    return names;
}

wxArrayString ToList(const Names& names)
{
    wxArrayString list;
    for (const std::string& n : names)
        list.Add(wxString::FromUTF8(n));
    return list;
}

TEST(PerspectivesTest, NameListDropsEmptyParts)
{
    EXPECT_EQ(ToNames(Perspectives::SplitNames("Default")), Names { "Default" });
    // Only the semicolon separates names; blanks and ampersands inside a name pass through joining
    // unchanged.
    EXPECT_EQ(ToNames(Perspectives::SplitNames("A;;B;")), (Names { "A", "B" }));
    EXPECT_EQ(ToNames(Perspectives::SplitNames(";A")), Names { "A" });
    EXPECT_TRUE(Perspectives::SplitNames("").empty());
    EXPECT_TRUE(Perspectives::SplitNames(";;").empty());
    EXPECT_EQ(Perspectives::JoinNames(ToList({ "A", "B & C", "D" })), "A;B & C;D");
    EXPECT_EQ(Perspectives::JoinNames(wxArrayString()), "");
}

TEST(PerspectivesTest, NodeOfANumber)
{
    EXPECT_EQ(Perspectives::NodePath("/MainFrame/", 0), "/MainFrame/perspectives/perspective0");
    EXPECT_EQ(Perspectives::NodePath("/Other/", 12), "/Other/perspectives/perspective12");
}

// GoogleTest builds a new fixture object for each test, so changes made to settings in one test do
// not reach the next.
class ProfileTest : public testing::Test {
protected:
    void SetUp() override
    {
        settings.setString("/view/zoom", "2.5");
        settings.setString("/view/grid", "1");
        settings.setString("/plot/axis/min", "0");
        settings.setString("/plot/axis/max", "10");
        settings.setString("/plot/title", "Beam");
    }

    wxQZ::XMLParamSource settings;
    const wxString node = "/MainFrame/perspectives/perspective0";
};

TEST_F(ProfileTest, RestoringPutsBackValuesSubtreesAndAbsence)
{
    // A path ending in a slash stands for a whole subtree, any other for a single value. The list
    // holds one existing value, one missing value and one subtree, to cover the three kinds of
    // entry.
    Perspectives::StoreProfile(settings, node, ToList({ "/view/zoom", "/view/absent", "/plot/" }));
    EXPECT_EQ(settings.getString(node + "/profile_value/path", ""), "/view/zoom");
    EXPECT_EQ(settings.getString(node + "/profile_value/value", ""), "2.5");
    // The first entry has no suffix, so #1 is the second one. It has a path but no value, and that
    // is how absence is recorded: restoring must delete the setting.
    EXPECT_EQ(settings.getString(node + "/profile_value#1/path", ""), "/view/absent");
    EXPECT_FALSE(settings.hasParam(node + "/profile_value#1/value"));
    EXPECT_EQ(settings.getString(node + "/profile_value#2/node/axis/max", ""), "10");

    // Each line is a different kind of change: an overwritten value, a value that was absent, a
    // change inside the subtree, an addition to it, and a setting the profile does not list.
    settings.setString("/view/zoom", "7");
    settings.setString("/view/absent", "appeared");
    settings.setString("/plot/axis/max", "99");
    settings.setString("/plot/legend", "on");
    settings.setString("/view/grid", "0");
    Perspectives::RestoreProfile(settings, node);

    EXPECT_EQ(settings.getString("/view/zoom", ""), "2.5");
    EXPECT_FALSE(settings.hasParam("/view/absent"));
    EXPECT_EQ(settings.getString("/plot/axis/max", ""), "10");
    EXPECT_EQ(settings.getString("/plot/axis/min", ""), "0");
    EXPECT_EQ(settings.getString("/plot/title", ""), "Beam");
    // The subtree equals the copy: what came later is gone.
    EXPECT_FALSE(settings.hasParam("/plot/legend"));
    // Paths outside the profile stay.
    EXPECT_EQ(settings.getString("/view/grid", ""), "0");
}

TEST_F(ProfileTest, StoringReplacesTheWholeNode)
{
    // Storing clears the node first, layout text included, so a caller that wants to keep a layout
    // there has to write it after StoreProfile.
    settings.setString(node + "/perspective", "layout");
    Perspectives::StoreProfile(settings, node, ToList({ "/view/zoom" }));
    EXPECT_FALSE(settings.hasParam(node + "/perspective"));
    Perspectives::StoreProfile(settings, node, wxArrayString());
    EXPECT_FALSE(settings.queryNode(node + "/profile_value"));
    // An absent subtree leaves only its path.
    Perspectives::StoreProfile(settings, node, ToList({ "/nothing/" }));
    EXPECT_EQ(settings.getString(node + "/profile_value/path", ""), "/nothing/");
    EXPECT_FALSE(settings.queryNode(node + "/profile_value/node"));
    // The entry has a path without a copy, so restoring must remove the subtree that has appeared
    // since.
    settings.setString("/nothing/x", "1");
    Perspectives::RestoreProfile(settings, node);
    EXPECT_FALSE(settings.queryNode("/nothing"));
}

TEST_F(ProfileTest, RemoveEntriesAreAppliedFirst)
{
    settings.setString(node + "/profile_remove/path", "/view/grid");
    // getNextNode on the first entry gives the node for a second profile_remove, so two paths are
    // removed.
    settings.getNode(node + "/profile_remove")->getNextNode()->setString("path", "/plot/");
    // This path lies inside the removed "/plot/" subtree. Removal wipes title along with the axis
    // values, then the value entry writes title again; in the opposite order title would be
    // missing at the end.
    settings.setString(node + "/profile_value/path", "/plot/title");
    settings.setString(node + "/profile_value/value", "Restored");
    Perspectives::RestoreProfile(settings, node);
    EXPECT_FALSE(settings.hasParam("/view/grid"));
    EXPECT_FALSE(settings.hasParam("/plot/axis/min"));
    EXPECT_EQ(settings.getString("/plot/title", ""), "Restored");
    EXPECT_EQ(settings.getString("/view/zoom", ""), "2.5");
}

TEST(PerspectiveNodesTest, RemovingANodeRenumbersTheLaterOnes)
{
    wxQZ::XMLParamSource settings;
    for (int i = 0; i < 4; ++i)
        settings.setString(Perspectives::NodePath("/F/", static_cast<size_t>(i)) + "/perspective",
            wxString::Format("layout%d", i));
    // Number 2 was never stored: the ones after it still move down.
    settings.removeNode(Perspectives::NodePath("/F/", 2));
    // The last argument is the count before the removal. Layout 1 moves to 0, the gap at 2 moves
    // to 1, and layout 3 moves to 2, which leaves number 3 empty. The gap must replace the old
    // node 1, or layout1 would appear twice.
    Perspectives::RemoveNode(settings, "/F/", 0, 4);
    EXPECT_EQ(settings.getString("/F/perspectives/perspective0/perspective", ""), "layout1");
    EXPECT_FALSE(settings.queryNode("/F/perspectives/perspective1"));
    EXPECT_EQ(settings.getString("/F/perspectives/perspective2/perspective", ""), "layout3");
    EXPECT_FALSE(settings.queryNode("/F/perspectives/perspective3"));
}

} // namespace
