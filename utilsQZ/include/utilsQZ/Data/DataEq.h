#pragma once

#include "utilsQZ/Data/LoopParam.h"
#include "utilsQZ/Eval/Callback.h"
#include "utilsQZ/Eval/Error.h"
#include "utilsQZ/Export.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace Eval {
class Calculator;
class DefaultCallback;
class Formula;
} // namespace Eval

namespace Data {

class Set;

// Lets formulas read a set's cells: $0 is the row index, $1, $2, ... the columns at m_row.
class UTILSQZ_API SetCallback : public Eval::Callback {
public:
    explicit SetCallback(Set* set = nullptr, bool checkColumns = false);

    int GetFunctionID(const std::string& name, int argc) override;
    // False outside the set's rows, for a column that does not exist or is too short.
    bool GetFunctionResult(int id, int argc, std::complex<double>* args, std::complex<double>& result,
        const Eval::CallbackData* data) override;

    Set* m_set;
    unsigned m_row = 0;
    bool m_checkColumns;
};

// What turning the rows of one set into new columns by formulas needs: the formulas read
// the source set through m_callback. Without a calculator it makes and owns one.
class UTILSQZ_API SetConverter {
public:
    explicit SetConverter(Set* source, Eval::Calculator* calculator = nullptr);
    SetConverter(const SetConverter&) = delete;
    SetConverter& operator=(const SetConverter&) = delete;
    ~SetConverter();

    SetCallback m_callback;
    Eval::DefaultCallback* m_defaults = nullptr;
    Eval::Calculator* m_calculator = nullptr;
    std::list<Eval::Formula> m_formulas;
    std::string m_error;
};

// Generates a set from bracketed ranges followed by equations, such as
// "[0:10:0.5]sin($1)": columns 1 .. R hold the ranges (the last varying fastest), columns
// R + 1 .. R + E the equations, each of which may name the ranges and earlier equations.
class UTILSQZ_API DataEqCallback : public Eval::Callback, public BaseLoop {
public:
    // The most values (rows times columns) one text generates unless a caller sets less:
    // a million rows of ten columns.
    static constexpr long long MaxValues = 10000000;
    // The most evaluation steps (rows times the steps of all equations) unless a caller
    // sets less.
    static constexpr long long MaxSteps = 1000000000;

    DataEqCallback();
    ~DataEqCallback() override;

    // Fills set from text; the message is empty on success. Ranges and equations of a
    // second call join those of the first. More rows than MaxPasses, more values than
    // m_maxValues or more steps than m_maxSteps are refused before the first row is made.
    Eval::Error LoadFromEq(Set& set, const char* text, Eval::Calculator* calculator);

    int GetFunctionID(const std::string& name, int argc) override;
    bool GetFunctionResult(int id, int argc, std::complex<double>* args, std::complex<double>& result,
        const Eval::CallbackData* data) override;

    std::vector<LoopParamDList> m_ranges;
    std::vector<std::unique_ptr<Eval::Formula>> m_equations;
    long long m_maxValues = MaxValues;
    long long m_maxSteps = MaxSteps;

private:
    // The rows of the ranges read so far against MaxPasses, rows times columns against
    // m_maxValues and rows times the equations' steps against m_maxSteps; the message is
    // empty when all fit.
    Eval::Error CheckSize(std::size_t columns) const;

    // Built-in names for calls without a calculator.
    std::unique_ptr<Eval::DefaultCallback> m_ownDefaults;
    std::unique_ptr<Eval::Calculator> m_ownCalculator;
};

} // namespace Data
