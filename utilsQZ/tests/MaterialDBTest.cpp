// Loading material files: merging, defaults, edge cases of hand-edited files, and the
// materials the program ships, checked against published indices.
#include "utilsQZ/MaterialDB.h"

#include "rtest/TestHome.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Ends in a slash, so the tests append bare file names.
const std::string Data = std::string(RESONARA_TEST_DATA) + "/materials/";
// 2π times the speed of light, 299.792458 nm/fs; 1000 nm becomes about 1.88 rad/fs.
constexpr double TwoPiCNm = 1883.6515673088531; // ω[rad/fs] = TwoPiCNm / λ[nm]

// Starts from an empty vector because GetMaterialList appends to the one it is given.
std::vector<std::string> Names(const MaterialDB& db, bool referencedOnly)
{
    std::vector<std::string> names;
    db.GetMaterialList(names, referencedOnly);
    return names;
}

} // namespace

TEST(MaterialDB, FilesWithoutMaterials)
{
    MaterialDB db;
    // A readable file that holds no materials counts as a success; only a file that cannot be
    // opened or parsed makes the load fail.
    EXPECT_TRUE(db.LoadMaterialDB(Data + "empty-array.json"));
    EXPECT_TRUE(db.LoadMaterialDB(Data + "object-root.json"));
    EXPECT_TRUE(db.GetMaterials().empty());

    std::string error;
    EXPECT_FALSE(db.LoadMaterialDB(Data + "missing.json", &error));
    EXPECT_EQ(error, "cannot open the material file '" + Data + "missing.json'");
    EXPECT_FALSE(db.LoadMaterialDB(Data + "missing.json"));
}

TEST(MaterialDB, ElementsWithoutNameAreSkipped)
{
    MaterialDB db;
    ASSERT_TRUE(db.LoadMaterialDB(Data + "unnamed.json"));
    EXPECT_EQ(Names(db, false), std::vector<std::string> { "Kept" });
    // A skipped element must not be reachable under an empty name either.
    EXPECT_EQ(db.GetMaterial(""), nullptr);
    ASSERT_NE(db.GetMaterial("Kept"), nullptr);
    EXPECT_DOUBLE_EQ(db.GetMaterial("Kept")->GetIndex(2.0), std::sqrt(2.0));
}

TEST(MaterialDB, TheLaterDefinitionReplacesTheWholeMaterial)
{
    MaterialDB db;
    ASSERT_TRUE(db.LoadMaterialDB(Data + "duplicates.json"));
    ASSERT_EQ(db.GetMaterials().size(), 1u);
    const Material* glass = db.GetMaterial("Glass");
    ASSERT_NE(glass, nullptr);
    EXPECT_DOUBLE_EQ(glass->GetIndex(1.0), 2.0);
    // Members missing in the second definition take their defaults.
    EXPECT_EQ(glass->getReference(), "");
    // Without a wavelength limit in the file the upper frequency is infinite, so no frequency lies
    // above the range.
    EXPECT_EQ(glass->getOmegaMax(), INFINITY);
}

TEST(MaterialDB, LaterFilesReplaceInPlace)
{
    MaterialDB db;
    ASSERT_TRUE(db.LoadMaterialDB(Data + "replace-old.json"));
    // The pointer is taken before two more loads. Callers may keep such pointers, so adding other
    // materials must not move this one, and a new definition has to be written into the same
    // object.
    const Material* held = db.GetMaterial("Glass");
    ASSERT_NE(held, nullptr);
    EXPECT_DOUBLE_EQ(held->GetIndex(1.0), std::sqrt(2.0));
    ASSERT_TRUE(db.LoadMaterialDB(Data + "ranges.json"));
    ASSERT_TRUE(db.LoadMaterialDB(Data + "replace-new.json"));
    EXPECT_EQ(db.GetMaterial("Glass"), held);
    EXPECT_DOUBLE_EQ(held->GetIndex(1.0), 2.0);
    EXPECT_EQ(held->getReference(), "");
    EXPECT_EQ(held->getUrl(), "new");
    // Three materials from ranges.json plus one Glass, which was replaced and not added again.
    EXPECT_EQ(db.GetMaterials().size(), 4u);
}

