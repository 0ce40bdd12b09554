// Groups: their children, their variables, their node, and how they run a beam.
#include "ResonaraModel/ABCDGroup.h"

#include "ElementTestSupport.h"
#include "RecordingBeam.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "rtest/TestHome.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

const ABCD::ElementConstructor& GroupType()
{
    return *ABCD::ElementManager::Get().FindConstructor("Group");
}

std::unique_ptr<ABCD::Group> LoadGroup(const std::string& xml)
{
    auto group = std::make_unique<ABCD::Group>(GroupType());
    const TiXmlElement node = ParseNode(xml);
    group->Load(&node);
    return group;
}

// An element that notes, in a journal shared with its siblings, which way it ran and
// with which hidden flags.
class Probe : public ABCD::Element {
public:
    explicit Probe(const ABCD::ElementConstructor& constructor)
        : ABCD::Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam& beam) override { return Note("", beam); }
    bool ApplyR(ABCD::Beam& beam) override { return Note("R", beam); }

    std::vector<std::string>* journal = nullptr;
    bool result = true;

private:
    bool Note(const std::string& way, ABCD::Beam& beam)
    {
        journal->push_back(way + GetName() + ":" + std::to_string(beam.GetHidden()));
        return result;
    }
};

struct ProbeConstructor : ABCD::EzElementConstructor<Probe> {
    ProbeConstructor()
        : ABCD::EzElementConstructor<Probe>("Probe", "", "", "", "")
    {
    }
};

Probe* NewProbe(
    const ProbeConstructor& constructor, const std::string& name, std::vector<std::string>& journal)
{
    auto* probe = static_cast<Probe*>(constructor.Create(nullptr));
    probe->SetName(name);
    probe->journal = &journal;
    return probe;
}

PlainElement* NewPlain(const PlainConstructor& constructor, const std::string& name)
{
    auto* element = static_cast<PlainElement*>(constructor.Create(nullptr));
    element->SetName(name);
    return element;
}

std::vector<std::string> Names(const ABCD::Group& group)
{
    std::vector<std::string> names;
    for (const ABCD::Element* e : group.elements())
        names.push_back(e->GetName());
    return names;
}

double Variable(ABCD::Group& group, const std::string& name)
{
    const std::complex<double>* value = group.ResolveComplexVar(name);
    return value ? value->real() : std::nan("");
}

TEST(Group, InsertPlacesChildrenAndMovesTheOnesItHasAlready)
{
    PlainConstructor constructor;
    Scope scope;
    auto group = LoadGroup("<elem typeid=\"Group\"/>");
    group->SetParent(&scope);
    PlainElement* a = NewPlain(constructor, "a");
    PlainElement* b = NewPlain(constructor, "b");
    PlainElement* c = NewPlain(constructor, "c");

    EXPECT_TRUE(group->insert(a, nullptr));
    EXPECT_TRUE(group->insert(b, a));
    EXPECT_TRUE(group->insert(c, a));
    EXPECT_EQ(Names(*group), (std::vector<std::string> { "b", "c", "a" }));
    EXPECT_EQ(a->GetParent(), group.get());
    EXPECT_EQ(*group->find(c), c);

    // Inserting a child again moves it.
    EXPECT_TRUE(group->insert(b, nullptr));
    EXPECT_EQ(Names(*group), (std::vector<std::string> { "c", "a", "b" }));
    EXPECT_EQ(scope.modified, (std::vector<int> { 2, 2, 2, 2 }));

    PlainElement stranger(constructor);
    EXPECT_EQ(group->find(&stranger), group->elements().end());
    EXPECT_FALSE(group->remove(&stranger));

    EXPECT_TRUE(group->remove(a));
    EXPECT_EQ(Names(*group), (std::vector<std::string> { "c", "b" }));
    group->clear();
    EXPECT_TRUE(group->elements().empty());
    EXPECT_EQ(scope.modified.size(), 6u);
}

