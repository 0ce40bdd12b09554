// The stack machine: what each operator gives on complex values, and the messages of
// evaluations that fail.
#include "FormulaFixture.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

using namespace testing_eval;

class Calculator : public FormulaTest { };

TEST_F(Calculator, OperatorsOnComplexValues)
{
    struct Case {
        const char* text;
        Complex value;
    } cases[] = {
        { "1 < 2", 1.0 },
        { "2 < 1", 0.0 },
        { "2 <= 2", 1.0 },
        { "3 >= 4", 0.0 },
        { "3 > -4", 1.0 },
        { "i == i", 1.0 },
        { "i == 1", 0.0 },
        { "i != 2i", 1.0 },
        { "5 % 3", 2.0 },
        { "-5 % 3", -2.0 },
        { "5.5 % 2", 1.5 },
        { "(-2)^2", 4.0 },
        { "(-2)^3", -8.0 },
        { "(-2)^3 < 0", 1.0 },
        { "(-2)^-1", -0.5 },
        { "(-3)^5", -243.0 },
        { "1.5^2", 2.25 },
        { "0^0", 0.0 },
        { "0^3", 0.0 },
        { "0^0.5", 0.0 },
        { "4^0.5", 2.0 },
        { "6 | 3", 7.0 },
        { "6 & 3", 2.0 },
        { "2.9 | 0", 2.0 },
        { "-2.5 & -1", -2.0 },
        { "1e10 | 0", static_cast<double>(INT_MIN) },
        { "(6+5i) | 1", 7.0 },
        { "1 && 0", 0.0 },
        { "2 && i", 1.0 },
        { "0 || 0", 0.0 },
        { "0 || i", 1.0 },
        { "i*i", -1.0 },
        { "(1+2i)*(3-i)", Complex(5, 5) },
        { "(1+2i)/(3-i)", Complex(0.1, 0.7) },
        { "(1+2i)-(3-i)", Complex(-2, 3) },
        { "-(2-3i)", Complex(-2, 3) },
    };
    for (const auto& c : cases) {
        Complex v = Value(c.text);
        EXPECT_NEAR(v.real(), c.value.real(), 1e-15) << c.text;
        EXPECT_NEAR(v.imag(), c.value.imag(), 1e-15) << c.text;
    }
}

TEST_F(Calculator, PowersOfRealIntegersAreExact)
{
    // Integer powers of a real base are real, whatever the parity of the exponent.
    for (const char* text : { "(-2)^2", "(-2)^3", "(-1.1)^7", "(-7)^-3", "3^2" })
        EXPECT_EQ(Value(text).imag(), 0.0) << text;
    EXPECT_EQ(Value("(-1.1)^7").real(), -std::pow(1.1, 7));
    EXPECT_EQ(Value("(-7)^-3").real(), -1.0 / 343.0);
    // Zero to a negative integer power is infinite, as 1/0 is, for odd exponents too.
    EXPECT_EQ(Value("0^-1").real(), INFINITY);
    EXPECT_EQ(Value("0^-2").real(), INFINITY);
    // Fractional and complex powers go through the polar form.
    Complex cubeRoot = Value("(-8)^(1/3)");
    EXPECT_NEAR(cubeRoot.real(), 1.0, 1e-15);
    EXPECT_NEAR(cubeRoot.imag(), std::sqrt(3.0), 1e-15);
    Complex iSquared = Value("i^2");
    EXPECT_NEAR(iSquared.real(), -1.0, 1e-15);
    EXPECT_NEAR(iSquared.imag(), 0.0, 1e-15);
    Complex iToTheI = Value("i^i");
    EXPECT_NEAR(iToTheI.real(), std::exp(-M_PI / 2), 1e-16);
    EXPECT_NEAR(iToTheI.imag(), 0.0, 1e-16);
}

TEST_F(Calculator, DivisionByZeroAndNaNAreValuesNotErrors)
{
    EXPECT_EQ(Value("1/0").real(), INFINITY);
    EXPECT_TRUE(std::isnan(Value("0/0").real()));
    // A NaN never equals anything, itself included.
    EXPECT_EQ(Value("0/0 == 0/0"), Complex(0, 0));
    EXPECT_EQ(Value("0/0 != 0/0"), Complex(1, 0));
    EXPECT_EQ(Value("(0/0) || 0"), Complex(1, 0));
    // Infinite operands give infinite products rather than NaN.
    Complex product = Value("(1/0 + i) * 2i");
    EXPECT_TRUE(std::isinf(product.real()) || std::isinf(product.imag()));
}

