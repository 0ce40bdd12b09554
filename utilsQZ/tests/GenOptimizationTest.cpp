// The evolutionary optimiser: its defaults, the order and refusals of the population,
// breeding with the library's seeded generator, the stagnation schedule, the population
// spread, and the simplex variants on a quadratic with a known maximum.
#include "utilsQZ/Data/GenOptimization.h"

#include "utilsQZ/Random.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

using ParamSet = GenOptimization::ParamSet;

ParamSet Member(std::vector<double> params, double fitness)
{
    return ParamSet{ std::move(params), fitness };
}

std::vector<double> Fitnesses(const GenOptimization& optimiser)
{
    std::vector<double> list;
    for (const ParamSet& member : optimiser.m_population)
        list.push_back(member.m_fitness);
    return list;
}

// Maximum 0 at (3, -2), with a cross term so that the axes are not its own.
double Quadratic(std::vector<double>& p)
{
    const double x = p[0] - 3, y = p[1] + 2;
    return -(x * x + 2 * y * y + x * y);
}

} // namespace

TEST(GenOptimization, Defaults)
{
    GenFunctional f;
    GenOptimization optimiser(f);
    EXPECT_EQ(optimiser.m_survivors, 10);
    EXPECT_EQ(optimiser.m_childCount, 20);
    EXPECT_EQ(optimiser.m_sigma, 0.05);
    EXPECT_EQ(optimiser.m_decay, 0.95);
    EXPECT_EQ(optimiser.m_tolerance, 1e-5);
    EXPECT_EQ(optimiser.m_stallLimit, 2);
    EXPECT_EQ(optimiser.m_lastBest, 0);
    EXPECT_EQ(optimiser.m_stallCount, 0);
    EXPECT_TRUE(optimiser.m_population.empty());
    EXPECT_TRUE(std::isnan(GenOptimization::FAIL));
    GenOptimization_DHS2 refined(f);
    EXPECT_TRUE(refined.m_deviation.empty());
    EXPECT_EQ(refined.m_dhsSteps, 10);
    EXPECT_EQ(refined.m_dhsMaxSteps, 100);
}

TEST(GenOptimization, AcceptChildOrderAndRefusals)
{
    GenFunctional f;
    GenOptimization optimiser(f);
    for (double fitness : { 3.0, 5.0, 5.0, 1.0 })
        EXPECT_TRUE(optimiser.AcceptChild(Member({ fitness, static_cast<double>(optimiser.m_population.size()) }, fitness)));
    EXPECT_EQ(Fitnesses(optimiser), std::vector<double>({ 5, 5, 3, 1 }));
    EXPECT_EQ(optimiser.m_population.front().m_params[1], 2); // the later 5 comes first
    EXPECT_FALSE(optimiser.AcceptChild(Member({ 0 }, GenOptimization::FAIL)));

    // A full population refuses a child below its last member, takes one equal to it and
    // is cut back by the next Evaluate.
    optimiser.m_survivors = 4;
    optimiser.m_population.back().m_fitness = 2;
    EXPECT_FALSE(optimiser.AcceptChild(Member({ 0 }, 1.5)));
    EXPECT_TRUE(optimiser.AcceptChild(Member({ 0 }, 2)));
    EXPECT_EQ(Fitnesses(optimiser), std::vector<double>({ 5, 5, 3, 2, 2 }));
    optimiser.m_childCount = 0;
    ASSERT_TRUE(optimiser.Generate());
    EXPECT_TRUE(optimiser.m_children.empty());
    optimiser.Evaluate();
    EXPECT_EQ(Fitnesses(optimiser), std::vector<double>({ 5, 5, 3, 2 }));

    // Fewer than one survivor counts as one, also for an empty population.
    GenOptimization lonely(f);
    lonely.m_survivors = 0;
    EXPECT_TRUE(lonely.AcceptChild(Member({ 0 }, 1)));
    EXPECT_FALSE(lonely.AcceptChild(Member({ 0 }, 0.5)));
    EXPECT_TRUE(lonely.AcceptChild(Member({ 0 }, 2)));
    lonely.m_children.clear();
    lonely.Evaluate();
    EXPECT_EQ(Fitnesses(lonely), std::vector<double>({ 2 }));
}

