#pragma once

#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/Callback.h"
#include "utilsQZ/Eval/DefaultCallback.h"
#include "utilsQZ/Eval/Formula.h"

#include <complex>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace testing_eval {

using Complex = std::complex<double>;

// A formula-level resolver with named variables (no arguments) and, optionally, a
// function "sum" of any number of arguments and a function "fails" that always fails
// with a message. It records the data pointer of the last call.
class VariableCallback : public Eval::Callback {
public:
    std::vector<std::pair<std::string, Complex>> variables;
    const Eval::CallbackData* lastData = reinterpret_cast<const Eval::CallbackData*>(1);
    bool withFunctions = false;

    void Set(const std::string& name, Complex value)
    {
        for (auto& v : variables)
            if (v.first == name) {
                v.second = value;
                return;
            }
        variables.emplace_back(name, value);
    }

    int GetFunctionID(const std::string& name, int argc) override
    {
        if (argc == 0)
            for (size_t i = 0; i < variables.size(); ++i)
                if (variables[i].first == name)
                    return static_cast<int>(i);
        if (withFunctions && name == "sum")
            return 1000;
        if (withFunctions && name == "fails" && argc == 1)
            return 1001;
        return -1;
    }

    bool GetFunctionResult(
        int id, int argc, Complex* args, Complex& result, const Eval::CallbackData* data) override
    {
        lastData = data;
        if (id == 1000) {
            for (int i = 0; i < argc; ++i)
                result += args[i];
            return true;
        }
        if (id == 1001) {
            m_error.SetMessage("bad argument %g", args[0].real());
            return false;
        }
        result = variables[static_cast<size_t>(id)].second;
        return true;
    }
};

// A calculator over the built-in table and a formula callback with variables.
class FormulaTest : public ::testing::Test {
protected:
    Eval::DefaultCallback builtins;
    Eval::Calculator calculator { &builtins };
    VariableCallback variables;

    // Compiles and evaluates; fails the test with the message when either step fails.
    Complex Value(const std::string& text)
    {
        Eval::Formula formula(&calculator, text, &variables);
        if (!formula.Prepare()) {
            ADD_FAILURE() << "'" << text << "' does not compile: " << formula.GetError().GetMessage();
            return Complex(NAN, NAN);
        }
        if (!formula.Evaluate(nullptr)) {
            ADD_FAILURE() << "'" << text << "' does not evaluate: " << formula.GetError().GetMessage();
            return Complex(NAN, NAN);
        }
        return formula.GetResult();
    }

    // The formula's message after a failed compilation.
    std::string CompileError(const std::string& text)
    {
        Eval::Formula formula(&calculator, text, &variables);
        EXPECT_FALSE(formula.Prepare()) << text;
        return formula.GetError().GetMessage();
    }

    // The formula's message after a compilation that succeeded and an evaluation that
    // failed; the result must then be 0.
    std::string EvaluationError(const std::string& text)
    {
        Eval::Formula formula(&calculator, text, &variables);
        EXPECT_TRUE(formula.Prepare()) << text << ": " << formula.GetError().GetMessage();
        EXPECT_FALSE(formula.Evaluate(nullptr)) << text;
        EXPECT_EQ(formula.GetResult(), Complex(0.0, 0.0)) << text;
        return formula.GetError().GetMessage();
    }
};

} // namespace testing_eval
