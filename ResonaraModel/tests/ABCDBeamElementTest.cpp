// The beam source: the sub-beam it adds, checked against the textbook relations of an
// embedded Gaussian beam (Siegman, Lasers, ch. 17): a beam of radius w and wavefront
// radius R at the source, with beam quality M², has its waist at the distance
//     z = R / (1 + (M²·λ·R/(π·w²))²)
// behind the source and the Rayleigh range
//     zR = (π·w²/(M²·λ)) / (1 + (π·w²/(M²·λ·R))²).
// In the model's convention 1/q = 1/R + i·λ·M²/(π·w²), so q = z − i·zR.
#include "ResonaraModel/ABCDBeamElement.h"

#include "ElementTestSupport.h"
#include "RecordingBeam.h"
#include "ResonaraModel/ABCDElementManager.h"
#include "ResonaraModel/ABCDFile.h"

#include <cmath>
#include <gtest/gtest.h>
#include <resonara/Numbers.h>

namespace {

using Numbers::Pi;

std::complex<double> Textbook(double lambda, double w, double R, double M2)
{
    const double a = M2 * lambda / (Pi * w * w); // 1/(π·w²/(M²·λ))
    if (std::isinf(R))
        return { 0.0, -1.0 / a };
    const double z = R / (1.0 + (a * R) * (a * R));
    const double zR = (1.0 / a) / (1.0 + 1.0 / (a * R * a * R));
    return { z, -zR };
}

std::unique_ptr<ABCD::Element> Source(const std::map<std::string, std::string>& attributes)
{
    std::unique_ptr<ABCD::Element> source(ABCD::ElementManager::Get().Construct("Beam_Basic"));
    for (const auto& attribute : attributes)
        source->SetParameter(attribute.first, attribute.second);
    source->UpdateParameter();
    return source;
}

void ExpectQ(std::complex<double> actual, std::complex<double> expected)
{
    EXPECT_NEAR(actual.real(), expected.real(), 1e-9 * std::abs(expected));
    EXPECT_NEAR(actual.imag(), expected.imag(), 1e-9 * std::abs(expected));
}

TEST(BeamElement, DefaultsAreWrittenIntoANewSource)
{
    std::unique_ptr<ABCD::Element> source(ABCD::ElementManager::Get().Construct("Beam_Basic"));
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->IsOk());
    EXPECT_EQ(source->GetName(), "Beam");
    const std::pair<const char*, const char*> expected[] = { { "typeid", "Beam_Basic" }, { "name", "Beam" },
        { "condition", "" }, { "wavelength", "800" }, { "power", "1" }, { "waist_s", "1" }, { "R_s", "1000" },
        { "M2_s", "1" }, { "waist_t", "1" }, { "R_t", "1000" }, { "M2_t", "1" } };
    const TiXmlAttribute* attribute = source->GetParameter()->FirstAttribute();
    for (const auto& e : expected) {
        ASSERT_TRUE(attribute) << e.first;
        EXPECT_EQ(attribute->NameTStr(), e.first);
        EXPECT_EQ(attribute->ValueStr(), e.second);
        attribute = attribute->Next();
    }
    EXPECT_FALSE(attribute);
}

