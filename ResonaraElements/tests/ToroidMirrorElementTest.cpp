// The toroidal mirror against the focal lengths of a tilted spherical mirror (H. W.
// Kogelnik, E. P. Ippen, A. Dienes, C. V. Shank, "Astigmatically compensated cavities
// for CW dye lasers", IEEE J. Quantum Electron. 8, 373 (1972)): a mirror of radius R
// under the angle of incidence θ focuses with f·cosθ in the tangential plane and f/cosθ
// in the sagittal plane, f = R/2.
#include "ElementsTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using ToroidMirrorElementTest = ElementTest;

TEST_F(ToroidMirrorElementTest, DefaultsAreWrittenButTransmitIsNot)
{
    auto mirror = Make("Elem_Toroid");
    EXPECT_EQ(AttributeOf(*mirror, "name"), "Toroidal Mirror");
    EXPECT_EQ(AttributeOf(*mirror, "R_s"), "1000");
    EXPECT_EQ(AttributeOf(*mirror, "R_t"), "1000");
    EXPECT_EQ(AttributeOf(*mirror, "alpha"), "0");
    EXPECT_EQ(AttributeOf(*mirror, "transmit"), "<missing>");
}

// The same on the way back of a standing wave, where the beam meets the mirror from the
// other side of its normal.
TEST_F(ToroidMirrorElementTest, ATiltedMirrorFocusesWithTheTextbookFocalLengthsBothWays)
{
    const struct {
        const char* R_s;
        const char* R_t;
        double degrees;
    } cases[] = { { "1000", "1000", 0.0 }, { "100", "100", 10.0 }, { "200", "200", 30.0 },
        { "150", "-400", 45.0 } };
    for (const auto& c : cases) {
        for (const bool back : { false, true }) {
            SCOPED_TRACE(back ? "back" : "forth");
            auto mirror
                = Make("Elem_Toroid", { { "R_s", c.R_s }, { "R_t", c.R_t }, { "alpha", Text(c.degrees) } });
            ABCD::Beam beam;
            beam.Create(Waist(800e-9, 1e-3));
            ASSERT_TRUE(back ? mirror->ApplyR(beam) : mirror->Apply(beam));
            const double theta = c.degrees * Pi / 180.0;
            const double fs = std::stod(c.R_s) * 1e-3 / 2.0 / std::cos(theta);
            const double ft = std::stod(c.R_t) * 1e-3 / 2.0 * std::cos(theta);
            EXPECT_NEAR(-1.0 / beam.Get(0).abcd_s.C.real(), fs, 1e-12) << c.degrees;
            EXPECT_NEAR(-1.0 / beam.Get(0).abcd_t.C.real(), ft, 1e-12) << c.degrees;
            EXPECT_DOUBLE_EQ(beam.Get(0).abcd_s.A.real(), 1.0);
            EXPECT_FALSE(beam.Get(0).blocked);
        }
    }
}

TEST_F(ToroidMirrorElementTest, AFlatMirrorChangesNothingButIsStillReported)
{
    auto mirror = Make(
        "Elem_Toroid", { { "R_s", "INF" }, { "R_t", "INF" }, { "alpha", "20" }, { "transmit", "true" } });
    RecordingBeam beam;
    beam.Create(Waist(800e-9, 1e-3));
    const auto q0 = beam.Get(0).q_s;
    ASSERT_TRUE(mirror->Apply(beam));
    EXPECT_EQ(beam.Get(0).q_s, q0);
    EXPECT_EQ(beam.Get(0).abcd_t.C, 0.0);
    EXPECT_EQ(beam.Count("DoApply"), 1u);
    EXPECT_EQ(beam.calls.front().what, "Plot");
    EXPECT_EQ(beam.calls.back().what, "DoneWith");
}

} // namespace
