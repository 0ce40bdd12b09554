// Plates and their actions. A plate of index n under Brewster's angle (tan θ = n) with
// a thickness t has the effective lengths t·sqrt(n²+1)/n² (sagittal) and
// t·sqrt(n²+1)/n⁴ (tangential) (Kogelnik, Ippen, Dienes, Shank, IEEE J. Quantum
// Electron. 8, 373 (1972)).
#include "ElementsTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using PlateElementTest = ElementTest;

// Malitson's fused silica at 800 nm (see the space element's test).
const double Silica800 = 1.453317254858742;

// Each element is built without attributes, so the values read back are the ones it writes into
// its own node.
TEST_F(PlateElementTest, DefaultsAreWrittenIntoANewNode)
{
    auto plate = Make("Elem_Plate");
    EXPECT_EQ(AttributeOf(*plate, "alpha"), "0");
    EXPECT_EQ(AttributeOf(*plate, "length"), "1");
    EXPECT_EQ(AttributeOf(*plate, "index"), "1");
    auto materialPlate = Make("Elem_MaterialPlate");
    EXPECT_EQ(AttributeOf(*materialPlate, "length"), "1");
    EXPECT_EQ(AttributeOf(*materialPlate, "material"), "Fused Silica");
    EXPECT_EQ(AttributeOf(*materialPlate, "alpha"), "0");
    auto block = Make("Elem_BeamBlock");
    EXPECT_EQ(AttributeOf(*block, "name"), "Beam Block");
    EXPECT_EQ(AttributeOf(*block, "condition"), "");
}

// With index 1 and alpha 0 the faces neither bend nor rescale the beam, which leaves the default
// length of 1 mm as the only effect: Re(q) and z both grow by 0.001 m.
TEST_F(PlateElementTest, AnUprightPlateOfIndexOneOnlyPropagates)
{
    auto plate = Make("Elem_Plate");
    RecordingBeam beam;
    beam.Create(Waist(800e-9, 1e-3));
    const auto q0 = beam.Get(0).q_s;
    ASSERT_TRUE(plate->Apply(beam));
    EXPECT_EQ(beam.Count("Refract"), 2u);
    EXPECT_EQ(beam.Count("DoApply"), 102u); // two faces and 100 steps
    EXPECT_NEAR(beam.Get(0).q_s.real(), q0.real() + 0.001, 1e-15);
    EXPECT_DOUBLE_EQ(beam.Get(0).q_s.imag(), q0.imag());
    EXPECT_NEAR(beam.GetZ(), 0.001, 1e-15);
    // The first recorded call carries alpha plus 27°: 27° here with alpha 0, and 57° in the test
    // of the unknown material with alpha 30.
    EXPECT_NEAR(beam.calls.front().angle, 27.0 * Pi / 180.0, 1e-15);
}

// Traced for n = 1.5 and 4 mm: sqrt(3.25) = 1.80278, so B is 4·1.80278/2.25 = 3.2049 mm in the
// sagittal plane and 4·1.80278/5.0625 = 1.4244 mm in the tangential one, while z advances by
// 4·1.80278/1.5 = 4.8074 mm.
TEST_F(PlateElementTest, ABrewsterPlateSetUpByItsActionsHasTheTextbookEffectiveLengths)
{
    const struct {
        double n;
        // The thickness is text because it goes in as the user's answer; "2+3" checks that a sum
        // is taken as 5 mm.
        const char* thickness; // mm
        double t; // m
    } cases[] = { { 1.5, "4", 0.004 }, { 1.76, "2+3", 0.005 }, { 2.0, "10", 0.010 } };
    for (const auto& c : cases) {
        auto plate = Make("Elem_Plate", { { "index", Text(c.n) } });
        ScriptedQuestions questions;
        // The one queued answer is for CristalLength; Brewster takes its angle from the plate's
        // index and asks nothing.
        questions.answers.push_back(std::string(c.thickness));
        // The actions alone set the plate up: nothing else reads its parameters again.
        plate->PerformAction("Brewster");
        // The length written here is a formula over $alpha and $index, so it has to be evaluated
        // with the angle Brewster has just set, not with the default of 0.
        plate->PerformAction("CristalLength");
        // The attribute holds six significant digits, so it can differ from the exact angle by up
        // to 5e-5 degrees.
        EXPECT_NEAR(std::stod(AttributeOf(*plate, "alpha")), std::atan(c.n) * 180.0 / Pi, 1e-4);

        ABCD::Beam beam;
        beam.Create(Waist(800e-9, 1e-3));
        plate->Apply(beam);
        const ABCD::Beam::Params& p = beam.Get(0);
        const double root = std::sqrt(c.n * c.n + 1.0);
        // The tolerance scales with the thickness because the rounded angle shifts the lengths by
        // a few parts in a million.
        EXPECT_NEAR(p.abcd_s.B.real(), c.t * root / (c.n * c.n), 1e-5 * c.t) << c.n;
        EXPECT_NEAR(p.abcd_t.B.real(), c.t * root / std::pow(c.n, 4), 1e-5 * c.t) << c.n;
        // The tangential beam is widened at the entry face and narrowed by the same factor at the
        // exit face, so A returns to 1.
        EXPECT_NEAR(p.abcd_t.A.real(), 1.0, 1e-9);
        EXPECT_DOUBLE_EQ(p.index, 1.0);
        // The beam travels the path inside the tilted plate, t·sqrt(n²+1)/n.
        EXPECT_NEAR(beam.GetZ(), c.t * root / c.n, 1e-5 * c.t) << c.n;
    }
}