// A run of insertions in front of one neighbour, as a paste makes, keeps its order, and
// the group still finds its children after one of them leaves, is moved, the last ones
// leave in turn, one goes to another group or all go.
TEST(Group, ARunOfInsertionsInFrontOfOneNeighbourKeepsItsOrder)
{
    PlainConstructor constructor;
    Scope scope;
    auto group = LoadGroup("<elem typeid=\"Group\"/>");
    group->SetParent(&scope);
    PlainElement* end = NewPlain(constructor, "end");
    ASSERT_TRUE(group->insert(end, nullptr));
    std::vector<PlainElement*> pasted;
    for (const char* name : { "p0", "p1", "p2", "p3" }) {
        pasted.push_back(NewPlain(constructor, name));
        ASSERT_TRUE(group->insert(pasted.back(), end));
    }
    EXPECT_EQ(Names(*group), (std::vector<std::string> { "p0", "p1", "p2", "p3", "end" }));

    // The child inserted last leaves; the next one goes in front of the same neighbour.
    EXPECT_TRUE(group->remove(pasted[3]));
    ASSERT_TRUE(group->insert(NewPlain(constructor, "q"), end));
    EXPECT_EQ(Names(*group), (std::vector<std::string> { "p0", "p1", "p2", "q", "end" }));
    EXPECT_TRUE(group->move(pasted[0], end));
    EXPECT_TRUE(group->move(pasted[1], nullptr));
    EXPECT_EQ(Names(*group), (std::vector<std::string> { "p2", "q", "p0", "end", "p1" }));
    EXPECT_EQ(*group->find(pasted[2]), pasted[2]);
    EXPECT_EQ(*group->find(end), end);
    // Taken from the end, one after the other.
    EXPECT_TRUE(group->remove(pasted[1]));
    EXPECT_TRUE(group->remove(end));
    EXPECT_EQ(Names(*group), (std::vector<std::string> { "p2", "q", "p0" }));
    EXPECT_EQ(*group->find(pasted[0]), pasted[0]);
    // A child that moves to another group is that group's alone.
    auto other = LoadGroup("<elem typeid=\"Group\"/>");
    other->SetParent(&scope);
    ASSERT_TRUE(other->insert(pasted[2], nullptr));
    EXPECT_EQ(group->find(pasted[2]), group->elements().end());
    EXPECT_FALSE(group->remove(pasted[2]));
    EXPECT_EQ(*other->find(pasted[2]), pasted[2]);
    EXPECT_EQ(Names(*group), (std::vector<std::string> { "q", "p0" }));

    group->clear();
    EXPECT_EQ(group->find(pasted[2]), group->elements().end());
    ASSERT_TRUE(group->insert(NewPlain(constructor, "again"), nullptr));
    EXPECT_EQ(Names(*group), (std::vector<std::string> { "again" }));
}

TEST(Group, AGroupNeverMovesIntoItself)
{
    ABCDFile document;
    document.New();
    ABCD::Group* outer = new ABCD::Group(GroupType());
    outer->Load(nullptr);
    ABCD::Group* inner = new ABCD::Group(GroupType());
    inner->Load(nullptr);
    ABCD::Group* innermost = new ABCD::Group(GroupType());
    innermost->Load(nullptr);
    document.AppendElement(outer);
    document.AppendElement(inner, outer);
    document.AppendElement(innermost, inner);
    document.Modify(ABCD::Element::Saved);

    EXPECT_FALSE(inner->move(outer, nullptr));
    EXPECT_FALSE(innermost->move(outer, nullptr));
    EXPECT_FALSE(outer->move(outer, nullptr));
    EXPECT_FALSE(document.MoveElement(outer, inner, nullptr));
    EXPECT_FALSE(document.MoveElement(outer, innermost, true));
    EXPECT_EQ(outer->GetParent(), &document);
    EXPECT_EQ(inner->GetParent(), outer);
    EXPECT_EQ(innermost->GetParent(), inner);
    EXPECT_EQ(document.elements().size(), 1u);
    EXPECT_FALSE(document.IsModified());

    // Moving an element onto itself changes nothing; moving inner out works and keeps ids.
    const std::uint32_t id = inner->GetId();
    EXPECT_TRUE(outer->move(inner, inner));
    EXPECT_FALSE(document.IsModified());
    EXPECT_TRUE(document.MoveElement(inner, static_cast<ABCD::Group*>(nullptr), nullptr));
    EXPECT_EQ(inner->GetParent(), &document);
    EXPECT_EQ(inner->GetId(), id);
    EXPECT_TRUE(outer->elements().empty());

    // A group that belongs nowhere cannot be put inside its own descendant either.
    ABCD::Group loose(GroupType());
    loose.Load(nullptr);
    ABCD::Group* child = new ABCD::Group(GroupType());
    child->Load(nullptr);
    loose.insert(child, nullptr);
    EXPECT_FALSE(child->insert(&loose, nullptr));
    EXPECT_TRUE(child->elements().empty());
}

