// Components: element types defined in the components file, their variables, flags and
// inner chains, and the loading of that file.
#include "ResonaraModel/ABCDComponent.h"

#include "ElementTestSupport.h"
#include "RecordingBeam.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "rtest/TestHome.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

ABCD::ElementManager& Registry()
{
    return ABCD::ElementManager::Get();
}

std::string Fixture(const std::string& name)
{
    return std::string(RESONARA_TEST_DATA) + "/" + name;
}

// What a probe saw when the beam passed it.
struct Visit {
    std::string name;
    std::string how; // "Apply" or "ApplyR"
    int hidden;
    double value;
};

std::vector<Visit>& Visits()
{
    static std::vector<Visit> visits;
    return visits;
}

// An inner element of the test components: it notes each pass with the beam's hidden
// flags and its parameter "value" read as a formula.
class Probe : public ABCD::Element {
public:
    explicit Probe(const ABCD::ElementConstructor& constructor)
        : ABCD::Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam& beam) override { return Note(beam, "Apply"); }
    bool ApplyR(ABCD::Beam& beam) override { return Note(beam, "ApplyR"); }

private:
    bool Note(ABCD::Beam& beam, const char* how)
    {
        Visits().push_back({ GetName(), how, beam.GetHidden(), ConfigDouble("value", 0.0, false) });
        return GetName() != "fails";
    }
};

// The probe type and the mechanics fixture, registered unless the registry has them.
void LoadMechanics()
{
    if (!Registry().FindConstructor("T_Probe"))
        Registry().Register(
            std::make_unique<ABCD::EzElementConstructor<Probe>>("T_Probe", "", "Tests", "", ""));
    ASSERT_TRUE(EnsureComponents("T_Pair", Fixture("components_mechanics.xml")));
    Visits().clear();
}

std::unique_ptr<ABCD::Element> Make(const std::string& id)
{
    std::unique_ptr<ABCD::Element> element(Registry().Construct(id));
    EXPECT_TRUE(element) << id;
    return element;
}

std::vector<std::string> AttributeNames(const ABCD::Element& element)
{
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = element.GetParameter()->FirstAttribute(); a; a = a->Next())
        names.push_back(a->NameTStr());
    return names;
}

std::vector<std::string> VisitedNames()
{
    std::vector<std::string> names;
    for (const Visit& visit : Visits())
        names.push_back(visit.name);
    return names;
}

// A components file written by the test, for definitions too large for a fixture.
std::string WriteComponents(const std::string& body)
{
    const std::string path = rtest::MakeTempDir("components") + "/components.xml";
    EXPECT_TRUE(rtest::WriteFile(path, "<ABCDComponents>\n" + body + "</ABCDComponents>\n"));
    return path;
}

TEST(Component, TypeTextsComeFromTheDefinition)
{
    LoadMechanics();
    const ABCD::ElementConstructor* pair = Registry().FindConstructor("T_Pair");
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->GetCaption(), "Probe pair"); // the second definition of the id was refused
    EXPECT_EQ(pair->GetCategory(), "Tests");
    EXPECT_EQ(pair->GetDescription(), "Two probes");
    EXPECT_EQ(pair->GetLayoutId(), "T_Pair");
    const ABCD::ElementConstructor* formulas = Registry().FindConstructor("T_Formulas");
    ASSERT_TRUE(formulas);
    EXPECT_EQ(formulas->GetCaption(), "T_Formulas");
    EXPECT_EQ(formulas->GetCategory(), "");
    for (unsigned i = 0; i < Registry().Count(); ++i)
        EXPECT_NE(Registry().At(i)->GetCaption(), "No id");
}

