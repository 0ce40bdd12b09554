// The components file the program ships, as far as its types are built from the core
// types: "FocusedBeam", the beam given by its focus.
//
// Expected values are the textbook Gaussian beam (Siegman, Lasers, ch. 17): a beam with
// focus radius w0 and beam quality M² has the Rayleigh length zR = π·w0²/(M²·λ); at the
// distance L before its focus its complex beam parameter, in the model's reduced form
// 1/q = 1/R + i·λ·M²/(π·w²), is q = −L − i·zR.
#include "ElementTestSupport.h"
#include "RecordingBeam.h"
#include "ResonaraModel/ABCDElementManager.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <resonara/Numbers.h>

namespace {

using Numbers::Pi;

std::unique_ptr<ABCD::Element> FocusedBeam(const std::map<std::string, std::string>& values)
{
    EXPECT_TRUE(EnsureComponents("FocusedBeam", std::string(RESONARA_DATA_DIR) + "/components.xml"));
    std::unique_ptr<ABCD::Element> beam(ABCD::ElementManager::Get().Construct("FocusedBeam"));
    EXPECT_TRUE(beam);
    for (const auto& value : values)
        beam->SetParameter(value.first, value.second);
    beam->UpdateParameter();
    return beam;
}

// q of a beam of wavelength lambda (m) at the distance L (m) before a focus of radius
// w0 (m).
std::complex<double> Textbook(double lambda, double w0, double M2, double L)
{
    return { -L, -Pi * w0 * w0 / (M2 * lambda) };
}

void ExpectQ(std::complex<double> actual, std::complex<double> expected)
{
    EXPECT_NEAR(actual.real(), expected.real(), 1e-9 * std::abs(expected));
    EXPECT_NEAR(actual.imag(), expected.imag(), 1e-9 * std::abs(expected));
}

TEST(ShippedComponents, FocusedBeamStartsTheBeamItsFocusDescribes)
{
    struct Case {
        std::map<std::string, std::string> values;
        std::complex<double> q_s, q_t;
        double power;
    };
    const Case cases[] = {
        // Defaults: 800 nm, 50 µm at 100 mm in both planes.
        { {}, Textbook(800e-9, 50e-6, 1, 0.1), Textbook(800e-9, 50e-6, 1, 0.1), 1 },
        // The tangential plane follows the sagittal one unless it is given.
        { { { "wavelength", "1064" }, { "w0_s", "20" }, { "L_s", "250" }, { "M2_s", "1.3" },
              { "power", "2.5" } },
            Textbook(1064e-9, 20e-6, 1.3, 0.25), Textbook(1064e-9, 20e-6, 1.3, 0.25), 2.5 },
        { { { "w0_t", "80" }, { "L_t", "-40" }, { "M2_t", "2" } }, Textbook(800e-9, 50e-6, 1, 0.1),
            Textbook(800e-9, 80e-6, 2, -0.04), 1 },
        // A focus at the source: a flat wavefront there.
        { { { "L_s", "0" } }, Textbook(800e-9, 50e-6, 1, 0), Textbook(800e-9, 50e-6, 1, 0), 1 },
    };
    for (const Case& c : cases) {
        auto source = FocusedBeam(c.values);
        EXPECT_TRUE(source->GetErrors().empty());
        RecordingBeam beam;
        ASSERT_TRUE(source->Apply(beam));
        ASSERT_EQ(beam.GetCount(), 1u);
        ExpectQ(beam.Get(0).q_s, c.q_s);
        ExpectQ(beam.Get(0).q_t, c.q_t);
        EXPECT_DOUBLE_EQ(beam.Get(0).power, c.power);
        EXPECT_EQ(beam.GetHidden(), 0);
    }
}

TEST(ShippedComponents, FocusedBeamOffersItsVariablesAsParameters)
{
    auto source = FocusedBeam({});
    EXPECT_EQ(source->GetName(), "Focused Beam");
    EXPECT_EQ(source->GetConstructor()->GetCategory(), "Beams");
    for (const char* name : { "wavelength", "power", "w0_s", "L_s", "M2_s", "w0_t", "L_t", "M2_t" }) {
        SCOPED_TRACE(name);
        std::string text;
        EXPECT_TRUE(source->GetParameter(name, text, false));
        EXPECT_TRUE(source->GetParameterLayout(name));
    }
    EXPECT_EQ(source->GetEvaluatedParameter("L_t"), "100");
}

} // namespace