TEST_F(PlateElementTest, BrewsterWritesTheAngleWithSixDigitsAndReportsTheChange)
{
    // The scope is declared before the plate so that it is destroyed after it; the plate is given
    // its address as parent.
    Scope scope;
    auto plate = Make("Elem_Plate", { { "index", "1.5" } });
    plate->SetParent(&scope);
    plate->PerformAction("Brewster");
    // atan(1.5) is 56.30993...°, which six significant digits cut to 56.3099.
    EXPECT_EQ(AttributeOf(*plate, "alpha"), "56.3099");
    // Comparing the whole vector also fails on a second report, not just on a missing one.
    EXPECT_EQ(scope.modified, (std::vector<int> { 1 }));
}

TEST_F(PlateElementTest, CristalLengthAsksForTheThicknessAndWrapsItInParentheses)
{
    Scope scope;
    auto plate = Make("Elem_Plate", { { "index", "1.5" }, { "alpha", "30" } });
    plate->SetParent(&scope);
    ScriptedQuestions questions;
    questions.answers.push_back(std::string("2+3"));
    plate->PerformAction("CristalLength");
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].caption, "Set cristal length ...");
    EXPECT_EQ(questions.asked[0].message, "Enter cristal length (mm): ");
    EXPECT_EQ(questions.asked[0].proposal, "1");
    // Without the parentheses the division would bind to the last term only: 2+3/cos(...) gives
    // about 5.18 mm here, where (2+3)/cos(...) gives 5.30 mm.
    EXPECT_EQ(AttributeOf(*plate, "length"), "(2+3)/cos(asin(sin($alpha*pi/180)/$index))");
    EXPECT_EQ(scope.modified, (std::vector<int> { 1 }));
    // 5 mm thick at 30° in n = 1.5: the path is 5/cos(asin(0.5/1.5)).
    EXPECT_NEAR(plate->ConfigDouble("length", 0.0, false), 5.0 / std::cos(std::asin(0.5 / 1.5)), 1e-12);
}

// An empty optional stands for a cancelled question and an empty string for one confirmed without
// text. Both must leave the length alone and report no change, although the question was asked.
TEST_F(PlateElementTest, CristalLengthCancelledOrEmptyChangesNothing)
{
    for (std::optional<std::string> answer :
        { std::optional<std::string>(), std::optional<std::string>("") }) {
        Scope scope;
        auto plate = Make("Elem_Plate", { { "index", "1.5" } });
        plate->SetParent(&scope);
        ScriptedQuestions questions;
        questions.answers.push_back(answer);
        plate->PerformAction("CristalLength");
        EXPECT_EQ(questions.asked.size(), 1u);
        EXPECT_EQ(AttributeOf(*plate, "length"), "1");
        EXPECT_TRUE(scope.modified.empty());
    }
}

