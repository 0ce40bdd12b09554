// The set-up document: ids, the change lock, tree edits, transient texts, New and Close.
#include "ResonaraModel/ABCDFile.h"

#include "ElementTestSupport.h"
#include "ElementTree.h"
#include "FreeIds.h"
#include "RecordingBeam.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "wxQZ/AppInfo.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A document as the program has it: it announces each change that is not held back by
// the change lock.
class AnnouncingFile : public ABCDFile {
public:
    void Modify(int flags) override
    {
        ABCDFile::Modify(flags);
        if (!IsLocked())
            announced.push_back(flags);
    }
    std::vector<int> announced;
};

const ABCD::ElementConstructor& GroupType()
{
    return *ABCD::ElementManager::Get().FindConstructor("Group");
}

ABCD::Group* NewGroup(const std::string& name)
{
    auto* group = static_cast<ABCD::Group*>(GroupType().Create(nullptr));
    group->SetName(name);
    return group;
}

PlainElement* NewPlain(const PlainConstructor& constructor, const std::string& name)
{
    auto* element = static_cast<PlainElement*>(constructor.Create(nullptr));
    element->SetName(name);
    return element;
}

// The tree as text: names, groups in brackets.
std::string Tree(const ABCD::Group& group)
{
    std::string text;
    for (const ABCD::Element* e : group.elements()) {
        if (!text.empty())
            text += " ";
        text += e->GetName();
        if (const auto* inner = dynamic_cast<const ABCD::Group*>(e))
            text += "[" + Tree(*inner) + "]";
    }
    return text;
}

std::vector<std::string> AttributeNames(const TiXmlElement& node)
{
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = node.FirstAttribute(); a; a = a->Next())
        names.push_back(a->Name());
    return names;
}

TEST(File, NewMakesAnOpenModifiedEmptySetUp)
{
    ABCDFile document;
    EXPECT_EQ(document.GetId(), 1u);
    EXPECT_FALSE(document.IsOpen());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.FindElementById(1), &document);
    EXPECT_FALSE(document.CheckId(1));

    document.SetTempVar("view", "zoomed");
    EXPECT_TRUE(document.New());
    EXPECT_TRUE(document.IsOpen());
    EXPECT_TRUE(document.IsModified());
    const TiXmlElement& root = *document.GetParameter();
    EXPECT_EQ(root.ValueStr(), "ABCDFile");
    EXPECT_EQ(AttributeNames(root), (std::vector<std::string> { "version", "creator" }));
    EXPECT_EQ(*root.Attribute(std::string("version")), "2.0");
    const std::string creator = *root.Attribute(std::string("creator"));
    EXPECT_EQ(creator, wxQZ::AppInfo::Get().getNameAndVersion(2, false).utf8_string());
    EXPECT_NE(creator.find(" v"), std::string::npos);
    EXPECT_EQ(document.GetTempVar("view"), "zoomed");

    PlainConstructor constructor;
    PlainElement* first = NewPlain(constructor, "first");
    EXPECT_TRUE(document.AppendElement(first));
    EXPECT_EQ(first->GetId(), 2u);
    EXPECT_EQ(first->GetOwner(), &document);
    EXPECT_EQ(first->GetParent(), &document);

    // A second New empties the document and starts the ids again.
    document.New();
    EXPECT_TRUE(document.elements().empty());
    PlainElement* again = NewPlain(constructor, "again");
    document.AppendElement(again);
    EXPECT_EQ(again->GetId(), 2u);
}

