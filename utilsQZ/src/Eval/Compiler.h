#pragma once

#include "utilsQZ/Eval/Error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Eval {

class Calculator;
class Formula;
class Source;

// One pending operator: its code byte and its precedence (higher binds tighter).
struct calcOp {
    char code;
    int precedence;
};

// The precedence parser of one compilation: reads operands with Token, orders binary
// operators on an operator stack, and compiles nested expressions by recursion.
class Compiler {
public:
    // Deepest nesting of parentheses and argument lists a formula may use; deeper
    // texts fail instead of exhausting the program's stack.
    static constexpr int MaxNesting = 256;
    // Ids and argument counts are stored in 16 bits.
    static constexpr int MaxId = INT16_MAX;

    Compiler(Calculator* calculator, Source* source, Formula* formula);
    virtual ~Compiler();

    // Compiles one expression and stops, without consuming it, at the first character
    // that cannot continue it. False with the message in the error.
    bool Compile();
    // Compiles one operand with its optional sign.
    bool Token();

    // Reads the digits, fraction and exponent of a number literal from the source.
    static double ReadNumber(Source* source);

    const std::vector<unsigned char>& GetCode() const { return m_code; }
    int GetStackDepth() const { return m_maxDepth; }
    const Error& GetError() const { return m_error; }

private:
    void SkipBlanks();
    static void SkipBlanks(Source* source);
    bool ReadOperator(calcOp& op);
    bool Conditional();
    bool ReadArguments(int& argc);
    bool Resolve(const std::string& name, int argc);
    bool IsNameChar(char c) const;

    void PushOperator(const calcOp& op);
    void EndLevel();
    void EmitOperator(char code);
    void EmitLiteral(double re, double im);
    bool EmitCall(char kind, int id, int argc, const std::string& name);
    bool Fail(const char* message);

    Calculator* m_calculator;
    Source* m_source;
    Formula* m_formula;
    std::vector<unsigned char> m_code;
    std::vector<calcOp> m_operators;
    Error m_error;
    int m_nesting = 0;
    int m_depth = 0;
    int m_maxDepth = 0;
};

} // namespace Eval