TEST(MaterialDB, WavelengthRanges)
{
    MaterialDB db;
    ASSERT_TRUE(db.LoadMaterialDB(Data + "ranges.json"));
    const Material* both = db.GetMaterial("Both");
    ASSERT_NE(both, nullptr);
    // Frequency runs against wavelength: the upper limit comes from the shorter wavelength,
    // 1883.65 / 400 nm = 4.709, and the lower one from 1000 nm.
    EXPECT_DOUBLE_EQ(both->getOmegaMax(), 4.709128918272133);
    EXPECT_DOUBLE_EQ(both->getOmegaMin(), TwoPiCNm / 1000);
    // A limit that is absent or not positive leaves its side open, which gives the range from 0 to
    // infinity.
    for (const char* name : { "None", "NotPositive" }) {
        ASSERT_NE(db.GetMaterial(name), nullptr) << name;
        EXPECT_EQ(db.GetMaterial(name)->getOmegaMin(), 0.0) << name;
        EXPECT_EQ(db.GetMaterial(name)->getOmegaMax(), INFINITY) << name;
    }
}

TEST(MaterialDB, NamesInCharacterOrder)
{
    MaterialDB db;
    ASSERT_TRUE(db.LoadMaterialDB(Data + "order.json"));
    // Plain character codes decide, so "Zeta" comes before "alpha". A container with a
    // case-insensitive order would break this.
    EXPECT_EQ(Names(db, false), (std::vector<std::string> { "Alpha", "Beta", "Zeta", "alpha", "beta" }));
    EXPECT_EQ(Names(db, true), (std::vector<std::string> { "Zeta", "alpha", "beta" }));
    // Existing entries stay in front and the list is not sorted as a whole; otherwise "kept" would
    // end up behind "beta".
    std::vector<std::string> list { "kept" };
    db.GetMaterialList(list, true);
    EXPECT_EQ(list, (std::vector<std::string> { "kept", "Zeta", "alpha", "beta" }));
}

TEST(MaterialDB, MalformedFilesReportAndChangeNothing)
{
    MaterialDB db;
    // Loaded first so that the failing loads have something they could damage; Glass must still be
    // the only material after both.
    ASSERT_TRUE(db.LoadMaterialDB(Data + "duplicates.json"));
    std::string error;
    EXPECT_FALSE(db.LoadMaterialDB(Data + "malformed.json", &error));
    // rfind with position 0 tests for a prefix. The parser's own words after the colon are left
    // open, apart from the line number checked next.
    EXPECT_EQ(error.rfind("the material file '" + Data + "malformed.json' is not valid JSON: ", 0), 0u)
        << error;
    EXPECT_NE(error.find("Line 3"), std::string::npos) << error;
    EXPECT_EQ(Names(db, false), std::vector<std::string> { "Glass" });

    // Nesting deep enough to exhaust a recursive reader is refused as well.
    std::string dir = rtest::MakeTempDir("materials");
    std::string deep = dir + "/deep.json";
    // Written at run time: 200000 opening brackets without a closing one.
    ASSERT_TRUE(rtest::WriteFile(deep, std::string(200000, '[')));
    EXPECT_FALSE(db.LoadMaterialDB(deep, &error));
    EXPECT_NE(error.find("is not valid JSON"), std::string::npos) << error;
    EXPECT_EQ(db.GetMaterials().size(), 1u);
}

TEST(MaterialDB, CommentsAndTrailingTextAreAllowed)
{
    MaterialDB db;
    ASSERT_TRUE(db.LoadMaterialDB(Data + "commented.json"));
    ASSERT_NE(db.GetMaterial("Commented"), nullptr);
    EXPECT_DOUBLE_EQ(db.GetMaterial("Commented")->GetIndex(1.5), std::sqrt(2.0));
}

TEST(MaterialDB, MistypedEntriesAreLeftOutAndTold)
{
    MaterialDB db;
    std::vector<std::string> problems;
    // The load succeeds although entries are left out; those are told through the third argument,
    // apart from the error text, which is not asked for here.
    ASSERT_TRUE(db.LoadMaterialDB(Data + "wrong-types.json", nullptr, &problems));
    EXPECT_EQ(Names(db, false), (std::vector<std::string> { "42", "Fine", "Huge" }));
    // Messages follow the order of the file, and one message gathers all the mistyped members of a
    // material.
    EXPECT_EQ(problems,
        (std::vector<std::string> { "entry 1 is no material (an object with a \"name\") and is left out",
            "entry 2 is no material (an object with a \"name\") and is left out",
            "entry 3 is no material (an object with a \"name\") and is left out",
            "material 'Mistyped' is left out: not a number: \"formula\", \"B1\", \"B2\", \"C1\"",
            "entry 9 has no \"name\" and is left out" }));

    // Numbers where text belongs read as their text.
    const Material* fine = db.GetMaterial("Fine");
    ASSERT_NE(fine, nullptr);
    EXPECT_DOUBLE_EQ(fine->GetIndex(2.0), std::sqrt(2.0));
    EXPECT_EQ(fine->getReference(), "7");
    // A boolean turns into text in the same way as a number.
    EXPECT_EQ(fine->getUrl(), "true");
    // "formula": 2.7 is type 2, so n² = B1.
    EXPECT_DOUBLE_EQ(db.GetMaterial("42")->GetIndex(2.0), std::sqrt(2.0));
    // A type that fits no integer is no type at all.
    EXPECT_EQ(db.GetMaterial("Huge")->GetIndex(2.0), 0.0);
}