TEST(Component, NewNodeHoldsEveryVariableWithItsDefault)
{
    LoadMechanics();
    auto pair = Make("T_Pair");
    EXPECT_EQ(
        AttributeNames(*pair), (std::vector<std::string> { "typeid", "a", "b", "s", "name", "condition" }));
    EXPECT_EQ(AttributeOf(*pair, "a"), "2");
    EXPECT_EQ(AttributeOf(*pair, "b"), "2.5");
    EXPECT_EQ(AttributeOf(*pair, "s"), "x");
    EXPECT_EQ(pair->GetName(), "Probe pair");
    // a is a number and a text, b only a number (its default has text after the number),
    // s only a text; the button and the entry without name declare nothing.
    ASSERT_TRUE(pair->ResolveComplexVar("a"));
    EXPECT_EQ(*pair->ResolveComplexVar("a"), std::complex<double>(2, 0));
    ASSERT_TRUE(pair->ResolveComplexVar("b"));
    EXPECT_EQ(*pair->ResolveComplexVar("b"), std::complex<double>(2.5, 0));
    EXPECT_EQ(pair->ResolveComplexVar("s"), nullptr);
    EXPECT_EQ(pair->ResolveComplexVar("press"), nullptr);
    std::string text;
    EXPECT_TRUE(pair->ResolveStringVar("a", text));
    EXPECT_EQ(text, "2");
    EXPECT_TRUE(pair->ResolveStringVar("s", text));
    EXPECT_EQ(text, "x");
    text = "untouched";
    EXPECT_FALSE(pair->ResolveStringVar("b", text));
    EXPECT_EQ(text, "untouched");
    EXPECT_FALSE(pair->ResolveStringVar("press", text));
    // The component's layout is the "vars" part of its definition.
    ASSERT_TRUE(pair->GetLayout());
    EXPECT_EQ(pair->GetLayout()->ValueStr(), "vars");
    ASSERT_TRUE(pair->GetParameterLayout("b"));
    EXPECT_EQ(*pair->GetParameterLayout("b")->Attribute(std::string("default")), "2.5 ");
}

TEST(Component, FormulaDefaultsAreEvaluatedNumberDefaultsReadAsNumbers)
{
    LoadMechanics();
    auto formulas = Make("T_Formulas");
    EXPECT_EQ(AttributeOf(*formulas, "c"), "a*2");
    EXPECT_EQ(*formulas->ResolveComplexVar("c"), std::complex<double>(4, 0));
    // "2*3" starts with a number and so is read as 2, and written as 2.
    EXPECT_EQ(AttributeOf(*formulas, "d"), "2");
    EXPECT_EQ(*formulas->ResolveComplexVar("d"), std::complex<double>(2, 0));
    EXPECT_EQ(AttributeOf(*formulas, "e"), "0");
    EXPECT_TRUE(formulas->GetErrors().empty());

    // A changed variable reaches the formula of another at the next update.
    formulas->SetParameter("a", "10");
    formulas->UpdateParameter();
    EXPECT_EQ(*formulas->ResolveComplexVar("c"), std::complex<double>(20, 0));
    formulas->SetParameter("c", "a*");
    formulas->UpdateParameter();
    EXPECT_NE(formulas->GetErrors("c"), "");
}

TEST(Component, InnerElementsSeeTheComponentFirstThenTheEnclosingScopes)
{
    LoadMechanics();
    Scope outer;
    outer.numbers["outer"] = 100.0;
    outer.numbers["a"] = 1000.0;
    outer.texts["s"] = "from outside";
    auto pair = Make("T_Pair");
    pair->SetParent(&outer);
    pair->UpdateParameter();

    RecordingBeam beam;
    ASSERT_TRUE(pair->Apply(beam));
    ASSERT_EQ(Visits().size(), 2u);
    EXPECT_EQ(Visits()[0].name, "first x"); // "%s%" is the component's text variable
    EXPECT_DOUBLE_EQ(Visits()[0].value, 5.0); // a*b with the component's a and b
    EXPECT_DOUBLE_EQ(Visits()[1].value, 102.0);
    // A name the component lacks goes to the scopes around it; without them it is unknown.
    EXPECT_EQ(*pair->ResolveComplexVar("outer"), std::complex<double>(100, 0));
    pair->SetParent(nullptr);
    EXPECT_EQ(pair->ResolveComplexVar("outer"), nullptr);
}

TEST(Component, AppliesItsChainHiddenBetweenPlotAndDoneWith)
{
    LoadMechanics();
    struct Case {
        const char* id;
        int hiddenInside;
    };
    for (const Case& c : { Case { "T_Pair", ABCD::Beam::Hidden },
             Case { "T_Merged", ABCD::Beam::Hidden | ABCD::Beam::Merged } }) {
        SCOPED_TRACE(c.id);
        Visits().clear();
        auto component = Make(c.id);
        RecordingBeam beam;
        beam.SetHidden(ABCD::Beam::Merged);
        EXPECT_TRUE(component->Apply(beam));
        EXPECT_EQ(beam.GetHidden(), ABCD::Beam::Merged);
        ASSERT_FALSE(Visits().empty());
        for (const Visit& visit : Visits())
            EXPECT_EQ(visit.hidden, c.hiddenInside);
        ASSERT_EQ(beam.calls.size(), 2u);
        EXPECT_EQ(beam.calls.front().what, "Plot");
        EXPECT_EQ(beam.calls.front().element, component.get());
        EXPECT_EQ(beam.calls.back().what, "DoneWith");
    }

    Visits().clear();
    auto pair = Make("T_Pair");
    RecordingBeam beam;
    EXPECT_TRUE(pair->ApplyR(beam));
    EXPECT_EQ(VisitedNames(), (std::vector<std::string> { "second", "first x" }));
    EXPECT_EQ(Visits()[0].how, "ApplyR");
}

