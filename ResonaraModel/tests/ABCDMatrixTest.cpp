// The ray-transfer matrix: products, the action on beam parameters, the named builders
// and their application to a beam, checked against textbook matrix optics (Siegman,
// "Lasers", ch. 15 and 20); literal numbers worked out by hand.
#include "ResonaraModel/ABCDMatrix.h"

#include "ResonaraModel/ABCDBeam.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <resonara/Numbers.h>

namespace {

using ABCD::Matrix;
using Q = std::complex<double>;

TEST(Matrix, ProductIsRowTimesColumn)
{
    // [[1, 2], [3, 4]]·[[5, 6], [7, 8]] = [[19, 22], [43, 50]].
    const Matrix product = Matrix { 1.0, 2.0, 3.0, 4.0 } * Matrix { 5.0, 6.0, 7.0, 8.0 };
    EXPECT_EQ(product, (Matrix { 19.0, 22.0, 43.0, 50.0 }));
    // Complex entries: [[i, 0], [0, 1]]·[[i, 1], [0, 1]] = [[-1, i], [0, 1]].
    const Q i(0.0, 1.0);
    EXPECT_EQ((Matrix { i, 0.0, 0.0, 1.0 } * Matrix { i, 1.0, 0.0, 1.0 }), (Matrix { -1.0, i, 0.0, 1.0 }));
    EXPECT_EQ((Matrix() * Matrix { 5.0, 6.0, 7.0, 8.0 }), (Matrix { 5.0, 6.0, 7.0, 8.0 })) << "identity";
}

TEST(Matrix, BuildersAndTheirActionOnTheBeamParameter)
{
    const Q q(0.3, -0.8);
    // Free space adds its reduced length to q.
    EXPECT_EQ(Matrix::Propagation(0.25), (Matrix { 1.0, 0.25, 0.0, 1.0 }));
    EXPECT_EQ(Matrix::Propagation(0.25).Transform(q), q + 0.25);
    // A thin lens of power P subtracts P from 1/q.
    EXPECT_EQ(Matrix::ThinLens(4.0), (Matrix { 1.0, 0.0, -4.0, 1.0 }));
    const Q lensed = Matrix::ThinLens(4.0).Transform(q);
    EXPECT_NEAR(std::abs(1.0 / lensed - (1.0 / q - 4.0)), 0.0, 1e-14);

    // "First space 0.3, then lens 5": [[1, 0], [-5, 1]]·[[1, 0.3], [0, 1]] = [[1, 0.3], [-5, -0.5]].
    const Matrix both = Matrix::ThinLens(5.0) * Matrix::Propagation(0.3);
    EXPECT_EQ(both, (Matrix { 1.0, 0.3, -5.0, 1.0 - 0.3 * 5.0 }));
    const Q once = both.Transform(q);
    const Q stepwise = Matrix::ThinLens(5.0).Transform(Matrix::Propagation(0.3).Transform(q));
    EXPECT_NEAR(std::abs(once - stepwise), 0.0, 1e-14);
}

TEST(Matrix, CurvedMirrorAtAnAngleHasTheTextbookFocalLengths)
{
    // R = 0.2 m at 30°: f_sag = R/(2·cos θ) = 0.1154701 m, f_tan = R·cos θ/2 = 0.0866025 m.
    const double theta = Numbers::Pi / 6;
    EXPECT_NEAR(-1.0 / Matrix::SagittalMirror(0.2, theta).C.real(), 0.1154701, 1e-7);
    EXPECT_NEAR(-1.0 / Matrix::TangentialMirror(0.2, theta).C.real(), 0.0866025, 1e-7);
    // At normal incidence both planes focus at R/2; a flat mirror does nothing.
    EXPECT_EQ(Matrix::SagittalMirror(0.5, 0.0), Matrix::ThinLens(4.0));
    EXPECT_EQ(Matrix::TangentialMirror(0.5, 0.0), Matrix::ThinLens(4.0));
    const double flat = std::numeric_limits<double>::infinity();
    EXPECT_EQ(Matrix::SagittalMirror(flat, theta), Matrix());
    EXPECT_EQ(Matrix::TangentialMirror(-flat, theta), Matrix());
}

TEST(Matrix, ApplyTakesOneMatrixPerPlaneAsTheEntriesDo)
{
    const ABCD::Beam::Params start(1e-6, 1.0, 1e-3, 1.0);
    ABCD::Beam byMatrix, byEntries;
    byMatrix.Create(start);
    byEntries.Create(start);
    const Matrix sagittal = Matrix::ThinLens(2.0);
    const Matrix tangential = Matrix::Propagation(0.1);
    byMatrix.Apply(0, sagittal, tangential);
    byEntries.Apply(0, 1.0, 0.0, -2.0, 1.0, 1.0, 0.1, 0.0, 1.0);
    const ABCD::Beam::Params& m = byMatrix.Get(0);
    const ABCD::Beam::Params& e = byEntries.Get(0);
    EXPECT_EQ(m.q_s, e.q_s);
    EXPECT_EQ(m.q_t, e.q_t);
    EXPECT_EQ(m.abcd_s, sagittal);
    EXPECT_EQ(m.abcd_t, tangential);
    EXPECT_EQ(m.q_s, sagittal.Transform(start.q_s)) << "each plane gets its own matrix";
    EXPECT_EQ(m.q_t, start.q_t + 0.1);
}

TEST(Matrix, UsableIndicesArePositiveAndFinite)
{
    const struct {
        double n;
        bool usable;
    } cases[] = { { 1.0, true }, { 1.45, true }, { 1e-300, true }, { 0.0, false }, { -1.5, false },
        { std::numeric_limits<double>::infinity(), false }, { std::nan(""), false } };
    for (const auto& c : cases)
        EXPECT_EQ(ABCD::IsUsableIndex(c.n), c.usable) << c.n;
}

} // namespace
