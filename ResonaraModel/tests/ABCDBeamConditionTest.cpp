// Conditions narrow the beam to the sub-beams that meet them while an element applies
// itself, and give the selection back afterwards.
#include "ResonaraModel/ABCDBeamCondition.h"

#include "ElementTestSupport.h"
#include "RecordingBeam.h"
#include "ResonaraModel/ABCDGroup.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// An element that applies itself under its condition and notes which sub-beams it met.
class Probe : public ABCD::Element {
public:
    explicit Probe(const ABCD::ElementConstructor& constructor)
        : ABCD::Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam& beam) override
    {
        const ABCD::BeamCondition condition(beam, this, m_condition);
        seen.clear();
        for (unsigned i = 0; i < beam.GetCount(); ++i)
            seen.push_back(beam.Get(i).selected);
        return true;
    }
    std::vector<bool> seen;
};

struct ProbeRig {
    ABCD::EzElementConstructor<Probe> constructor { "Probe", "", "", "", "" };
    Scope scope;
    std::unique_ptr<Probe> probe;
    RecordingBeam beam;

    explicit ProbeRig(const std::string& condition)
    {
        probe.reset(static_cast<Probe*>(constructor.Create(nullptr)));
        probe->SetParent(&scope);
        probe->SetParameter("condition", condition);
        probe->UpdateParameter();
        beam.Create(ABCD::Beam::Params(800e-9, 1.0, 1e-3, 1.0));
        beam.Create(ABCD::Beam::Params(1064e-9, 1.0, 1e-3, 1.0));
    }

    std::vector<bool> Selection() const
    {
        std::vector<bool> out;
        for (unsigned i = 0; i < beam.GetCount(); ++i)
            out.push_back(beam.Get(i).selected);
        return out;
    }
};

TEST(BeamCondition, SelectsTheSubBeamsThatMeetTheConditionDuringTheElementOnly)
{
    struct Case {
        std::string condition;
        std::vector<bool> during;
    };
    const Case cases[] = {
        { "", { true, true } }, { "wavelength > 1000", { false, true } },
        { "wavelength < 1000", { true, false } }, { "0", { false, false } }, { "1", { true, true } },
        { "INF", { true, true } },
        { "cut - wavelength", { true, false } }, // a variable of the scope: 1064 - 1064 is 0
        { "$w > 900", { false, false } }, // the element's own parameter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        ProbeRig s(c.condition);
        s.scope.numbers["cut"] = 1064.0;
        s.probe->SetParameter("w", "850");
        EXPECT_TRUE(s.probe->Apply(s.beam));
        EXPECT_EQ(s.probe->seen, c.during);
        EXPECT_EQ(s.Selection(), (std::vector<bool> { true, true }));
    }
}

TEST(BeamCondition, EmptyConditionTouchesNothingAndLogsNothing)
{
    LogCapture log;
    ProbeRig s("");
    s.beam.Select(0, false);
    log.lines.clear();
    s.probe->Apply(s.beam);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(s.beam.Get(0).selectionStack.empty());
    EXPECT_EQ(s.Selection(), (std::vector<bool> { false, true }));
}

TEST(BeamCondition, TracesTheConditionItApplies)
{
    LogCapture log;
    ProbeRig s("wavelength > 1000");
    s.probe->Apply(s.beam);
    EXPECT_EQ(
        log.Find(wxQZ::Log::CONTEXT_DEBUG, wxQZ::Log::LOG, "] [BeamCondition]: condition='wavelength > 1000'")
            .size(),
        1u);
}

TEST(BeamCondition, ConditionThatDoesNotCompileIsReportedAndIgnored)
{
    LogCapture log;
    ProbeRig s("wavelength >");
    s.beam.Select(1, false);
    s.probe->Apply(s.beam);
    EXPECT_EQ(s.probe->seen, (std::vector<bool> { true, false }));
    const auto first = log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, "invalid condition: ");
    const auto second = log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR, "   ERROR: ");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], "invalid condition: wavelength >");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].rfind("   ERROR: Position ", 0), 0u);
    EXPECT_EQ(s.Selection(), (std::vector<bool> { true, false }));
}

