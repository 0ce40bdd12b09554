/*
 * Searches for parameters with the highest fitness by an evolutionary method. A round is Generate,
 * which mixes and mutates pairs of members into m_children, followed by Evaluate, which rates the
 * children and merges them into m_population. The population is kept sorted with the best first,
 * and the tests for refusal and trimming rely on that. GenOptimization_Dev scales mutations by the
 * spread of the population; the two classes built on it add a simplex search, one for each
 * promising child and one for the best member of the round.
 */
#include "utilsQZ/Data/GenOptimization.h"

#include "utilsQZ/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>

GenFunction::~GenFunction() = default;

GenFunctional::GenFunctional(std::function<double(std::vector<double>&)> func)
    : m_func(std::move(func))
{
}

double GenFunctional::gfEvaluate(std::vector<double>& params)
{
    return m_func(params);
}

// NaN marks a failed evaluation; it has no place in the order, so Refuses must catch it before any
// insertion.
const double GenOptimization::FAIL = std::numeric_limits<double>::quiet_NaN();

GenOptimization::GenOptimization(GenFunction& f)
    : m_fitnessFunction(f)
{
}

GenOptimization::~GenOptimization() = default;

// At least one survivor, so trimming never empties the population.
std::size_t GenOptimization::Limit() const
{
    return static_cast<std::size_t>(std::max(1, m_survivors));
}

bool GenOptimization::Refuses(ParamSet const& s) const
{
    // The last member is the worst. A child equal to it is still let in, and so is any child with
    // a number for fitness while there is room.
    return std::isnan(s.m_fitness)
        || (m_population.size() >= Limit() && s.m_fitness < m_population.back().m_fitness);
}

bool GenOptimization::AcceptChild(ParamSet const& s)
{
    if (Refuses(s))
        return false;
    // Goes in front of the first member that is not better, which keeps the order and puts the
    // newer of two equals first: 7 enters 9, 7, 4 before the old 7.
    const auto place = std::find_if(m_population.begin(), m_population.end(),
        [&s](const ParamSet& member) { return member.m_fitness <= s.m_fitness; });
    m_population.insert(place, s);
    return true;
}

namespace {

// The mutation of a value without a known spread: relative, or absolute from 0.
double Mutate(double value, double g, double sigma)
{
    // With g = 0.5 and sigma = 0.1, 20 becomes 21 and 0 becomes 0.05; a purely relative change
    // could never leave 0.
    return value == 0 ? g * sigma : value * (1 + g * sigma);
}

} // namespace

// An index outside the list appends a child. The reference is good until m_children grows, so fill
// it before asking for another.
std::vector<double>& GenOptimization::ChildParams(long index, std::size_t length)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_children.size()) {
        m_children.emplace_back();
        index = static_cast<long>(m_children.size()) - 1;
    }
    std::vector<double>& child = m_children[index].m_params;
    child.resize(length);
    return child;
}

double GenOptimization::Crossover(ParamSet const& a, ParamSet const& b, std::size_t i)
{
    // The draw happens even where b is too short to give a value, so that every
    // parameter takes the same draws.
    const bool fromA = Random::random.getDouble() < 0.5 || i >= b.m_params.size();
    return fromA ? a.m_params[i] : b.m_params[i];
}

// The child takes its length from a, so the order of the parents matters when their lengths
// differ.
bool GenOptimization::NewChild(ParamSet const& a, ParamSet const& b, long index)
{
    std::vector<double>& child = ChildParams(index, a.m_params.size());
    for (std::size_t i = 0; i < child.size(); ++i) {
        const double value = Crossover(a, b, i);
        child[i] = Mutate(value, Random::random.getGauss(), m_sigma);
    }
    return true;
}

bool GenOptimization::Generate()
{
    // Parents are drawn from the population: without members there are none.
    if (m_population.empty()) {
        m_children.clear();
        return false;
    }
    // Sized before the loop, so NewChild fills existing slots. A fitness left from the last round
    // stays until Evaluate overwrites it.
    m_children.resize(static_cast<std::size_t>(std::max(0, m_childCount)));
    // Pointers give access by random index; the population must not change while they are in use.
    const std::vector<const ParamSet*> members = [this] {
        std::vector<const ParamSet*> list;
        for (const ParamSet& member : m_population)
            list.push_back(&member);
        return list;
    }();
    const int n = static_cast<int>(members.size());
    bool result = true;
    for (int i = 0; i < m_childCount && result; ++i) {
        // Both draws may hit the same member, and the child is then a mutation of that one alone.
        const int p = Random::random.getInt(n);
        const int q = Random::random.getInt(n);
        result = NewChild(*members[p], *members[q], i);
    }
    return result;
}

bool GenOptimization::Evaluate()
{
    for (ParamSet& child : m_children)
        child.m_fitness = m_fitnessFunction.gfEvaluate(child.m_params);
    for (const ParamSet& child : m_children)
        AcceptChild(child);
    // Trimmed after all children are in, so the population may exceed the limit for a while; a
    // lowered m_survivors also takes effect here.
    while (m_population.size() > Limit())
        m_population.pop_back();
    // A decay of 0 switches off the step control, and m_sigma stays as it is.
    if (m_decay == 0)
        return true;
    const double best = m_population.empty() ? 0 : m_population.front().m_fitness;
    // The change is measured relative to the sum of both values: from 100 to 100.1 it is 0.1 /
    // 200.1, about 0.0005. An m_lastBest of 0 means there is nothing to compare with.
    if (m_lastBest != 0 && std::fabs((best - m_lastBest) / (best + m_lastBest)) < m_tolerance) {
        // With a limit of 3, the fourth stalled round in a row shrinks the mutations, and counting
        // starts anew.
        if (++m_stallCount > m_stallLimit) {
            m_sigma *= m_decay;
            m_stallCount = 0;
        }
    } else {
        m_stallCount = 0;
    }
    m_lastBest = best;
    return true;
}