TEST(MaterialDB, ShippedMaterialsGivePublishedIndices)
{
    MaterialDB db;
    std::string error;
    std::vector<std::string> problems;
    ASSERT_TRUE(db.LoadMaterialDB(std::string(RESONARA_DATA_DIR) + "/materials.json", &error, &problems))
        << error;
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty vector.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The wavelength is in nm and is converted at the lookup: 1064 nm becomes 1883.65 / 1064 =
    // 1.770 rad/fs. The tolerance is set per row, as the reference values differ in their number
    // of digits.
    struct Case {
        const char* name;
        double nm;
        double index;
        double tolerance;
    } cases[] = {
        // Malitson's tables for fused silica and CaF2, SCHOTT catalogue nd for the
        // glasses, Malitson's ordinary ray of sapphire, Zelmon's YAG.
        { "Fused Silica", 1064.0, 1.4496, 1e-4 },
        { "Fused Silica", 587.56, 1.45846, 2e-5 },
        { "N-BK7", 587.56, 1.51680, 2e-5 },
        { "SF10", 587.56, 1.72825, 5e-5 },
        { "Sapphire (ordinary)", 589.3, 1.7682, 2e-4 },
        { "YAG", 1064.0, 1.815, 1e-3 },
        { "CaF2", 587.56, 1.43385, 3e-5 },
    };
    for (const auto& c : cases) {
        const Material* m = db.GetMaterial(c.name);
        // Ends the test at the first missing name, since the next line dereferences the pointer.
        ASSERT_NE(m, nullptr) << c.name;
        EXPECT_NEAR(m->GetIndex(TwoPiCNm / c.nm), c.index, c.tolerance) << c.name;
    }
    // Air against the published form n - 1 = k1 / (k0 - σ²) + k3 / (k2 - σ²), σ = 1/λ[µm].
    for (double nm : { 300.0, 632.8, 1064.0, 1550.0 }) {
        // σ² in µm⁻²: (1000 / nm)² = 1e6 / nm², about 0.883 at 1064 nm.
        double s2 = 1e6 / (nm * nm);
        double ciddor = 1 + 0.05792105 / (238.0185 - s2) + 0.00167917 / (57.362 - s2);
        EXPECT_NEAR(db.GetMaterial("Air")->GetIndex(TwoPiCNm / nm), ciddor, 1e-8) << nm;
    }
    // Group-velocity dispersion at 800 nm: 44.65 fs²/mm for N-BK7, 36.16 fs²/mm for fused
    // silica.
    EXPECT_NEAR(db.GetMaterial("N-BK7")->GetGDD(TwoPiCNm / 800, nullptr), 44.65e-3, 0.05e-3);
    EXPECT_NEAR(db.GetMaterial("Fused Silica")->GetGDD(TwoPiCNm / 800, nullptr), 36.16e-3, 0.05e-3);

    // A rule for each material added to the shipped file: it needs a reference, an https link and
    // wavelength limits on both sides.
    for (const auto& entry : db.GetMaterials()) {
        const Material& m = entry.second;
        EXPECT_FALSE(m.getReference().empty()) << entry.first;
        EXPECT_EQ(m.getUrl().rfind("https://", 0), 0u) << entry.first;
        EXPECT_GT(m.getOmegaMin(), 0.0) << entry.first;
        EXPECT_LT(m.getOmegaMax(), INFINITY) << entry.first;
    }
    // The six names of the table and Air. The number has to change with the shipped file, because
    // each of its materials must carry a reference.
    EXPECT_EQ(Names(db, true).size(), 7u);
}