TEST(GenOptimization, GenerateNeedsParents)
{
    GenFunctional f([](std::vector<double>& p) { return p[0]; });
    GenOptimization optimiser(f);
    optimiser.m_children.resize(3);
    EXPECT_FALSE(optimiser.Generate());
    EXPECT_TRUE(optimiser.m_children.empty());

    optimiser.AcceptChild(Member({ 1, 0 }, 1));
    ASSERT_TRUE(optimiser.Generate());
    ASSERT_EQ(optimiser.m_children.size(), 20u);
    for (const ParamSet& child : optimiser.m_children)
        EXPECT_EQ(child.m_params.size(), 2u);
}

TEST(GenOptimization, ChildrenMutateRelativelyOrFromZero)
{
    // A copy of the generator (with any normal value it holds back) gives the draws the
    // optimiser takes: for each parameter the crossover draw, then the normal draw.
    Random::random.init(12345);
    Random draws = Random::random;
    GenFunctional f;
    GenOptimization optimiser(f);
    const ParamSet a = Member({ 0, 2, 4 }, 1), b = Member({ 0, -2, 8 }, 1);
    ASSERT_TRUE(optimiser.NewChild(a, b, 7)); // an index past the end appends
    ASSERT_EQ(optimiser.m_children.size(), 1u);
    const std::vector<double>& child = optimiser.m_children[0].m_params;
    const double sigma = 0.05;
    for (std::size_t i = 0; i < 3; ++i) {
        const double v = draws.getDouble() < 0.5 ? a.m_params[i] : b.m_params[i];
        const double g = draws.getGauss();
        EXPECT_DOUBLE_EQ(child[i], v == 0 ? g * sigma : v * (1 + g * sigma)) << i;
    }
    EXPECT_EQ(optimiser.m_children[0].m_fitness, 0);

    // With a known spread the mutation adds g * deviation * sigma; a parameter without
    // spread mutates as before.
    GenOptimization_Dev dev(f);
    dev.m_deviation = { 0.5, 0, 0 };
    Random again = Random::random;
    ASSERT_TRUE(dev.NewChild(a, a, -1));
    const std::vector<double>& moved = dev.m_children[0].m_params;
    again.getDouble();
    EXPECT_DOUBLE_EQ(moved[0], again.getGauss() * 0.5 * sigma);
    again.getDouble();
    EXPECT_DOUBLE_EQ(moved[1], 2 * (1 + again.getGauss() * sigma));
}

TEST(GenOptimization, SigmaNarrowsOnEveryThirdStagnantGeneration)
{
    std::vector<double> next;
    GenFunctional f([&next](std::vector<double>&) { return next.back(); });
    GenOptimization optimiser(f);
    optimiser.AcceptChild(Member({ 1 }, 1));
    optimiser.m_childCount = 0;
    struct Generation {
        double best; // offered as one child
        int stallCount;
        double sigma;
    };
    const double s = 0.05;
    const Generation generations[] = {
        { 1, 0, s }, // the first comparison needs a previous best
        { 1 + 1e-6, 1, s },
        { 1 + 2e-6, 2, s },
        { 1 + 3e-6, 0, s * 0.95 },
        { 1 + 4e-6, 1, s * 0.95 },
        { 2, 0, s * 0.95 }, // progress restarts the count
        { 2, 1, s * 0.95 },
        { 2, 2, s * 0.95 },
        { 2, 0, s * 0.95 * 0.95 },
    };
    for (const Generation& g : generations) {
        next = { g.best };
        optimiser.m_children = { Member({ 1 }, 0) };
        ASSERT_TRUE(optimiser.Evaluate());
        EXPECT_EQ(optimiser.m_stallCount, g.stallCount) << g.best;
        EXPECT_DOUBLE_EQ(optimiser.m_sigma, g.sigma) << g.best;
        EXPECT_EQ(optimiser.m_lastBest, g.best);
    }

    // Without decay nothing adapts and the last best is not kept.
    optimiser.m_decay = 0;
    next = { 3 };
    optimiser.m_children = { Member({ 1 }, 0) };
    optimiser.Evaluate();
    EXPECT_EQ(optimiser.m_lastBest, 2);
    EXPECT_DOUBLE_EQ(optimiser.m_sigma, s * 0.95 * 0.95);
}

