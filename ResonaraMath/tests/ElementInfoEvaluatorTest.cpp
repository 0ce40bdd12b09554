// Formulas over the matrices an element gives a test sub-beam. An ideal lens of focal
// length f has C = −1/f (Siegman, "Lasers", table 15.1).
#include "ResonaraMath/ElementInfoEvaluator.h"

#include "EvaluatorTestSupport.h"

#include "ResonaraElements/StandardElements.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"
#include "ResonaraModel/ABCDGroup.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <tinyxml.h>

namespace {

using ABCD::ElementInfoEvaluator;
using namespace evaltest;

// Builds a lens without a parent and hands its ownership to the caller. Focal length and condition
// go in as text, so `f` may be a formula as well as a number in mm. Declare `type` before the
// lens, so that it is destroyed after it.
std::unique_ptr<ABCD::Element> Lens(
    const ABCD::ElementConstructor& type, const std::string& f, const std::string& condition = "")
{
    std::unique_ptr<ABCD::Element> lens(type.Create(nullptr));
    lens->SetParameter("f", f);
    lens->SetParameter("condition", condition);
    // Needed after the last SetParameter: this is where the texts are evaluated.
    lens->UpdateParameter();
    return lens;
}

TEST(ElementInfoEvaluator, StartsWithIdentityAndNoWavelength)
{
    IdealLensConstructor type("TestLens", "", "", "", "");
    auto lens = Lens(type, "250");
    ElementInfoEvaluator info(*lens);
    EXPECT_EQ(info.evaluateFormula("lambda"), 0.0);
    // For the identity A·D − B·C is 1·1 − 0·0 = 1 in each plane, so both planes add up to 2.
    EXPECT_EQ(info.evaluateFormula("As*Ds - Bs*Cs + At*Dt - Bt*Ct"), 2.0);
    EXPECT_EQ(info.evaluateFormula("Bs + Cs + Bt + Ct"), 0.0);
}

TEST(ElementInfoEvaluator, LensGivesItsFocalLength)
{
    IdealLensConstructor type("TestLens", "", "", "", "");
    auto lens = Lens(type, "250");
    ElementInfoEvaluator info(*lens);
    info.computeVariables(1.064e-6);
    // 250 mm gives C = −1/0.25 m = −4 per metre, and −1/C is the focal length back in metres.
    EXPECT_NEAR(info.evaluateFormula("-1/Cs"), 0.25, 1e-15);
    EXPECT_NEAR(info.evaluateFormula("-1/Ct"), 0.25, 1e-15);
    EXPECT_EQ(info.evaluateFormula("As"), 1.0);
    EXPECT_EQ(info.evaluateFormula("Bs"), 0.0);
    EXPECT_EQ(info.evaluateFormula("Dt"), 1.0);
    // `lambda` is held in metres, as passed to computeVariables; the factor 1e9 turns it into nm.
    EXPECT_NEAR(info.evaluateFormula("lambda*1e9"), 1064.0, 1e-9);
}

TEST(ElementInfoEvaluator, ExcludedWavelengthLeavesTheIdentity)
{
    IdealLensConstructor type("TestLens", "", "", "", "");
    // Conditions compare the wavelength in nm: 1064 fails this one and 800 passes it.
    auto lens = Lens(type, "250", "wavelength < 1000");
    ElementInfoEvaluator info(*lens);
    info.computeVariables(1.064e-6);
    EXPECT_EQ(info.evaluateFormula("Cs"), 0.0);
    // The same evaluator is used again: a new run replaces the matrices of the one before, here
    // giving C = −1/0.25 m = −4 per metre.
    info.computeVariables(0.8e-6);
    EXPECT_NEAR(info.evaluateFormula("Cs"), -4.0, 1e-12);
}

// A formula that cannot be computed has no value, never 0, and says why.
TEST(ElementInfoEvaluator, BadFormulasHaveNoValueAndSayWhyImaginaryPartsAreDropped)
{
    IdealLensConstructor type("TestLens", "", "", "", "");
    auto lens = Lens(type, "250");
    ElementInfoEvaluator info(*lens);
    info.computeVariables(1e-6);
    // `why` is a fragment the message has to contain, not its full wording.
    const struct {
        const char* text;
        const char* why;
    } bad[] = {
        { "1+", "" },
        { "unknownName", "unknownName" },
        { "Cs(2)", "Cs" },
        { "", "" },
        { "0/0", "not a number" },
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        std::string error;
        // NaN differs from itself, so an equality check could not be used here.
        EXPECT_TRUE(std::isnan(info.evaluateFormula(c.text, &error)));
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // The error argument is optional; without it the result is still NaN.
        EXPECT_TRUE(std::isnan(info.evaluateFormula(c.text)));
    }
    // Filled beforehand to show that a successful evaluation clears the text.
    std::string error = "stale";
    EXPECT_EQ(info.evaluateFormula("2+3*i", &error), 2.0);
    EXPECT_EQ(error, "");
    EXPECT_NEAR(info.evaluateFormula("sin(pi/2)"), 1.0, 1e-15);
}

// group_info.abcd: the group "Laser" (v = 21, w = 3, and a variable called "lambda" = 7)
// inside "Bench" (v = 5), holding the space "Arm" of L = v·10 = 210 mm; "Outside" is a
// space of 100 mm at the top. The rows of an element see what the members of its group
// see: a group its own variables first, then those around it; any other element those of
// the groups around it. The wavelength and the matrices keep their names.
TEST(ElementInfoEvaluator, RowsSeeTheVariablesTheGroupsMembersSee)
{
    ABCD::ElementManager& registry = ABCD::ElementManager::Get();
    // The registry is shared by the tests of one process, so the types are registered only if no
    // earlier test did so. This has to come before the file is loaded.
    if (!registry.FindConstructor("Elem_Space"))
        ABCD::StandardElements::registerAllElements(nullptr);
    ABCDFile file;
    ASSERT_TRUE(file.LoadFromFile(std::string(RESONARA_TEST_DATA) + "/group_info.abcd")) << file.GetError();
    // "Laser" and "Arm" give 42 from the inner v = 21, not 10 from the outer v = 5. "Bench" does
    // not see w, which belongs to the group inside it. `lambda` stays the wavelength; the group's
    // variable would give 7e9.
    const struct {
        const char* element;
        const char* formula;
        double expected; // NaN: no value
    } cases[] = {
        { "Laser", "v*2", 42 },
        { "Laser", "v + w", 24 },
        { "Laser", "Bs*1000", 210 },
        { "Laser", "lambda*1e9", 1064 },
        { "Arm", "v*2", 42 },
        { "Bench", "v", 5 },
        { "Outside", "v*2", std::numeric_limits<double>::quiet_NaN() },
        { "Bench", "w", std::numeric_limits<double>::quiet_NaN() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.element) + ": " + c.formula);
        ABCD::Element* element = Find(file, c.element);
        ASSERT_NE(element, nullptr);
        ElementInfoEvaluator info(*element);
        ASSERT_TRUE(info.computeVariables(1064e-9));
        std::string error;
        const double value = info.evaluateFormula(c.formula, &error);
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(value)) << value;
            EXPECT_NE(error.find("no function"), std::string::npos) << error;
        } else {
            // The tolerance is relative, 4.2e-8 for 42, which works because the expected numbers
            // are all positive.
            EXPECT_NEAR(value, c.expected, 1e-9 * c.expected);
            EXPECT_EQ(error, "");
        }
    }
    EXPECT_FALSE(file.IsModified());
}