GenOptimization_Dev::GenOptimization_Dev(GenFunction& f)
    : GenOptimization(f)
{
}

bool GenOptimization_Dev::NewChild(ParamSet const& a, ParamSet const& b, long index)
{
    // There is no spread before the first Evaluate that ends with two or more members.
    if (m_deviation.empty())
        return GenOptimization::NewChild(a, b, index);
    std::vector<double>& child = ChildParams(index, a.m_params.size());
    for (std::size_t i = 0; i < child.size(); ++i) {
        const double value = Crossover(a, b, i);
        const double d = i < m_deviation.size() ? m_deviation[i] : 0;
        const double g = Random::random.getGauss();
        // A known spread sets the size of the step, whatever the size of the value; where it is 0
        // the mutation of the base class is used.
        child[i] = d != 0 ? value + g * d * m_sigma : Mutate(value, g, m_sigma);
    }
    return true;
}

bool GenOptimization_Dev::Evaluate()
{
    const bool result = GenOptimization::Evaluate();
    if (m_population.size() < 2)
        return result;
    // Members may differ in length, so only the parameters they all have are measured.
    std::size_t length = m_population.front().m_params.size();
    for (const ParamSet& member : m_population)
        length = std::min(length, member.m_params.size());
    const double n = static_cast<double>(m_population.size());
    std::vector<double> deviation(length);
    for (std::size_t k = 0; k < length; ++k) {
        double sum = 0, squares = 0;
        for (const ParamSet& member : m_population) {
            sum += member.m_params[k];
            squares += member.m_params[k] * member.m_params[k];
        }
        // Sample variance from running sums: 1, 2, 3 give (14 - 36 / 3) / 2 = 1.
        const double variance = (squares - sum * sum / n) / (n - 1);
        // If all members agree, or rounding makes the variance negative, the former spread is kept
        // so that the parameter goes on moving.
        deviation[k] = variance > 0 ? std::sqrt(variance) : k < m_deviation.size() ? m_deviation[k] : 0;
    }
    m_deviation = std::move(deviation);
    return result;
}

// Builds the start point and one more vertex per known deviation, each moved at random in all
// coordinates, and evaluates each of them.
GenOptimization_Dev::Simplex GenOptimization_Dev::StartSimplex(const std::vector<double>& start)
{
    Simplex simplex{ GenOp_DHS_Function(m_fitnessFunction) };
    simplex.m_vertices.push_back(start);
    simplex.m_vertexValues.push_back(simplex.Value(simplex.m_vertices.back()));
    simplex.m_best = start;
    simplex.m_bestValue = simplex.m_vertexValues.back();
    for (std::size_t v = 0; v < m_deviation.size(); ++v) {
        std::vector<double> vertex = start;
        for (std::size_t k = vertex.size(); k-- > 0;) {
            const double d = k < m_deviation.size() ? m_deviation[k] : 0;
            // Without a deviation the value itself is the scale, and 1 where that is 0 too, so
            // that no coordinate is frozen.
            const double step = d != 0 ? d : vertex[k] != 0 ? vertex[k] : 1.0;
            vertex[k] += Random::random.getGauss() * step;
        }
        // Evaluated before the move, which leaves vertex without its content.
        simplex.m_vertexValues.push_back(simplex.Value(vertex));
        simplex.m_vertices.push_back(std::move(vertex));
    }
    return simplex;
}

GenOptimization::ParamSet GenOptimization_Dev::Best(const Simplex& simplex)
{
    // A search that never evaluated a point keeps its value +infinity: no fitness.
    const double fitness = std::isinf(simplex.m_bestValue) && simplex.m_bestValue > 0 ? FAIL : -simplex.m_bestValue;
    return ParamSet{ simplex.m_best, fitness };
}

GenOptimization_DHS::GenOptimization_DHS(GenFunction& f)
    : GenOptimization_Dev(f)
{
}

bool GenOptimization_DHS::AcceptChild(ParamSet const& s)
{
    // Tested first, so that the costly search is spent only on children good enough to enter.
    if (Refuses(s))
        return false;
    if (m_deviation.empty())
        return GenOptimization::AcceptChild(s);
    Simplex simplex = StartSimplex(s.m_params);
    for (int i = 0; i < m_dhsSteps; ++i)
        if (!simplex.Step())
            break;
    // The search result goes in instead of s, and is checked again against the population.
    return GenOptimization::AcceptChild(Best(simplex));
}

GenOptimization_DHS2::GenOptimization_DHS2(GenFunction& f)
    : GenOptimization_Dev(f)
{
}

bool GenOptimization_DHS2::Evaluate()
{
    const bool result = GenOptimization_Dev::Evaluate();
    if (m_population.empty())
        return result;
    Simplex simplex = StartSimplex(m_population.front().m_params);
    const int patience = std::max(1, m_dhsSteps);
    // Any successful step resets idle, so the search ends after patience failures in a row or at
    // m_dhsMaxSteps.
    for (int i = 0, idle = 0; i < m_dhsMaxSteps && idle < patience; ++i)
        idle = simplex.Step() ? 0 : idle + 1;
    // Added after the trimming, so the population may hold one member too many until the next
    // Evaluate. The start member stays in as well.
    GenOptimization::AcceptChild(Best(simplex));
    return result;
}