TEST(Group, VariablesDependOnEachOtherAndReachTheChildren)
{
    PlainConstructor constructor;
    auto group = LoadGroup("<elem typeid=\"Group\" a=\"b+1\" b=\"2\">"
                           "<vars><group><double name=\"a\" default=\"0\"/></group>"
                           "<int name=\"b\" default=\"5\"/><string name=\"s\" default=\"abc\"/>"
                           "<button name=\"go\"/><choice name=\"kind\" default=\"thin\"/></vars></elem>");
    PlainElement* child = NewPlain(constructor, "child");
    group->insert(child, nullptr);

    EXPECT_DOUBLE_EQ(Variable(*group, "a"), 3.0);
    EXPECT_DOUBLE_EQ(Variable(*group, "b"), 2.0);
    child->SetParameter("f", "a*b");
    EXPECT_DOUBLE_EQ(child->ConfigDouble("f", 0.0, false), 6.0);
    child->SetParameter("t", "%s%-%kind%");
    EXPECT_EQ(child->ConfigString("t", "", false), "abc-thin");

    // A button declares nothing, and a name nobody declares is not resolved.
    std::string text = "untouched";
    EXPECT_FALSE(group->ResolveStringVar("go", text));
    EXPECT_FALSE(group->ResolveStringVar("nothing", text));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(group->ResolveComplexVar("nothing"), nullptr);

    // A changed formula counts after the next update only, then once for every reader.
    group->SetParameter("b", "10");
    EXPECT_DOUBLE_EQ(Variable(*group, "a"), 3.0);
    group->UpdateParameter();
    EXPECT_DOUBLE_EQ(Variable(*group, "a"), 11.0);
    EXPECT_DOUBLE_EQ(child->ConfigDouble("f", 0.0, false), 110.0);
    EXPECT_TRUE(group->GetErrors().empty());
}

TEST(Group, AVariableIsEvaluatedOnceForAllItsReaders)
{
    // Every evaluation of "a" reads the broken parameter "bad" and records one error, so
    // the error count tells how often "a" was evaluated.
    PlainConstructor constructor;
    auto group = LoadGroup("<elem typeid=\"Group\" a=\"$bad+1\" bad=\"nonsense(\">"
                           "<vars><double name=\"a\"/></vars></elem>");
    const std::size_t afterUpdate = group->GetErrors().size();
    EXPECT_EQ(afterUpdate, 1u);
    for (int i = 0; i < 10; ++i) {
        PlainElement* child = NewPlain(constructor, "reader");
        group->insert(child, nullptr);
        child->SetParameter("f", "a*2");
        EXPECT_DOUBLE_EQ(child->ConfigDouble("f", 0.0, false), 2.0);
    }
    // The first reader after the update evaluates it once more; the others share that.
    EXPECT_EQ(group->GetErrors().size(), afterUpdate + 1);
}

TEST(Group, AVariableThatNeedsItselfIsReportedOncePerUpdate)
{
    LogCapture log;
    auto group = LoadGroup(
        "<elem typeid=\"Group\" x=\"x+1\"><vars><double name=\"x\" default=\"1\"/></vars></elem>");

    EXPECT_EQ(log.Find(0, 2, "Recursive usage of variable x!").size(), 1u);
    ASSERT_EQ(group->GetErrors().size(), 1u);
    EXPECT_EQ(group->GetErrors()[0].rfind("x: ", 0), 0u);

    // Later look-ups answer from the value stored then, without a new report.
    const double stored = Variable(*group, "x");
    EXPECT_DOUBLE_EQ(Variable(*group, "x"), stored);
    PlainConstructor constructor;
    PlainElement* child = NewPlain(constructor, "child");
    group->insert(child, nullptr);
    child->SetParameter("f", "x");
    EXPECT_DOUBLE_EQ(child->ConfigDouble("f", 0.0, false), stored);
    EXPECT_EQ(log.Find(0, 2, "Recursive usage").size(), 1u);

    group->UpdateParameter();
    EXPECT_EQ(log.Find(0, 2, "Recursive usage of variable x!").size(), 2u);

    // A cycle through two variables ends as well.
    auto cycle = LoadGroup("<elem typeid=\"Group\" p=\"q\" q=\"p\">"
                           "<vars><double name=\"p\"/><double name=\"q\"/></vars></elem>");
    EXPECT_EQ(log.Find(0, 2, "Recursive usage").size(), 3u);
    EXPECT_FALSE(cycle->GetErrors().empty());
}