TEST_F(PlateElementTest, ActionsOfAPlateWithoutIndexShowAnError)
{
    const struct {
        const char* action;
        const char* caption;
    } cases[]
        = { { "Brewster", "Set to Brewster angle ..." }, { "CristalLength", "Set cristal length ..." } };
    for (const auto& c : cases) {
        Scope scope;
        // Index 0 leaves both actions without a result: there is no Brewster angle for it, and the
        // length formula divides by $index.
        auto plate = Make("Elem_Plate", { { "index", "0" } });
        plate->SetParent(&scope);
        ScriptedQuestions questions;
        plate->PerformAction(c.action);
        ASSERT_EQ(questions.shown.size(), 1u) << c.action;
        EXPECT_EQ(questions.shown[0].message, "invalid index of refraction");
        EXPECT_EQ(questions.shown[0].caption, c.caption);
        // The style is a set of flags, so only the icon's bit is tested and others may be set
        // beside it.
        EXPECT_TRUE(questions.shown[0].style & wxICON_ERROR);
        // The index is checked before the thickness is asked for, so the user is not made to
        // answer a question that cannot be used.
        EXPECT_TRUE(questions.asked.empty());
        EXPECT_EQ(AttributeOf(*plate, "alpha"), "0");
        EXPECT_EQ(AttributeOf(*plate, "length"), "1");
        EXPECT_TRUE(scope.modified.empty());
    }
}

TEST_F(PlateElementTest, AnUnknownPlateActionIsLogged)
{
    auto plate = Make("Elem_Plate", { { "index", "1.5" } });
    LogCapture log;
    ScriptedQuestions questions;
    // Action names are case-sensitive: the lower-case spelling is unknown, changes nothing and
    // goes to the log instead of a message box.
    plate->PerformAction("brewster");
    EXPECT_EQ(log.Find(0, 2, "Plate: invalid action 'brewster'").size(), 1u);
    EXPECT_EQ(AttributeOf(*plate, "alpha"), "0");
    EXPECT_TRUE(questions.shown.empty());
}

TEST_F(PlateElementTest, TheMaterialPlateAsksForAWavelengthForAnyAction)
{
    // Unlike the plain plate, the material plate does not tell action names apart: an arbitrary
    // name leads to the same question and the same result as "Brewster".
    for (const char* action : { "Brewster", "anything" }) {
        Scope scope;
        auto plate = Make("Elem_MaterialPlate", { { "material", "Silica" } });
        plate->SetParent(&scope);
        ScriptedQuestions questions;
        questions.answers.push_back(std::string("800"));
        plate->PerformAction(action);
        ASSERT_EQ(questions.asked.size(), 1u);
        EXPECT_EQ(questions.asked[0].caption, "Set to Brewster angle ...");
        EXPECT_NE(questions.asked[0].message.find("Enter target wavelength: "), std::string::npos);
        EXPECT_NE(questions.asked[0].message.find("Wavelength (nm): "), std::string::npos);
        EXPECT_EQ(questions.asked[0].proposal, "800");
        const std::string alpha = AttributeOf(*plate, "alpha");
        // For 800 nm the index 1.4533 gives an angle of about 55.47°.
        EXPECT_NEAR(std::stod(alpha), std::atan(Silica800) * 180.0 / Pi, 1e-4) << action;
        // Seven characters are six digits and the decimal point.
        EXPECT_LE(alpha.size(), 7u) << "six significant digits: " << alpha;
        EXPECT_EQ(scope.modified, (std::vector<int> { 1 }));
        // The plate acts under the new angle at once: a path L at Brewster's angle is
        // L/n long for the sagittal plane and L/n³ for the tangential one.
        ABCD::Beam beam;
        // The beam has the wavelength given as the answer, since the material's index, and with it
        // Brewster's angle, depends on the wavelength.
        beam.Create(Waist(800e-9, 1e-3));
        plate->Apply(beam);
        // The length is still the default path of 1 mm, so B is 1/1.4533 = 0.688 mm here and
        // 1/1.4533³ = 0.326 mm in the tangential plane.
        EXPECT_NEAR(beam.Get(0).abcd_s.B.real(), 1e-3 / Silica800, 1e-9) << action;
        EXPECT_NEAR(beam.Get(0).abcd_t.B.real(), 1e-3 / std::pow(Silica800, 3), 1e-9) << action;
    }
}

