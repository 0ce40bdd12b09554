#include "utilsQZ/Eval/Calculator.h"

#include "Eval/Compiler.h"
#include "Eval/RealAxis.h"
#include "utilsQZ/Eval/Builtins.h"
#include "utilsQZ/Eval/Callback.h"
#include "utilsQZ/Eval/DefaultCallback.h"
#include "utilsQZ/Eval/Formula.h"
#include "utilsQZ/Eval/Function.h"
#include "utilsQZ/Eval/Source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Eval {

namespace {

using Complex = std::complex<double>;
using Complex1 = Complex (*)(const Complex&);
using Complex2 = Complex (*)(const Complex&, const Complex&);
using Real1 = double (*)(double);
using Real2 = double (*)(double, double);

// Formulas of ordinary depth run on a stack inside the evaluator's own frame.
constexpr int LocalStackDepth = 32;

// Truncation toward zero into 32 bits; NaN and values outside the range give INT32_MIN.
std::int32_t ToInt32(double x)
{
    if (x > -2147483649.0 && x < 2147483648.0)
        return static_cast<std::int32_t>(x);
    return INT32_MIN;
}

// a ^ b for real a and b when b is an integer: computed exactly in the reals, keeping
// the sign of a negative base for odd exponents. False for every other exponent.
bool IntegerPower(double a, double b, double& value)
{
    if (!(b > -2147483649.0 && b < 2147483648.0))
        return false;
    const std::int32_t n = static_cast<std::int32_t>(b);
    if (n == 0 || !(std::fabs((b - n) / n) <= 0x1p-52))
        return false;
    if (n == 1) {
        value = a;
        return true;
    }
    const double magnitude = n == 2 ? a * a : std::pow(std::fabs(a), b);
    value = (n & 1) != 0 && a < 0.0 ? -magnitude : magnitude;
    return true;
}

// a ^ b: a real base to a real integer exponent is real; everything else is the complex
// power.
Complex Power(const Complex& a, const Complex& b)
{
    double value;
    if (b.imag() == 0.0 && a.imag() == 0.0 && IntegerPower(a.real(), b.real(), value))
        return Complex(value, 0.0);
    return ::Eval::Eval::pow(a, b);
}

// The operators defined on real numbers only.
const char* RealOperatorText(unsigned char op)
{
    switch (op) {
    case '%':
        return "%";
    case '<':
        return "<";
    case '>':
        return ">";
    case 'L':
        return "<=";
    default:
        return ">=";
    }
}

double RealOperation(unsigned char op, double a, double b)
{
    switch (op) {
    case '%':
        return std::fmod(a, b);
    case '<':
        return a < b ? 1.0 : 0.0;
    case '>':
        return a > b ? 1.0 : 0.0;
    case 'L':
        return a <= b ? 1.0 : 0.0;
    default:
        return a >= b ? 1.0 : 0.0;
    }
}

bool IsZero(double re, double im)
{
    return re == 0.0 && im == 0.0;
}

// Values go onto the evaluation stack with one 16-byte store: a value written in two
// halves and read back whole (as callbacks may read their arguments) would stall the
// processor's store forwarding, which costs more than the arithmetic of a formula.
typedef double Pair __attribute__((vector_size(16), may_alias, aligned(8)));

inline void Store(Complex* slot, double re, double im)
{
    *reinterpret_cast<Pair*>(slot) = Pair { re, im };
}

// Reads a value stored in the byte code in native byte order.
template<class T>
T Read(const unsigned char* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// The code bytes as dense operation numbers, so that dispatch is one table jump.
enum Operation : unsigned char {
    OpUnknown,
    OpEnd,
    OpLiteral,
    OpFormulaCall,
    OpCalculatorCall,
    OpNegate,
    OpAdd,
    OpSubtract,
    OpMultiply,
    OpDivide,
    OpPower,
    OpEqual,
    OpNotEqual,
    OpRealOnly,
    OpOr,
    OpAnd,
    OpBitOr,
    OpBitAnd,
    OpComplex1,
    OpComplex2,
    OpReal1,
    OpReal2,
    OpSin,
    OpCos,
    OpExp,
    OpSqrt,
};

// Built-in functions called straight from the code: the call's id and argument count
// (for messages) followed by the function's address. Only the code that runs has them.
constexpr unsigned char AnyComplex1Code = 'f';
constexpr unsigned char Complex2Code = 'F';
constexpr unsigned char Real1Code = 'r';
constexpr unsigned char Real2Code = 'R';
constexpr size_t CallFields = 2 * sizeof(std::int16_t);
// Built-in complex functions of one argument that have a real-axis form: called like
// the others over complex numbers, and in their real form on the real axis.
constexpr unsigned char SinCode = 's';
constexpr unsigned char CosCode = 'k';
constexpr unsigned char ExpCode = 'e';
constexpr unsigned char SqrtCode = 'q';
constexpr size_t Complex1Fields = CallFields + sizeof(Complex1);

constexpr std::array<unsigned char, 256> Operations = [] {
    std::array<unsigned char, 256> table {};
    table[0] = OpEnd;
    table['#'] = OpLiteral;
    table['c'] = OpFormulaCall;
    table['C'] = OpCalculatorCall;
    table['~'] = OpNegate;
    table['+'] = OpAdd;
    table['-'] = OpSubtract;
    table['*'] = OpMultiply;
    table['/'] = OpDivide;
    table['^'] = OpPower;
    table['='] = OpEqual;
    table['!'] = OpNotEqual;
    table['%'] = OpRealOnly;
    table['<'] = OpRealOnly;
    table['>'] = OpRealOnly;
    table['L'] = OpRealOnly;
    table['G'] = OpRealOnly;
    table['O'] = OpOr;
    table['A'] = OpAnd;
    table['|'] = OpBitOr;
    table['&'] = OpBitAnd;
    table[AnyComplex1Code] = OpComplex1;
    table[Complex2Code] = OpComplex2;
    table[Real1Code] = OpReal1;
    table[Real2Code] = OpReal2;
    table[SinCode] = OpSin;
    table[CosCode] = OpCos;
    table[ExpCode] = OpExp;
    table[SqrtCode] = OpSqrt;
    return table;
}();

// What a run reads besides its code, stack and top value, kept together so that the
// machine's loop holds little more than those in registers.
struct Context {
    Callback* formulaCallback;
    Callback* calculatorCallback;
    const CallbackData* data;
    Error& error;
};

// The message of a call that failed: 'c' calls the formula's callback, everything
// else the calculator's. `fields` points to the call's id and argument count.
void CallFailed(unsigned char code, const unsigned char* fields, const char* reason, Error& error)
{
    const int id = Read<std::int16_t>(fields);
    const int argc = Read<std::int16_t>(fields + sizeof(std::int16_t));
    if (code == 'c')
        error.SetMessage("formula function call %d(%d): %s", id, argc, reason);
    else
        error.SetMessage("calculator function call %d(%d): %s", id, argc, reason);
}

// The message of a built-in real function given a complex argument, as the table gives it.
void BuiltinFailed(const unsigned char* fields, const Context& context)
{
    CallFailed('C', fields,
        context.calculatorCallback ? context.calculatorCallback->GetError().GetMessage() : "no callback",
        context.error);
}

// Calls a callback's entry on the argc values at args (the call's id and argument count
// are at `fields`). False, with the message, on failure.
inline bool Call(
    unsigned char code, const unsigned char* fields, const Context& context, Complex* args, Complex& result)
{
    const int id = Read<std::int16_t>(fields);
    const int argc = Read<std::int16_t>(fields + sizeof(std::int16_t));
    const bool own = code == 'c';
    Callback* callback = own ? context.formulaCallback : context.calculatorCallback;
    if (!callback) {
        CallFailed(code, fields, "no callback", context.error);
        return false;
    }
    if (!callback->GetFunctionResult(id, argc, args, result, own ? context.data : nullptr)) {
        CallFailed(code, fields, callback->GetError().GetMessage(), context.error);
        return false;
    }
    return true;
}

// Calls a callback's entry on the top argc values, the top (re, im) among them. Gives
// where the stack then ends, or null on failure.
Complex* CallEntry(unsigned char code, const unsigned char* fields, const Context& context, Complex* below,
    double re, double im, Complex& result)
{
    const int argc = Read<std::int16_t>(fields + sizeof(std::int16_t));
    // The top joins the others so that the arguments lie together.
    Store(below++, re, im);
    Complex* args = below - argc;
    return Call(code, fields, context, args, result) ? args : nullptr;
}

// The stack machine. The topmost value lives in (re, im), the values below it on the
// stack, which starts with one unused slot for the empty top. Writes the value, and the
// message only on failure, so that a successful run touches no text. A binary operator
// takes a from below the top and b from the top. Runs from any point of the code, given
// the state there.
bool RunCode(
    const unsigned char* pc, const Context& context, Complex* below, double re, double im, Complex& value)
{
    for (;;) {
        const unsigned char code = *pc++;
        switch (Operations[code]) {
        case OpEnd:
            value = Complex(re, im);
            return true;
        case OpLiteral:
            Store(below++, re, im);
            re = Read<double>(pc);
            im = Read<double>(pc + sizeof(double));
            pc += 2 * sizeof(double);
            continue;
        case OpFormulaCall:
        case OpCalculatorCall: {
            Complex result(0.0, 0.0);
            below = CallEntry(code, pc, context, below, re, im, result);
            if (!below)
                break;
            pc += CallFields;
            // Read in two halves, which forward from however the callback stored them.
            const volatile double* parts = reinterpret_cast<const volatile double*>(&result);
            re = parts[0];
            im = parts[1];
            continue;
        }
        case OpComplex1:
        case OpSin:
        case OpCos:
        case OpExp:
        case OpSqrt: {
            const auto f = Read<Complex1>(pc + CallFields);
            pc += Complex1Fields;
            const Complex r = f(Complex(re, im));
            re = r.real();
            im = r.imag();
            continue;
        }
        case OpComplex2: {
            const auto f = Read<Complex2>(pc + CallFields);
            pc += CallFields + sizeof f;
            --below;
            const Complex r = f(*below, Complex(re, im));
            re = r.real();
            im = r.imag();
            continue;
        }
        case OpReal1: {
            if (!(im == 0.0)) {
                BuiltinFailed(pc, context);
                break;
            }
            const auto f = Read<Real1>(pc + CallFields);
            pc += CallFields + sizeof f;
            re = f(re);
            continue;
        }
        case OpReal2: {
            --below;
            if (!(below->imag() == 0.0 && im == 0.0)) {
                BuiltinFailed(pc, context);
                break;
            }
            const auto f = Read<Real2>(pc + CallFields);
            pc += CallFields + sizeof f;
            re = f(below->real(), re);
            continue;
        }
        case OpNegate:
            re = -re;
            im = -im;
            continue;
        case OpAdd:
            --below;
            re = below->real() + re;
            im = below->imag() + im;
            continue;
        case OpSubtract:
            --below;
            re = below->real() - re;
            im = below->imag() - im;
            continue;
        case OpMultiply: {
            --below;
            const Complex r = Complex(below->real(), below->imag()) * Complex(re, im);
            re = r.real();
            im = r.imag();
            continue;
        }
        case OpDivide: {
            --below;
            const double ar = below->real(), ai = below->imag();
            // A finite non-zero real divisor divides each part; the library's general
            // quotient is slower and rounds twice.
            if (im == 0.0 && re != 0.0 && std::isfinite(re)) {
                const double divisor = re;
                re = ar / divisor;
                im = ai / divisor;
            } else {
                const Complex r = Complex(ar, ai) / Complex(re, im);
                re = r.real();
                im = r.imag();
            }
            continue;
        }
        case OpPower: {
            --below;
            const Complex r = Power(Complex(below->real(), below->imag()), Complex(re, im));
            re = r.real();
            im = r.imag();
            continue;
        }
        case OpEqual:
            --below;
            re = below->real() == re && below->imag() == im ? 1.0 : 0.0;
            im = 0.0;
            continue;
        case OpNotEqual:
            --below;
            re = below->real() == re && below->imag() == im ? 0.0 : 1.0;
            im = 0.0;
            continue;
        case OpRealOnly:
            --below;
            if (below->imag() != 0.0 || im != 0.0) {
                context.error.SetMessage(
                    "invalid operation '%s' to a Complex number", RealOperatorText(code));
                break;
            }
            re = RealOperation(code, below->real(), re);
            im = 0.0;
            continue;
        case OpOr:
            --below;
            re = !IsZero(below->real(), below->imag()) || !IsZero(re, im) ? 1.0 : 0.0;
            im = 0.0;
            continue;
        case OpAnd:
            --below;
            re = IsZero(below->real(), below->imag()) || IsZero(re, im) ? 0.0 : 1.0;
            im = 0.0;
            continue;
        case OpBitOr:
            --below;
            re = static_cast<double>(ToInt32(below->real()) | ToInt32(re));
            im = 0.0;
            continue;
        case OpBitAnd:
            --below;
            re = static_cast<double>(ToInt32(below->real()) & ToInt32(re));
            im = 0.0;
            continue;
        default:
            context.error.SetMessage("unknown operation '%c'", static_cast<char>(code));
            break;
        }
        // Only failures leave the switch.
        value = 0.0;
        return false;
    }
}

// Pushes a value in two halves: on the real axis the stack is written a part at a time,
// the way the operations there read it.
inline void Push(Complex*& below, double re, double im)
{
    below->real(re);
    below->imag(im);
    ++below;
}

// Whether x is finite and not zero, from its bits: one comparison where the test of each
// would take several.
inline bool IsFiniteNonZero(double x)
{
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return (bits & 0x7FFFFFFFFFFFFFFFull) - 1 < 0x7FEFFFFFFFFFFFFFull;
}

// a + b, a - b, a * b and a / b for a and b on the real axis, b in (re, im), with the bits
// of the complex run; false, with (re, im) unchanged, where that run must do it.
inline bool AxisArithmetic(unsigned char op, double ar, double ai, double& re, double& im)
{
    switch (op) {
    case '+':
        re = ar + re;
        im = ai + im;
        return true;
    case '-':
        re = ar - re;
        im = ai - im;
        return true;
    case '*': {
        // The parts of the complex product; the library's help is needed only where
        // both are NaN, and then the imaginary part is no zero either.
        const double productIm = ar * im + ai * re;
        if (!(productIm == 0.0))
            return false;
        // Taking a zero from a product that is no zero leaves it as it is, NaN included,
        // so only a zero product waits for the subtraction that gives its sign.
        const double product = ar * re;
        re = __builtin_expect(product != 0.0, 1) ? product : product - ai * im;
        im = productIm;
        return true;
    }
    case '/':
        if (!IsFiniteNonZero(re))
            return false;
        // A zero over a finite non-zero divisor is the zero of their product, which
        // keeps the divider, whose latency the quotient waits for, free for it.
        im = ai * re;
        re = ar / re;
        return true;
    default:
        return false;
    }
}

// The run on the real axis goes through steps translated once from the code: each step
// holds the address of its handler, so that going on to the next step is one jump, the
// sign of a literal's zero imaginary part, where its code begins, and its operand, so
// that a step needs no decoding. A literal or a call followed by an arithmetic operator
// becomes one step that works on the top value without going through the stack, the
// commonest steps of formulas done at once. Calls of the formula's own callback have
// steps of their own, which need not look up whose callback to ask. The handlers of
// arithmetic come in the order + - * /.
enum AxisHandler : unsigned char {
    AxisEnd,
    AxisLiteral,
    AxisLiteralArithmetic,
    AxisCall = AxisLiteralArithmetic + 4,
    AxisCallArithmetic,
    AxisOwnCall = AxisCallArithmetic + 4,
    AxisOwnCallArithmetic,
    AxisSin = AxisOwnCallArithmetic + 4,
    AxisCos,
    AxisExp,
    AxisSqrt,
    AxisReal1,
    AxisReal2,
    AxisNegate,
    AxisBinary,
    AxisPower = AxisBinary + 4,
    AxisLeave,
};

constexpr size_t StepHandler = 0;
constexpr size_t StepOperand = 8;
constexpr size_t StepCode = 16;
constexpr size_t StepFlag = 20;
constexpr size_t StepSize = 24;

// The addresses of the handlers in the order of AxisHandler, which only the run knows:
// it gives them out when asked for them with no steps.
const void* const* AxisHandlerAddresses = nullptr;
constexpr size_t LiteralSize = 1 + 2 * sizeof(double);
constexpr size_t CallSize = 1 + CallFields;

// The place of an arithmetic operator among its handlers, or -1.
int ArithmeticIndex(unsigned char code)
{
    switch (code) {
    case '+':
        return 0;
    case '-':
        return 1;
    case '*':
        return 2;
    case '/':
        return 3;
    default:
        return -1;
    }
}

// The steps of code, ending with the first one that the complex run must do or the end.
std::vector<unsigned char> AxisSteps(const std::vector<unsigned char>& code)
{
    std::vector<unsigned char> steps;
    auto add = [&](int handler, size_t at, bool flag, const void* operand, size_t size) {
        const size_t start = steps.size();
        steps.resize(start + StepSize);
        unsigned char* step = &steps[start];
        const void* const address = AxisHandlerAddresses[handler];
        std::memcpy(step + StepHandler, &address, sizeof address);
        step[StepFlag] = flag ? 1 : 0;
        const std::uint32_t offset = static_cast<std::uint32_t>(at);
        std::memcpy(step + StepCode, &offset, sizeof offset);
        if (operand)
            std::memcpy(step + StepOperand, operand, size);
    };
    // A step that works the following arithmetic operator in, when there is one.
    auto fused = [&](int plain, int arithmetic, size_t& at, size_t size, bool flag, const void* operand,
                     size_t operandSize) {
        const int index = ArithmeticIndex(code[at + size]);
        add(index < 0 ? plain : arithmetic + index, at, flag, operand, operandSize);
        at += size + (index < 0 ? 0 : 1);
    };
    for (size_t at = 0;;) {
        const unsigned char op = code[at];
        switch (Operations[op]) {
        case OpLiteral: {
            const double literalRe = Read<double>(&code[at + 1]);
            const double literalIm = Read<double>(&code[at + 1 + sizeof(double)]);
            if (!(literalIm == 0.0))
                break;
            fused(AxisLiteral, AxisLiteralArithmetic, at, LiteralSize, std::signbit(literalIm), &literalRe,
                sizeof literalRe);
            continue;
        }
        case OpFormulaCall:
        case OpCalculatorCall: {
            const std::int16_t id = Read<std::int16_t>(&code[at + 1]);
            if (Read<std::int16_t>(&code[at + 1 + sizeof(std::int16_t)]) != 0)
                break;
            const bool own = op == 'c';
            fused(own ? AxisOwnCall : AxisCall, own ? AxisOwnCallArithmetic : AxisCallArithmetic, at,
                CallSize, false, &id, sizeof id);
            continue;
        }
        case OpSin:
        case OpCos:
        case OpExp:
        case OpSqrt:
            add(AxisSin + (Operations[op] - OpSin), at, false, nullptr, 0);
            at += 1 + Complex1Fields;
            continue;
        case OpReal1:
        case OpReal2:
            add(Operations[op] == OpReal1 ? AxisReal1 : AxisReal2, at, false, &code[at + 1 + CallFields],
                sizeof(Real1));
            at += 1 + CallFields + sizeof(Real1);
            continue;
        case OpNegate:
        case OpPower:
            add(Operations[op] == OpNegate ? AxisNegate : AxisPower, at, false, nullptr, 0);
            ++at;
            continue;
        case OpAdd:
        case OpSubtract:
        case OpMultiply:
        case OpDivide:
            add(AxisBinary + ArithmeticIndex(op), at, false, nullptr, 0);
            ++at;
            continue;
        case OpEnd:
            add(AxisEnd, at, false, nullptr, 0);
            return steps;
        default:
            break;
        }
        add(AxisLeave, at, false, nullptr, 0);
        return steps;
    }
}

// The end of a run through a formula: the formula's message and the calculator's are
// empty after a success and the same after a failure.
inline bool Finished(bool ok, Error& error, Error* calculatorError)
{
    if (calculatorError) {
        if (ok) {
            error.Clear();
            calculatorError->Clear();
        } else {
            *calculatorError = error;
        }
    }
    return ok;
}

} // namespace

// The machine of RunCode for values on the real axis: every imaginary part is a zero, of
// the sign the complex run gives it, and every step gives the very bits of the complex
// run with less work, the built-ins with real-axis forms in those forms. A step whose
// value could leave the axis hands the state, unchanged, to the complex run before it;
// a call whose value lies off the axis hands over after it. Each step jumps straight to
// the next one's handler. Given the calculator's message, the run ends as an evaluation
// through a formula does, so that such an evaluation is this one call.
bool Calculator::RunOnAxis(const Formula& formula, const CallbackData* data, Complex& value, Error& error,
    Error* calculatorError) const
{
    // Callers run formulas with steps only; a formula that never had any asks for the
    // addresses of the handlers.
    const unsigned char* step = formula.m_steps.data();
    const unsigned char* const code = formula.m_run.data();
    // Left uninitialised: every slot is written before it is read.
    union LocalStack {
        LocalStack() { }
        Complex values[LocalStackDepth];
    } local;
    Complex* below = local.values;
    static const void* const handlers[] = { &&end, &&literal, &&literalAdd, &&literalSubtract,
        &&literalMultiply, &&literalDivide, &&call, &&callAdd, &&callSubtract, &&callMultiply, &&callDivide,
        &&ownCall, &&ownCallAdd, &&ownCallSubtract, &&ownCallMultiply, &&ownCallDivide, &&sin, &&cos, &&exp,
        &&sqrt, &&real1, &&real2, &&negate, &&add, &&subtract, &&multiply, &&divide, &&power, &&leave };
    static_assert(sizeof handlers / sizeof *handlers == AxisLeave + 1, "a handler for every step");
    if (__builtin_expect(!step, 0)) {
        AxisHandlerAddresses = handlers;
        return false;
    }
    double re = 0.0, im = 0.0;
    double operandRe, operandIm;
    const auto at = [&] { return code + Read<std::uint32_t>(step + StepCode); };
    // Hands the state over to the complex run from pc on, with (top, topIm) on top.
    const auto complexRun = [&](const unsigned char* pc, double top, double topIm) {
        return Finished(
            RunCode(pc, Context { formula.m_callback, m_callback, data, error }, below, top, topIm, value),
            error, calculatorError);
    };
    const auto literal = [&] {
        operandRe = Read<double>(step + StepOperand);
        // The zero's sign from the flag's bit, without a branch.
        const std::uint64_t sign = static_cast<std::uint64_t>(step[StepFlag]) << 63;
        std::memcpy(&operandIm, &sign, sizeof operandIm);
    };
    // Calls the entry of a call step into the operand; false, with the message, when the
    // callback fails. It does what Call does from the step's own fields: reading the entry
    // from the code instead makes variables a third slower.
    const auto call = [&](Complex* args, auto ownCallback) {
        constexpr bool own = decltype(ownCallback)::value;
        Callback* const callback = own ? formula.m_callback : m_callback;
        Complex result;
        Store(&result, 0.0, 0.0);
        if (!callback
            || !callback->GetFunctionResult(
                Read<std::int16_t>(step + StepOperand), 0, args, result, own ? data : nullptr)) {
            // The callback read again: keeping it over the call costs the common path.
            Callback* const failed = own ? formula.m_callback : m_callback;
            const unsigned char* const entry = at();
            CallFailed(*entry, entry + 1, failed ? failed->GetError().GetMessage() : "no callback", error);
            return false;
        }
        const volatile double* parts = reinterpret_cast<const volatile double*>(&result);
        operandRe = parts[0];
        operandIm = parts[1];
        return true;
    };
#define RESONARA_NEXT_STEP                                                                                   \
    do {                                                                                                     \
        step += StepSize;                                                                                    \
        goto* Read<const void*>(step + StepHandler);                                                         \
    } while (false)
    // A literal or a call's value worked into the top with an arithmetic operator; where
    // the value or the result lies off the axis (a literal's value never does), a literal
    // hands over to the complex run before its step and a call's value after the call.
#define RESONARA_INTO_TOP(op, offAxis, literalStep)                                                          \
    do {                                                                                                     \
        if ((literalStep || operandIm == 0.0) && AxisArithmetic(op, re, im, operandRe, operandIm)) {         \
            re = operandRe;                                                                                  \
            im = operandIm;                                                                                  \
            RESONARA_NEXT_STEP;                                                                              \
        }                                                                                                    \
        goto offAxis;                                                                                        \
    } while (false)
    goto* Read<const void*>(step + StepHandler);
end:
    value = Complex(re, im);
    return Finished(true, error, calculatorError);
literal:
    Push(below, re, im);
    literal();
    re = operandRe;
    im = operandIm;
    RESONARA_NEXT_STEP;
literalAdd:
    literal();
    RESONARA_INTO_TOP('+', leave, true);
literalSubtract:
    literal();
    RESONARA_INTO_TOP('-', leave, true);
literalMultiply:
    literal();
    RESONARA_INTO_TOP('*', leave, true);
literalDivide:
    literal();
    RESONARA_INTO_TOP('/', leave, true);
    // The five steps of calls of one callback.
#define RESONARA_CALL_STEPS(name, own)                                                                       \
    name:                                                                                                    \
    /* The top goes below before the call, which then need not keep it. */                                   \
    Store(below, re, im);                                                                                    \
    if (!call(below, own))                                                                                   \
        goto failed;                                                                                         \
    ++below;                                                                                                 \
    if (!(operandIm == 0.0))                                                                                 \
        goto pushedCallOffAxis;                                                                              \
    re = operandRe;                                                                                          \
    im = operandIm;                                                                                          \
    RESONARA_NEXT_STEP;                                                                                      \
    name##Add : if (!call(below, own)) goto failed;                                                          \
    RESONARA_INTO_TOP('+', callOffAxis, false);                                                              \
    name##Subtract : if (!call(below, own)) goto failed;                                                     \
    RESONARA_INTO_TOP('-', callOffAxis, false);                                                              \
    name##Multiply : if (!call(below, own)) goto failed;                                                     \
    RESONARA_INTO_TOP('*', callOffAxis, false);                                                              \
    name##Divide : if (!call(below, own)) goto failed;                                                       \
    RESONARA_INTO_TOP('/', callOffAxis, false)
    RESONARA_CALL_STEPS(call, std::false_type());
    RESONARA_CALL_STEPS(ownCall, std::true_type());
#undef RESONARA_CALL_STEPS
sin:
    if (!RealAxis::Sin(re, im))
        goto leave;
    RESONARA_NEXT_STEP;
cos:
    if (!RealAxis::Cos(re, im))
        goto leave;
    RESONARA_NEXT_STEP;
exp:
    if (!RealAxis::Exp(re, im))
        goto leave;
    RESONARA_NEXT_STEP;
sqrt:
    if (!RealAxis::Sqrt(re, im))
        goto leave;
    RESONARA_NEXT_STEP;
real1:
    re = Read<Real1>(step + StepOperand)(re);
    RESONARA_NEXT_STEP;
real2:
    --below;
    re = Read<Real2>(step + StepOperand)(below->real(), re);
    RESONARA_NEXT_STEP;
negate:
    re = -re;
    im = -im;
    RESONARA_NEXT_STEP;
    // An arithmetic operator on the value below the top and the top.
#define RESONARA_BELOW_AND_TOP(op)                                                                           \
    do {                                                                                                     \
        if (!AxisArithmetic(op, below[-1].real(), below[-1].imag(), re, im))                                 \
            goto leave;                                                                                      \
        --below;                                                                                             \
        RESONARA_NEXT_STEP;                                                                                  \
    } while (false)
add:
    RESONARA_BELOW_AND_TOP('+');
subtract:
    RESONARA_BELOW_AND_TOP('-');
multiply:
    RESONARA_BELOW_AND_TOP('*');
divide:
    RESONARA_BELOW_AND_TOP('/');
#undef RESONARA_BELOW_AND_TOP
power : {
    double power;
    if (!IntegerPower(below[-1].real(), re, power))
        goto leave;
    --below;
    re = power;
    im = 0.0;
    RESONARA_NEXT_STEP;
}
callOffAxis:
    Push(below, re, im);
pushedCallOffAxis:
    return complexRun(at() + CallSize, operandRe, operandIm);
failed:
    value = 0.0;
    return Finished(false, error, calculatorError);
leave:
    return complexRun(at(), re, im);
#undef RESONARA_INTO_TOP
#undef RESONARA_NEXT_STEP
}

namespace {

// The entry of the built-in table that a calculator call names, if the callback is one.
Function* Builtin(Callback* callback, int id)
{
    auto* builtins = dynamic_cast<DefaultCallback*>(callback);
    if (!builtins || id < 0 || static_cast<size_t>(id) >= builtins->m_functions.size())
        return nullptr;
    return builtins->m_functions[static_cast<size_t>(id)];
}

// The value of a built-in constant, when the call is one.
bool ConstantValue(Function* builtin, int argc, Complex& value)
{
    auto* constant = dynamic_cast<Function0*>(builtin);
    return argc == 0 && constant && constant->Execute(0, nullptr, value);
}

// The code byte of a call of a built-in complex function of one argument: one of its own
// when the function has a real-axis form.
unsigned char Complex1Code(Complex1 f)
{
    switch (RealAxis::FormOf(f)) {
    case RealAxis::Form::Sin:
        return SinCode;
    case RealAxis::Form::Cos:
        return CosCode;
    case RealAxis::Form::Exp:
        return ExpCode;
    case RealAxis::Form::Sqrt:
        return SqrtCode;
    default:
        return AnyComplex1Code;
    }
}

// The code byte and address that call a built-in function of one or two arguments
// directly, the very function its entry would call; false for every other entry.
using Address = std::array<unsigned char, sizeof(Real1)>;
bool DirectCall(Function* builtin, int argc, unsigned char& code, Address& address)
{
    auto take = [&](unsigned char c, auto f) {
        static_assert(sizeof f == sizeof address, "function addresses all have one size");
        code = c;
        std::memcpy(address.data(), &f, sizeof f);
        return f != nullptr;
    };
    if (argc == 1) {
        if (auto* f = dynamic_cast<Function1<Complex1>*>(builtin))
            return take(Complex1Code(f->GetFunction()), f->GetFunction());
        if (auto* f = dynamic_cast<Function1R<Real1>*>(builtin))
            return take(Real1Code, f->GetFunction());
    } else if (argc == 2) {
        if (auto* f = dynamic_cast<Function2<Complex2>*>(builtin))
            return take(Complex2Code, f->GetFunction());
        if (auto* f = dynamic_cast<Function2R<Real2>*>(builtin))
            return take(Real2Code, f->GetFunction());
    }
    return false;
}

// Rewrites code so that built-in constants are literals and every operation whose
// operands are all literals is done once, here, by the machine that would do it at each
// evaluation: the results are bit for bit the same. Operations that fail stay in the code
// and fail when evaluated, as before.
// Constant factors that follow one another after a value are joined into one, the way a
// degree becomes a radian in x*pi/180 = x*(pi/180): x*a*b and x*a/b become x*(a*b) and
// x*(a/b), x/a*b and x/a/b become x/(a/b) and x/(a*b). There the result may differ from
// the unjoined one in its last bit, as a different order of rounding gives. Factors whose
// join is no finite non-zero number stay apart, so that overflow and underflow stay where
// they were.
std::vector<unsigned char> Fold(const std::vector<unsigned char>& code, Callback* calculatorCallback)
{
    std::vector<unsigned char> out;
    out.reserve(code.size());
    // Where each value on the stack begins in the output, and whether it is one literal;
    // for a value times or over a literal, where that literal begins and the operator.
    struct Entry {
        size_t start;
        bool literal;
        size_t factor = 0;
        unsigned char factorOp = 0;
    };
    std::vector<Entry> stack;
    auto write = [&](size_t start, const Complex& value) {
        out.resize(start);
        const double parts[2] = { value.real(), value.imag() };
        out.push_back('#');
        out.insert(out.end(), reinterpret_cast<const unsigned char*>(parts),
            reinterpret_cast<const unsigned char*>(parts) + sizeof parts);
    };
    auto literal = [&](size_t start, const Complex& value) {
        write(start, value);
        stack.push_back({ start, true });
    };
    // The output from `from` to `to`.
    auto piece = [&](size_t from, size_t to) {
        return std::vector<unsigned char>(
            out.begin() + static_cast<std::ptrdiff_t>(from), out.begin() + static_cast<std::ptrdiff_t>(to));
    };
    // Runs code of literals and operations.
    auto runPiece = [&](std::vector<unsigned char> code, Complex& value) {
        code.push_back(0);
        Complex slots[4];
        Error error;
        return RunCode(code.data(), Context { nullptr, nullptr, nullptr, error }, slots, 0.0, 0.0, value);
    };
    for (size_t pc = 0; pc < code.size() && code[pc] != 0;) {
        const unsigned char op = code[pc];
        if (Operations[op] == OpLiteral) {
            stack.push_back({ out.size(), true });
            out.insert(out.end(), code.begin() + static_cast<std::ptrdiff_t>(pc),
                code.begin() + static_cast<std::ptrdiff_t>(pc + LiteralSize));
            pc += LiteralSize;
            continue;
        }
        if (Operations[op] == OpFormulaCall || Operations[op] == OpCalculatorCall) {
            const int id = Read<std::int16_t>(&code[pc + 1]);
            const int argc = Read<std::int16_t>(&code[pc + 1 + sizeof(std::int16_t)]);
            const size_t start = argc > 0 && stack.size() >= static_cast<size_t>(argc)
                ? stack[stack.size() - static_cast<size_t>(argc)].start
                : out.size();
            stack.resize(stack.size() - std::min(stack.size(), static_cast<size_t>(argc)));
            Function* builtin
                = Operations[op] == OpCalculatorCall ? Builtin(calculatorCallback, id) : nullptr;
            Complex value;
            unsigned char direct = 0;
            Address address {};
            if (ConstantValue(builtin, argc, value)) {
                literal(start, value);
            } else {
                const bool isDirect = DirectCall(builtin, argc, direct, address);
                out.push_back(isDirect ? direct : op);
                out.insert(out.end(), code.begin() + static_cast<std::ptrdiff_t>(pc + 1),
                    code.begin() + static_cast<std::ptrdiff_t>(pc + CallSize));
                if (isDirect)
                    out.insert(out.end(), address.begin(), address.end());
                stack.push_back({ start, false });
            }
            pc += CallSize;
            continue;
        }
        // An operator on the top value (negation) or the top two.
        const size_t operands = Operations[op] == OpNegate ? 1 : 2;
        if (stack.size() < operands)
            return code; // not code the compiler makes: left as it is
        const bool constant = stack.back().literal && (operands == 1 || stack[stack.size() - 2].literal);
        const Entry left = stack[stack.size() - operands];
        const Entry right = stack.back();
        const size_t start = left.start;
        stack.resize(stack.size() - operands);
        out.push_back(op);
        Complex value;
        const bool factor = (op == '*' || op == '/') && operands == 2 && !left.literal && right.literal;
        if (constant && runPiece(piece(start, out.size()), value)) {
            literal(start, value);
        } else if (factor && left.factorOp) {
            // The code is value, a, operator, b, op: a and b go through the machine with
            // the operator that joins them.
            const size_t a = left.factor;
            std::vector<unsigned char> join = piece(a, a + LiteralSize);
            const std::vector<unsigned char> b = piece(right.start, right.start + LiteralSize);
            join.insert(join.end(), b.begin(), b.end());
            join.push_back(left.factorOp == op ? '*' : '/');
            Complex joined;
            if (runPiece(join, joined) && std::isfinite(joined.real()) && std::isfinite(joined.imag())
                && joined != 0.0) {
                write(a, joined);
                out.push_back(left.factorOp);
                stack.push_back({ start, false, a, left.factorOp });
            } else {
                stack.push_back({ start, false, right.start, op });
            }
        } else if (factor) {
            stack.push_back({ start, false, right.start, op });
        } else {
            stack.push_back({ start, false });
        }
        ++pc;
    }
    out.push_back(0);
    return out;
}

} // namespace

Calculator::~Calculator() = default;

bool Calculator::Compile(Source* source, Formula* formula)
{
    Compiler compiler(this, source, formula);
    if (compiler.Compile()) {
        const std::vector<unsigned char>& code = compiler.GetCode();
        formula->m_code.reserve(code.size() + 1);
        formula->m_code.assign(code.begin(), code.end());
        formula->m_code.push_back(0);
        formula->m_run = Fold(formula->m_code, m_callback);
        static const bool addressesKnown = [this] {
            Formula none;
            Complex value;
            Error error;
            return !RunOnAxis(none, nullptr, value, error, nullptr) && AxisHandlerAddresses;
        }();
        (void)addressesKnown;
        // Folding only takes values off the stack: the depth found stays enough.
        formula->m_stackDepth = compiler.GetStackDepth();
        // Deeper formulas than the run on real numbers has room for have no steps.
        formula->m_steps.clear();
        if (formula->m_stackDepth < LocalStackDepth)
            formula->m_steps = AxisSteps(formula->m_run);
        return true;
    }
    m_error.SetMessage("Compiler: %s", compiler.GetError().GetMessage());
    formula->m_error.SetMessage("%s", compiler.GetError().GetMessage());
    formula->ClearCode();
    formula->m_stackDepth = 0;
    return false;
}

bool Calculator::Compile(Formula* formula)
{
    const std::string& text = formula->m_text;
    StringSource source(text.c_str());
    if (!Compile(&source, formula)) {
        m_error.AppendMessage(" [Formula '%s' at %d]", text.c_str(), source.GetPosition());
        formula->m_error.PrependMessage("Position %d: ", source.GetPosition());
        return false;
    }
    if (!source.IsOk())
        return true;
    m_error.SetMessage("Compiler: extra characters '%s' in formula [Formula '%s' at %d]", source.GetCurrent(),
        text.c_str(), source.GetPosition());
    formula->m_error.SetMessage(
        "Position %d: extra characters '%s'", source.GetPosition(), source.GetCurrent());
    return false;
}

// Runs the code on a stack in this frame, or on the heap for formulas deeper than any
// that users write, which run over complex numbers throughout.
bool Calculator::Run(
    const Formula& formula, const CallbackData* data, Complex& value, Error& error, bool onAxis) const
{
    if (formula.m_run.empty()) {
        error.SetMessage("error in formula: ");
        value = 0.0;
        return false;
    }
    const Context context { formula.m_callback, m_callback, data, error };
    // The machine keeps the top value apart but stores it while it calls a callback, so
    // it needs one slot more than the deepest stack of the code.
    if (formula.m_stackDepth < LocalStackDepth) {
        if (onAxis)
            return RunOnAxis(formula, data, value, error, nullptr);
        // Left uninitialised: every slot is written before it is read.
        union LocalStack {
            LocalStack() { }
            Complex values[LocalStackDepth];
        } local;
        return RunCode(formula.m_run.data(), context, local.values, 0.0, 0.0, value);
    }
    std::vector<Complex> large(static_cast<size_t>(formula.m_stackDepth) + 1);
    return RunCode(formula.m_run.data(), context, large.data(), 0.0, 0.0, value);
}

Outcome Calculator::Evaluate(const Formula& formula, const CallbackData* data) const
{
    Outcome outcome;
    Run(formula, data, outcome.value, outcome.error, true);
    return outcome;
}

Outcome Calculator::EvaluateComplex(const Formula& formula, const CallbackData* data) const
{
    Outcome outcome;
    Run(formula, data, outcome.value, outcome.error, false);
    return outcome;
}

bool Calculator::Evaluate(Formula* formula, const CallbackData* data)
{
    if (!formula->m_steps.empty())
        return RunOnAxis(*formula, data, formula->m_result, formula->m_error, &m_error);
    return EvaluateOtherwise(formula, data);
}

// Kept out of Evaluate, whose common path then needs no registers of its own.
__attribute__((noinline)) bool Calculator::EvaluateOtherwise(Formula* formula, const CallbackData* data)
{
    return Finished(
        Run(*formula, data, formula->m_result, formula->m_error, false), formula->m_error, &m_error);
}

} // namespace Eval