TEST(Group, InnerVariablesShadowOuterOnesForTheInsideOnly)
{
    PlainConstructor constructor;
    LogCapture log;
    ABCDFile document;
    const TiXmlElement root
        = ParseNode("<ABCDFile version=\"2.0\" L=\"1\"><vars><double name=\"L\" default=\"1\"/></vars>"
                    "<elem typeid=\"Group\" id=\"2\" L=\"L*10\"><vars><double name=\"L\"/></vars></elem>"
                    "</ABCDFile>");
    ASSERT_TRUE(document.Load(&root));
    auto* inner = static_cast<ABCD::Group*>(document.elements().front());

    PlainElement* inside = NewPlain(constructor, "inside");
    PlainElement* outside = NewPlain(constructor, "outside");
    document.AppendElement(inside, inner);
    document.AppendElement(outside);
    inside->SetParameter("f", "L");
    outside->SetParameter("f", "L");

    // The inner group's own formula sees the document's L.
    EXPECT_DOUBLE_EQ(Variable(*inner, "L"), 10.0);
    EXPECT_DOUBLE_EQ(inside->ConfigDouble("f", 0.0, false), 10.0);
    EXPECT_DOUBLE_EQ(outside->ConfigDouble("f", 0.0, false), 1.0);
    EXPECT_DOUBLE_EQ(Variable(document, "L"), 1.0);
    // Reading the inner L through the outer one is no recursion, also while loading.
    EXPECT_TRUE(log.Find(0, 2, "Recursive usage").empty());
}

// A hand-written layout may declare one name in two of its sub-groups: both read the one
// value of the node, and the user learns of it once per read, with the group and file.
TEST(Group, ANameDeclaredTwiceIsToldWhenTheLayoutIsRead)
{
    LogCapture log;
    const std::string path = rtest::MakeTempDir("twice") + "/twice.abcd";
    ASSERT_TRUE(rtest::WriteFile(path,
        "<ABCDFile version=\"2.0\"><elem typeid=\"Group\" id=\"2\" name=\"G\" a=\"11\" b=\"2\">"
        "<vars><group caption=\"one\"><double name=\"a\"/><double name=\"b\"/></group>"
        "<group caption=\"two\"><double name=\"a\" default=\"0\"/><double name=\"b\"/><double name=\"a\"/>"
        "</group></vars></elem></ABCDFile>"));
    ABCDFile document;
    ASSERT_TRUE(document.LoadFromFile(path));
    const std::vector<std::string> told = log.Find(0, wxQZ::Log::WARNING, "more than once");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0],
        "element 2 'G' of '" + path
            + "' declares 'a', 'b' more than once among its variables: the declarations share one value");
    auto& group = static_cast<ABCD::Group&>(*document.elements().front());
    EXPECT_DOUBLE_EQ(Variable(group, "a"), 11.0);
    EXPECT_EQ(AttributeOf(group, "a"), "11");

    // Read again, told again; a layout declaring each name once is not told.
    group.UpdateLayout();
    EXPECT_EQ(log.Find(0, wxQZ::Log::WARNING, "more than once").size(), 2u);
    auto once = LoadGroup("<elem typeid=\"Group\"><vars><double name=\"a\"/><group><double name=\"b\"/>"
                          "</group></vars></elem>");
    EXPECT_EQ(log.Find(0, wxQZ::Log::WARNING, "more than once").size(), 2u);
}

