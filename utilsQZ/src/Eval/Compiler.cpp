/*
 * Turns an infix formula into postfix byte code in a single pass over a Source. Compile alternates
 * between an operand, read by Token, and a binary operator, which waits on m_operators until the
 * operators around it decide its place. Parentheses and arguments recurse into Compile on the same
 * operator stack. Names are resolved through the callbacks on the way, so the code holds ids
 * instead of text. Every emit step also updates m_depth, the count of values pending at that
 * point, and m_maxDepth, its peak. A failure puts a message in m_error and returns false through
 * all callers.
 */
#include "Eval/Compiler.h"

#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/Callback.h"
#include "utilsQZ/Eval/Formula.h"
#include "utilsQZ/Eval/Source.h"

#include <cmath>
#include <cstring>

namespace Eval {

namespace {

// Sentinel below every real precedence, so the popping loops stop at it and its code 0 is never
// emitted.
constexpr calcOp Bottom { 0, -100 };
constexpr calcOp Or { 'O', -3 };
constexpr calcOp And { 'A', -3 };
constexpr calcOp Equal { '=', -2 };
constexpr calcOp NotEqual { '!', -2 };
constexpr calcOp Less { '<', -2 };
constexpr calcOp Greater { '>', -2 };
constexpr calcOp LessEqual { 'L', -2 };
constexpr calcOp GreaterEqual { 'G', -2 };
constexpr calcOp BitOr { '|', -1 };
constexpr calcOp BitAnd { '&', -1 };
constexpr calcOp Plus { '+', 0 };
constexpr calcOp Minus { '-', 0 };
constexpr calcOp Times { '*', 1 };
constexpr calcOp Divide { '/', 1 };
constexpr calcOp Modulo { '%', 1 };
constexpr calcOp Power { '^', 2 };
// Binds tighter than every binary operator: -a^b emits a ~ b ^, that is (-a)^b.
constexpr calcOp Negate { '~', 3 };

bool IsBlank(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    // Zero, the end of the text, must not count as blank, or skipping would not stop there.
    return u >= 1 && u <= 32;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Adds a digit to a digit string's value unless that would overflow; reports whether
// the digit was taken.
bool Accumulate(std::int64_t& value, char digit)
{
    // The limit allows for a 9 as the next digit: 922337203685477579 can still grow to
    // 9223372036854775799. A refused digit leaves the value unchanged, so all later digits are
    // refused too.
    if (value > (INT64_MAX - 9) / 10)
        return false;
    value = value * 10 + (digit - '0');
    return true;
}

// Keeps the nesting count of one Compile call.
class NestingLevel {
public:
    explicit NestingLevel(int& nesting)
        : m_nesting(nesting)
    {
        ++m_nesting;
    }
    ~NestingLevel() { --m_nesting; }
    // A copy would lower the count a second time.
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& m_nesting;
};

} // namespace

Compiler::Compiler(Calculator* calculator, Source* source, Formula* formula)
    : m_calculator(calculator)
    , m_source(source)
    , m_formula(formula)
{
}

Compiler::~Compiler() = default;

// Compiles one expression and leaves its value as one more pending result. Success means that no
// operator follows, not that the text is used up: the caller must check the current character.
// m_error has to be empty on entry, because a message in it turns the normal end into a failure.
bool Compiler::Compile()
{
    NestingLevel level(m_nesting);
    // The count includes this call, so "((1))" reaches 3. The bound limits the recursion between
    // Compile and Token.
    if (m_nesting > MaxNesting) {
        m_error.SetMessage("formula nested deeper than %d levels", MaxNesting);
        return false;
    }
    m_operators.push_back(Bottom);
    for (;;) {
        if (!Token())
            return false;
        SkipBlanks();
        calcOp op;
        // Tested first because ReadOperator would take '?' for the end of the expression.
        if (m_source->GetCh() == '?')
            return Conditional();
        if (!ReadOperator(op)) {
            if (!m_error.IsEmpty())
                return false;
            EndLevel();
            return true;
        }
        PushOperator(op);
    }
}

// Reads a binary operator at the current character. False without a message where
// the expression ends, false with a message for a malformed operator.
bool Compiler::ReadOperator(calcOp& op)
{
    // Consumes the first character in any case and the second only on a match, so these cases
    // return without reaching the shared NextCh below the switch.
    auto choose = [this](char second, const calcOp& twoChar, const calcOp& oneChar) {
        m_source->NextCh();
        if (m_source->GetCh() != second)
            return oneChar;
        m_source->NextCh();
        return twoChar;
    };
    switch (m_source->GetCh()) {
    case '+':
        op = Plus;
        break;
    case '-':
        op = Minus;
        break;
    case '/':
        op = Divide;
        break;
    case '%':
        op = Modulo;
        break;
    case '^':
        op = Power;
        break;
    case '*':
        op = choose('*', Power, Times);
        return true;
    case '<':
        op = choose('=', LessEqual, Less);
        return true;
    case '>':
        op = choose('=', GreaterEqual, Greater);
        return true;
    case '&':
        op = choose('&', And, BitAnd);
        return true;
    case '|':
        op = choose('|', Or, BitOr);
        return true;
    case '=':
        m_source->NextCh();
        if (m_source->GetCh() != '=')
            return Fail("assignment not supported, do you meen '=='");
        m_source->NextCh();
        op = Equal;
        return true;
    case '!':
        m_source->NextCh();
        if (m_source->GetCh() != '=')
            return Fail("invalid operator '!', do you meen '!='");
        m_source->NextCh();
        op = NotEqual;
        return true;
    default:
        return false;
    }
    m_source->NextCh();
    return true;
}

// The conditional a ? b : c is recognised so that it gets a clear message, but it
// is not supported: every path fails.
bool Compiler::Conditional()
{
    while (m_operators.back().precedence != Bottom.precedence) {
        EmitOperator(m_operators.back().code);
        m_operators.pop_back();
    }
    m_source->NextCh();
    // The nested call stops at ':' by itself, since that is no operator.
    if (!Compile())
        return false;
    if (m_source->GetCh() != ':')
        return Fail("missing ':' for '()?():()'-construct");
    m_source->NextCh();
    if (!Compile())
        return false;
    return Fail("()?():()-construct not supported, yet");
}

// Reads one operand with at most one sign and emits its code, leaving the source just behind it.
bool Compiler::Token()
{
    SkipBlanks();
    char c = m_source->GetCh();
    if (c == '+' || c == '-') {
        if (c == '-')
            PushOperator(Negate);
        m_source->NextCh();
        SkipBlanks();
        c = m_source->GetCh();
    }
    if (IsDigit(c) || c == '.') {
        double value = ReadNumber(m_source);
        // Only a sign read just above can be on top here. It is folded into the literal, so -2
        // needs no operator byte and -2^2 yields 4.
        if (m_operators.back().code == Negate.code) {
            value = -value;
            m_operators.pop_back();
        }
        c = m_source->GetCh();
        if (c == 'i' || c == 'I') {
            m_source->NextCh();
            EmitLiteral(0.0, value);
        } else {
            EmitLiteral(value, 0.0);
        }
        return true;
    }
    if (c == '(') {
        m_source->NextCh();
        if (!Compile())
            return false;
        SkipBlanks();
        if (m_source->GetCh() != ')')
            return Fail("missing ')'");
        m_source->NextCh();
        return true;
    }
    // The test for 0 keeps a callback that accepts every character from carrying the name past the
    // end.
    if (IsLetter(c) || (c != 0 && IsNameChar(c))) {
        std::string name;
        do {
            name += c;
            m_source->NextCh();
            c = m_source->GetCh();
        } while (c != 0 && (IsLetter(c) || IsDigit(c) || IsNameChar(c)));
        SkipBlanks();
        // A bare name and a name with "()" both resolve with 0 arguments.
        int argc = 0;
        if (m_source->GetCh() == '(' && !ReadArguments(argc))
            return false;
        return Resolve(name, argc);
    }
    if (c == 0)
        return Fail("unexpected end of formula");
    m_error.SetMessage("unknown token '%c'", c);
    return false;
}

// Each digit string is accumulated exactly in 64 bits. Integer digits beyond that scale
// the value, fraction digits beyond it are too small to matter, and an exponent is
// capped where the power of ten is infinite or zero anyway.
double Compiler::ReadNumber(Source* source)
{
    // For 12.5e3 the parts are 12, then 5 with count 1, giving 12.5, and exponent 3 makes it
    // 12500.
    std::int64_t integer = 0;
    int extraDigits = 0;
    while (IsDigit(source->GetCh())) {
        if (!Accumulate(integer, source->GetCh()) && extraDigits < 100000)
            ++extraDigits;
        source->NextCh();
    }
    double value = static_cast<double>(integer);
    // A refused digit implies a large integer, so an infinite power never meets zero here.
    if (extraDigits > 0)
        value *= std::pow(10.0, extraDigits);
    if (source->GetCh() == '.') {
        source->NextCh();
        std::int64_t fraction = 0;
        std::int64_t count = 0;
        while (IsDigit(source->GetCh())) {
            // Leading zeros count as well: .05 gives fraction 5 and count 2.
            if (Accumulate(fraction, source->GetCh()))
                ++count;
            source->NextCh();
        }
        if (fraction != 0)
            value = std::pow(10.0, -static_cast<double>(count)) * static_cast<double>(fraction) + value;
    }
    char c = source->GetCh();
    if (c == 'e' || c == 'E') {
        source->NextCh();
        SkipBlanks(source);
        bool negative = false;
        c = source->GetCh();
        if (c == '-' || c == '+') {
            negative = c == '-';
            source->NextCh();
            SkipBlanks(source);
        }
        std::int64_t exponent = 0;
        while (IsDigit(source->GetCh())) {
            if (exponent < 100000)
                exponent = exponent * 10 + (source->GetCh() - '0');
            source->NextCh();
        }
        if (negative)
            exponent = -exponent;
        // Zero is left out because 0e999 would multiply zero by infinity and give NaN.
        if (exponent != 0 && value != 0.0)
            value = std::pow(10.0, static_cast<double>(exponent)) * value;
    }
    return value;
}

// Expects the source at '('. Each argument is a Compile level of its own that ends at ',' or ')',
// so the values are pending in written order.
bool Compiler::ReadArguments(int& argc)
{
    m_source->NextCh();
    SkipBlanks();
    argc = 0;
    for (;;) {
        if (!m_source->IsOk() || m_source->GetCh() == ')')
            break;
        // EmitCall stores the count in 16 bits.
        if (argc == MaxId) {
            m_error.SetMessage("more than %d arguments", MaxId);
            return false;
        }
        ++argc;
        if (!Compile())
            return false;
        SkipBlanks();
        if (m_source->GetCh() != ',')
            break;
        m_source->NextCh();
    }
    if (m_source->GetCh() != ')')
        return Fail("missing ')'");
    m_source->NextCh();
    return true;
}

// The formula's callback is asked first and so hides an equal name of the calculator. A negative
// id means unknown, and the kind byte 'c' or 'C' records which callback answered.
bool Compiler::Resolve(const std::string& name, int argc)
{
    if (Callback* callback = m_formula->GetCallback()) {
        int id = callback->GetFunctionID(name, argc);
        if (id >= 0)
            return EmitCall('c', id, argc, name);
    }
    if (Callback* callback = m_calculator->GetCallback()) {
        int id = callback->GetFunctionID(name, argc);
        if (id >= 0)
            return EmitCall('C', id, argc, name);
    }
    m_error.SetMessage("no function '%s' with %d arguments", name.c_str(), argc);
    return false;
}

bool Compiler::IsNameChar(char c) const
{
    Callback* calculatorCallback = m_calculator->GetCallback();
    Callback* formulaCallback = m_formula->GetCallback();
    return (calculatorCallback && calculatorCallback->IsNameChar(c))
        || (formulaCallback && formulaCallback->IsNameChar(c));
}

void Compiler::SkipBlanks()
{
    SkipBlanks(m_source);
}

void Compiler::SkipBlanks(Source* source)
{
    while (IsBlank(source->GetCh()))
        source->NextCh();
}

// Emits waiting operators that bind at least as tightly, then stacks the new one. a+b*c becomes a
// b c * +, while equal precedence groups from the left: a-b-c becomes a b - c -.
void Compiler::PushOperator(const calcOp& op)
{
    while (m_operators.back().precedence >= op.precedence) {
        EmitOperator(m_operators.back().code);
        m_operators.pop_back();
    }
    m_operators.push_back(op);
}

// Removes this level's Bottom too, which uncovers the enclosing operators. In a*(b+c) it had
// shielded '*' until b c + was emitted.
void Compiler::EndLevel()
{
    while (m_operators.back().precedence != Bottom.precedence) {
        EmitOperator(m_operators.back().code);
        m_operators.pop_back();
    }
    m_operators.pop_back();
}

void Compiler::EmitOperator(char code)
{
    m_code.push_back(static_cast<unsigned char>(code));
    // A binary operator replaces two values by one, a negation replaces one by one.
    if (code != Negate.code)
        --m_depth;
}

void Compiler::EmitLiteral(double re, double im)
{
    unsigned char bytes[1 + 2 * sizeof(double)];
    bytes[0] = '#';
    // Copied bytewise because operands follow the tag unaligned; a reader must use the same
    // layout, real part first.
    std::memcpy(bytes + 1, &re, sizeof re);
    std::memcpy(bytes + 1 + sizeof re, &im, sizeof im);
    m_code.insert(m_code.end(), bytes, bytes + sizeof bytes);
    if (++m_depth > m_maxDepth)
        m_maxDepth = m_depth;
}

bool Compiler::EmitCall(char kind, int id, int argc, const std::string& name)
{
    if (id > MaxId) {
        m_error.SetMessage(
            "'%s' has the id %d, beyond the %d names a formula can address", name.c_str(), id, MaxId + 1);
        return false;
    }
    std::int16_t fields[2] = { static_cast<std::int16_t>(id), static_cast<std::int16_t>(argc) };
    unsigned char bytes[1 + sizeof fields];
    bytes[0] = static_cast<unsigned char>(kind);
    std::memcpy(bytes + 1, fields, sizeof fields);
    m_code.insert(m_code.end(), bytes, bytes + sizeof bytes);
    // A call takes argc values and leaves one, so without arguments it raises the depth and can
    // set a new peak.
    m_depth += 1 - argc;
    if (m_depth > m_maxDepth)
        m_maxDepth = m_depth;
    return true;
}

bool Compiler::Fail(const char* message)
{
    // Passing the text through "%s" keeps a percent sign in it literal.
    m_error.SetMessage("%s", message);
    return false;
}

// Accepts the text only if an optional sign and one number fill it entirely, without blanks around
// them; value stays untouched on failure.
bool ReadRealNumber(const std::string& text, double& value)
{
    StringSource source(text.c_str());
    const char sign = source.GetCh();
    if (sign == '-' || sign == '+')
        source.NextCh();
    // ReadNumber returns 0 when it finds no digits, so empty text would otherwise pass as zero.
    if (!IsDigit(source.GetCh()) && source.GetCh() != '.')
        return false;
    const double number = Compiler::ReadNumber(&source);
    if (source.IsOk())
        return false;
    // A formula negates the literal itself.
    value = sign == '-' ? -number : number;
    return true;
}

} // namespace Eval
