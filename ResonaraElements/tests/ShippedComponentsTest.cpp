// The components file the program ships, for the types built from the standard elements:
// the thick lens and the Brewster-cut crystal, against textbook optics.
//
// Thick lens (lensmaker's formula, Hecht, Optics, ch. 6): a lens of index n, surface radii
// R1 and R2 and centre thickness d has the power
//     1/f = (n − 1)·(1/R1 − 1/R2 + (n − 1)·d/(n·R1·R2)),
// so its ray-transfer matrix in reduced form has C = −1/f.
// Brewster plate (Kogelnik, Ippen, Dienes, Shank, IEEE J. Quantum Electron. 8, 373 (1972)):
// a plate of index n passed at Brewster's angle over the path length L acts on the beam
// as free space of the length L/n in the sagittal plane and L/n³ in the tangential plane.
#include "ElementsTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class ShippedComponents : public ElementTest {
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        UseMaterials(std::string(RESONARA_DATA_DIR) + "/materials.json");
        static const bool loaded
            = ABCD::ElementManager::Get().LoadComponents(std::string(RESONARA_DATA_DIR) + "/components.xml");
        ASSERT_TRUE(loaded);
    }
};

double IndexAt(const std::string& material, double lambda)
{
    const Material* entry = MaterialManager::Get().GetMaterial(material);
    EXPECT_TRUE(entry) << material;
    return entry ? entry->GetIndex(2 * Pi * 299792458.0 / lambda / 1e15) : 0.0;
}

TEST_F(ShippedComponents, ThickLensHasThePowerOfTheLensmakersFormula)
{
    struct Case {
        std::map<std::string, std::string> values;
        double R1, R2, d; // metres
        std::string material;
    };
    const Case cases[] = {
        { {}, 0.1, -0.1, 0.005, "Fused Silica" },
        { { { "R1", "50" }, { "R2", "INF" }, { "thickness", "8" }, { "material", "N-BK7" } }, 0.05, INFINITY,
            0.008, "N-BK7" },
        { { { "R1", "-200" }, { "R2", "120" }, { "thickness", "3" }, { "material", "CaF2" } }, -0.2, 0.12,
            0.003, "CaF2" },
    };
    const double lambda = 800e-9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        auto lens = Make("ThickLens", c.values);
        ASSERT_TRUE(lens);
        EXPECT_TRUE(lens->GetErrors().empty());
        RecordingBeam beam;
        beam.Create(ABCD::Beam::Params(lambda, 1.0, 1e-3, 1.0));
        ASSERT_TRUE(lens->Apply(beam));
        const double n = IndexAt(c.material, lambda);
        const double power = (n - 1) * (1 / c.R1 - 1 / c.R2 + (n - 1) * c.d / (n * c.R1 * c.R2));
        const ABCD::Beam::Params& out = beam.Get(0);
        EXPECT_NEAR(out.abcd_s.C.real(), -power, 1e-9 * std::fabs(power));
        EXPECT_NEAR(out.abcd_t.C.real(), -power, 1e-9 * std::fabs(power));
        // Out of the lens the beam is back in air's index as it went in.
        EXPECT_DOUBLE_EQ(out.index, 1.0);
    }
}

TEST_F(ShippedComponents, BrewsterCrystalActsAsLOverNAndLOverNCubed)
{
    struct Case {
        std::map<std::string, std::string> values;
        double L, n;
    };
    const Case cases[] = {
        { {}, 0.010, 1.76 },
        { { { "length", "4" }, { "index", "1.45" } }, 0.004, 1.45 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        auto crystal = Make("BrewsterCrystal", c.values);
        ASSERT_TRUE(crystal);
        EXPECT_TRUE(crystal->GetErrors().empty());
        RecordingBeam beam;
        beam.Create(ABCD::Beam::Params(800e-9, 1.0, 1e-3, 1.0));
        const std::complex<double> q = beam.Get(0).q_s;
        ASSERT_TRUE(crystal->Apply(beam));
        const ABCD::Beam::Params& out = beam.Get(0);
        EXPECT_NEAR(out.q_s.real(), q.real() + c.L / c.n, 1e-12);
        EXPECT_NEAR(out.q_t.real(), q.real() + c.L / (c.n * c.n * c.n), 1e-12);
        EXPECT_NEAR(out.q_s.imag(), q.imag(), 1e-12);
        EXPECT_NEAR(out.q_t.imag(), q.imag(), 1e-12);
        EXPECT_FALSE(out.blocked);
    }
}

} // namespace
