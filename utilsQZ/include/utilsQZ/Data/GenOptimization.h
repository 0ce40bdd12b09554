#pragma once

#include "utilsQZ/Data/DownhillSimplex.h"
#include "utilsQZ/Export.h"

#include <cstddef>
#include <functional>
#include <list>
#include <vector>

// The fitness of a parameter vector, larger is better; GenOptimization::FAIL for a vector
// that cannot be evaluated.
class UTILSQZ_API GenFunction {
public:
    virtual ~GenFunction();
    virtual double gfEvaluate(std::vector<double>& params) = 0;
};

// A fitness given by a function object; calling it empty throws std::bad_function_call.
class UTILSQZ_API GenFunctional : public GenFunction {
public:
    explicit GenFunctional(std::function<double(std::vector<double>&)> func = {});
    double gfEvaluate(std::vector<double>& params) override;

    std::function<double(std::vector<double>&)> m_func;
};

// An evolutionary optimiser maximising a fitness function. Seed the population with
// AcceptChild (at least one member with its fitness), then repeat Generate and Evaluate;
// the best parameter set found is the first member of the population. Random numbers
// come from Random::random.
class UTILSQZ_API GenOptimization {
public:
    // A quiet NaN.
    static const double FAIL;

    struct ParamSet {
        std::vector<double> m_params;
        double m_fitness = 0;
    };

    explicit GenOptimization(GenFunction& f);
    GenOptimization(const GenOptimization&) = delete;
    GenOptimization& operator=(const GenOptimization&) = delete;
    virtual ~GenOptimization();

    // Inserts s before the first member that is not fitter, so the newest of equals comes
    // first. Refuses a NaN fitness, and one below the last member's when the population
    // is full (a limit below 1 counts as 1). The population is cut in Evaluate.
    virtual bool AcceptChild(ParamSet const& s);
    // Writes a child of a and b by uniform crossover and Gaussian mutation into
    // m_children[index], or into a new child appended for an index outside the list.
    virtual bool NewChild(ParamSet const& a, ParamSet const& b, long index);
    // m_childCount children of random parents; false, making none, for an empty population.
    virtual bool Generate();
    // Evaluates every child, offers each to AcceptChild, cuts the population back to
    // m_survivors and narrows m_sigma by m_decay on every (m_stallLimit + 1)-th
    // consecutive generation whose best fitness changed by less than m_tolerance.
    virtual bool Evaluate();

    GenFunction& m_fitnessFunction;
    std::list<ParamSet> m_population;
    std::vector<ParamSet> m_children;
    int m_survivors = 10;
    int m_childCount = 20;
    double m_sigma = 0.05;
    double m_decay = 0.95;
    double m_tolerance = 1e-5;
    int m_stallLimit = 2;
    double m_lastBest = 0;
    int m_stallCount = 0;

protected:
    // Whether AcceptChild refuses s before looking where it goes.
    bool Refuses(ParamSet const& s) const;
    // The population limit, at least 1.
    std::size_t Limit() const;
    // The parameters of m_children[index], or of a new child appended for an index
    // outside the list, resized to length.
    std::vector<double>& ChildParams(long index, std::size_t length);
    // Parameter i of a or of b, chosen by a uniform draw (a where b has none).
    static double Crossover(ParamSet const& a, ParamSet const& b, std::size_t i);
};

// The simplex's objective: minus the fitness, so that minimising it maximises the fitness.
class UTILSQZ_API GenOp_DHS_Function {
public:
    explicit GenOp_DHS_Function(GenFunction& target)
        : m_target(&target)
    {
    }
    double operator()(std::vector<double>& point) { return -m_target->gfEvaluate(point); }

    GenFunction* m_target;
};

// Mutation scaled by the population's spread: once m_deviation is known, a child's value
// moves by g * deviation * sigma.
class UTILSQZ_API GenOptimization_Dev : public GenOptimization {
public:
    using Simplex = DownhillSimplexVecClass_op::DownhillSimplexVarClass<GenOp_DHS_Function, std::vector<double>>;

    explicit GenOptimization_Dev(GenFunction& f);

    bool NewChild(ParamSet const& a, ParamSet const& b, long index) override;
    // The base Evaluate, then the sample standard deviation of every parameter over the
    // population (with at least two members); a parameter without spread keeps its
    // previous deviation.
    bool Evaluate() override;

    std::vector<double> m_deviation;
    // The simplex variants' step limits: GenOptimization_DHS refines each accepted child
    // by at most m_dhsSteps steps; GenOptimization_DHS2 refines the best member by at most
    // m_dhsMaxSteps steps, stopping after m_dhsSteps steps in a row without improvement.
    int m_dhsSteps = 10;
    int m_dhsMaxSteps = 100;

protected:
    // A simplex around start: start itself and one vertex per deviation, each with every
    // coordinate moved by a normal draw times the deviation (or the coordinate, or 1).
    Simplex StartSimplex(const std::vector<double>& start);
    // The simplex's best point as a parameter set.
    static ParamSet Best(const Simplex& simplex);
};

// Refines every promising child by a few simplex steps before it joins the population.
class UTILSQZ_API GenOptimization_DHS : public GenOptimization_Dev {
public:
    explicit GenOptimization_DHS(GenFunction& f);
    bool AcceptChild(ParamSet const& s) override;
};

// Refines the best member by a simplex search after each generation; the refined point
// joins as an extra member until the next cut.
class UTILSQZ_API GenOptimization_DHS2 : public GenOptimization_Dev {
public:
    explicit GenOptimization_DHS2(GenFunction& f);
    bool Evaluate() override;
};
