#include "PreparedCondition.h"

#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/DefaultCallback.h"
#include "utilsQZ/Eval/Function.h"

#include <atomic>
#include <complex>
#include <limits>

namespace ABCD {

namespace {

std::atomic<std::uint64_t>& Generation()
{
    static std::atomic<std::uint64_t> generation { 1 };
    return generation;
}

// The names every condition knows besides those of its scope: the built-ins, "INF" and
// "wavelength", the sub-beam's wavelength in nm, set before each evaluation. One table
// serves every condition of a thread: a table per condition would hold the built-ins as
// many times as the set-up has conditions.
struct ConditionNames {
    ConditionNames()
    {
        builtins.Append(new Eval::Function0_ref("wavelength", &wavelength));
        builtins.Append(
            new Eval::Function0("INF", std::complex<double>(std::numeric_limits<double>::infinity(), 0.0)));
    }
    std::complex<double> wavelength;
    Eval::DefaultCallback builtins;
    Eval::Calculator calculator { &builtins };
};

ConditionNames& Names()
{
    thread_local ConditionNames names;
    return names;
}

} // namespace

void NoteSetUpChange()
{
    Generation().fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t SetUpGeneration()
{
    return Generation().load(std::memory_order_relaxed);
}

PreparedCondition::PreparedCondition(Element* element, const std::string& text)
    : m_resolver(element)
    , m_formula(&Names().calculator, text, &m_resolver)
    , m_text(text)
{
    m_formula.Prepare();
    m_generation = SetUpGeneration();
}

bool PreparedCondition::Fits(const std::string& text) const
{
    return m_generation == SetUpGeneration() && m_text == text;
}

PreparedCondition::Verdict PreparedCondition::For(double wavelength)
{
    ConditionNames& names = Names();
    // The tables of all threads are alike: the code names the same entries in each.
    m_formula.SetCalculator(&names.calculator);
    names.wavelength = std::complex<double>(wavelength / 1e-9, 0.0);
    if (!m_formula.Evaluate(nullptr))
        return Verdict::Failed;
    return m_formula.GetResult().real() != 0.0 ? Verdict::Met : Verdict::NotMet;
}

} // namespace ABCD