TEST(File, IdsStayUniqueAndAreFoundInTheTree)
{
    PlainConstructor constructor;
    ABCDFile document;
    document.New();
    ABCD::Group* group = NewGroup("group");
    document.AppendElement(group);
    for (int i = 0; i < 4; ++i)
        document.AppendElement(NewPlain(constructor, "p" + std::to_string(i)), group);
    EXPECT_EQ(document.NewId(), 7u);

    // Above the counter: taken and the counter follows; below it: only when free.
    EXPECT_TRUE(document.CheckId(12));
    EXPECT_EQ(document.NewId(), 13u);
    EXPECT_FALSE(document.CheckId(5));
    EXPECT_TRUE(document.CheckId(7));

    ABCD::Element* five = document.FindElementById(5);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->GetName(), "p2");
    EXPECT_EQ(five->GetParent(), group);
    EXPECT_EQ(document.FindElementById(99), nullptr);
    EXPECT_TRUE(document.IsValidChild(five));
    EXPECT_TRUE(document.IsValidChild(group));
    EXPECT_FALSE(document.IsValidChild(&document));
    PlainElement outsider(constructor);
    EXPECT_FALSE(document.IsValidChild(&outsider));

    // A copy put into the same document takes a fresh id; a removed one frees its id.
    ABCD::Element* copy = five->Clone();
    document.AppendElement(copy);
    EXPECT_EQ(copy->GetId(), 14u);
    EXPECT_TRUE(document.RemoveElement(five));
    EXPECT_EQ(document.FindElementById(5), nullptr);
    EXPECT_TRUE(document.CheckId(5));
    EXPECT_EQ(Tree(document), "group[p0 p1 p3] p2");
}

// Ids of the tree in document order, "name:id", and the id each node carries.
std::string IdsOf(const ABCD::Group& group)
{
    std::string text;
    ABCD::FindInTree(group, [&text](const ABCD::Element* e) {
        text += (text.empty() ? "" : " ") + e->GetName() + ":" + std::to_string(e->GetId());
        if (AttributeOf(*e, "id") != std::to_string(e->GetId()))
            text += "(node " + AttributeOf(*e, "id") + ")";
        return false;
    });
    return text;
}

// A copy of a group of another document joins with the ids it had there: the group
// itself takes the next id, which one of its own elements holds; that element must
// take another one, or a command made for one of them acts on the other.
TEST(File, AGroupJoiningWithItsElementsGivesEachAnIdOfItsOwn)
{
    ABCDFile document;
    document.New();
    for (const char* name : { "s2", "s3", "s4", "s5" }) {
        const TiXmlElement plain
            = ParseNode("<elem typeid=\"Beam_Basic\" name=\"" + std::string(name) + "\"/>");
        ASSERT_TRUE(document.AppendElement(ABCD::ElementManager::Get().Construct(&plain)));
    }
    const TiXmlElement node = ParseNode(R"(<elem typeid="Group" id="2" name="cavity">
        <elem typeid="Beam_Basic" id="3" name="c3"/><elem typeid="Beam_Basic" id="4" name="c4"/>
        <elem typeid="Beam_Basic" id="5" name="c5"/><elem typeid="Beam_Basic" id="6" name="c6"/>
        <elem typeid="Group" id="7" name="inner"><elem typeid="Beam_Basic" id="8" name="c8"/>
        <elem typeid="Beam_Basic" id="7" name="c7"/></elem><elem typeid="Beam_Basic" id="20" name="c20"/>
        </elem>)");
    ABCD::Element* copy = ABCD::ElementManager::Get().Construct(&node);
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(document.InsertElement(copy, document.FindElementById(5), true));
    // In document order: 2 to 5 are the document's, so the group takes 6 and its first
    // three 7, 8 and 9; c6 holds the group's new id, inner and c8 ids taken by now, c7
    // inner's old one: each takes the next id. c20 keeps an id nobody holds.
    EXPECT_EQ(
        IdsOf(document), "s2:2 s3:3 s4:4 cavity:6 c3:7 c4:8 c5:9 c6:10 inner:11 c8:12 c7:13 c20:20 s5:5");
    EXPECT_EQ(document.NewId(), 21u);
    // Every id finds its own element.
    for (std::uint32_t id : { 6u, 10u, 11u, 13u }) {
        const ABCD::Element* found = document.FindElementById(id);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->GetId(), id);
    }
}

