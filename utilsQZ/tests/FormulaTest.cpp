// The formula object: its life cycle, its messages, copying, and evaluation without
// heap allocation.
#include "FormulaFixture.h"
#include "utilsQZ/Eval/Function.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

using namespace testing_eval;

namespace {

// Counts the heap allocations of this test executable while switched on.
std::atomic<bool> g_counting { false };
std::atomic<long> g_allocations { 0 };

class AllocationCounter {
public:
    AllocationCounter()
    {
        g_allocations = 0;
        g_counting = true;
    }
    ~AllocationCounter() { g_counting = false; }
    long Count() const { return g_allocations; }
};

} // namespace

// The replacement pairs malloc with free; the compiler cannot see that both halves are
// replaced together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    if (g_counting)
        ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// The library's temporary buffers (stable sorting) ask for memory without exceptions;
// it must come from the same heap as the replaced operator delete frees into.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_counting)
        ++g_allocations;
    return std::malloc(size ? size : 1);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

class Formula : public FormulaTest { };

TEST_F(Formula, WithoutCalculatorOrText)
{
    Eval::Formula orphan(nullptr, "1+1");
    EXPECT_FALSE(orphan.Prepare());
    EXPECT_STREQ(orphan.GetError().GetMessage(), "no calculator");
    EXPECT_FALSE(orphan.Evaluate(nullptr));
    EXPECT_STREQ(orphan.GetError().GetMessage(), "no calculator");

    Eval::Formula empty(&calculator, "");
    EXPECT_FALSE(empty.Prepare());
    EXPECT_STREQ(empty.GetError().GetMessage(), "no formula");
    EXPECT_FALSE(empty.Evaluate(nullptr));
    EXPECT_STREQ(empty.GetError().GetMessage(), "error in formula: no formula");
}

TEST_F(Formula, NeverPreparedFailsEveryTime)
{
    Eval::Formula formula(&calculator, "1");
    EXPECT_FALSE(formula.Evaluate(nullptr));
    EXPECT_STREQ(formula.GetError().GetMessage(), "error in formula: ");
    EXPECT_FALSE(formula.Evaluate(nullptr));
    EXPECT_STREQ(formula.GetError().GetMessage(), "error in formula: error in formula: ");
    // However often it is repeated, the message stays bounded.
    for (int i = 0; i < 1000; ++i)
        formula.Evaluate(nullptr);
    EXPECT_LE(formula.GetError().GetText().size(), 1023u);
    EXPECT_EQ(formula.GetResult(), Complex(0, 0));
}

TEST_F(Formula, PreparingAgainFollowsTheText)
{
    Eval::Formula formula(&calculator, "2+3");
    ASSERT_TRUE(formula.Prepare());
    ASSERT_TRUE(formula.Evaluate(nullptr));
    EXPECT_EQ(formula.GetResult(), Complex(5, 0));

    formula.SetText("2*3");
    ASSERT_TRUE(formula.Prepare());
    ASSERT_TRUE(formula.Evaluate(nullptr));
    EXPECT_EQ(formula.GetResult(), Complex(6, 0));

    // Once the text is gone or broken, the old code gives no more values.
    formula.SetText("");
    EXPECT_FALSE(formula.Prepare());
    EXPECT_FALSE(formula.Evaluate(nullptr));
    EXPECT_STREQ(formula.GetError().GetMessage(), "error in formula: no formula");
    formula.SetText("2*");
    EXPECT_FALSE(formula.Prepare());
    EXPECT_FALSE(formula.Evaluate(nullptr));
    EXPECT_STREQ(formula.GetError().GetMessage(), "error in formula: Position 2: unexpected end of formula");
}

TEST_F(Formula, CopiesAndMovesKeepTheirCode)
{
    Complex x = 2.0;
    builtins.Append(new Eval::Function0_ref("x", &x));
    std::vector<Eval::Formula> formulas;
    for (int k = 1; k <= 50; ++k) {
        formulas.emplace_back(&calculator, std::to_string(k) + "*x");
        ASSERT_TRUE(formulas.back().Prepare());
    }
    std::vector<Eval::Formula> copies = formulas;
    x = 3.0;
    for (size_t k = 0; k < copies.size(); ++k) {
        ASSERT_TRUE(copies[k].Evaluate(nullptr));
        EXPECT_EQ(copies[k].GetResult(), Complex(3.0 * (k + 1), 0));
    }

    Eval::Formula moved = std::move(formulas[9]);
    ASSERT_TRUE(moved.Evaluate(nullptr));
    EXPECT_EQ(moved.GetResult(), Complex(30, 0));

    Eval::Formula assigned;
    assigned.Assign(copies[4]);
    EXPECT_EQ(assigned.GetText(), "5*x");
    EXPECT_EQ(assigned.GetCodeLength(), copies[4].GetCodeLength());
    EXPECT_EQ(assigned.GetResult(), Complex(15, 0));
    ASSERT_TRUE(assigned.Evaluate(nullptr));
    EXPECT_EQ(assigned.GetResult(), Complex(15, 0));

    // Assigning a formula without code removes the code.
    assigned.Assign(Eval::Formula(&calculator, "7"));
    EXPECT_FALSE(assigned.HasCode());
    EXPECT_FALSE(assigned.Evaluate(nullptr));
}