// Cancelling is silent, whereas an unusable answer brings up one message; neither changes alpha.
// The answer 12.5 shows that being a positive number is not enough to be accepted.
TEST_F(PlateElementTest, TheMaterialPlateQuestionCanBeCancelledOrRefused)
{
    const struct {
        std::optional<std::string> answer;
        bool complaint;
    } cases[] = { { std::nullopt, false }, { std::string("abc"), true }, { std::string("0"), true },
        { std::string("12.5"), true } };
    for (const auto& c : cases) {
        Scope scope;
        auto plate = Make("Elem_MaterialPlate", { { "material", "Silica" } });
        plate->SetParent(&scope);
        ScriptedQuestions questions;
        questions.answers.push_back(c.answer);
        plate->PerformAction("Brewster");
        EXPECT_EQ(AttributeOf(*plate, "alpha"), "0");
        EXPECT_TRUE(scope.modified.empty());
        EXPECT_EQ(questions.shown.size(), c.complaint ? 1u : 0u) << c.answer.value_or("<cancel>");
    }
}

// The action needs an index and gives up before asking for a wavelength. Applying the plate does
// not: it keeps the index the beam already has, here 1, so the 2 mm path adds B = 0.002 m even at
// 30°.
TEST_F(PlateElementTest, AMaterialPlateWithoutMaterialSaysSoButStillActsOnTheBeam)
{
    auto plate
        = Make("Elem_MaterialPlate", { { "material", "Unobtainium" }, { "alpha", "30" }, { "length", "2" } });
    ScriptedQuestions questions;
    plate->PerformAction("Brewster");
    ASSERT_EQ(questions.shown.size(), 1u);
    EXPECT_EQ(questions.shown[0].message, "No material");
    EXPECT_EQ(questions.shown[0].caption, "Set to Brewster angle ...");
    EXPECT_TRUE(questions.asked.empty());

    RecordingBeam beam;
    beam.Create(Waist(800e-9, 1e-3));
    plate->Apply(beam);
    EXPECT_EQ(beam.Count("Refract"), 2u);
    EXPECT_DOUBLE_EQ(beam.Get(0).index, 1.0);
    EXPECT_NEAR(beam.Get(0).abcd_s.B.real(), 0.002, 1e-15);
    EXPECT_NEAR(beam.calls.front().angle, 57.0 * Pi / 180.0, 1e-12);
}

TEST_F(PlateElementTest, AMaterialPlateAtBrewstersAngleHasTheTextbookEffectiveLengths)
{
    const double n = 1.5, t = 0.003;
    // The length is the slanted path inside the plate, not its thickness: 3·sqrt(3.25)/1.5 =
    // 3.6056 mm. Angle and length are set directly, without the six-digit rounding of the action,
    // which allows the tighter tolerance below.
    auto plate = Make("Elem_MaterialPlate",
        { { "material", "Glass15" }, { "alpha", Text(std::atan(n) * 180.0 / Pi) },
            { "length", Text(t * std::sqrt(n * n + 1) / n * 1000) } });
    ABCD::Beam beam;
    beam.Create(Waist(800e-9, 1e-3));
    plate->Apply(beam);
    EXPECT_NEAR(beam.Get(0).abcd_s.B.real(), t * std::sqrt(n * n + 1) / (n * n), 1e-12);
    EXPECT_NEAR(beam.Get(0).abcd_t.B.real(), t * std::sqrt(n * n + 1) / std::pow(n, 4), 1e-12);
    EXPECT_DOUBLE_EQ(beam.Get(0).index, 1.0);
}

TEST_F(PlateElementTest, TotalInternalReflectionAtTheEntryFaceBlocksForGood)
{
    // A space of length 0 only puts the beam into index 2. From there into index 1 the critical
    // angle is asin(1/2) = 30°, so the plate's 40° is beyond it (2·sin 40° = 1.29 > 1).
    auto dense = Make("Elem_Space", { { "L", "0" }, { "index", "2" } });
    auto plate = Make("Elem_Plate", { { "index", "1" }, { "alpha", "40" } });
    RecordingBeam beam;
    beam.Create(Waist(800e-9, 1e-3));
    dense->Apply(beam);
    // The space has recorded calls of its own; they are dropped so that the counts below concern
    // the plate alone.
    beam.calls.clear();
    plate->Apply(beam);
    EXPECT_TRUE(beam.Get(0).blocked);
    EXPECT_EQ(beam.Count("DoApply"), 0u);
    // A blocked beam takes no steps through the plate, yet the plate still closes its work with
    // DoneWith.
    EXPECT_EQ(beam.calls.back().what, "DoneWith");
}

