// Formulas over the matrices an element gives a test sub-beam. An ideal lens of focal
// length f has C = −1/f (Siegman, "Lasers", table 15.1).
#include "ResonaraMath/ElementInfoEvaluator.h"

#include "EvaluatorTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <tinyxml.h>

namespace {

using ABCD::ElementInfoEvaluator;
using namespace evaltest;

std::unique_ptr<ABCD::Element> Lens(
    const ABCD::ElementConstructor& type, const std::string& f, const std::string& condition = "")
{
    std::unique_ptr<ABCD::Element> lens(type.Create(nullptr));
    lens->SetParameter("f", f);
    lens->SetParameter("condition", condition);
    lens->UpdateParameter();
    return lens;
}

TEST(ElementInfoEvaluator, StartsWithIdentityAndNoWavelength)
{
    IdealLensConstructor type("TestLens", "", "", "", "");
    auto lens = Lens(type, "250");
    ElementInfoEvaluator info(*lens);
    EXPECT_EQ(info.evaluateFormula("lambda"), 0.0);
    EXPECT_EQ(info.evaluateFormula("As*Ds - Bs*Cs + At*Dt - Bt*Ct"), 2.0);
    EXPECT_EQ(info.evaluateFormula("Bs + Cs + Bt + Ct"), 0.0);
}

TEST(ElementInfoEvaluator, LensGivesItsFocalLength)
{
    IdealLensConstructor type("TestLens", "", "", "", "");
    auto lens = Lens(type, "250");
    ElementInfoEvaluator info(*lens);
    info.computeVariables(1.064e-6);
    EXPECT_NEAR(info.evaluateFormula("-1/Cs"), 0.25, 1e-15);
    EXPECT_NEAR(info.evaluateFormula("-1/Ct"), 0.25, 1e-15);
    EXPECT_EQ(info.evaluateFormula("As"), 1.0);
    EXPECT_EQ(info.evaluateFormula("Bs"), 0.0);
    EXPECT_EQ(info.evaluateFormula("Dt"), 1.0);
    EXPECT_NEAR(info.evaluateFormula("lambda*1e9"), 1064.0, 1e-9);
}

TEST(ElementInfoEvaluator, ExcludedWavelengthLeavesTheIdentity)
{
    IdealLensConstructor type("TestLens", "", "", "", "");
    auto lens = Lens(type, "250", "wavelength < 1000");
    ElementInfoEvaluator info(*lens);
    info.computeVariables(1.064e-6);
    EXPECT_EQ(info.evaluateFormula("Cs"), 0.0);
    info.computeVariables(0.8e-6);
    EXPECT_NEAR(info.evaluateFormula("Cs"), -4.0, 1e-12);
}

TEST(ElementInfoEvaluator, BadFormulasGiveZeroAndImaginaryPartsAreDropped)
{
    IdealLensConstructor type("TestLens", "", "", "", "");
    auto lens = Lens(type, "250");
    ElementInfoEvaluator info(*lens);
    info.computeVariables(1e-6);
    for (const char* text : { "1+", "unknownName", "Cs(2)", "" })
        EXPECT_EQ(info.evaluateFormula(text), 0.0) << text;
    EXPECT_EQ(info.evaluateFormula("2+3*i"), 2.0);
    EXPECT_NEAR(info.evaluateFormula("sin(pi/2)"), 1.0, 1e-15);
}

TEST(ElementInfoEvaluator, SeesTheVariablesAroundTheElement)
{
    IdealLensConstructor type("TestLens", "", "", "", "");
    Scope scope;
    scope.numbers["focus"] = 125.0;
    auto lens = Lens(type, "2*focus");
    lens->SetParent(&scope);
    lens->UpdateParameter();
    ElementInfoEvaluator info(*lens);
    info.computeVariables(1e-6);
    EXPECT_NEAR(info.evaluateFormula("-1/Cs"), 0.25, 1e-15);
    lens->SetParent(nullptr);
}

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
    EXPECT_NEAR(info.evaluateFormula("Bs"), 0.25, 1e-15);

    auto* capturer = static_cast<Capturer*>(element.get());
    EXPECT_TRUE(capturer->captures.empty());
    EXPECT_TRUE(scope.modified.empty());
    TiXmlPrinter after;
    element->GetParameter()->Accept(&after);
    EXPECT_EQ(after.Str(), before.Str());
    element->SetParent(nullptr);
}

} // namespace
