#include "utilsQZ/Eval/Calculator.h"

#include "Eval/Compiler.h"
#include "utilsQZ/Eval/Builtins.h"
#include "utilsQZ/Eval/Callback.h"
#include "utilsQZ/Eval/Formula.h"
#include "utilsQZ/Eval/Source.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Eval {

namespace {

using Complex = std::complex<double>;

// Formulas of ordinary depth run on a stack inside the evaluator's own frame.
constexpr int LocalStackDepth = 32;

// Truncation toward zero into 32 bits; NaN and values outside the range give INT32_MIN.
std::int32_t ToInt32(double x)
{
    if (x > -2147483649.0 && x < 2147483648.0)
        return static_cast<std::int32_t>(x);
    return INT32_MIN;
}

// a ^ b: a real base to a real integer exponent is computed exactly in the reals,
// keeping the sign of a negative base for odd exponents; everything else is the
// complex power.
Complex Power(const Complex& a, const Complex& b)
{
    if (b.imag() == 0.0 && a.imag() == 0.0 && b.real() > -2147483649.0 && b.real() < 2147483648.0) {
        std::int32_t n = static_cast<std::int32_t>(b.real());
        if (n != 0 && std::fabs((b.real() - n) / n) <= 0x1p-52) {
            if (n == 1)
                return Complex(a.real(), 0.0);
            double magnitude = n == 2 ? a.real() * a.real() : std::pow(std::fabs(a.real()), b.real());
            return Complex((n & 1) != 0 && a.real() < 0.0 ? -magnitude : magnitude, 0.0);
        }
    }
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

bool IsZero(const Complex& z)
{
    return z.real() == 0.0 && z.imag() == 0.0;
}

// Reads a value stored in the byte code in native byte order.
template <class T>
T Read(const unsigned char* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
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
        formula->m_stackDepth = compiler.GetStackDepth();
        return true;
    }
    m_error.SetMessage("Compiler: %s", compiler.GetError().GetMessage());
    formula->m_error.SetMessage("%s", compiler.GetError().GetMessage());
    formula->m_code.clear();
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
    formula->m_error.SetMessage("Position %d: extra characters '%s'", source.GetPosition(), source.GetCurrent());
    return false;
}

Outcome Calculator::Evaluate(const Formula& formula, const CallbackData* data) const
{
    Outcome outcome;
    if (formula.m_code.empty()) {
        outcome.error.SetMessage("error in formula: ");
        return outcome;
    }
    Complex local[LocalStackDepth];
    std::vector<Complex> large;
    Complex* stack = local;
    if (formula.m_stackDepth > LocalStackDepth) {
        large.resize(static_cast<size_t>(formula.m_stackDepth));
        stack = large.data();
    }
    Complex* top = stack; // one past the topmost value
    const unsigned char* pc = formula.m_code.data();
    for (;;) {
        unsigned char op = *pc++;
        switch (op) {
        case 0:
            outcome.value = top[-1];
            return outcome;
        case '#':
            *top++ = Complex(Read<double>(pc), Read<double>(pc + sizeof(double)));
            pc += 2 * sizeof(double);
            break;
        case 'c':
        case 'C': {
            int id = Read<std::int16_t>(pc);
            int argc = Read<std::int16_t>(pc + sizeof(std::int16_t));
            pc += 2 * sizeof(std::int16_t);
            bool own = op == 'c';
            Callback* callback = own ? formula.m_callback : m_callback;
            Complex* args = top - argc;
            Complex result(0.0, 0.0);
            if (!callback || !callback->GetFunctionResult(id, argc, args, result, own ? data : nullptr)) {
                const char* reason = callback ? callback->GetError().GetMessage() : "no callback";
                if (own)
                    outcome.error.SetMessage("formula function call %d(%d): %s", id, argc, reason);
                else
                    outcome.error.SetMessage("calculator function call %d(%d): %s", id, argc, reason);
                goto failed;
            }
            top = args;
            *top++ = result;
            break;
        }
        case '~':
            top[-1] = Complex(-top[-1].real(), -top[-1].imag());
            break;
        default: {
            const Complex& b = top[-1];
            Complex& a = top[-2];
            switch (op) {
            case '+':
                a += b;
                break;
            case '-':
                a -= b;
                break;
            case '*':
                a *= b;
                break;
            case '/':
                a /= b;
                break;
            case '^':
                a = Power(a, b);
                break;
            case '=':
                a = (a.real() == b.real() && a.imag() == b.imag()) ? 1.0 : 0.0;
                break;
            case '!':
                a = (a.real() == b.real() && a.imag() == b.imag()) ? 0.0 : 1.0;
                break;
            case '%':
            case '<':
            case '>':
            case 'L':
            case 'G':
                if (a.imag() != 0.0 || b.imag() != 0.0) {
                    outcome.error.SetMessage("invalid operation '%s' to a Complex number", RealOperatorText(op));
                    goto failed;
                }
                a = RealOperation(op, a.real(), b.real());
                break;
            case 'O':
                a = (!IsZero(a) || !IsZero(b)) ? 1.0 : 0.0;
                break;
            case 'A':
                a = (IsZero(a) || IsZero(b)) ? 0.0 : 1.0;
                break;
            case '|':
                a = static_cast<double>(ToInt32(a.real()) | ToInt32(b.real()));
                break;
            case '&':
                a = static_cast<double>(ToInt32(a.real()) & ToInt32(b.real()));
                break;
            default:
                outcome.error.SetMessage("unknown operation '%c'", static_cast<char>(op));
                goto failed;
            }
            --top;
        }
        }
    }
failed:
    outcome.value = 0.0;
    return outcome;
}

bool Calculator::Evaluate(Formula* formula, const CallbackData* data)
{
    Outcome outcome = Evaluate(*formula, data);
    formula->m_result = outcome.value;
    m_error = outcome.error;
    formula->m_error = std::move(outcome.error);
    return formula->m_error.IsEmpty();
}

} // namespace Eval