TEST(ElementInfoEvaluator, SeesTheVariablesAroundTheElement)
{
    IdealLensConstructor type("TestLens", "", "", "", "");
    Scope scope;
    scope.numbers["focus"] = 125.0;
    auto lens = Lens(type, "2*focus");
    lens->SetParent(&scope);
    // Lens() evaluated "2*focus" before there was a parent to supply `focus`. Evaluated again
    // inside the scope, it gives 2·125 = 250 mm, hence 0.25 m below.
    lens->UpdateParameter();
    ElementInfoEvaluator info(*lens);
    info.computeVariables(1e-6);
    EXPECT_NEAR(info.evaluateFormula("-1/Cs"), 0.25, 1e-15);
    lens->SetParent(nullptr);
}

// Compares the element's parameters, written out as XML, before and after a run, and checks that
// neither the element nor its parent recorded anything.
TEST(ElementInfoEvaluator, LeavesTheElementAndItsDocumentAlone)
{
    CapturerConstructor type("TestCapturer", "", "", "", "");
    Scope scope;
    std::unique_ptr<ABCD::Element> element(type.Create(nullptr));
    element->SetParent(&scope);
    TiXmlPrinter before;
    element->GetParameter()->Accept(&before);

    ElementInfoEvaluator info(*element);
    info.computeVariables(1e-6);
    // Shows that the test beam really went through, so the empty lists below do not just mean that
    // nothing ran.
    EXPECT_NEAR(info.evaluateFormula("Bs"), 0.25, 1e-15);

    auto* capturer = static_cast<Capturer*>(element.get());
    EXPECT_TRUE(capturer->captures.empty());
    EXPECT_TRUE(scope.modified.empty());
    TiXmlPrinter after;
    element->GetParameter()->Accept(&after);
    EXPECT_EQ(after.Str(), before.Str());
    // `scope` is a local that does not own the element, so the tie is cut before both go.
    element->SetParent(nullptr);
}

} // namespace