TEST(BeamElement, SubBeamMatchesTheTextbookBeam)
{
    struct Case {
        const char* what;
        std::map<std::string, std::string> attributes;
        double lambda, w_s, R_s, M2_s, w_t, R_t, M2_t;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        { "defaults", {}, 800e-9, 1e-3, 1.0, 1.0, 1e-3, 1.0, 1.0 },
        { "flat wavefront: a waist at the source", { { "R_s", "INF" }, { "R_t", "INF" } }, 800e-9, 1e-3, inf,
            1.0, 1e-3, inf, 1.0 },
        { "converging, astigmatic, poor beam quality",
            { { "wavelength", "1064" }, { "waist_s", "0.5" }, { "R_s", "-250" }, { "M2_s", "1.3" },
                { "waist_t", "2" }, { "R_t", "4000" }, { "M2_t", "2.2" } },
            1064e-9, 0.5e-3, -0.25, 1.3, 2e-3, 4.0, 2.2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<ABCD::Element> source = Source(c.attributes);
        RecordingBeam beam;
        ASSERT_TRUE(source->Apply(beam));
        ASSERT_EQ(beam.GetCount(), 1u);
        const ABCD::Beam::Params& p = beam.Get(0);
        EXPECT_DOUBLE_EQ(p.wavelength, c.lambda);
        EXPECT_DOUBLE_EQ(p.power, 1.0);
        EXPECT_DOUBLE_EQ(p.M2_s, c.M2_s);
        EXPECT_DOUBLE_EQ(p.M2_t, c.M2_t);
        EXPECT_EQ(p.index, 1.0);
        EXPECT_TRUE(p.selected);
        ExpectQ(p.q_s, Textbook(c.lambda, c.w_s, c.R_s, c.M2_s));
        ExpectQ(p.q_t, Textbook(c.lambda, c.w_t, c.R_t, c.M2_t));
        ASSERT_EQ(beam.calls.size(), 2u);
        EXPECT_EQ(beam.calls[0].what, "Plot");
        EXPECT_EQ(beam.calls[0].element, source.get());
        EXPECT_EQ(beam.calls[1].what, "DoneWith");
    }
    // The worked numbers for the defaults: the waist 939.103 mm behind the source.
    std::unique_ptr<ABCD::Element> source = Source({});
    RecordingBeam beam;
    source->Apply(beam);
    EXPECT_NEAR(beam.Get(0).q_s.real(), 0.939103, 1e-6);
    EXPECT_NEAR(beam.Get(0).q_s.imag(), -0.239141, 1e-6);
}

// Values that describe no beam leave the source out, each named with its reason: a
// plane is never drawn from a value other than the one written, nor dropped unnamed.
TEST(BeamElement, ValuesThatDescribeNoBeamAreRefusedWithTheirReason)
{
    const std::string length = " must be a positive finite length; the source adds no beam\n";
    const std::string flat
        = " a radius of curvature of 0 is no wavefront (INF gives a flat one); the source adds no beam\n";
    const struct {
        const char* parameter;
        const char* value;
        std::string error;
    } cases[] = {
        { "waist_s", "0", " a beam radius" + length },
        { "waist_t", "0", " a beam radius" + length },
        { "waist_s", "-0.5", " a beam radius" + length },
        { "waist_t", "INF", " a beam radius" + length },
        { "waist_s", "-INF", " a beam radius" + length },
        { "wavelength", "0", " the wavelength" + length },
        { "wavelength", "-800", " the wavelength" + length },
        { "R_s", "0", flat },
        { "R_t", "0", flat },
        { "M2_s", "0.5", " M\xC2\xB2 must be at least 1; the source adds no beam\n" },
        { "M2_t", "0", " M\xC2\xB2 must be at least 1; the source adds no beam\n" },
        { "M2_t", "INF", " M\xC2\xB2 must be finite; the source adds no beam\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + "=" + c.value);
        std::unique_ptr<ABCD::Element> source = Source({ { c.parameter, c.value } });
        EXPECT_FALSE(source->UpdateParameter());
        EXPECT_EQ(source->GetErrors(c.parameter), c.error);
        EXPECT_EQ(source->GetErrors().size(), 1u);
        RecordingBeam beam;
        EXPECT_FALSE(source->Apply(beam));
        EXPECT_EQ(beam.GetCount(), 0u);
        EXPECT_TRUE(beam.calls.empty());
    }
}

// The values next to the refused ones still start their beams, worked by hand from
// 1/q = 1/R + i·λ·M²/(π·w²):
// - w = 0.5 mm, R = INF, λ = 800 nm, M² = 2: q = −i·π·(0.5e-3)²/(800e-9·2) = −i·0.490874 m;
// - w = 1 mm, R = −1000 mm, λ = 800 nm, M² = 1: λ/(π·w²) = 0.254648 m⁻¹, so
//   q = 1/(−1 + 0.254648·i) = (−1 − 0.254648·i)/1.064846 = −0.939103 − 0.239141·i m.
TEST(BeamElement, TheSmallestQualityAndANegativeCurvatureAreBeams)
{
    std::unique_ptr<ABCD::Element> waist = Source(
        { { "waist_s", "0.5" }, { "R_s", "INF" }, { "M2_s", "2" }, { "R_t", "-1000" }, { "M2_t", "1" } });
    EXPECT_TRUE(waist->UpdateParameter());
    EXPECT_TRUE(waist->GetErrors().empty());
    RecordingBeam beam;
    ASSERT_TRUE(waist->Apply(beam));
    EXPECT_NEAR(beam.Get(0).q_s.real(), 0.0, 1e-12);
    EXPECT_NEAR(beam.Get(0).q_s.imag(), -0.490874, 1e-6);
    EXPECT_NEAR(beam.Get(0).q_t.real(), -0.939103, 1e-6);
    EXPECT_NEAR(beam.Get(0).q_t.imag(), -0.239141, 1e-6);
}

// In a document the user reads each refused text once, however often it is read, with
// document, element and parameter; a value put right brings the beam back.
TEST(BeamElement, ARefusedValueOfADocumentIsToldOnceAndThePlaneNamed)
{
    LogCapture log;
    ABCDFile document;
    ASSERT_TRUE(document.New());
    ABCD::Element* source
        = AppendNew(document, "Beam_Basic", { { "name", "Laser" }, { "waist_t", "0" }, { "M2_s", "0.5" } });
    ASSERT_TRUE(source);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(source->UpdateParameter());
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, ""),
        (std::vector<std::string> {
            "new document: element 'Laser': parameter 'M2_s' = '0.5' is not used: "
            "M\xC2\xB2 must be at least 1; the source adds no beam",
            "new document: element 'Laser': parameter 'waist_t' = '0' is not used: a beam radius must be a "
            "positive finite length; the source adds no beam",
        }));

    source->SetParameter("waist_t", "-1");
    EXPECT_FALSE(source->UpdateParameter());
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, "'waist_t' = '-1'").size(), 1u);

    source->SetParameter("waist_t", "1");
    source->SetParameter("M2_s", "1");
    EXPECT_TRUE(source->UpdateParameter());
    RecordingBeam beam;
    EXPECT_TRUE(source->Apply(beam));
    EXPECT_EQ(beam.GetCount(), 1u);
    EXPECT_EQ(log.Find(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING, "").size(), 3u);
    document.Close();
}