TEST(Component, FlagsTextIsSplitAtCommasOnly)
{
    LoadMechanics();
    struct Case {
        const char* flags;
        bool merged;
        std::vector<std::string> warned;
    };
    const Case cases[] = {
        { "merged", true, {} },
        { "merged, shiny", true, { " shiny" } },
        { " merged", false, { " merged" } },
        { "", false, { "" } },
        { "merged,merged", true, {} },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const std::string id = "T_Flags" + std::to_string(n++);
        const std::string path = WriteComponents("<component typeid=\"" + id + "\" flags=\"" + c.flags
            + "\"><elem typeid=\"T_Probe\" name=\"in\"/></component>\n");
        ASSERT_TRUE(Registry().LoadComponents(path));
        LogCapture log;
        auto component = Make(id);
        std::vector<std::string> warned;
        for (const std::string& line : log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING,
                 "Component::LoadDefinition: unknown flag"))
            warned.push_back(line.substr(line.find('\'') + 1, line.rfind('\'') - line.find('\'') - 1));
        EXPECT_EQ(warned, c.warned);
        Visits().clear();
        RecordingBeam beam;
        component->Apply(beam);
        ASSERT_EQ(Visits().size(), 1u);
        EXPECT_EQ(Visits()[0].hidden & ABCD::Beam::Merged, c.merged ? ABCD::Beam::Merged : 0);
    }
}

TEST(Component, UsesOnlyTypesDefinedBeforeIt)
{
    LoadMechanics();
    RecordingBeam beam;
    auto usesLater = Make("T_UsesLater");
    usesLater->Apply(beam);
    EXPECT_EQ(VisitedNames(), (std::vector<std::string> { "kept" }));

    // The later type itself builds: its inner pair runs.
    Visits().clear();
    Make("T_Later")->Apply(beam);
    EXPECT_EQ(VisitedNames(), (std::vector<std::string> { "first x", "second" }));

    // Two types naming each other: the first cannot see the second, so no loop arises.
    Visits().clear();
    Make("T_CycleB")->Apply(beam);
    EXPECT_EQ(VisitedNames(), (std::vector<std::string> { "after a" }));
}

TEST(Component, ThatContainsItselfIsBuiltWithoutItselfAndReported)
{
    LogCapture log;
    // Loaded here so that the report is seen; in a process where another test loaded the
    // file first the type is already there and only the building is shown.
    Registry().Register(std::make_unique<ABCD::EzElementConstructor<Probe>>("T_Probe", "", "Tests", "", ""));
    const bool fresh = !Registry().FindConstructor("T_Self");
    LoadMechanics();
    if (fresh) {
        for (const char* id : { "T_Self", "T_SelfInGroup" })
            EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
                             "Component '" + std::string(id) + "' contains itself")
                          .size(),
                1u)
                << id;
    }
    RecordingBeam beam;
    EXPECT_TRUE(Make("T_Self")->Apply(beam));
    EXPECT_EQ(VisitedNames(), (std::vector<std::string> { "before", "after" }));
    Visits().clear();
    // Inside a group of the definition the same holds.
    EXPECT_TRUE(Make("T_SelfInGroup")->Apply(beam));
    EXPECT_EQ(VisitedNames(), (std::vector<std::string> { "in holder" }));
}