TEST_F(Formula, EvaluationAllocatesNothing)
{
    variables.Set("x", 1.5);
    variables.Set("w0", 0.001);
    variables.Set("z", 0.2);
    variables.Set("zr", 0.5);
    variables.Set("q", Complex(0.2, 0.5));
    variables.Set("k", 7.0e6);
    std::vector<Eval::Formula> formulas;
    for (const char* text : { "2*x+1", "sqrt(w0^2*(1+(z/zr)^2))", "exp(-i*k*z)*conj(q)/abs(q)^2",
             "Gamma(x) + tdistr(x, 3) + bessj0(x) + (x < 2) + (-2)^3" }) {
        formulas.emplace_back(&calculator, text, &variables);
        AllocationCounter compiling;
        ASSERT_TRUE(formulas.back().Prepare()) << text;
        // The counter sees the library's allocations: compiling makes the code.
        EXPECT_GT(compiling.Count(), 0);
    }
    AllocationCounter counter;
    for (int round = 0; round < 100; ++round)
        for (auto& f : formulas)
            ASSERT_TRUE(f.Evaluate(nullptr));
    EXPECT_EQ(counter.Count(), 0);
}

TEST_F(Formula, MessagesAreBoundedAndValidUtf8)
{
    std::string longText = std::string(5000, '1') + "+)";
    Eval::Formula formula(&calculator, longText);
    EXPECT_FALSE(formula.Prepare());
    EXPECT_STREQ(formula.GetError().GetMessage(), "Position 5001: unknown token ')'");
    std::string calculatorMessage = calculator.GetError().GetText();
    EXPECT_EQ(calculatorMessage.size(), 1023u);
    EXPECT_EQ(calculatorMessage.rfind("Compiler: unknown token ')' [Formula '1111", 0), 0u);

    // One byte of a multi-byte character never reaches the message on its own.
    Eval::Formula micro(&calculator, "2\xC2\xB5m");
    EXPECT_FALSE(micro.Prepare());
    EXPECT_STREQ(micro.GetError().GetMessage(), "Position 1: extra characters '\xC2\xB5m'");
    Eval::Formula token(&calculator, "\xC2\xB5");
    EXPECT_FALSE(token.Prepare());
    EXPECT_STREQ(token.GetError().GetMessage(), "Position 0: unknown token '\xEF\xBF\xBD'");

    // A message cut at the limit ends on a whole character.
    std::string wide;
    for (int i = 0; i < 600; ++i)
        wide += "\xC2\xB5";
    Eval::Formula cut(&calculator, "1 " + wide);
    EXPECT_FALSE(cut.Prepare());
    const std::string& text = cut.GetError().GetText();
    EXPECT_LE(text.size(), 1023u);
    EXPECT_EQ(text.substr(text.size() - 2), "\xC2\xB5");

    // Texts with format directives are quoted, not interpreted.
    Eval::Formula directives(&calculator, "%s%n%d");
    EXPECT_FALSE(directives.Prepare());
    EXPECT_STREQ(directives.GetError().GetMessage(), "Position 0: unknown token '%'");
    Eval::Formula name(&calculator, "pi#%s%n");
    EXPECT_FALSE(name.Prepare());
    EXPECT_STREQ(name.GetError().GetMessage(), "Position 2: extra characters '#%s%n'");
}

// A text that is one number gives, uncompiled, the bits its formula gives; any other
// text is left to the formula.
TEST_F(Formula, PlainNumbersReadAsTheirFormulas)
{
    const char* numbers[] = { "10", "1000", "-0", "+2.5", "1.45", "0.1", ".5", "7.", "1e-3",
        "-6.02214179e+23", "1E3", "123456789012345678901234567890", "0.000000000000000000001",
        "3.14159265358979323846", "1e400", "-1e-400", "1e" };
    for (const char* text : numbers) {
        double value = NAN;
        EXPECT_TRUE(Eval::ReadRealNumber(text, value)) << text;
        const Complex formula = Value(text);
        EXPECT_EQ(std::memcmp(&value, &formula, sizeof value), 0)
            << text << " reads as " << value << ", its formula gives " << formula.real();
    }
    const char* others[]
        = { "", "-", "x", "2i", "1+1", " 1", "1 ", "- 1", "1.5.3", "e3", "--1", "pi", "1e3x" };
    for (const char* text : others) {
        double value = 42.0;
        EXPECT_FALSE(Eval::ReadRealNumber(text, value)) << text;
        EXPECT_EQ(value, 42.0) << text;
    }
}
