// The formula language: what texts compile to, how they group, and the messages of the
// texts that do not compile.
#include "FormulaFixture.h"
#include "utilsQZ/Eval/Source.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using namespace testing_eval;

namespace {

// Builds the seventeen bytes of a number in the code: the mark '#', the real part at offset 1 and
// the imaginary part at offset 9, both in the machine's own byte order.
std::vector<unsigned char> Literal(double re, double im)
{
    std::vector<unsigned char> bytes { '#' };
    // The vector must have its full size before the copies below, because memcpy writes into
    // existing elements and does not grow it.
    bytes.resize(17);
    std::memcpy(&bytes[1], &re, 8);
    std::memcpy(&bytes[9], &im, 8);
    return bytes;
}

// Builds the five bytes of a call: the kind, then the id and the argument count as two signed
// bytes pairs. The kind 'c' calls the formula's own callback, 'C' the calculator's.
std::vector<unsigned char> Call(char kind, std::int16_t id, std::int16_t argc)
{
    std::vector<unsigned char> bytes { static_cast<unsigned char>(kind) };
    bytes.resize(5);
    std::memcpy(&bytes[1], &id, 2);
    std::memcpy(&bytes[3], &argc, 2);
    return bytes;
}

// Joins pieces into one expected code. An element such as { '*' } is a vector of one byte, and { 0
// } is likewise one zero byte, not an empty vector, so the end mark really takes part in the
// comparison.
std::vector<unsigned char> Concat(std::initializer_list<std::vector<unsigned char>> parts)
{
    std::vector<unsigned char> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Copies the code using its stated length instead of stopping at a zero byte, since literals and
// ids are full of zero bytes. The length includes the closing zero.
std::vector<unsigned char> CodeOf(const Eval::Formula& formula)
{
    return std::vector<unsigned char>(formula.GetCode(), formula.GetCode() + formula.GetCodeLength());
}

} // namespace

// Adds nothing to the fixture but a suite name of its own. Each test gets a fresh object, so
// variables set in one test do not reach the next.
class Compiler : public FormulaTest { };

TEST_F(Compiler, ByteCodeOfTwoXPlusOne)
{
    variables.Set("x", 3.0);
    Eval::Formula formula(&calculator, "2*x+1", &variables);
    ASSERT_TRUE(formula.Prepare()) << formula.GetError().GetMessage();
    // Two literals of 17 bytes, one call of 5, two operators of 1 and the closing zero: 17 + 5 + 1
    // + 17 + 1 + 1 = 42.
    EXPECT_EQ(formula.GetCodeLength(), 42);
    EXPECT_EQ(
        CodeOf(formula), Concat({ Literal(2, 0), Call('c', 0, 0), { '*' }, Literal(1, 0), { '+' }, { 0 } }));
    ASSERT_TRUE(formula.Evaluate(nullptr));
    EXPECT_EQ(formula.GetResult(), Complex(7, 0));
}

// The code is postfix: operands come first, then their operator. "1|2&3" becomes 1 2 | 3 &, which
// shows that both operators share one level and group from the left.
TEST_F(Compiler, ByteCodeOfCallsOperatorsAndSigns)
{
    struct Case {
        const char* text;
        std::vector<unsigned char> code;
    } cases[] = {
        // A sign in front of a number goes into the literal; the zero part stays +0.
        { "-1", Concat({ Literal(-1, 0), { 0 } }) },
        { "-(1)", Concat({ Literal(1, 0), { '~' }, { 0 } }) },
        { "-2i", Concat({ Literal(0, -2), { 0 } }) },
        // Built-in names are calls of the calculator's callback (pi is entry 33, sin 71).
        { "sin(pi)", Concat({ Call('C', 33, 0), Call('C', 71, 1), { 0 } }) },
        { "2**3", Concat({ Literal(2, 0), Literal(3, 0), { '^' }, { 0 } }) },
        { "1<=2>=3", Concat({ Literal(1, 0), Literal(2, 0), { 'L' }, Literal(3, 0), { 'G' }, { 0 } }) },
        { "1||2&&3", Concat({ Literal(1, 0), Literal(2, 0), { 'O' }, Literal(3, 0), { 'A' }, { 0 } }) },
        { "1==2!=3", Concat({ Literal(1, 0), Literal(2, 0), { '=' }, Literal(3, 0), { '!' }, { 0 } }) },
        { "1|2&3", Concat({ Literal(1, 0), Literal(2, 0), { '|' }, Literal(3, 0), { '&' }, { 0 } }) },
        { "1%2/3", Concat({ Literal(1, 0), Literal(2, 0), { '%' }, Literal(3, 0), { '/' }, { 0 } }) },
        { "1<2>3", Concat({ Literal(1, 0), Literal(2, 0), { '<' }, Literal(3, 0), { '>' }, { 0 } }) },
        // Unary minus binds tighter than "^": (-x)^2.
        { "-pi^2", Concat({ Call('C', 33, 0), { '~' }, Literal(2, 0), { '^' }, { 0 } }) },
    };
    // The assertion on Prepare ends the whole test at the first text that fails to compile,
    // because its code could not be compared. A mere difference in code is reported and the loop
    // goes on.
    for (const auto& c : cases) {
        Eval::Formula formula(&calculator, c.text, &variables);
        ASSERT_TRUE(formula.Prepare()) << c.text << ": " << formula.GetError().GetMessage();
        EXPECT_EQ(CodeOf(formula), c.code) << c.text;
    }
    Eval::Formula minusOne(&calculator, "-1");
    ASSERT_TRUE(minusOne.Prepare());
    // Offset 9 is the imaginary part of the first literal. It is copied out because that address
    // need not be aligned for a double, and its sign bit is tested because -0.0 == 0.0 would hide
    // a negated zero.
    double im;
    std::memcpy(&im, minusOne.GetCode() + 9, 8);
    EXPECT_FALSE(std::signbit(im));
}

// Checks grouping through results, with operands chosen so that another grouping gives another
// value. "2^3^2" is (2^3)^2 = 64, where grouping from the right would give 512; "1 || 0 && 0" is
// (1 || 0) && 0 = 0, where a tighter "&&" would give 1.
TEST_F(Compiler, TextsAndTheirValues)
{
    variables.Set("a", 1.0);
    variables.Set("b", 2.0);
    variables.Set("c", 2.0);
    variables.Set("x", 3.0);
    // The '$' here and the '_' below are neither letters nor digits, so these names are read whole
    // only because a callback accepts the characters.
    variables.Set("$L", 5.0);
    variables.Set("_k", 7.0);
    // A digit may continue a name but not start one: "x2" is a variable, while "2x" is a number
    // followed by extra characters.
    variables.Set("x2", 11.0);
    struct Case {
        const char* text;
        Complex value;
    } cases[] = {
        { "2^3^2", 64.0 },
        { "-2^2", 4.0 },
        { "2^-1", 0.5 },
        { "-(1+2)", -3.0 },
        { "-x^2", 9.0 },
        { "1 - -2", 3.0 },
        { "+2", 2.0 },
        { "2*3+4*5", 26.0 },
        { "2+3*4^2", 50.0 },
        { "8/4/2", 1.0 },
        { "8-4-2", 2.0 },
        { "3 < 2 | 1", 0.0 },
        { "1 || 0 && 0", 0.0 },
        { "a == b | c", 0.0 }, // b | c is 2, and 1 == 2 is false
        { "b == b | c", 1.0 },
        { "1 < 2 < 3", 1.0 },
        { "3 > 2 > 1", 0.0 }, // (3 > 2) > 1 is 1 > 1
        { "2i", Complex(0, 2) },
        { "2I", Complex(0, 2) },
        { "1e3", 1000.0 },
        { "1e 3", 1000.0 },
        { "1E+3", 1000.0 },
        { "1e-3", 0.001 },
        { "1e - 3", 0.001 },
        { "1e", 1.0 },
        { ".5", 0.5 },
        { ".", 0.0 },
        { "2.", 2.0 },
        { "0.1", 0.1 },
        { "3.14159", 3.14159 },
        { "sin (x)", std::sin(3.0) },
        { " \t\n 1 +\r\n 2 ", 3.0 },
        { "((((2))))", 2.0 },
        { "$L + _k", 12.0 },
        { "x2", 11.0 },
    };
    for (const auto& c : cases) {
        Complex v = Value(c.text);
        // The tolerance scales with the expected value, so 64 may be off by 6.4e-14, while an
        // expected 0 must be met exactly.
        EXPECT_NEAR(v.real(), c.value.real(), 1e-15 * std::abs(c.value.real())) << c.text;
        EXPECT_EQ(v.imag(), c.value.imag()) << c.text;
    }
}

// Covers more digits than a double can hold and exponents too large for an integer. The value must
// still be right to about fifteen digits, or run out to zero or infinity. A zero mantissa stays
// zero whatever its exponent.
TEST_F(Compiler, LongNumbersKeepTheirValue)
{
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        { "123456789012345678", 123456789012345678.0 },
        { "123456789012345678901234567890", 1.2345678901234568e29 },
        { "0.123456789012345678901234567890", 0.12345678901234568 },
        { "1.5e2", 150.0 },
        { "0.000000000000000000000000000001", 1e-30 },
        { "1e-99999999999999999999999", 0.0 },
        { "0e99999999999999999999999", 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Value(c.text).real(), c.value, 1e-15 * c.value) << c.text;
    // The allowed 1e10 is again 1e-15 of the expected 1e25.
    EXPECT_NEAR(Value("9999999999999999999999999").real(), 1e25, 1e10);
    // Infinity is compared for equality, because a tolerance scaled by it would be infinite too
    // and would let a finite result pass.
    EXPECT_EQ(Value("1e99999999999999999999999").real(), INFINITY);
    // Here the digits alone overflow: four hundred of them give about 7.8e399, and a double ends
    // near 1.8e308.
    EXPECT_EQ(Value(std::string(400, '7')).real(), INFINITY);
}

// Positions count from zero and tell where the compiler noticed the problem, which may be after
// its cause. "sin(1,2)" reports 8, just past the ')', since the argument count has to be known
// before the name is looked up. "1+" reports 2, the end of the text.
TEST_F(Compiler, FailuresAndTheirMessages)
{
    variables.Set("x", 1.0);
    variables.Set("y", 2.0);
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        { "1+)", "Position 2: unknown token ')'" },
        { "--2", "Position 1: unknown token '-'" },
        { "2 i", "Position 2: extra characters 'i'" },
        { "2x", "Position 1: extra characters 'x'" },
        { "1+", "Position 2: unexpected end of formula" },
        { "(1+2", "Position 4: missing ')'" },
        { "sin(1", "Position 5: missing ')'" },
        { "atan2(1, )", "Position 9: unknown token ')'" },
        { "atan2(1,)", "Position 9: no function 'atan2' with 1 arguments" },
        { "x = y", "Position 3: assignment not supported, do you meen '=='" },
        { "x = = y", "Position 3: assignment not supported, do you meen '=='" },
        { "x ! y", "Position 3: invalid operator '!', do you meen '!='" },
        { "1 ? 2 : 3", "Position 9: ()?():()-construct not supported, yet" },
        { "1 ? 2", "Position 5: missing ':' for '()?():()'-construct" },
        { "foo(1,2)", "Position 8: no function 'foo' with 2 arguments" },
        { "sin(1,2)", "Position 8: no function 'sin' with 2 arguments" },
        { "sin()", "Position 5: no function 'sin' with 0 arguments" },
        { "PI", "Position 2: no function 'PI' with 0 arguments" },
        { "m_pi", "Position 4: no function 'm_pi' with 0 arguments" },
        { "1 # 2", "Position 2: extra characters '# 2'" },
        { "@", "Position 0: unknown token '@'" },
    };
    // The messages are compared word for word, so a changed wording in the compiler needs the same
    // change in this table.
    for (const auto& c : cases)
        EXPECT_EQ(CompileError(c.text), c.message) << c.text;
}

