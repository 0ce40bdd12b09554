#pragma once

#include "utilsQZ/Eval/Error.h"
#include "utilsQZ/Export.h"

#include <complex>

namespace Eval {

class Callback;
class CallbackData;
class Formula;
class Source;

// What one run of a formula's code gives: the value and the message (empty on success).
struct Outcome {
    std::complex<double> value;
    Error error;
};

// Compiles formulas into byte code and runs that code on a stack machine over complex
// numbers. Its callback is asked for every name that a formula's own callback does not
// resolve. Its error describes the latest failed compilation or the latest evaluation
// made through it.
class UTILSQZ_API Calculator {
public:
    explicit Calculator(Callback* callback = nullptr)
        : m_callback(callback)
    {
    }
    virtual ~Calculator();

    // Compiles one expression from the source into the formula.
    bool Compile(Source* source, Formula* formula);
    // Compiles the formula's own text; all of it must be used.
    bool Compile(Formula* formula);
    // Runs the code of a compiled formula; changes neither the formula nor the calculator.
    Outcome Evaluate(const Formula& formula, const CallbackData* data) const;
    // Runs the code over complex numbers throughout, never in the real forms that
    // Evaluate takes while the values lie on the real axis: the same value and message,
    // the reference that those forms are checked against.
    Outcome EvaluateComplex(const Formula& formula, const CallbackData* data) const;
    // Runs the code and stores value and message in the formula and the message here.
    bool Evaluate(Formula* formula, const CallbackData* data);

    Callback* GetCallback() const { return m_callback; }
    void SetCallback(Callback* callback) { m_callback = callback; }
    const Error& GetError() const { return m_error; }

private:
    friend class Formula;

    bool Run(const Formula& formula, const CallbackData* data, std::complex<double>& value, Error& error,
        bool onAxis) const;
    // Evaluates formulas without code and formulas too deep for the run on real numbers.
    bool EvaluateOtherwise(Formula* formula, const CallbackData* data);
    // The run of formulas with steps on real numbers, the common case of Evaluate.
    UTILSQZ_LOCAL bool RunOnAxis(const Formula& formula, const CallbackData* data,
        std::complex<double>& value, Error& error, Error* calculatorError) const;

    Error m_error;
    Callback* m_callback;
};

} // namespace Eval