TEST_F(PlateElementTest, TheBeamBlockStopsWhatItsConditionSelects)
{
    const struct {
        // An empty condition selects every sub-beam and "0" none; the wavelength is compared in
        // nm, so "wavelength > 1000" takes the 1064 nm beam and leaves the 800 nm one.
        const char* condition;
        std::vector<bool> blocked;
    } cases[]
        = { { "", { true, true } }, { "wavelength > 1000", { false, true } }, { "0", { false, false } } };
    for (const auto& c : cases) {
        auto block = Make("Elem_BeamBlock", { { "condition", c.condition } });
        RecordingBeam beam;
        beam.Create(Waist(800e-9, 1e-3));
        beam.Create(Waist(1064e-9, 1e-3));
        ASSERT_TRUE(block->Apply(beam));
        EXPECT_EQ(beam.Get(0).blocked, c.blocked[0]) << c.condition;
        EXPECT_EQ(beam.Get(1).blocked, c.blocked[1]) << c.condition;
        // Plot and DoneWith come once per block, however many sub-beams it stops.
        EXPECT_EQ(beam.Count("Plot"), 1u);
        EXPECT_EQ(beam.Count("DoneWith"), 1u);
        // Sub-beams that were not blocked are selected again afterwards.
        EXPECT_EQ(beam.Get(0).selected, !c.blocked[0]);
    }
}

// A beam block's walk over the sub-beams is work of the run even where its condition selects
// none. A thousand sources behind a hundred blocks of condition "0": each block walks the
// thousand four times (the selection stored, the condition evaluated for each, the block's
// own walk, the selection restored) and evaluates its one character a thousand times; in
// the bound's units 100 · (4 · 1000 · TicksPerVisit + 1000 · TicksPerConditionCharacter)
// ticks, beside the points of the sources started and of the blocks acting. Uncounted, 78000 sources behind 10^4
// such blocks froze a view for 38 s; counted, the run stops at the block that would go
// beyond the bound.
TEST_F(PlateElementTest, ABeamBlockThatSelectsNoneCountsItsWalkOverEverySubBeam)
{
    using ABCD::Beam;
    constexpr std::size_t Sources = 1000;
    constexpr int Blocks = 100;
    const auto block = Make("Elem_BeamBlock", { { "condition", "0" } });
    const std::size_t ticksPerBlock
        = 4 * Sources * Beam::TicksPerVisit + Sources * Beam::TicksPerConditionCharacter;
    // The ticks of all blocks are added up before the division; dividing block by block would drop
    // a remainder each time and could fall short of the beam's count.
    const std::size_t points = Sources * Beam::PointsPerSubBeam + Blocks * Beam::PointsPerElement
        + Blocks * ticksPerBlock / Beam::TicksPerPoint;
    const auto addSources = [](Beam& beam) {
        for (std::size_t i = 0; i < Sources; ++i)
            beam.Create(Waist(1064e-9, 1e-3));
    };

    Beam beam;
    addSources(beam);
    for (int k = 0; k < Blocks; ++k)
        ASSERT_TRUE(block->Apply(beam));
    EXPECT_FALSE(beam.IsStopped());
    EXPECT_EQ(beam.GetPoints(), points);
    EXPECT_FALSE(beam.Get(0).blocked);

    // The same with room for those points only: the next block goes beyond the bound.
    Beam bounded;
    // Spending everything but the computed points in advance leaves exactly enough room for the
    // sources and the hundred blocks.
    ASSERT_TRUE(bounded.Spend(0, Beam::MaxPoints - points));
    addSources(bounded);
    for (int k = 0; k < Blocks; ++k)
        block->Apply(bounded);
    // Reaching the bound exactly does not stop the run; only the block that would exceed it does.
    EXPECT_FALSE(bounded.IsStopped());
    block->Apply(bounded);
    EXPECT_TRUE(bounded.IsStopped());
    EXPECT_EQ(bounded.GetBound(), Beam::Bound::Points);
}

} // namespace