TEST(BeamCondition, NestedConditionsNarrowFurtherAndUnwindInOrder)
{
    ProbeRig outer("wavelength > 1000");
    ProbeRig inner("1");
    // The inner element runs on the outer's beam while the outer guard lives.
    {
        const ABCD::BeamCondition guard(outer.beam, outer.probe.get(), "wavelength > 1000");
        inner.probe->Apply(outer.beam);
        EXPECT_EQ(inner.probe->seen, (std::vector<bool> { false, true }));
        EXPECT_EQ(outer.Selection(), (std::vector<bool> { false, true }));
    }
    EXPECT_EQ(outer.Selection(), (std::vector<bool> { true, true }));
}

TEST(BeamCondition, BlockedSubBeamStaysUnselectedAfterTheElement)
{
    ProbeRig s("1");
    {
        const ABCD::BeamCondition guard(s.beam, s.probe.get(), "1");
        s.beam.Block(0);
    }
    EXPECT_EQ(s.Selection(), (std::vector<bool> { false, true }));
}

// A condition is compiled once for its element and then evaluated for each sub-beam at
// every application: a hundred applications trace one preparation. A variable of the scope
// is read at every evaluation; a change of the element (its text or its own "$" parameters,
// read anew) prepares it once more, and every answer is the one of the set-up as it is.
TEST(BeamCondition, IsPreparedOncePerElementAndSetUpChange)
{
    LogCapture log;
    const auto preparations = [&log] {
        return log.Find(wxQZ::Log::CONTEXT_DEBUG, wxQZ::Log::LOG, "] [BeamCondition]: condition=").size();
    };
    ProbeRig s("wavelength > cut");
    s.scope.numbers["cut"] = 1000.0;
    for (int k = 0; k < 100; ++k)
        ASSERT_TRUE(s.probe->Apply(s.beam));
    EXPECT_EQ(s.probe->seen, (std::vector<bool> { false, true }));
    EXPECT_EQ(preparations(), 1u);

    s.scope.numbers["cut"] = 700.0;
    s.probe->Apply(s.beam);
    EXPECT_EQ(s.probe->seen, (std::vector<bool> { true, true }));
    EXPECT_EQ(preparations(), 1u) << "the variable is read as the condition is evaluated";

    s.probe->SetParameter("condition", "wavelength < $limit");
    s.probe->SetParameter("limit", "900");
    s.probe->UpdateParameter();
    for (int k = 0; k < 10; ++k)
        s.probe->Apply(s.beam);
    EXPECT_EQ(s.probe->seen, (std::vector<bool> { true, false }));
    EXPECT_EQ(preparations(), 2u);

    s.probe->SetParameter("limit", "2000");
    s.probe->UpdateParameter();
    s.probe->Apply(s.beam);
    EXPECT_EQ(s.probe->seen, (std::vector<bool> { true, true }));
    EXPECT_EQ(preparations(), 3u);
}

// In a group whose variable the user edits, or whose declarations are changed (which
// builds its variables anew), the condition of an element inside answers with the group's
// value as it is now, never with one of variables that are gone.
TEST(BeamCondition, FollowsTheVariablesOfItsGroupThroughEveryChange)
{
    const ABCD::EzElementConstructor<Probe> type { "Probe", "", "", "", "" };
    const TiXmlElement node = ParseNode(
        "<elem typeid=\"Group\" cut=\"1000\"><vars><double name=\"cut\" default=\"1000\"/></vars></elem>");
    ABCD::Group group(*ABCD::ElementManager::Get().FindConstructor("Group"));
    ASSERT_TRUE(group.Load(&node));
    auto* probe = static_cast<Probe*>(type.Create(nullptr));
    ASSERT_TRUE(group.insert(probe, nullptr));
    probe->SetParameter("condition", "wavelength > cut");
    probe->UpdateParameter();
    RecordingBeam beam;
    beam.Create(ABCD::Beam::Params(800e-9, 1.0, 1e-3, 1.0));
    beam.Create(ABCD::Beam::Params(1064e-9, 1.0, 1e-3, 1.0));
    probe->Apply(beam);
    EXPECT_EQ(probe->seen, (std::vector<bool> { false, true }));

    group.SetParameter("cut", "700");
    group.UpdateParameter();
    probe->Apply(beam);
    EXPECT_EQ(probe->seen, (std::vector<bool> { true, true }));

    TiXmlElement* vars = group.GetParameter()->FirstChildElement("vars");
    vars->Clear();
    vars->InsertEndChild(ParseNode("<double name=\"cut\" default=\"1200\"/>"));
    group.UpdateLayout();
    group.SetParameter("cut", "1100");
    group.UpdateParameter();
    probe->Apply(beam);
    EXPECT_EQ(probe->seen, (std::vector<bool> { false, false }));
}

} // namespace
