// Data sets generated from ranges and equations, and formulas over the cells of a set.
#include "utilsQZ/Data/DataEq.h"

#include "utilsQZ/Data/Array.h"
#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/DefaultCallback.h"
#include "utilsQZ/Eval/Formula.h"

#include <gtest/gtest.h>
#include <vector>

using Data::DataEqCallback;
using Data::Set;

namespace {

// Copies the values out column by column, so the outer index is the column and the inner one the
// row. Columns may differ in length.
std::vector<std::vector<double>> Columns(const Set& set)
{
    std::vector<std::vector<double>> columns;
    for (std::size_t c = 0; c < set.size(); ++c)
        columns.push_back(set[c]->m_values);
    return columns;
}

} // namespace

// Columns are numbered from $1, ranges first and then equations, and an equation may use those
// before it. With two ranges the last one changes fastest: "[1:2][10:30:10]" gives 2 * 3 = 6 rows.
// A ';' appends a single value, a trailing ':' adds no column, and an equation without a range
// gives one row.
TEST(DataEqCallback, RangesAndEquations)
{
    // Declared before the calculator that points to it, so that it is destroyed after it.
    Eval::DefaultCallback builtins;
    Eval::Calculator calculator(&builtins);
    struct Case {
        const char* text;
        std::vector<std::vector<double>> columns;
    };
    const Case cases[] = {
        { "[1:3]$1*2", { { 1, 2, 3 }, { 2, 4, 6 } } },
        { "[1:2][10:30:10]$1+$2",
            { { 1, 1, 1, 2, 2, 2 }, { 10, 20, 30, 10, 20, 30 }, { 11, 21, 31, 12, 22, 32 } } },
        { "[0:1:0.5;5]", { { 0, 0.5, 1, 5 } } },
        { "[1:3]$1*2:$2+1", { { 1, 2, 3 }, { 2, 4, 6 }, { 3, 5, 7 } } },
        { "[1:2]$1:", { { 1, 2 }, { 1, 2 } } },
        { "[0:0.3:0.1]$1*2", { { 0, 0.1, 0.2, 0.30000000000000004 }, { 0, 0.2, 0.4, 0.6000000000000001 } } },
        { "2*3", { { 6 } } },
    };
    for (const Case& c : cases) {
        DataEqCallback loader;
        Set set;
        const Eval::Error error = loader.LoadFromEq(set, c.text, &calculator);
        EXPECT_TRUE(error.IsEmpty()) << c.text << ": " << error.GetText();
        // The comparison is exact. In the range with step 0.1 the last value, 0.30000000000000004,
        // lies slightly above the written end 0.3 and must still be kept.
        EXPECT_EQ(Columns(set), c.columns) << c.text;
    }
}

TEST(DataEqCallback, Failures)
{
    // A null message means that the text must fail but the wording is not checked.
    struct Case {
        const char* text;
        const char* message;
    };
    // The limits count what would be generated: "[0:1000][0:1000]" has 1001 * 1001 = 1002001 rows,
    // just over a million.
    const Case cases[] = {
        { "", "no data" },
        { " [1:2]", nullptr },
        { "[3:0]$1", "range '[3:0]' has no values" },
        { "[0:1e9]", "range '0:1e9' has more than 1000000 values" },
        { "[0:1000][0:1000]", "the ranges give more than 1000000 rows" },
        // Refused before the third range is read.
        { "[1:999999][1:999999][1:999999][1:999999]", "the ranges give more than 1000000 rows" },
        // Refused before a single row is made: a million rows of eleven columns.
        { "[1:1000000]$1:$1:$1:$1:$1:$1:$1:$1:$1:$1", "the ranges and equations give more than 10000000 values" },
        { "[1:2]$1/(2-$1)*unknown", nullptr },
    };
    for (const Case& c : cases) {
        DataEqCallback loader;
        Set set;
        const Eval::Error error = loader.LoadFromEq(set, c.text, nullptr);
        EXPECT_FALSE(error.IsEmpty()) << c.text;
        if (c.message) {
            EXPECT_EQ(error.GetText(), c.message) << c.text;
        }
    }
    // An equation cannot name itself: preparing fails with the formula's own message.
    DataEqCallback self;
    Set set;
    // Without a range the equation itself is the first column, so $1 has no earlier column to
    // refer to.
    EXPECT_FALSE(self.LoadFromEq(set, "$1", nullptr).IsEmpty());
    // Huge numbers after the dollar sign do not overflow.
    EXPECT_EQ(self.GetFunctionID("$99999999999", 0), -1);
    // A column takes no arguments, so the same name with one argument is unknown.
    EXPECT_EQ(self.GetFunctionID("$1", 1), -1);
}

// The limit itself is still allowed: "[1:3][1:1]" has 3 rows of 2 columns, exactly 6 values.
// "[1:3]$1:$1" would have 3 * 3 = 9 and is refused.
TEST(DataEqCallback, ValuesStopAtTheLimit)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // Rows times columns, ranges and equations alike.
    const Case cases[] = {
        { "[1:6]", "" },
        { "[1:3]$1", "" },
        { "[1:3][1:1]", "" },
        { "[1:7]", "the ranges and equations give more than 6 values" },
        { "[1:3]$1:$1", "the ranges and equations give more than 6 values" },
        { "[1:2][1:2]", "the ranges and equations give more than 6 values" },
    };
    for (const Case& c : cases) {
        DataEqCallback loader;
        // Lowered before loading, so that small texts can reach the limit.
        loader.m_maxValues = 6;
        Set set;
        EXPECT_EQ(loader.LoadFromEq(set, c.text, nullptr).GetText(), c.message) << c.text;
        // An empty message stands for success, where the columns do hold values. After a refusal
        // columns may exist, but none may hold a value.
        if (*c.message) {
            for (std::size_t column = 0; column < set.size(); ++column)
                EXPECT_TRUE(set[column]->m_values.empty()) << c.text;
        }
    }
}