// One failure yields two messages: the formula's starts with the position, while the calculator's
// starts with "Compiler:" and quotes the formula with the position at the end.
TEST_F(Compiler, CalculatorMessagesNameTheFormula)
{
    Eval::Formula bad(&calculator, "1+)");
    EXPECT_FALSE(bad.Prepare());
    EXPECT_STREQ(calculator.GetError().GetMessage(), "Compiler: unknown token ')' [Formula '1+)' at 2]");
    // A missing operand leaves no code at all, unlike the extra characters below, where a complete
    // formula came first.
    EXPECT_FALSE(bad.HasCode());

    Eval::Formula extra(&calculator, "2 i");
    EXPECT_FALSE(extra.Prepare());
    EXPECT_STREQ(
        calculator.GetError().GetMessage(), "Compiler: extra characters 'i' in formula [Formula '2 i' at 2]");
    // A later successful compilation leaves the calculator's message as it was.
    Eval::Formula good(&calculator, "1");
    EXPECT_TRUE(good.Prepare());
    EXPECT_STREQ(
        calculator.GetError().GetMessage(), "Compiler: extra characters 'i' in formula [Formula '2 i' at 2]");

    // The code of the leading part stays; evaluating it clears the calculator's message.
    ASSERT_TRUE(extra.HasCode());
    EXPECT_TRUE(extra.Evaluate(nullptr));
    // The result is the real number 2, not 2i: the space ended the literal before the 'i'.
    EXPECT_EQ(extra.GetResult(), Complex(2, 0));
    EXPECT_STREQ(calculator.GetError().GetMessage(), "");
}