TEST_F(Calculator, OperationsUndefinedOnComplexNumbersFail)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        { "1 < i", "invalid operation '<' to a Complex number" },
        { "i > 1", "invalid operation '>' to a Complex number" },
        { "1 <= i", "invalid operation '<=' to a Complex number" },
        { "1 >= i", "invalid operation '>=' to a Complex number" },
        { "i % 2", "invalid operation '%' to a Complex number" },
        { "1 + (2 < 3i) * 4", "invalid operation '<' to a Complex number" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EvaluationError(c.text), c.message) << c.text;
        EXPECT_STREQ(calculator.GetError().GetMessage(), c.message) << c.text;
    }
}

TEST_F(Calculator, CallbackFailuresNameTheEntry)
{
    variables.withFunctions = true;
    EXPECT_EQ(EvaluationError("Gamma(i)"), "calculator function call 42(1): ");
    EXPECT_EQ(EvaluationError("asin(i)"), "calculator function call 76(1): ");
    EXPECT_EQ(EvaluationError("1 + fails(2.5)"), "formula function call 1001(1): bad argument 2.5");
    EXPECT_STREQ(calculator.GetError().GetMessage(), "formula function call 1001(1): bad argument 2.5");
}

TEST_F(Calculator, AFailedEvaluationIsClearedByTheNextGoodOne)
{
    variables.Set("x", 1.0);
    Eval::Formula formula(&calculator, "x < 2", &variables);
    ASSERT_TRUE(formula.Prepare());
    ASSERT_TRUE(formula.Evaluate(nullptr));
    EXPECT_EQ(formula.GetResult(), Complex(1, 0));

    variables.Set("x", Complex(1, 1));
    EXPECT_FALSE(formula.Evaluate(nullptr));
    EXPECT_EQ(formula.GetResult(), Complex(0, 0));
    EXPECT_STREQ(formula.GetError().GetMessage(), "invalid operation '<' to a Complex number");

    variables.Set("x", 3.0);
    EXPECT_TRUE(formula.Evaluate(nullptr));
    EXPECT_EQ(formula.GetResult(), Complex(0, 0));
    EXPECT_STREQ(formula.GetError().GetMessage(), "");
    EXPECT_STREQ(calculator.GetError().GetMessage(), "");
}

TEST_F(Calculator, ConstEvaluationChangesNothing)
{
    variables.Set("x", 2.0);
    Eval::Formula formula(&calculator, "x^10", &variables);
    ASSERT_TRUE(formula.Prepare());
    Eval::Outcome outcome = static_cast<const Eval::Calculator&>(calculator).Evaluate(formula, nullptr);
    EXPECT_EQ(outcome.value, Complex(1024, 0));
    EXPECT_TRUE(outcome.error.IsEmpty());
    EXPECT_EQ(formula.GetResult(), Complex(0, 0));

    Eval::Formula bad(&calculator, "x < i", &variables);
    ASSERT_TRUE(bad.Prepare());
    Eval::Outcome failed = static_cast<const Eval::Calculator&>(calculator).Evaluate(bad, nullptr);
    EXPECT_EQ(failed.value, Complex(0, 0));
    EXPECT_STREQ(failed.error.GetMessage(), "invalid operation '<' to a Complex number");
    EXPECT_STREQ(bad.GetError().GetMessage(), "");
    EXPECT_STREQ(calculator.GetError().GetMessage(), "");
}

TEST_F(Calculator, DataReachesOnlyTheFormulaCallback)
{
    variables.Set("x", 1.0);
    auto* data = reinterpret_cast<const Eval::CallbackData*>(&variables);
    Eval::Formula formula(&calculator, "x", &variables);
    ASSERT_TRUE(formula.Prepare());
    ASSERT_TRUE(formula.Evaluate(data));
    EXPECT_EQ(variables.lastData, data);

    // The calculator's callback always gets a null pointer.
    struct Recorder : VariableCallback {
    } calculatorLevel;
    calculatorLevel.Set("y", 2.0);
    Eval::Calculator own(&calculatorLevel);
    Eval::Formula viaCalculator(&own, "y");
    ASSERT_TRUE(viaCalculator.Prepare());
    ASSERT_TRUE(viaCalculator.Evaluate(data));
    EXPECT_EQ(calculatorLevel.lastData, nullptr);
}

