/*
 * Fills a table of columns from a text such as "[range][range]equation:equation" and lets formulas
 * read table columns by names like "$2". LoadFromEq parses the ranges, then prepares the equations
 * with itself as their callback, then runs through the combinations of range values and appends
 * one row per pass. Columns are numbered from 1, ranges first and equations after them, and the
 * same numbers serve as function ids. SetCallback does the lookup for a set that is already
 * filled, at the row held in m_row. CheckSize bounds rows, values and evaluation steps before the
 * passes begin.
 */
#include "utilsQZ/Data/DataEq.h"

#include "utilsQZ/Data/Array.h"
#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/DefaultCallback.h"
#include "utilsQZ/Eval/Formula.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace Data {

namespace {

// The number after the '$' of a name such as "$12", read as atoi does but saturating at
// the largest int; -1 for names that are not of that form.
int DollarNumber(const std::string& name)
{
    if (name.size() < 2 || name[0] != '$')
        return -1;
    std::size_t i = 1;
    while (i < name.size() && std::isspace(static_cast<unsigned char>(name[i])))
        ++i;
    bool negative = false;
    if (i < name.size() && (name[i] == '+' || name[i] == '-'))
        negative = name[i++] == '-';
    long long n = 0;
    // Capping n after each digit keeps n * 10 + 9 far inside long long, however long the run of
    // digits is.
    for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
        n = std::min<long long>(n * 10 + (name[i] - '0'), INT_MAX);
    // "$-3" gives -1, but "$-0" and "$x" give 0, which SetCallback takes as the row number.
    return negative && n > 0 ? -1 : static_cast<int>(n);
}

} // namespace

SetCallback::SetCallback(Set* set, bool checkColumns)
    : m_set(set)
    , m_checkColumns(checkColumns)
{
}

// The id is the number itself: 0 for the row index, n for column n. Without m_checkColumns any
// number is accepted here, and a column that does not exist fails later in GetFunctionResult.
int SetCallback::GetFunctionID(const std::string& name, int argc)
{
    const int n = argc == 0 ? DollarNumber(name) : -1;
    if (n < 0)
        return -1;
    if (m_checkColumns && (!m_set || static_cast<std::size_t>(n) > m_set->size()))
        return -1;
    return n;
}

bool SetCallback::GetFunctionResult(
    int id, int argc, std::complex<double>*, std::complex<double>& result, const Eval::CallbackData*)
{
    // The first column decides how many rows there are, even for id 0.
    if (!m_set || m_set->empty() || argc != 0 || m_row >= (*m_set)[0]->m_values.size())
        return false;
    if (id == 0) {
        result = std::complex<double>(m_row, 0);
        return true;
    }
    if (id < 1 || static_cast<std::size_t>(id) > m_set->size())
        return false;
    const std::vector<double>& column = (*m_set)[id - 1]->m_values;
    // Columns may differ in length: with 5 and 3 values, row 3 can be read from "$1" but not from
    // "$2".
    if (m_row >= column.size())
        return false;
    result = std::complex<double>(column[m_row], 0);
    return true;
}

SetConverter::SetConverter(Set* source, Eval::Calculator* calculator)
    : m_callback(source, false)
    , m_calculator(calculator)
{
    if (!m_calculator) {
        // m_defaults is set only when the calculator is made here, so it also tells the destructor
        // whether the calculator is owned. One passed in stays with the caller.
        m_defaults = new Eval::DefaultCallback;
        m_calculator = new Eval::Calculator(m_defaults);
    }
}

SetConverter::~SetConverter()
{
    if (m_defaults) {
        delete m_defaults;
        delete m_calculator;
    }
}

DataEqCallback::DataEqCallback() = default;

DataEqCallback::~DataEqCallback()
{
    // The formulas hold this object and perhaps m_ownCalculator, so they are destroyed here, last
    // to first, before any member goes.
    while (!m_equations.empty())
        m_equations.pop_back();
}