// A comma directly before ')' adds no argument, so "sum(1,)" is 1. With a space between them the
// compiler expects another operand and rejects the ')'.
TEST_F(Compiler, ArgumentLists)
{
    variables.withFunctions = true;
    EXPECT_EQ(Value("sum()"), Complex(0, 0));
    EXPECT_EQ(Value("sum(1,)"), Complex(1, 0));
    EXPECT_EQ(Value("sum(1, 2, 3)"), Complex(6, 0));
    EXPECT_EQ(Value("sum (1, sum(2, 3), (4))"), Complex(10, 0));
    EXPECT_EQ(CompileError("sum(1, )"), "Position 7: unknown token ')'");
    EXPECT_EQ(CompileError("sum(1"), "Position 5: missing ')'");
    // Position 6 is the second number: after a complete argument only ',' or ')' can follow.
    EXPECT_EQ(CompileError("sum(1 2)"), "Position 6: missing ')'");
}

TEST_F(Compiler, FormulaCallbackHidesCalculatorNames)
{
    // The value differs from the built-in one on purpose, so the result tells which callback
    // answered.
    variables.Set("pi", 3.0);
    EXPECT_EQ(Value("pi"), Complex(3, 0));
    // Names the formula's callback lacks, or has with another argument count, come from
    // the calculator's callback.
    EXPECT_NEAR(Value("M_PI").real(), 3.141592653589793, 0);
    // Both callbacks serve one formula here: sin comes from the calculator, its argument 3 from
    // the variables.
    EXPECT_NEAR(Value("sin(pi)").real(), std::sin(3.0), 1e-16);
    Eval::Formula withoutOwn(&calculator, "pi");
    ASSERT_TRUE(withoutOwn.Prepare());
    ASSERT_TRUE(withoutOwn.Evaluate(nullptr));
    EXPECT_EQ(withoutOwn.GetResult(), Complex(3.141592653589793, 0));
}