TEST_F(Calculator, DeepFormulasEvaluate)
{
    // Every depth around the machine's own stack, with a call at the deepest point.
    for (int depth = 1; depth < 70; ++depth) {
        std::string nested;
        for (int i = 0; i < depth; ++i)
            nested += "1+(";
        nested += "abs(-2)" + std::string(depth, ')');
        EXPECT_EQ(Value(nested), Complex(depth + 2, 0)) << depth;
    }

    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "1+(";
    text += "1" + std::string(200, ')');
    EXPECT_EQ(Value(text), Complex(201, 0));

    variables.withFunctions = true;
    std::string sum = "sum(";
    for (int i = 1; i < 1000; ++i)
        sum += std::to_string(i) + ",";
    EXPECT_EQ(Value(sum + "1000)"), Complex(500500, 0));
}

namespace {

// The built-in table behind a callback of another type: the calculator cannot know its
// entries for constants, so it resolves and computes everything at each evaluation.
class OpaqueBuiltins : public Eval::Callback {
public:
    int GetFunctionID(const std::string& name, int argc) override
    {
        return m_table.GetFunctionID(name, argc);
    }
    bool GetFunctionResult(
        int id, int argc, Complex* args, Complex& result, const Eval::CallbackData* data) override
    {
        return m_table.GetFunctionResult(id, argc, args, result, data);
    }

private:
    Eval::DefaultCallback m_table;
};

bool SameBits(const Complex& a, const Complex& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

// Constants and the operations on them are worked out once when the formula is compiled;
// the values are the same to the last bit as when everything is computed at each run.
TEST_F(Calculator, ConstantsWorkedOutAtCompilationGiveTheSameBits)
{
    OpaqueBuiltins opaque;
    Eval::Calculator unfolded(&opaque);
    variables.Set("x", Complex(0.3, -1.7));
    variables.Set("$alpha", 30.0);
    const char* texts[] = { "pi/180*x", "(2+x)*(pi/180)", "sin(pi/7)*i", "-(1)", "-i*x", "2**0.5",
        "M_PI*180/7 + x", "exp(-i*M_2PI/3)/(1+2i)", "(1+2i)^(1/3)", "1/0", "-(0)", "0*-1", "M_C0 == 1 && x",
        "7 % 3 + M_E", "(2 < 3) | 4", "sqrt(M_SQRT2*M_SQRT2)" };
    for (const char* text : texts) {
        Eval::Formula folded(&calculator, text, &variables);
        Eval::Formula plain(&unfolded, text, &variables);
        ASSERT_TRUE(folded.Prepare() && plain.Prepare()) << text;
        ASSERT_TRUE(folded.Evaluate() && plain.Evaluate()) << text;
        EXPECT_TRUE(SameBits(folded.GetResult(), plain.GetResult()))
            << text << ": " << folded.GetResult() << " against " << plain.GetResult();
    }
    // An operation that fails on its constants still fails when evaluated, with its message.
    EXPECT_EQ(EvaluationError("i % 2 + pi"), "invalid operation '%' to a Complex number");
}

// Constant factors after a value are joined into one factor at compilation: degrees
// become radians with one multiplication. The values chosen are ones where the joined
// factor rounds differently from the written order; factors whose join overflows or
// underflows stay apart.
TEST_F(Calculator, ConstantFactorsAfterAValueAreJoined)
{
    const double pi = 3.141592653589793;
    struct Case {
        const char* text;
        double x;
        double joined;
        double written;
    } cases[] = {
        { "x*pi/180", 3.0, 3.0 * (pi / 180), 3.0 * pi / 180 },
        { "x*pi/180", 89.0, 89.0 * (pi / 180), 89.0 * pi / 180 },
        { "x/3/7", 7.0, 7.0 / 21.0, 7.0 / 3 / 7 },
        { "x/180*pi*2", 3.0, 3.0 / (180 / pi / 2), 3.0 / 180 * pi * 2 },
        { "x*1e200*1e200", 1e-300, 1e100, 1e100 },
        { "x*1e-200*1e-200", 1e300, 1e-100, 1e-100 },
    };
    for (const Case& c : cases) {
        variables.Set("x", c.x);
        const Complex value = Value(c.text);
        EXPECT_EQ(value.real(), c.joined) << c.text << " at " << c.x;
        EXPECT_EQ(value.imag(), 0.0) << c.text;
        // One rounding apart from the written order at most.
        EXPECT_LE(std::fabs(value.real() - c.written), std::fabs(c.written) * 2.3e-16) << c.text;
    }
    // The first two cases are the ones where the order shows.
    EXPECT_NE(3.0 * (pi / 180), 3.0 * pi / 180);
    EXPECT_NE(7.0 / 21.0, 7.0 / 3 / 7);
    // A complex value and a complex factor join as well.
    variables.Set("x", Complex(0.3, -1.7));
    const Complex joined = Value("x*i/2");
    EXPECT_EQ(joined, Complex(0.3, -1.7) * Complex(0.0, 0.5));
}

// Built-in functions are called straight from the code; on real values they give the bits
// of the math library's own functions, and the same bits as the table's entries.
TEST_F(Calculator, BuiltinFunctionsGiveTheBitsOfTheMathLibrary)
{
    const double L = 0.1, alpha = 30.0, index = 1.45, x = 0.7, y = -2.5;
    variables.Set("$L", L);
    variables.Set("$alpha", alpha);
    variables.Set("$index", index);
    variables.Set("x", x);
    variables.Set("y", y);
    const double pi = 3.141592653589793;
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        { "$L/cos(asin(sin($alpha*pi/180)/$index))",
            L / std::cos(std::asin(std::sin(alpha * (pi / 180)) / index)) },
        { "sqrt(x*x + y*y)", std::sqrt(x * x + y * y) },
        { "sin(y) + cos(y)", std::sin(y) + std::cos(y) },
        { "exp(x) - log(x)", std::exp(x) - std::log(x) },
        { "acos(x) * atan(y)", std::acos(x) * std::atan(y) },
        { "atan2(y, x)", std::atan2(y, x) },
        { "floor(y) + ceil(x)", std::floor(y) + std::ceil(x) },
        { "erf(x)", std::erf(x) },
        { "sqrt(x) * exp(y)", std::sqrt(x) * std::exp(y) },
    };
    OpaqueBuiltins opaque;
    Eval::Calculator throughTheTable(&opaque);
    for (const Case& c : cases) {
        const Complex direct = Value(c.text);
        EXPECT_TRUE(SameBits(direct, Complex(c.value, direct.imag())))
            << c.text << " gives " << direct.real() << " instead of " << c.value;
        EXPECT_EQ(direct.imag(), 0.0) << c.text;
        Eval::Formula table(&throughTheTable, c.text, &variables);
        ASSERT_TRUE(table.Prepare() && table.Evaluate()) << c.text;
        EXPECT_TRUE(SameBits(direct, table.GetResult())) << c.text;
    }
    // Complex arguments of the real functions fail as the table's entries do.
    variables.Set("z", Complex(0.5, 1.0));
    EXPECT_EQ(EvaluationError("asin(z)"), "calculator function call 76(1): ");
    EXPECT_EQ(EvaluationError("atan2(x, z)"), "calculator function call 79(2): ");
    EXPECT_EQ(EvaluationError("atan2(z, x)"), "calculator function call 79(2): ");
}

namespace {

// Values across the domains of the operations and the real-axis forms: signed zeros,
// subnormal and huge numbers, both sides of the bounds of the sine and cosine forms,
// infinities, NaN, and complex values and real values with a negative zero imaginary
// part, which keep a run off the real axis from the start.
const Complex AxisInputs[] = { 0.0, -0.0, 5e-324, -5e-324, 1e-310, 1e-300, -1e-300, 1e-8, 0.5, -0.5, 0.999999,
    1.0, -1.0, 1.000001, 1.5699999, 1.57, -1.57, 1.5700001, 2.0, -2.0, 3.1399999, 3.14, -3.14, 3.1400001,
    10.0, -10.0, 700.0, 710.0, -745.0, -750.0, 1e300, -1e300, INFINITY, -INFINITY, NAN, Complex(0.5, 1.0),
    Complex(-2.0, 0.5), Complex(2.0, -0.0), Complex(-0.0, -0.0), Complex(INFINITY, 0.0) };

} // namespace

// While every value of a run is real the machine works on real numbers; it must give the
// bits, signed zeros included, and the messages of the same code run over complex numbers.
TEST_F(Calculator, RealRunsGiveTheBitsOfComplexRuns)
{
    const char* texts[] = { "x", "-x", "x + y", "x - y", "-x - -y", "x * y", "-x * y", "x * -y * x", "x / y",
        "-x / y", "y / x", "x ^ y", "x ^ 2", "x ^ 3", "x ^ -1", "x ^ 0.5", "sin(x)", "cos(x)", "exp(x)",
        "sqrt(x)", "sin(-x)", "cos(-x)", "sqrt(-x)", "log(x)", "asin(x)", "acos(y)", "atan2(x, y)",
        "floor(x) * ceil(y)", "abs(x) - y", "real(x) * imag(y)", "conj(x) / y", "polar(x, y)",
        "sin(x) * cos(y)", "cos(x) / sin(y)", "exp(-x * x / y)", "x < y", "x == y", "x && y", "x | 3",
        "x % y", "$L / cos(asin(sin(x * pi / 180) / y))", "sqrt(x ^ 2 * (1 + (y / 2) ^ 2))",
        "2 * x + 1 - i * y", "cos(x) * i", "1 / (x - y)" };
    variables.Set("$L", 0.1);
    variables.Set("x", 0.0);
    variables.Set("y", 0.0);
    for (const char* text : texts) {
        Eval::Formula formula(&calculator, text, &variables);
        ASSERT_TRUE(formula.Prepare()) << text;
        for (const Complex& x : AxisInputs)
            for (const Complex& y : AxisInputs) {
                variables.Set("x", x);
                variables.Set("y", y);
                const Eval::Outcome real
                    = static_cast<const Eval::Calculator&>(calculator).Evaluate(formula, nullptr);
                const Eval::Outcome complex = calculator.EvaluateComplex(formula, nullptr);
                EXPECT_TRUE(SameBits(real.value, complex.value))
                    << text << " at x = " << x << ", y = " << y << ": " << real.value << " against "
                    << complex.value;
                EXPECT_STREQ(real.error.GetMessage(), complex.error.GetMessage()) << text;
            }
    }
}

// Where a value leaves the real axis the run goes on over complex numbers, with the
// answers of the complex functions.
TEST_F(Calculator, RunsLeavingTheRealAxisGiveComplexAnswers)
{
    variables.Set("x", 4.0);
    variables.Set("z", Complex(3.0, 4.0));
    EXPECT_EQ(Value("sqrt(-x)"), Complex(0.0, 2.0));
    EXPECT_EQ(Value("1 + sqrt(-1) * x"), Complex(1.0, 4.0));
    EXPECT_EQ(Value("x * z"), Complex(12.0, 16.0));
    EXPECT_EQ(Value("abs(z) + x"), Complex(9.0, 0.0));
    EXPECT_EQ(Value("x / (z - 3)"), Complex(0.0, -1.0));
    // Negation makes the zero imaginary part negative, which puts -4 below the cut of
    // the logarithm; a difference leaves it above.
    EXPECT_EQ(Value("log(-x)"), Complex(std::log(4.0), -M_PI));
    EXPECT_EQ(Value("log(0 - x)"), Complex(std::log(4.0), M_PI));
    // The real functions stay real: outside their domain they give NaN, as over complex
    // numbers, and a complex argument fails with the table's message.
    EXPECT_TRUE(std::isnan(Value("asin(2)").real()));
    EXPECT_TRUE(std::isnan(Value("acos(x)").real()));
    EXPECT_EQ(EvaluationError("x + asin(z)"), "calculator function call 76(1): ");
    EXPECT_EQ(EvaluationError("x < z"), "invalid operation '<' to a Complex number");
}