TEST(GenOptimization, DeviationIsTheSampleStandardDeviation)
{
    // Values from deviation.py beside the fixtures (numpy.std with ddof=1).
    GenFunctional f;
    GenOptimization_Dev dev(f);
    dev.m_childCount = 0;
    dev.AcceptChild(Member({ 1, 5, -0.5 }, 4));
    dev.Evaluate();
    EXPECT_TRUE(dev.m_deviation.empty()); // one member has no spread
    dev.m_deviation = { 9, 0.3, 9 };
    dev.AcceptChild(Member({ 2, 5, 0.25 }, 3));
    dev.AcceptChild(Member({ 4, 5, 3 }, 2));
    dev.AcceptChild(Member({ 8, 5, 1e-3 }, 1));
    dev.Evaluate();
    ASSERT_EQ(dev.m_deviation.size(), 3u);
    EXPECT_NEAR(dev.m_deviation[0], 3.095695936834452, 1e-14);
    EXPECT_EQ(dev.m_deviation[1], 0.3); // all equal: the previous deviation stays
    EXPECT_NEAR(dev.m_deviation[2], 1.5727365481859954, 1e-14);
}

TEST(GenOptimization, FitnessFailuresAndExceptions)
{
    GenFunctional f([](std::vector<double>& p) { return p[0] < 0 ? GenOptimization::FAIL : p[0]; });
    GenOptimization optimiser(f);
    optimiser.AcceptChild(Member({ 1 }, 1));
    optimiser.m_children = { Member({ -1 }, 0), Member({ 0.5 }, 0) };
    optimiser.Evaluate();
    EXPECT_EQ(Fitnesses(optimiser), std::vector<double>({ 1, 0.5 }));
    EXPECT_TRUE(std::isnan(optimiser.m_children[0].m_fitness));

    GenFunctional empty;
    GenOptimization broken(empty);
    broken.m_children = { Member({ 1 }, 0) };
    EXPECT_THROW(broken.Evaluate(), std::bad_function_call);
    GenFunctional throwing([](std::vector<double>&) -> double { throw std::runtime_error("no"); });
    GenOptimization_DHS refining(throwing);
    refining.m_deviation = { 1 };
    EXPECT_THROW(refining.AcceptChild(Member({ 1 }, 1)), std::runtime_error);
}

TEST(DownhillSimplex, ContractsTowardsTheCentroidAndShunsFailures)
{
    // Values: 5 at y >= 14, no value (NaN) below y = 9.5, else 0. The trial reflected from
    // (10, 14) through the centroid (32/3, 34/3) lands at (11.2, 9.2), where there is no
    // value: the worst vertex moves halfway to the centroid, (31/3, 38/3).
    const auto objective = [](std::vector<double>& p) { return p[1] >= 14 ? 5.0 : p[1] < 9.5 ? std::nan("") : 0.0; };
    DownhillSimplexVecClass_op::DownhillSimplexVarClass<std::function<double(std::vector<double>&)>, std::vector<double>>
        simplex(objective);
    simplex.m_vertices = { { 10, 10 }, { 12, 10 }, { 10, 14 } };
    simplex.m_vertexValues = { 0, 0, 5 };
    EXPECT_TRUE(simplex.Step());
    EXPECT_EQ(simplex.m_bestValue, 0);
    EXPECT_EQ(simplex.m_best, std::vector<double>({ 10, 10 }));
    ASSERT_EQ(simplex.m_vertices[2].size(), 2u);
    EXPECT_DOUBLE_EQ(simplex.m_vertices[2][0], 31.0 / 3);
    EXPECT_DOUBLE_EQ(simplex.m_vertices[2][1], 38.0 / 3);
    EXPECT_EQ(simplex.m_vertexValues[2], 0);
    EXPECT_FALSE(simplex.Step()); // nothing better than 0 exists
}

TEST(GenOptimization, SimplexVariantsFindTheMaximumOfAQuadratic)
{
    GenFunctional f(Quadratic);
    for (int variant = 0; variant < 2; ++variant) {
        Random::random.init(2024 + variant);
        GenOptimization_DHS dhs(f);
        GenOptimization_DHS2 dhs2(f);
        GenOptimization_Dev& optimiser = variant == 0 ? static_cast<GenOptimization_Dev&>(dhs) : dhs2;
        std::vector<double> start = { 0.5, 1.5 };
        optimiser.AcceptChild(Member(start, Quadratic(start)));
        for (int generation = 0; generation < 200; ++generation) {
            ASSERT_TRUE(optimiser.Generate());
            ASSERT_TRUE(optimiser.Evaluate());
        }
        const std::vector<double>& best = optimiser.m_population.front().m_params;
        EXPECT_NEAR(best[0], 3, 1e-6) << variant;
        EXPECT_NEAR(best[1], -2, 1e-6) << variant;
    }
}