TEST_F(Compiler, NameCharactersComeFromTheCallbacks)
{
    // Accepting '.' lets "a.b" be read as one name, although a '.' can also start a number such as
    // ".5".
    struct DotNames : VariableCallback {
        bool IsNameChar(char c) override { return c == '.'; }
    } dotted;
    dotted.Set("a.b", 4.0);
    Eval::Formula formula(&calculator, "a.b*2", &dotted);
    ASSERT_TRUE(formula.Prepare()) << formula.GetError().GetMessage();
    ASSERT_TRUE(formula.Evaluate(nullptr));
    EXPECT_EQ(formula.GetResult(), Complex(8, 0));

    // Without any callback only letters and digits form names.
    Eval::Calculator bare;
    Eval::Formula noNames(&bare, "_x");
    // The '_' cannot even begin a name here, hence an unknown token at 0 instead of a message
    // about a missing function.
    EXPECT_FALSE(noNames.Prepare());
    EXPECT_STREQ(noNames.GetError().GetMessage(), "Position 0: unknown token '_'");
}

TEST_F(Compiler, DeepNestingFailsWithAMessage)
{
    // Wraps the number 1 in the given count of parentheses; a depth of 2 gives "((1))".
    auto nested = [](int depth) { return std::string(depth, '(') + "1" + std::string(depth, ')'); };
    EXPECT_EQ(Value(nested(200)), Complex(1, 0));
    // The first 256 parentheses fill positions 0 to 255, so the one at position 256 is the first
    // beyond the limit.
    EXPECT_EQ(CompileError(nested(300)), "Position 256: formula nested deeper than 256 levels");
    // Far deeper texts fail the same way instead of exhausting the stack.
    EXPECT_EQ(CompileError(nested(1000000)), "Position 256: formula nested deeper than 256 levels");
    std::string calls;
    for (int i = 0; i < 100000; ++i)
        calls += "sin(";
    // Calls count as levels just like parentheses. Only the wording is searched for, so the
    // position is left open.
    EXPECT_NE(CompileError(calls).find("formula nested deeper than 256 levels"), std::string::npos);
}