TEST(Group, LayoutDefaultsAndUpdates)
{
    auto group
        = LoadGroup("<elem typeid=\"Group\" kept=\"7\"><vars><double name=\"a\" default=\"2*pi\"/>"
                    "<double name=\"kept\" default=\"3\"/><double name=\"none\"/><double default=\"4\"/>"
                    "<string name=\"s\" default=\"one\"/></vars></elem>");
    // The default text is written where the parameter is missing; only its leading number
    // is the default value.
    EXPECT_EQ(AttributeOf(*group, "a"), "2*pi");
    EXPECT_NEAR(Variable(*group, "a"), 2 * M_PI, 1e-12);
    EXPECT_EQ(AttributeOf(*group, "kept"), "7");
    EXPECT_DOUBLE_EQ(Variable(*group, "kept"), 7.0);
    EXPECT_EQ(AttributeOf(*group, "none"), "0");
    EXPECT_DOUBLE_EQ(Variable(*group, "none"), 0.0);
    group->ClearParameter("a");
    group->UpdateParameter();
    EXPECT_EQ(AttributeOf(*group, "a"), "2");
    EXPECT_DOUBLE_EQ(Variable(*group, "a"), 2.0);

    // A new layout: "a" keeps its old default, "none" goes, "b" arrives, and so does the
    // text "s", whose next read no longer writes it back.
    TiXmlElement* vars = group->GetParameter()->FirstChildElement("vars");
    vars->Clear();
    const TiXmlElement a = ParseNode("<double name=\"a\" default=\"9\"/>");
    const TiXmlElement b = ParseNode("<double name=\"b\" default=\"5\"/>");
    vars->InsertEndChild(a);
    vars->InsertEndChild(b);
    group->UpdateLayout();
    group->ClearParameter("a");
    group->UpdateParameter();
    EXPECT_DOUBLE_EQ(Variable(*group, "a"), 2.0);
    EXPECT_DOUBLE_EQ(Variable(*group, "b"), 5.0);
    EXPECT_EQ(group->ResolveComplexVar("none"), nullptr);
    std::string text;
    EXPECT_FALSE(group->ResolveStringVar("s", text));
    group->ClearParameter("s");
    group->UpdateParameter();
    EXPECT_EQ(AttributeOf(*group, "s"), "<missing>");

    // Without a layout the group declares nothing.
    group->GetParameter()->RemoveChild(vars);
    group->UpdateLayout();
    EXPECT_EQ(group->ResolveComplexVar("b"), nullptr);
}

TEST(Group, ReloadingForgetsTheVariablesOfTheReplacedNode)
{
    auto group = LoadGroup("<elem typeid=\"Group\" L=\"3\"><vars><double name=\"L\" default=\"3\"/>"
                           "<string name=\"s\" default=\"x\"/></vars></elem>");
    EXPECT_DOUBLE_EQ(Variable(*group, "L"), 3.0);
    const TiXmlElement plain = ParseNode("<elem typeid=\"Group\" name=\"plain\"/>");
    group->Load(&plain);
    EXPECT_EQ(group->ResolveComplexVar("L"), nullptr);
    std::string text;
    EXPECT_FALSE(group->ResolveStringVar("s", text));
    EXPECT_EQ(AttributeOf(*group, "L"), "<missing>");
    EXPECT_EQ(AttributeOf(*group, "s"), "<missing>");

    // The same for a fresh default node.
    auto again
        = LoadGroup("<elem typeid=\"Group\" L=\"3\"><vars><double name=\"L\" default=\"3\"/></vars></elem>");
    again->Load(nullptr);
    EXPECT_EQ(again->ResolveComplexVar("L"), nullptr);
    EXPECT_EQ(AttributeOf(*again, "L"), "<missing>");
}

TEST(Group, LoadBuildsTheChildrenItKnowsAndSaveJoinsThemAgain)
{
    const std::string xml
        = "<elem typeid=\"Group\" id=\"5\" name=\"outer\" condition=\"\" zeta=\"1\" alpha=\"2\">"
          "<vars><double name=\"zeta\" default=\"1\"/></vars>"
          "<elem typeid=\"Group\" id=\"6\" name=\"inner\" condition=\"\">"
          "<elem typeid=\"Group\" id=\"7\" name=\"deep\" condition=\"\"/></elem>"
          "<elem typeid=\"NoSuchType\" id=\"8\"/>"
          "<elem typeid=\"Group\" id=\"9\" name=\"last\" condition=\"\"/></elem>";
    auto group = LoadGroup(xml);
    EXPECT_FALSE(group->IsOk());
    EXPECT_EQ(group->GetId(), 5u);
    EXPECT_EQ(Names(*group), (std::vector<std::string> { "inner", "last" }));
    auto* inner = static_cast<ABCD::Group*>(group->elements().front());
    EXPECT_EQ(Names(*inner), (std::vector<std::string> { "deep" }));
    EXPECT_EQ(inner->elements().front()->GetId(), 7u);
    // The group's node holds its attributes and layout, not its children.
    EXPECT_EQ(group->GetParameter()->FirstChildElement("elem"), nullptr);

    TiXmlElement parent("parent");
    EXPECT_TRUE(group->Save(&parent));
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    parent.FirstChildElement()->Accept(&printer);
    EXPECT_EQ(printer.Str(),
        "<elem typeid=\"Group\" id=\"5\" name=\"outer\" condition=\"\" zeta=\"1\" alpha=\"2\">"
        "<vars><double name=\"zeta\" default=\"1\" /></vars>"
        "<elem typeid=\"Group\" id=\"6\" name=\"inner\" condition=\"\">"
        "<elem typeid=\"Group\" id=\"7\" name=\"deep\" condition=\"\" /></elem>"
        "<elem typeid=\"Group\" id=\"9\" name=\"last\" condition=\"\" /></elem>");
}