Eval::Error DataEqCallback::LoadFromEq(Set& set, const char* text, Eval::Calculator* calculator)
{
    const std::string all = text ? text : "";
    std::size_t pos = 0;
    while (pos < all.size() && all[pos] == '[') {
        // Without a closing ']' the rest of the text is taken as the range, and no equations
        // follow.
        const std::size_t close = all.find(']', pos + 1);
        const std::string range
            = all.substr(pos + 1, close == std::string::npos ? std::string::npos : close - pos - 1);
        m_ranges.emplace_back();
        m_ranges.back().Set(range.c_str(), nullptr);
        // A range without values would have nothing to give in a pass.
        if (!m_ranges.back().m_message.empty())
            return Eval::Error("%s", m_ranges.back().m_message.c_str());
        if (m_ranges.back().m_values.empty())
            return Eval::Error("range '[%s]' has no values", range.c_str());
        // Each range may hold a million values of its own: stop before the next is made.
        const Eval::Error size = CheckSize(m_ranges.size() + m_equations.size());
        if (!size.IsEmpty())
            return size;
        pos = close == std::string::npos ? all.size() : close + 1;
    }
    // The pointers are collected after the last range is in place, so that growth of m_ranges
    // cannot leave them dangling.
    m_params.clear();
    for (LoopParamDList& range : m_ranges)
        m_params.push_back(&range);

    if (!calculator) {
        if (!m_ownCalculator) {
            m_ownDefaults = std::make_unique<Eval::DefaultCallback>();
            m_ownCalculator = std::make_unique<Eval::Calculator>(m_ownDefaults.get());
        }
        calculator = m_ownCalculator.get();
    }
    while (pos < all.size()) {
        // The last part has no ':' and ends at the end of the text; pos then lies beyond it and
        // the loop stops. Empty parts are skipped, so "a::b" gives two equations.
        const std::size_t colon = std::min(all.find(':', pos), all.size());
        const std::string part = all.substr(pos, colon - pos);
        pos = colon + 1;
        if (part.empty())
            continue;
        auto formula = std::make_unique<Eval::Formula>(calculator, part, this);
        if (!formula->Prepare() || !formula->GetError().IsEmpty())
            return formula->GetError();
        // Added only after Prepare: until then GetFunctionID does not know its number, so with two
        // ranges the first equation can use "$1" and "$2", and the second also "$3".
        m_equations.push_back(std::move(formula));
    }

    const std::size_t ranges = m_ranges.size(), equations = m_equations.size();
    // The set is left alone until here, so an error in a range or in an equation's text keeps its
    // old content. Later errors leave it cleared or partly filled.
    set.Clear();
    set.Resize(static_cast<unsigned>(ranges + equations));
    if (ranges + equations == 0)
        return Eval::Error("no data");
    const Eval::Error size = CheckSize(ranges + equations);
    if (!size.IsEmpty())
        return size;
    Start();
    if (m_total == 0)
        return Eval::Error("range is infinity");
    do {
        for (std::size_t i = 0; i < ranges; ++i)
            set[i]->m_values.push_back(m_ranges[i].Get());
        // The order matters: a later equation reads the result an earlier one has just produced in
        // this same pass.
        for (std::size_t j = 0; j < equations; ++j) {
            Eval::Formula& equation = *m_equations[j];
            if (!equation.Evaluate())
                return Eval::Error("unable to evaluate data column %d: '%s':\n%s", static_cast<int>(j + 1),
                    equation.GetText().c_str(), equation.GetError().GetMessage());
            // The set keeps the real part, while a later equation gets the full complex result
            // through GetFunctionResult.
            set[ranges + j]->m_values.push_back(equation.GetResult().real());
        }
    } while (Next());
    return Eval::Error();
}

// Rows are the product of the range sizes, 1 without ranges: 1000 and 500 values with one equation
// give 500000 rows in 3 columns, or 1500000 values.
Eval::Error DataEqCallback::CheckSize(std::size_t columns) const
{
    long long rows = 1;
    for (const LoopParamDList& range : m_ranges) {
        rows *= std::max<long long>(static_cast<long long>(range.m_values.size()), 1);
        // Checked after each factor, so that the product cannot grow until it overflows.
        if (rows > MaxPasses)
            return Eval::Error("the ranges give more than %lld rows", MaxPasses);
    }
    // Every column costs its own evaluation and storage: many equations over the most
    // rows would fill the memory.
    if (rows * static_cast<long long>(columns) > m_maxValues)
        return Eval::Error("the ranges and equations give more than %lld values", m_maxValues);
    // Each equation costs its steps in every row: a long one over many rows would keep
    // the program busy however few values it gives.
    long long steps = 0;
    for (const auto& equation : m_equations)
        steps += equation->GetCodeLength();
    // Dividing the limit avoids overflow in rows * steps. For a limit of 25 and 10 steps, 25 / 10
    // is 2, so 3 rows are refused, as 30 > 25 would be.
    if (steps > 0 && rows > m_maxSteps / steps)
        return Eval::Error("the equations take more than %lld steps over the rows", m_maxSteps);
    return Eval::Error();
}

int DataEqCallback::GetFunctionID(const std::string& name, int argc)
{
    const int n = argc == 0 ? DollarNumber(name) : -1;
    const long long known = static_cast<long long>(m_ranges.size() + m_equations.size());
    // Unlike in SetCallback, 0 is refused, as there is no row number to read here.
    return n >= 1 && n <= known ? n : -1;
}

bool DataEqCallback::GetFunctionResult(
    int id, int argc, std::complex<double>*, std::complex<double>& result, const Eval::CallbackData*)
{
    if (argc != 0 || id <= 0)
        return false;
    const std::size_t ranges = m_ranges.size();
    if (static_cast<std::size_t>(id) <= ranges) {
        result = std::complex<double>(m_ranges[id - 1].Get(), 0);
        return true;
    }
    // With two ranges, id 3 is equation 0.
    const std::size_t equation = static_cast<std::size_t>(id) - ranges - 1;
    if (equation >= m_equations.size())
        return false;
    result = m_equations[equation]->GetResult();
    return true;
}

} // namespace Data