// Ids and argument counts each take two signed bytes in a call, so 32767 is the largest value that
// fits. Larger ones must be refused when compiling, or the code would hold a different number.
TEST_F(Compiler, IdsAndArgumentCountsBeyondSixteenBitsFail)
{
    // Knows one name, whose id is too large, and answers -1 for others, meaning no such function.
    struct FarTable : Eval::Callback {
        int GetFunctionID(const std::string& name, int) override { return name == "far" ? 40000 : -1; }
        bool GetFunctionResult(int, int, Complex*, Complex&, const Eval::CallbackData*) override
        {
            return true;
        }
    } far;
    Eval::Formula formula(&calculator, "far", &far);
    EXPECT_FALSE(formula.Prepare());
    EXPECT_STREQ(formula.GetError().GetMessage(),
        "Position 3: 'far' has the id 40000, beyond the 32768 names a formula can address");

    variables.withFunctions = true;
    // 32766 pairs of "1," and a final "1" make exactly 32767 arguments, the largest count allowed,
    // and their sum equals the count.
    std::string many = "sum(";
    for (int i = 0; i < 32766; ++i)
        many += "1,";
    EXPECT_EQ(Value(many + "1)"), Complex(32767, 0));
    // The prefix "sum(" and the pairs take 4 + 2 * 32766 = 65536 characters. The last allowed
    // argument is at 65536, its comma at 65537, and the one too many at 65538.
    EXPECT_EQ(CompileError(many + "1,1)"), "Position 65538: more than 32767 arguments");
}

// Parse stops at the first character that cannot continue the formula and leaves the source
// standing on it, so the caller decides what a separator means.
TEST_F(Compiler, ParseReadsOneFormulaOutOfALongerText)
{
    const char* text = "1 + 2 ; rest";
    Eval::StringSource source(text);
    Eval::Formula formula(&calculator);
    ASSERT_TRUE(formula.Parse(&source));
    // The blank before the ';' was consumed and belongs to the text, which is why the position is
    // 6.
    EXPECT_EQ(formula.GetText(), "1 + 2 ");
    EXPECT_EQ(source.GetCh(), ';');
    EXPECT_EQ(source.GetPosition(), 6);
    ASSERT_TRUE(formula.Evaluate(nullptr));
    EXPECT_EQ(formula.GetResult(), Complex(3, 0));

    // Two formulas separated by ':' read one after the other.
    Eval::StringSource pair("sin(0):2*pi]");
    Eval::Formula first(&calculator), second(&calculator);
    ASSERT_TRUE(first.Parse(&pair));
    ASSERT_EQ(pair.GetCh(), ':');
    // Parse does not consume the separator. Without this step the second formula would start on
    // the ':'.
    pair.NextCh();
    ASSERT_TRUE(second.Parse(&pair));
    EXPECT_EQ(pair.GetCh(), ']');
    EXPECT_EQ(first.GetText(), "sin(0)");
    EXPECT_EQ(second.GetText(), "2*pi");

    // A failed parse keeps what it consumed and reports the bare message.
    Eval::StringSource broken("1 + foo(2)");
    Eval::Formula failed(&calculator);
    EXPECT_FALSE(failed.Parse(&broken));
    // Parse gives the message without a position, and the calculator's version lacks the quoted
    // formula.
    EXPECT_STREQ(failed.GetError().GetMessage(), "no function 'foo' with 1 arguments");
    EXPECT_EQ(failed.GetText(), "1 + foo(2)");
    EXPECT_STREQ(calculator.GetError().GetMessage(), "Compiler: no function 'foo' with 1 arguments");
}