TEST(File, ElementsInTheTreeAreValidChildrenWhereverTheyJoinOrMove)
{
    PlainConstructor constructor;
    ABCDFile document, other;
    document.New();
    other.New();
    // A group joining whole brings its children; a child added later joins too.
    ABCD::Group* group = NewGroup("group");
    PlainElement* early = NewPlain(constructor, "early");
    group->insert(early, nullptr);
    EXPECT_FALSE(document.IsValidChild(early)) << "the group is not in the document yet";
    document.AppendElement(group);
    PlainElement* late = NewPlain(constructor, "late");
    document.AppendElement(late, group);
    for (const ABCD::Element* e : { static_cast<const ABCD::Element*>(group), static_cast<const ABCD::Element*>(early),
             static_cast<const ABCD::Element*>(late) }) {
        EXPECT_TRUE(document.IsValidChild(e)) << e->GetName();
        EXPECT_FALSE(other.IsValidChild(e)) << e->GetName();
    }
    // Moved out of the group and the group removed: only the moved one is left.
    ASSERT_TRUE(document.MoveElement(late, static_cast<ABCD::Group*>(nullptr), nullptr));
    ASSERT_TRUE(document.RemoveElement(group));
    EXPECT_TRUE(document.IsValidChild(late));
    EXPECT_EQ(Tree(document), "late");
    // A document closed holds nothing.
    document.Close();
    EXPECT_FALSE(document.IsValidChild(late));
}

TEST(File, NewIdsAreNeverIdsInUseEvenPastTheLargest)
{
    PlainConstructor constructor;
    ABCDFile document;
    document.New();
    // A file can hold the largest id: counting on from it would wrap to 0, 1, 2, ...
    for (const char* id : { "4294967295", "2" }) {
        PlainElement* element = NewPlain(constructor, id);
        const TiXmlElement node = ParseNode("<elem typeid=\"Plain\" id=\"" + std::string(id) + "\"/>");
        element->Load(&node);
        ASSERT_TRUE(document.AppendElement(element));
        ASSERT_EQ(std::to_string(element->GetId()), id);
    }

    // A group joining whole: its children take their ids before any of them is counted.
    ABCD::Group* group = NewGroup("group");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(group->insert(NewPlain(constructor, "g" + std::to_string(i)), nullptr));
    ASSERT_TRUE(document.AppendElement(group));
    std::vector<std::uint32_t> ids { document.GetId() };
    ABCD::FindInTree(document, [&ids](ABCD::Element* e) {
        ids.push_back(e->GetId());
        return false;
    });
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::uint32_t> { 1, 2, 3, 4, 5, 6, 4294967295u }));
}

