#pragma once

#include "utilsQZ/Eval/Error.h"
#include "utilsQZ/Export.h"

#include <complex>
#include <string>
#include <vector>

namespace Eval {

class Calculator;
class Callback;
class CallbackData;
class Source;

// One formula: its text, compiled once into byte code by its calculator and evaluated
// as often as needed. Names resolve through the formula's own callback first, then
// through the calculator's. A formula is a plain value: copying one copies its text,
// code, error and result; the calculator and callback are shared, not owned.
class UTILSQZ_API Formula {
public:
    explicit Formula(
        Calculator* calculator = nullptr, std::string text = std::string(), Callback* callback = nullptr);
    Formula(const Formula&) = default;
    Formula(Formula&&) noexcept = default;
    Formula& operator=(const Formula&) = default;
    Formula& operator=(Formula&&) noexcept = default;
    virtual ~Formula();

    // Compiles the text; the whole text must form one expression. On failure the
    // error holds a message that begins with the position ("Position %d: ").
    bool Prepare();
    // Compiles one expression read from a longer text and leaves the source at the first
    // character after it; the consumed characters become the formula's text.
    bool Parse(Source* source);
    // Runs the code: the value goes into the result, the message (empty on success)
    // into the error. Allocates nothing for formulas of ordinary depth.
    bool Evaluate(const CallbackData* data = nullptr);
    // Makes this formula a copy of other.
    void Assign(const Formula& other) { *this = other; }

    Calculator* GetCalculator() const { return m_calculator; }
    void SetCalculator(Calculator* calculator) { m_calculator = calculator; }
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    Callback* GetCallback() const { return m_callback; }
    // The code holds this callback's ids: compile again after changing it.
    void SetCallback(Callback* callback) { m_callback = callback; }
    const Error& GetError() const { return m_error; }
    const std::complex<double>& GetResult() const { return m_result; }

    // The byte code including its end byte; null and 0 when there is none.
    const unsigned char* GetCode() const { return m_code.empty() ? nullptr : m_code.data(); }
    int GetCodeLength() const { return static_cast<int>(m_code.size()); }
    bool HasCode() const { return !m_code.empty(); }

private:
    friend class Calculator;

    void ClearCode()
    {
        m_code.clear();
        m_run.clear();
        m_steps.clear();
    }

    Calculator* m_calculator;
    std::string m_text;
    Callback* m_callback;
    Error m_error;
    std::vector<unsigned char> m_code;
    // The code as it runs: built-in constants resolved and operations on constants done
    // once at compilation, with the same results.
    std::vector<unsigned char> m_run;
    // The code as steps of the run on real numbers, up to the first step that needs the
    // complex run; none for formulas deeper than that run has room for.
    std::vector<unsigned char> m_steps;
    // The most values the code keeps on the evaluation stack at once.
    int m_stackDepth = 0;
    std::complex<double> m_result;
};

// Gives the value that a formula of the text would give when the text is one real number
// and nothing else (an optional sign, digits, fraction and exponent), without compiling;
// false for every other text.
UTILSQZ_API bool ReadRealNumber(const std::string& text, double& value);

} // namespace Eval