TEST(DataEqCallback, EvaluationFailureKeepsTheRowsDone)
{
    // "limit(x)" fails for x above 1.5.
    class Limit : public Eval::Callback {
    public:
        int GetFunctionID(const std::string& name, int argc) override
        {
            return name == "limit" && argc == 1 ? 0 : -1;
        }
        bool GetFunctionResult(int, int, std::complex<double>* args, std::complex<double>& result,
            const Eval::CallbackData*) override
        {
            // The result is filled in even when the call fails; the return value alone decides
            // whether it counts.
            result = args[0];
            return args[0].real() <= 1.5;
        }
    } limit;
    Eval::Calculator calculator(&limit);
    DataEqCallback loader;
    Set set;
    // Row 1 is complete with 1, 2 and 1. In row 2 the range gives 2 and the first equation 4, then
    // limit(2) fails. The third column therefore stays one value shorter, and row 3 is not
    // started.
    const Eval::Error error = loader.LoadFromEq(set, "[1:3]$1*2:limit($1)", &calculator);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the appended reason open. The 2 is the equation's place among the equations; in
    // the set it is the third column.
    EXPECT_EQ(error.GetText().rfind("unable to evaluate data column 2: 'limit($1)':\n", 0), 0u)
        << error.GetText();
    EXPECT_EQ(Columns(set), std::vector<std::vector<double>>({ { 1, 2 }, { 2, 4 }, { 1 } }));
}

// The id of a cell name is its column number, with $0 for the row. Looking up "$9" succeeds
// although the set has two columns; the missing column shows only when the value is fetched.
TEST(SetCallback, ReadsCellsByName)
{
    Set set;
    set.Resize(2);
    set[0]->m_values = { 10, 20 };
    set[1]->m_values = { 30 };
    Data::SetCallback cells(&set);
    EXPECT_EQ(cells.GetFunctionID("$0", 0), 0);
    EXPECT_EQ(cells.GetFunctionID("$2", 0), 2);
    EXPECT_EQ(cells.GetFunctionID("$9", 0), 9);
    // A number too large for an int becomes the largest int, unlike in DataEqCallback, which
    // answers -1.
    EXPECT_EQ(cells.GetFunctionID("$99999999999", 0), 2147483647);
    EXPECT_EQ(cells.GetFunctionID("$-1", 0), -1);
    EXPECT_EQ(cells.GetFunctionID("$", 0), -1);
    EXPECT_EQ(cells.GetFunctionID("x1", 0), -1);
    EXPECT_EQ(cells.GetFunctionID("$1", 2), -1);
    std::complex<double> result;
    // Rows count from zero, so this selects the second row: $0 gives 1 and $1 gives 20.
    cells.m_row = 1;
    ASSERT_TRUE(cells.GetFunctionResult(0, 0, nullptr, result, nullptr));
    EXPECT_EQ(result, std::complex<double>(1, 0));
    ASSERT_TRUE(cells.GetFunctionResult(1, 0, nullptr, result, nullptr));
    EXPECT_EQ(result, std::complex<double>(20, 0));
    // Column 2 is shorter: its missing cell is never read.
    EXPECT_FALSE(cells.GetFunctionResult(2, 0, nullptr, result, nullptr));
    EXPECT_FALSE(cells.GetFunctionResult(9, 0, nullptr, result, nullptr));
    cells.m_row = 2;
    // The longest column has two values, so row 2 does not exist and even the row number is
    // refused.
    EXPECT_FALSE(cells.GetFunctionResult(0, 0, nullptr, result, nullptr));
    // With this flag a missing column is already refused at the lookup, so a formula naming it
    // would not compile.
    cells.m_checkColumns = true;
    EXPECT_EQ(cells.GetFunctionID("$9", 0), -1);
    Set empty;
    Data::SetCallback none(&empty);
    // An empty set has no rows, so $0 fails even at the start.
    EXPECT_FALSE(none.GetFunctionResult(0, 0, nullptr, result, nullptr));
}

TEST(SetConverter, OwnsItsCalculatorOnlyWhenItMadeIt)
{
    Set source;
    source.Resize(1);
    source[0]->m_values = { 1, 2, 3 };
    Data::SetConverter converter(&source);
    ASSERT_NE(converter.m_defaults, nullptr);
    // The formula gets the address of the converter's own callback, so a changed m_row takes
    // effect at the next evaluation without compiling again.
    converter.m_formulas.emplace_back(converter.m_calculator, "$1*$1+$0", &converter.m_callback);
    ASSERT_TRUE(converter.m_formulas.back().Prepare());
    std::vector<double> out;
    for (converter.m_callback.m_row = 0; converter.m_callback.m_row < 3; ++converter.m_callback.m_row) {
        ASSERT_TRUE(converter.m_formulas.back().Evaluate());
        out.push_back(converter.m_formulas.back().GetResult().real());
    }
    // The squares plus the row number from zero: 1 + 0, 4 + 1 and 9 + 2.
    EXPECT_EQ(out, std::vector<double>({ 1, 5, 11 }));
    Eval::DefaultCallback builtins;
    Eval::Calculator calculator(&builtins);
    // The converter uses the given calculator by its address, so the calculator and its callback
    // have to outlive it.
    Data::SetConverter borrowed(&source, &calculator);
    EXPECT_EQ(borrowed.m_defaults, nullptr);
    EXPECT_EQ(borrowed.m_calculator, &calculator);
}