TEST(File, NoFreeIdLeftIsReportedAsNone)
{
    const std::unordered_multiset<std::uint32_t> used { 2, 3, 5, 5 };
    struct Case {
        std::uint32_t from, first, last, found;
    };
    const Case cases[] = {
        { 2, 2, 6, 4 }, // the first one not used
        { 5, 2, 6, 6 }, // on from where the search stands
        { 6, 2, 5, 4 }, // past the last: from the first again
        { 6, 2, 6, 6 },
        { 4, 4, 4, 4 },
        { 2, 2, 3, 0 }, // every id of the range used
        { 5, 5, 5, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ABCD::NextFreeId(used, c.from, c.first, c.last), c.found)
            << c.from << " in " << c.first << ".." << c.last;
}

// Whether an id is taken follows the tree through every edit: whole groups joining and
// leaving, moves, reloads that bring another id, and two elements sharing one id.
TEST(File, IdsInUseFollowTheTreeThroughEveryEdit)
{
    PlainConstructor constructor;
    auto withId = [&](std::uint32_t id) {
        auto* e = static_cast<PlainElement*>(constructor.Create(nullptr));
        const std::string text = std::to_string(id);
        const TiXmlElement node
            = ParseNode("<elem typeid=\"Plain\" id=\"" + text + "\" name=\"p" + text + "\" />");
        e->Load(&node);
        return e;
    };
    ABCDFile document;
    document.New();
    // From here on every id below 20 is checked against the tree.
    EXPECT_TRUE(document.CheckId(20));

    // A group joins with everything inside it at once: the first of its twins keeps 7,
    // the second takes a new id.
    ABCD::Group* group = NewGroup("g");
    PlainElement* twin = withId(7);
    PlainElement* second = withId(7);
    PlainElement* eight = withId(8);
    group->insert(twin, nullptr);
    group->insert(second, nullptr);
    group->insert(eight, nullptr);
    document.AppendElement(group);
    EXPECT_EQ(Tree(document), "g[p7 p7 p8]");
    EXPECT_EQ(group->GetId(), 21u);
    EXPECT_EQ(twin->GetId(), 7u);
    EXPECT_EQ(second->GetId(), 22u);
    EXPECT_EQ(AttributeOf(*second, "id"), "22");
    EXPECT_FALSE(document.CheckId(7));
    EXPECT_FALSE(document.CheckId(8));
    EXPECT_FALSE(document.CheckId(22));

    // The first twin gone, its id is free.
    EXPECT_TRUE(document.RemoveElement(twin));
    EXPECT_TRUE(document.CheckId(7));

    // Moved out of its group, an element keeps its id and the id stays taken.
    EXPECT_TRUE(document.MoveElement(eight, static_cast<ABCD::Group*>(nullptr), nullptr));
    EXPECT_EQ(eight->GetId(), 8u);
    EXPECT_FALSE(document.CheckId(8));

    // Reloaded from a node with another id: the old one is free, the new one taken.
    const TiXmlElement node = ParseNode("<elem typeid=\"Plain\" id=\"9\" />");
    eight->Load(&node);
    EXPECT_EQ(eight->GetId(), 9u);
    EXPECT_TRUE(document.CheckId(8));
    EXPECT_FALSE(document.CheckId(9));

    // A removed group frees its own id and every id below it.
    EXPECT_TRUE(document.RemoveElement(group));
    EXPECT_TRUE(document.CheckId(7));
    EXPECT_TRUE(document.CheckId(21));
    PlainElement* again = withId(7);
    document.AppendElement(again);
    EXPECT_EQ(again->GetId(), 7u);

    // Clearing frees them all; an element joining with a taken id gets a new one.
    PlainElement* clash = withId(9);
    document.AppendElement(clash);
    EXPECT_EQ(clash->GetId(), 23u);
    document.clear();
    EXPECT_TRUE(document.CheckId(7));
    EXPECT_TRUE(document.CheckId(9));
    PlainElement* fresh = withId(9);
    document.AppendElement(fresh);
    EXPECT_EQ(fresh->GetId(), 9u);
}

TEST(File, TheChangeLockCollectsFlagsIntoOneReport)
{
    struct Case {
        const char* what;
        std::vector<int> steps; // -1 Lock, -2 UnLock, other: Modify(flags)
        std::vector<int> announced;
        bool modified;
    };
    const Case cases[] = {
        { "collected and or-ed", { -1, 1, 1, 2, -2 }, { 3 }, true },
        { "nested", { -1, -1, 2, -2, -2 }, { 2 }, true },
        { "nothing in between", { -1, -2 }, {}, false },
        { "saved while locked", { -1, 0, -2 }, {}, false },
        { "unlocked", { 1, 0 }, { 1, 0 }, false },
        { "unmatched release", { -2, -2, 1 }, { 1 }, true },
        { "unmatched release, then a lock", { -2, -1, 2, -2, 1 }, { 2, 1 }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnnouncingFile document;
        document.New();
        document.Modify(ABCD::Element::Saved);
        document.announced.clear();
        for (int step : c.steps) {
            if (step == -1)
                document.Lock();
            else if (step == -2)
                document.UnLock();
            else
                document.Modify(step);
            if (document.IsLocked()) {
                EXPECT_TRUE(document.announced.empty());
            }
        }
        EXPECT_EQ(document.announced, c.announced);
        EXPECT_EQ(document.IsModified(), c.modified);
        EXPECT_FALSE(document.IsLocked());
    }
}

TEST(File, AScopedLockReleasesOnEveryWayOut)
{
    PlainConstructor constructor;
    AnnouncingFile document;
    document.New();
    document.Modify(ABCD::Element::Saved);
    document.announced.clear();
    try {
        ABCDFile::ScopedLock lock(document);
        document.AppendElement(NewPlain(constructor, "a"));
        document.elements().front()->SetName("renamed");
        throw std::runtime_error("edit failed half-way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(document.IsLocked());
    EXPECT_EQ(document.announced, (std::vector<int> { 3 }));
    EXPECT_TRUE(document.IsModified());
}

TEST(File, RelativeInsertsAndMoves)
{
    PlainConstructor constructor;
    AnnouncingFile document;
    document.New();
    PlainElement* a = NewPlain(constructor, "a");
    ABCD::Group* g = NewGroup("g");
    PlainElement* b = NewPlain(constructor, "b");
    document.AppendElement(a);
    document.AppendElement(g);
    document.AppendElement(b, g);

    EXPECT_TRUE(document.InsertElement(NewPlain(constructor, "beforeG"), g, true));
    EXPECT_TRUE(document.InsertElement(NewPlain(constructor, "intoG"), g, false));
    EXPECT_TRUE(document.InsertElement(NewPlain(constructor, "afterA"), a, false));
    EXPECT_TRUE(document.InsertElement(NewPlain(constructor, "afterB"), b, false));
    EXPECT_TRUE(
        document.InsertElement(NewPlain(constructor, "end"), static_cast<ABCD::Element*>(nullptr), false));
    EXPECT_EQ(Tree(document), "a afterA beforeG g[intoG b afterB] end");

    ABCD::Group* empty = NewGroup("empty");
    document.AppendElement(empty, g);
    EXPECT_TRUE(document.InsertElement(NewPlain(constructor, "only"), empty, false));
    EXPECT_EQ(Tree(document), "a afterA beforeG g[intoG b afterB empty[only]] end");

    // Moves: already in place is no change at all.
    document.announced.clear();
    ABCD::Element* afterA = *std::next(document.elements().begin());
    EXPECT_TRUE(document.MoveElement(afterA, a, false));
    EXPECT_TRUE(document.MoveElement(a, a, true));
    EXPECT_TRUE(document.announced.empty());

    EXPECT_TRUE(document.MoveElement(a, b, false));
    EXPECT_TRUE(document.MoveElement(b, static_cast<ABCD::Element*>(nullptr), false));
    EXPECT_TRUE(document.MoveElement(afterA, g, false));
    EXPECT_EQ(Tree(document), "beforeG g[afterA intoG a afterB empty[only]] end b");
    EXPECT_EQ(a->GetParent(), g);
    EXPECT_EQ(a->GetOwner(), &document);
    EXPECT_EQ(document.announced, (std::vector<int> { 2, 2, 2, 2, 2, 2 }));

    // A group never goes below itself, whichever way it is asked.
    EXPECT_FALSE(document.MoveElement(g, empty, false));
    EXPECT_FALSE(document.MoveElement(g, a, true));
    EXPECT_FALSE(document.MoveElement(g, a, false));
    EXPECT_EQ(Tree(document), "beforeG g[afterA intoG a afterB empty[only]] end b");

    EXPECT_TRUE(document.RemoveElement(g));
    EXPECT_EQ(Tree(document), "beforeG end b");
}

TEST(File, ApplyRunsTheTopLevelWithoutHooksOfItsOwn)
{
    RecordingBeam beam;
    ABCDFile document;
    document.New();
    EXPECT_TRUE(document.Apply(beam));
    EXPECT_TRUE(beam.calls.empty());

    ABCD::Group* group = NewGroup("g");
    document.AppendElement(group);
    EXPECT_TRUE(document.Apply(beam));
    ASSERT_EQ(beam.calls.size(), 2u);
    EXPECT_EQ(beam.calls[0].what, "Plot");
    EXPECT_EQ(beam.calls[0].element, group);
    EXPECT_EQ(beam.calls[1].what, "DoneWith");
}

TEST(File, CloseKeepsTheNameTheErrorAndTheTransientTexts)
{
    PlainConstructor constructor;
    ABCDFile document;
    document.New();
    document.AppendElement(NewPlain(constructor, "a"));
    document.SetTempVar("zoom", "2");
    document.SetTempVar("zoom", "3");
    EXPECT_TRUE(document.IsModified());

    EXPECT_TRUE(document.Close());
    EXPECT_FALSE(document.IsOpen());
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(document.elements().empty());
    EXPECT_EQ(document.GetTempVar("zoom"), "3");
    EXPECT_EQ(document.GetTempVar("never"), "");
    EXPECT_EQ(document.GetFilename(), "");
    EXPECT_FALSE(document.HasError());
    EXPECT_EQ(document.NewId(), 2u);
}

} // namespace
