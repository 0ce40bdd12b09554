// Evaluation speed of prepared formulas typical of optical set-ups, against the same
// expressions in muparserx. Prints the time ratio per expression after the runs.
#include "utilsQZ/Eval/Formula.h"

#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/Callback.h"
#include "utilsQZ/Eval/DefaultCallback.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <mpParser.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Complex = std::complex<double>;

struct Expression {
    const char* label;
    const char* resonara;
    const char* muparserx;
    bool complex;
};

// muparserx predefines "k", so the wave number is "kw" in both; it knows no "$" in names.
const Expression Expressions[] = {
    { "linear", "2*x+1", "2*x+1", false },
    { "beam radius", "sqrt(w0^2*(1+(z/zr)^2))", "sqrt(w0^2*(1+(z/zr)^2))", false },
    { "complex beam", "exp(-i*kw*z)*conj(q)/abs(q)^2", "exp(-i*kw*z)*conj(q)/abs(q)^2", true },
    { "refraction", "$L/cos(asin(sin($alpha*pi/180)/$index))", "L/cos(asin(sin(alpha*pi/180)/index))",
        false },
};

const std::vector<std::pair<std::string, Complex>> Values = {
    { "x", 1.5 },
    { "w0", 0.001 },
    { "z", 0.2 },
    { "zr", 0.5 },
    { "kw", 7.0e6 },
    { "q", Complex(0.2, 0.5) },
    { "$L", 0.1 },
    { "$alpha", 30.0 },
    { "$index", 1.45 },
};

// A formula-level resolver like the optical model's: names found once at compile time,
// values read by index at every evaluation.
class Variables : public Eval::Callback {
public:
    int GetFunctionID(const std::string& name, int argc) override
    {
        if (argc != 0)
            return -1;
        for (size_t i = 0; i < Values.size(); ++i)
            if (Values[i].first == name)
                return static_cast<int>(i);
        return -1;
    }
    bool GetFunctionResult(int id, int, Complex*, Complex& result, const Eval::CallbackData*) override
    {
        result = Values[static_cast<size_t>(id)].second;
        return true;
    }
};

void Resonara(benchmark::State& state, const Expression* e)
{
    Eval::DefaultCallback builtins;
    Eval::Calculator calculator(&builtins);
    Variables variables;
    Eval::Formula formula(&calculator, e->resonara, &variables);
    if (!formula.Prepare()) {
        state.SkipWithError(formula.GetError().GetMessage());
        return;
    }
    for (auto _ : state) {
        formula.Evaluate(nullptr);
        benchmark::DoNotOptimize(formula.GetResult());
    }
}

void Muparserx(benchmark::State& state, const Expression* e)
{
    mup::ParserX parser(e->complex ? mup::pckALL_COMPLEX : mup::pckALL_NON_COMPLEX);
    std::vector<mup::Value> values;
    values.reserve(Values.size());
    try {
        for (const auto& v : Values) {
            if (v.second.imag() != 0.0)
                values.emplace_back(v.second);
            else
                values.emplace_back(v.second.real());
            std::string name = v.first[0] == '$' ? v.first.substr(1) : v.first;
            parser.DefineVar(name, mup::Variable(&values.back()));
        }
        parser.SetExpr(e->muparserx);
        parser.Eval();
    } catch (const mup::ParserError& error) {
        state.SkipWithError(error.GetMsg().c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.Eval());
}

// Keeps the best time per iteration of every benchmark for the ratio table: on a
// shared machine the minimum over repetitions is the least disturbed figure. Both the
// wall-clock time and the processor time are kept; the latter leaves out the time the
// run waited for a core.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times, processorTimes;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const std::string name = run.run_name.function_name;
            Keep(times, name, run.GetAdjustedRealTime());
            Keep(processorTimes, name, run.GetAdjustedCPUTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    static void Keep(std::map<std::string, double>& best, const std::string& name, double t)
    {
        auto it = best.find(name);
        if (it == best.end() || t < it->second)
            best[name] = t;
    }
};

} // namespace

int main(int argc, char** argv)
{
    for (const Expression& e : Expressions) {
        benchmark::RegisterBenchmark((std::string("Resonara/") + e.label).c_str(), Resonara, &e);
        benchmark::RegisterBenchmark((std::string("muparserx/") + e.label).c_str(), Muparserx, &e);
    }
    // Five repetitions unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    bool given = false;
    for (int i = 1; i < argc; ++i)
        given |= std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    if (!given)
        args.push_back(&repetitions[0]);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    for (const auto* table : { &reporter.times, &reporter.processorTimes }) {
        std::printf("\nbest of the repetitions, %s:\n%-14s %12s %12s %8s  %s\n",
            table == &reporter.times ? "wall clock" : "processor time", "expression", "Resonara ns",
            "muparserx ns", "ratio", "text");
        for (const Expression& e : Expressions) {
            auto ours = table->find(std::string("Resonara/") + e.label);
            auto theirs = table->find(std::string("muparserx/") + e.label);
            if (ours == table->end() || theirs == table->end())
                continue;
            std::printf("%-14s %12.1f %12.1f %7.1fx  %s\n", e.label, ours->second, theirs->second,
                theirs->second / ours->second, e.resonara);
        }
    }
    benchmark::Shutdown();
    return 0;
}