TEST(BeamElement, TwoSourcesGiveTwoSubBeamsInOrderWhateverTheirCondition)
{
    std::unique_ptr<ABCD::Element> first = Source({ { "wavelength", "1064" }, { "condition", "0" } });
    std::unique_ptr<ABCD::Element> second
        = Source({ { "wavelength", "532" }, { "power", "$p/4" }, { "p", "2" } });
    RecordingBeam beam;
    EXPECT_TRUE(first->Apply(beam));
    EXPECT_TRUE(second->Apply(beam));
    ASSERT_EQ(beam.GetCount(), 2u);
    EXPECT_DOUBLE_EQ(beam.Get(0).wavelength, 1064e-9);
    EXPECT_DOUBLE_EQ(beam.Get(1).wavelength, 532e-9);
    EXPECT_DOUBLE_EQ(beam.Get(1).power, 0.5);
}

TEST(BeamElement, FormulaErrorsFallBackToTheDefaults)
{
    std::unique_ptr<ABCD::Element> source = Source({ { "wavelength", "eight hundred" } });
    EXPECT_TRUE(source->IsOk());
    EXPECT_EQ(source->GetErrors().size(), 1u);
    EXPECT_FALSE(source->GetErrors("wavelength").empty());
    RecordingBeam beam;
    source->Apply(beam);
    EXPECT_DOUBLE_EQ(beam.Get(0).wavelength, 800e-9);
}

} // namespace