TEST(Group, CloneCopiesTheChildrenWithTheirIds)
{
    ProbeConstructor constructor;
    std::vector<std::string> journal;
    ABCDFile document;
    document.New();
    ABCD::Group* group = new ABCD::Group(GroupType());
    group->Load(nullptr);
    document.AppendElement(group);
    document.AppendElement(NewProbe(constructor, "first", journal), group);
    document.AppendElement(NewProbe(constructor, "second", journal), group);

    std::unique_ptr<ABCD::Element> copy(group->Clone());
    auto* clone = dynamic_cast<ABCD::Group*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Names(*clone), Names(*group));
    EXPECT_EQ(clone->GetId(), group->GetId());
    EXPECT_EQ(clone->elements().front()->GetId(), group->elements().front()->GetId());
    EXPECT_EQ(clone->elements().back()->GetId(), group->elements().back()->GetId());
    EXPECT_EQ(clone->GetOwner(), nullptr);
    EXPECT_EQ(clone->elements().front()->GetParent(), clone);

    // In the same document the copies take new ids.
    document.AppendElement(copy.release());
    EXPECT_NE(clone->GetId(), group->GetId());
    EXPECT_NE(clone->elements().front()->GetId(), group->elements().front()->GetId());
    EXPECT_EQ(clone->elements().back()->GetOwner(), &document);
}

TEST(Group, RunsEveryChildForthAndBackBetweenItsHooks)
{
    ProbeConstructor constructor;
    std::vector<std::string> journal;
    ABCD::Group group(GroupType());
    group.Load(nullptr);
    for (const char* name : { "one", "two", "three" })
        group.insert(NewProbe(constructor, name, journal), nullptr);
    static_cast<Probe*>(group.elements().front())->result = false;

    RecordingBeam beam;
    EXPECT_FALSE(group.Apply(beam));
    EXPECT_FALSE(group.ApplyR(beam));
    EXPECT_EQ(
        journal, (std::vector<std::string> { "one:0", "two:0", "three:0", "Rthree:0", "Rtwo:0", "Rone:0" }));
    EXPECT_EQ(beam.Count("Plot"), 2u);
    EXPECT_EQ(beam.Count("DoneWith"), 2u);
    EXPECT_EQ(beam.calls.front().element, &group);

    // Hidden: hidden and merged while the children run, restored afterwards.
    journal.clear();
    beam.SetHidden(ABCD::Beam::Merged);
    group.SetHidden(true);
    group.Apply(beam);
    EXPECT_EQ(journal, (std::vector<std::string> { "one:3", "two:3", "three:3" }));
    EXPECT_EQ(beam.GetHidden(), ABCD::Beam::Merged);

    ABCD::Group empty(GroupType());
    empty.Load(nullptr);
    RecordingBeam quiet;
    EXPECT_TRUE(empty.Apply(quiet));
    EXPECT_EQ(quiet.Count("Plot"), 1u);
    EXPECT_EQ(quiet.Count("DoneWith"), 1u);
}

// A visible group counts, each time it acts, the points its bracket in the plot's strip
// costs beside those of any element acting; a hidden one is drawn as one image, and counts
// as the one element it is.
TEST(Group, AVisibleGroupCountsWhatThePlotDrawsForIt)
{
    for (bool hidden : { false, true }) {
        SCOPED_TRACE(hidden ? "hidden" : "visible");
        ABCD::Group group(GroupType());
        group.Load(nullptr);
        group.SetHidden(hidden);
        ABCD::Beam beam;
        ASSERT_TRUE(
            beam.Spend(0, ABCD::Beam::MaxPoints - ABCD::Beam::PointsPerGroup - ABCD::Beam::PointsPerElement));
        group.Apply(beam);
        EXPECT_FALSE(beam.IsStopped()) << "room for one group";
        group.Apply(beam);
        EXPECT_EQ(beam.IsStopped(), !hidden);
        EXPECT_EQ(beam.GetBound(), hidden ? ABCD::Beam::Bound::None : ABCD::Beam::Bound::Points);
    }
}

} // namespace