TEST(Component, NestingTooDeepOrTooLargeIsRefused)
{
    LoadMechanics();
    // A chain of 40 types, each holding the one before: the first 32 levels register.
    std::string chain
        = "<component typeid=\"T_Deep1\"><elem typeid=\"T_Probe\" name=\"bottom\"/></component>\n";
    for (int i = 2; i <= 40; ++i)
        chain += "<component typeid=\"T_Deep" + std::to_string(i) + "\"><elem typeid=\"T_Deep"
            + std::to_string(i - 1) + "\"/></component>\n";
    // Each type holding the one before twice doubles the elements it builds.
    std::string doubling
        = "<component typeid=\"T_Wide1\"><elem typeid=\"T_Probe\" name=\"leaf\"/></component>\n";
    for (int i = 2; i <= 30; ++i) {
        const std::string inner = "<elem typeid=\"T_Wide" + std::to_string(i - 1) + "\"/>";
        doubling
            += "<component typeid=\"T_Wide" + std::to_string(i) + "\">" + inner + inner + "</component>\n";
    }
    LogCapture log;
    ASSERT_TRUE(Registry().LoadComponents(WriteComponents(chain + doubling)));
    EXPECT_TRUE(Registry().FindConstructor("T_Deep32"));
    EXPECT_FALSE(Registry().FindConstructor("T_Deep33"));
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
                     "Component 'T_Deep33' nests components too deeply")
                  .size(),
        1u);
    // Level k builds 3*2^(k-1) - 2 elements: 98302 at level 16, 196606 at level 17.
    EXPECT_TRUE(Registry().FindConstructor("T_Wide16"));
    EXPECT_FALSE(Registry().FindConstructor("T_Wide17"));

    RecordingBeam beam;
    Make("T_Deep32")->Apply(beam);
    EXPECT_EQ(VisitedNames(), (std::vector<std::string> { "bottom" }));
}

TEST(Component, LoadingAFileThatFailsRegistersNothing)
{
    struct Case {
        std::string file;
        std::string message;
    };
    const std::string missing = rtest::MakeTempDir("nofile") + "/components.xml";
    // Nesting hidden behind a processing instruction that the parser ends at its ">".
    std::string nesting = "<?x>";
    for (int i = 0; i < 50000; ++i)
        nesting += "<a>";
    const std::string deep = WriteComponents(nesting);
    const Case cases[] = {
        { missing,
            "unable to load components from file '" + missing
                + "': Failed to open file: no such file (line 0)" },
        { Fixture("components_broken.xml"),
            "unable to load components from file '" + Fixture("components_broken.xml")
                + "': Error reading end tag. (line 5)" },
        { Fixture("components_wrong_root.xml"), "no 'ABCDComponents' root node" },
        { "", "unable to load components from file '': Failed to open file: no such file (line 0)" },
        { deep,
            "unable to load components from file '" + deep + "': elements nested deeper than 256 levels" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const unsigned before = Registry().Count();
        LogCapture log;
        EXPECT_FALSE(Registry().LoadComponents(c.file));
        EXPECT_EQ(Registry().Count(), before);
        EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, c.message).size(), 1u);
    }
    EXPECT_FALSE(Registry().FindConstructor("T_Broken"));
    EXPECT_FALSE(Registry().FindConstructor("T_WrongRoot"));
}

TEST(Component, LoadingANodeKeepsTheChainAndTakesTheValues)
{
    LoadMechanics();
    auto pair = Make("T_Pair");
    TiXmlElement node = ParseNode(R"(<elem typeid="T_Pair" id="12" name="mine" a="3" b="a+1" s="y"/>)");
    pair->Load(&node);
    EXPECT_EQ(pair->GetId(), 12u);
    EXPECT_EQ(*pair->ResolveComplexVar("b"), std::complex<double>(4, 0));
    RecordingBeam beam;
    pair->Apply(beam);
    EXPECT_EQ(VisitedNames(), (std::vector<std::string> { "first y", "second" }));
    EXPECT_DOUBLE_EQ(Visits()[0].value, 12.0);

    // A copy is built from the definition again and carries the same values.
    Visits().clear();
    std::unique_ptr<ABCD::Element> copy(pair->Clone());
    copy->Apply(beam);
    EXPECT_EQ(VisitedNames(), (std::vector<std::string> { "first y", "second" }));
    EXPECT_DOUBLE_EQ(Visits()[0].value, 12.0);
}

TEST(Component, InnerElementsTakeIdsOfTheDocument)
{
    LoadMechanics();
    ABCDFile document;
    auto pair = Make("T_Pair");
    pair->SetOwner(&document);
    EXPECT_EQ(pair->GetId(), 2u);
    EXPECT_EQ(document.NewId(), 5u); // the two inner probes took 3 and 4
}

} // namespace
