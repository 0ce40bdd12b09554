// The built-in constants and functions, checked against values from outside the code:
// closed forms, tables of special functions and physical constants.
#include "FormulaFixture.h"
#include "utilsQZ/Eval/Builtins.h"
#include "utilsQZ/Eval/Function.h"
#include "utilsQZ/Random.h"

#include <cmath>

using namespace testing_eval;

// Each test starts from its own built-in table, calculator and set of variables, so entries
// appended in one test cannot reach the next. Most checks hand a text to Value, which compiles and
// evaluates it, so a wrong number may come from name lookup, parsing or the function itself. The
// last test calls the exported functions directly and leaves the parser out.
class DefaultCallback : public FormulaTest { };

// An id is the position of an entry in the table. Inserting an entry in the middle shifts the
// later ids, and with them the numbers in the evaluation messages checked in ComplexFunctions.
TEST_F(DefaultCallback, TableOrderGivesTheIds)
{
    // With 85 entries the ids run from 0 to 84, and setnan holds the last one.
    EXPECT_EQ(builtins.m_functions.size(), 85u);
    struct Case {
        const char* name;
        int argc;
        // -1 means that no entry matches. Name and argument count must both fit, so sin with 2
        // arguments is not found, and case matters, so PI and Sin are unknown.
        int id;
    } cases[] = {
        { "I", 0, 0 },
        { "i", 0, 1 },
        { "M_NA", 0, 13 },
        { "M_RAD2DEG", 0, 32 },
        { "pi", 0, 33 },
        { "nm2_fs", 1, 34 },
        { "Gamma", 1, 42 },
        { "tdistr", 2, 43 },
        { "clock", 0, 47 },
        { "eq", 3, 51 },
        { "abs", 1, 53 },
        { "pow", 2, 70 },
        { "sin", 1, 71 },
        { "asin", 1, 76 },
        { "atan2", 2, 79 },
        { "setnan", 2, 84 },
        { "sin", 2, -1 },
        { "PI", 0, -1 },
        { "m_pi", 0, -1 },
        { "Sin", 1, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(builtins.GetFunctionID(c.name, c.argc), c.id) << c.name << "/" << c.argc;
}

TEST_F(DefaultCallback, Constants)
{
    EXPECT_EQ(Value("pi"), Value("M_PI"));
    EXPECT_EQ(Value("pi").real(), M_PI);
    EXPECT_EQ(Value("I"), Complex(0, 1));
    EXPECT_EQ(Value("i"), Complex(0, 1));
    EXPECT_EQ(Value("M_CI"), Complex(0, 1));
    EXPECT_EQ(Value("M_C").real(), 299792458.0);
    EXPECT_EQ(Value("M_E").real(), std::exp(1.0));
    EXPECT_EQ(Value("M_SQRT2").real(), std::sqrt(2.0));
    // The doubles next to 1 are at least 1.1e-16 away, so this tolerance accepts exactly 1.0 and
    // nothing else.
    EXPECT_NEAR(Value("M_DEG2RAD * M_RAD2DEG").real(), 1.0, 1e-16);
    // sech² falls to one half where cosh x = √2, which is where sinh x = 1, so x = asinh(1), about
    // 0.8814.
    EXPECT_EQ(Value("M_SECH_FWHM").real(), std::asinh(1.0));
    // Avogadro's number and the reduced Planck constant.
    EXPECT_EQ(Value("M_NA").real(), 6.02214179e23);
    EXPECT_NEAR(Value("M_HBAR * 2 * pi / M_H").real(), 1.0, 1e-15);
    EXPECT_EQ(Value("M_HQUER"), Value("M_HBAR"));
    // The constant carries the minus sign of the kinetic energy operator, -ħ²/2m, hence -1 and not
    // 1.
    EXPECT_NEAR(Value("M_HQUER2_2M * 2 * M_EMASS / M_HBAR^2").real(), -1.0, 1e-15);
    EXPECT_NEAR(Value("M_K * M_NA").real(), 8.314472, 1e-5); // the gas constant
}

TEST_F(DefaultCallback, SpecialFunctionsAgainstTables)
{
    struct Case {
        const char* text;
        double value;
        // Tolerances are absolute and scaled by hand: 24e-9 for 24 and 1.9e-6 for 1871 both mean
        // about 1e-9 relative. The 0.0 for tdistr(0, 5) demands an exact zero. bessj0(0) is
        // expected as a quotient about 2.8e-9 above 1, which a tolerance of 1e-15 tells apart from
        // 1.
        double tolerance;
    } cases[] = {
        { "Gamma(5)", 24.0, 24e-9 },
        { "Gamma(0.5)", std::sqrt(M_PI), 1e-9 },
        { "Gamma(1)", 1.0, 1e-9 },
        { "Gamma(7.5)", 1871.2543057977884, 1.9e-6 }, // 13!!/2^7 · √π
        // Student's t: for ν = 1 (Cauchy) P(|T| < t) = 2 atan(t) / π, for ν = 2 it is
        // t / √(2 + t²); t = 2.5706 is the 97.5 % point for ν = 5.
        { "tdistr(0, 5)", 0.0, 0.0 },
        { "tdistr(1, 1)", 0.5, 1e-6 },
        { "tdistr(3, 1)", 2 * std::atan(3.0) / M_PI, 1e-6 },
        { "tdistr(2, 2)", 2 / std::sqrt(6.0), 1e-6 },
        { "tdistr(0.5, 2)", 0.5 / std::sqrt(2.25), 1e-6 },
        { "tdistr(2.571, 5)", 0.95, 1e-4 },
        // J0 from the tables of Abramowitz and Stegun.
        { "bessj0(0)", 57568490574.0 / 57568490411.0, 1e-15 },
        { "bessj0(1)", 0.7651976866, 1e-8 },
        { "bessj0(2.5)", -0.0483837764, 1e-8 },
        { "bessj0(-1)", 0.7651976866, 1e-8 },
        { "bessj0(8)", 0.1716508071, 1e-8 },
        { "bessj0(10)", -0.2459357645, 1e-8 },
        { "erf(1)", 0.8427007929497149, 1e-15 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Value(c.text).real(), c.value, c.tolerance) << c.text;
}

// Frequency is c / λ, so 1000 nm gives 299.792458 THz and 800 nm gives 0.37474 PHz, the same
// number as in 1/fs. Both directions of each conversion are listed, so a pair that is wrong in the
// same way still fails.
TEST_F(DefaultCallback, UnitConversions)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        { "nm2THz(1000)", 299.792458 },
        { "THz2nm(299.792458)", 1000.0 },
        { "nm2_fs(800)", 0.3747405725 },
        { "nm2PHz(800)", 0.3747405725 },
        { "_fs2nm(0.3747405725)", 800.0 },
        { "PHz2nm(0.3747405725)", 800.0 },
        { "nm2rad_fs(800)", 2.3545644591 }, // 2π c / λ
        { "rad_fs2nm(2.3545644591)", 800.0 },
        { "nm2eV(1239.842446802427)", 1.0 },
        { "eV2nm(1.5)", 826.5616312 },
    };
    // The tolerance is relative because the values run from 0.37 to 1000. All expected values are
    // positive; a zero or negative one would make the tolerance useless.
    for (const auto& c : cases)
        EXPECT_NEAR(Value(c.text).real(), c.value, 1e-9 * c.value) << c.text;
}

TEST_F(DefaultCallback, ComplexFunctions)
{
    // Closed forms in e replace library calls for the hyperbolic cases: cos(i) = cosh(1) = (e +
    // 1/e) / 2 and sin(i) = i sinh(1).
    const double e = std::exp(1.0);
    struct Case {
        // Some rows fix edge rules. eq(1, 2, 1) is 0 because a difference equal to the tolerance
        // does not count as equal. isnan(log(0)) is 1, so infinities count too, and setnan
        // replaces them. sign(2i) is 0 since the real part decides, and signlog10(0.5) is 0
        // instead of the negative logarithm. super_gauss(0.5, 1) shows the tenth power: 0.5^10 =
        // 1/1024.
        const char* text;
        // The sign of a zero imaginary part picks the side of the branch cut. Negating 1 gives
        // (-1, -0), so log(-(1)) is -iπ while log(-1) is +iπ; sqrt gives +i for both spellings.
        Complex value;
    } cases[] = {
        { "i*i", -1.0 },
        { "sqrt(-1)", Complex(0, 1) },
        { "sqrt(-(1))", Complex(0, 1) },
        { "sqrt(2i)", Complex(1, 1) },
        { "log(-1)", Complex(0, M_PI) },
        { "log(-(1))", Complex(0, -M_PI) },
        { "log10(100)", 2.0 },
        { "log10(-10)", Complex(1, M_PI / std::log(10.0)) },
        { "exp(i*pi)", Complex(-1, std::sin(M_PI)) },
        { "cos(i)", (e + 1 / e) / 2 },
        { "sin(i)", Complex(0, (e - 1 / e) / 2) },
        { "cosh(1)", (e + 1 / e) / 2 },
        { "sinh(1)", (e - 1 / e) / 2 },
        { "tan(pi/4)", 1.0 },
        { "tanh(1)", (e * e - 1) / (e * e + 1) },
        { "abs(3+4i)", 5.0 },
        { "arg(i)", M_PI / 2 },
        { "norm(3+4i)", 25.0 },
        { "conj(3+4i)", Complex(3, -4) },
        { "real(3+4i)", 3.0 },
        { "imag(3+4i)", 4.0 },
        { "sign(-3)", -1.0 },
        { "sign(2i)", 0.0 },
        { "polar(2, pi/2)", Complex(2 * std::cos(M_PI / 2), 2) },
        { "pow(-8, 1/3)", Complex(1, std::sqrt(3.0)) },
        { "pow(2, 2)", 4.0 },
        { "gauss(1, 1)", std::exp(-0.5) },
        { "gauss(2, 2)", std::exp(-0.5) },
        { "gauss_fwhm(0.5, 1)", 0.5 }, // half maximum at half the width
        { "super_gauss(1, 1)", std::exp(-0.5) },
        { "super_gauss(0.5, 1)", std::exp(-0.5 / 1024) },
        { "super_gauss(-1, 1)", std::exp(-0.5) },
        { "signlog10(-100)", -2.0 },
        { "signlog10(1000)", 3.0 },
        { "signlog10(0.5)", 0.0 },
        { "eq(1, 1.05, 0.1)", 1.0 },
        { "eq(1, 2, 1)", 0.0 },
        { "req(100, 101, 0.01)", 1.0 },
        { "req(0, 0, 1)", 0.0 },
        { "isnan(log(0))", 1.0 },
        { "isnan(0/0)", 1.0 },
        { "isnan(2+3i)", 0.0 },
        { "setnan(log(0), 7)", 7.0 },
        { "setnan(2, 7)", 2.0 },
        { "atan2(1, 0)", M_PI / 2 },
        { "atan2(0, -1)", M_PI },
        { "asin(1)", M_PI / 2 },
        { "acos(0)", M_PI / 2 },
        { "atan(1)", M_PI / 4 },
        { "floor(-2.5)", -3.0 },
        { "ceil(-2.5)", -2.0 },
    };
    for (const auto& c : cases) {
        Complex v = Value(c.text);
        // Relative above 1, absolute below: a part of 25 may be off by 2.5e-14, and an expected 0
        // still admits a rounding residue such as cos(π/2), about 6e-17.
        EXPECT_NEAR(v.real(), c.value.real(), 1e-15 * std::max(1.0, std::abs(c.value.real()))) << c.text;
        EXPECT_NEAR(v.imag(), c.value.imag(), 1e-15 * std::max(1.0, std::abs(c.value.imag()))) << c.text;
    }
    // A real argument outside [-1, 1] yields NaN as an ordinary value, whereas the complex
    // argument below makes the evaluation fail.
    EXPECT_TRUE(std::isnan(Value("asin(2)").real()));
    // The message names the id and, in parentheses, the argument count. EvaluationError also
    // checks that the result is 0 after the failure.
    EXPECT_EQ(EvaluationError("asin(i)"), "calculator function call 76(1): ");
    EXPECT_EQ(EvaluationError("atan2(1, i)"), "calculator function call 79(2): ");
}

TEST_F(DefaultCallback, RealArgumentsGiveWhatTheComplexLibraryGives)
{
    // The complex functions of the C++ library, signed zeros of the parts included. Real
    // arguments run in the real forms of the functions, on both sides of the ranges where
    // those forms hold.
    auto same = [](Complex a, Complex b) {
        // Plain == would reject two NaNs and accept 0.0 for -0.0, so both cases are handled apart.
        auto part = [](double x, double y) {
            return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
        };
        return part(a.real(), b.real()) && part(a.imag(), b.imag());
    };
    // Several values sit in close groups around 1.57 and 3.14. Others bracket the limits of exp:
    // 709.7 is finite and 710 overflows, -745 still gives the smallest subnormal and -750 gives 0.
    const double values[]
        = { 0.5, -0.5, 1.5, 1.6, 3.0, 3.2, 4.0, -4.0, -2.0, 100.0, 1e300, 0.0, -0.0, INFINITY, -INFINITY,
              5e-324, -5e-324, 1e-310, 1e-8, -1e-8, 0.999999, 1.0, -1.0, 1.5699999, 1.57, -1.57, 1.5700001,
              3.1399999, 3.14, -3.14, 3.1400001, 700.0, 709.7, 710.0, -745.0, -750.0, -1e300, NAN };
    struct Function {
        const char* name;
        // The library functions are overloaded templates, so lambdas without captures, which
        // convert to this pointer type, select the complex form.
        Complex (*reference)(const Complex&);
    } functions[] = {
        { "sin", [](const Complex& z) { return std::sin(z); } },
        { "cos", [](const Complex& z) { return std::cos(z); } },
        { "exp", [](const Complex& z) { return std::exp(z); } },
        { "sqrt", [](const Complex& z) { return std::sqrt(z); } },
    };
    for (const auto& f : functions) {
        Eval::Formula formula(&calculator, std::string(f.name) + "(z)", &variables);
        // The name must exist before Prepare, which looks it up in this callback.
        variables.Set("z", 0.0);
        ASSERT_TRUE(formula.Prepare());
        for (double x : values) {
            // Each value is placed on the real and on the imaginary axis, with the other part once
            // +0 and once -0.
            for (Complex z : { Complex(x, 0.0), Complex(x, -0.0), Complex(0.0, x), Complex(-0.0, x) }) {
                // A negative real number has the positive imaginary root whatever its zero.
                if (std::string(f.name) == "sqrt" && z.imag() == 0.0 && z.real() < 0.0)
                    continue;
                // Setting an existing name replaces the value in place, so the id in the compiled
                // formula stays valid. A variable also carries NaN, infinities and -0 exactly,
                // which a text might not.
                variables.Set("z", z);
                ASSERT_TRUE(formula.Evaluate(nullptr));
                EXPECT_TRUE(same(formula.GetResult(), f.reference(z)))
                    << f.name << z << " gives " << formula.GetResult() << " instead of " << f.reference(z);
            }
        }
    }
}

TEST_F(DefaultCallback, RandomFunctionsDrawFromTheProcessGenerator)
{
    // Seeding the shared generator makes the draws below repeatable. Each draw advances it, so the
    // order of these checks matters.
    Random::random.init(1);
    EXPECT_NEAR(Value("rand").real(), 0.3576118098512462, 1e-16);
    EXPECT_NEAR(Value("rand").real(), 0.981821696723326, 1e-15);
    // The twin has the same seed and skips the two rand draws above, then moves in step with the
    // shared generator. An extra draw while compiling would put them out of step.
    Random twin(1);
    twin.skip();
    twin.skip();
    EXPECT_EQ(Value("grand").real(), twin.getGauss());
    EXPECT_EQ(Value("grand").real(), twin.getGauss());
    EXPECT_EQ(Value("prand(4)").real(), twin.getPoisson(4));
    // A negative mean gives 0 and not an error.
    EXPECT_EQ(Value("prand(-1)").real(), 0.0);
    EXPECT_GE(Value("clock").real(), 0.0);
}

TEST_F(DefaultCallback, AppendedEntries)
{
    // The table entry keeps the address of this variable, so it must live as long as formulas use
    // the entry. The assignment further down shows up without a new entry.
    Complex wavelength = 1.064e-6;
    builtins.Append(new Eval::Function0("pi", 3.0));
    builtins.Append(new Eval::Function0_ref("wavelength", &wavelength));
    builtins.m_functions.push_back(
        new Eval::Function1<Complex (*)(const Complex&)>("twice", [](const Complex& z) { return 2.0 * z; }));
    EXPECT_EQ(Value("pi").real(), M_PI); // the built-in entry wins
    EXPECT_EQ(Value("wavelength").real(), 1.064e-6);
    wavelength = 0.8e-6;
    EXPECT_EQ(Value("wavelength").real(), 0.8e-6);
    EXPECT_EQ(Value("twice(wavelength)").real(), 1.6e-6);
    // The built-in entries take 0 to 84, the appended pi takes 85 although lookup never reaches
    // it, and wavelength follows with 86.
    EXPECT_EQ(builtins.GetFunctionID("wavelength", 0), 86);
}

TEST_F(DefaultCallback, DestructionReleasesOneReferencePerEntry)
{
    auto* shared = new Eval::Function0("shared", 1.0);
    // This reference belongs to the test. Without it the object would be gone with the table, and
    // the count could not be read afterwards.
    shared->AddRef();
    {
        Eval::DefaultCallback table;
        table.Append(shared);
        // One of the two references is the table's and one is the test's; only the first may go
        // when the scope ends.
        EXPECT_EQ(shared->GetRefCount(), 2);
    }
    EXPECT_EQ(shared->GetRefCount(), 1);
    shared->Release();
}

TEST_F(DefaultCallback, ExportedFunctions)
{
    EXPECT_EQ(Eval::Eval::abs(Complex(3, 4)), Complex(5, 0));
    // The replacement is returned whole, imaginary part included.
    EXPECT_EQ(Eval::Eval::setnan(Complex(NAN, 0), Complex(1, 2)), Complex(1, 2));
    EXPECT_TRUE(Eval::Eval::eq(1.0, 1.05, 0.1));
    EXPECT_FALSE(Eval::Eval::req(1.0, 2.0, 0.1));
    Complex p = Eval::Eval::pow(Complex(-2, 0), Complex(2, 0));
    EXPECT_NEAR(p.real(), 4.0, 1e-15);
    EXPECT_NEAR(p.imag(), 0.0, 1e-15);
}
