// Range texts and nested loops over their values.
#include "utilsQZ/Data/LoopParam.h"

#include "utilsQZ/Eval/Callback.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

// Knows the variable "w" = 4.
class Variables : public Eval::Callback {
public:
    // Only "w" without arguments gets an ID; "w" with arguments or a different name gives -1.
    int GetFunctionID(const std::string& name, int argc) override
    {
        return argc == 0 && name == "w" ? 1 : -1;
    }
    // The ID and the arguments are ignored because GetFunctionID hands out a single ID. A second
    // name would need a check on the ID here.
    bool GetFunctionResult(
        int, int, std::complex<double>*, std::complex<double>& result, const Eval::CallbackData*) override
    {
        result = 4;
        return true;
    }
};

} // namespace

TEST(LoopParamDList, RangeTexts)
{
    // values is what the list must hold after Set even when ok is false: "0:1:x;7" fails on its
    // first range and still keeps the 7.
    struct Case {
        const char* text;
        bool ok;
        std::vector<double> values;
    };
    // The third field is a step, or the number of values with N. L makes the steps factors:
    // "1:2000:10:L" stops at 1000 because 10000 exceeds the end, and "1:100:3:NL" finds the factor
    // 10 from three values. "2*3:w:0.5" runs from 6 up to 4, which is valid but empty.
    const Case cases[] = {
        { "0:1:0.25", true, { 0, 0.25, 0.5, 0.75, 1 } },
        { "1:2:3:N", true, { 1, 1.5, 2 } },
        { "1:100:3:NL", true, { 1, 10, 100 } },
        { "1:2000:10:L", true, { 1, 10, 100, 1000 } },
        { "5", true, { 5 } },
        { "5::1:N", true, { 5 } },
        { "", true, { 0 } },
        { "3:0", true, {} },
        { "0:2;1:3", true, { 0, 1, 2, 3 } },
        { "0:1:x", false, {} },
        { "0:1:x;7", false, { 7 } },
        { "2*3:w:0.5", true, {} },
        { "1:w:1;sqrt(4)", true, { 1, 2, 3, 4 } },
        { "3;1;2", true, { 1, 2, 3 } },
        // Quotients a few units in the last place below a whole number still count it.
        { "0:0.3:0.1", true, { 0, 0.1, 0.2, 0.30000000000000004 } },
        { "0:1.1:8:N", true, {} },
        { "0:1:0", true, {} },
        { "0:1e300:1", false, {} },
        { "0:1:1e300:N", false, {} },
    };
    Variables variables;
    for (const Case& c : cases) {
        LoopParamDList list;
        EXPECT_EQ(list.Set(c.text, &variables), c.ok) << c.text;
        // Eight values are 1.1 / 7 apart, so rounding could lose the last one; size and end are
        // checked instead. The row lists no values, so the continue has to come before the size
        // comparison.
        if (std::string(c.text) == "0:1.1:8:N") {
            EXPECT_EQ(list.m_values.size(), 8u);
            EXPECT_DOUBLE_EQ(list.m_values.back(), 1.1);
            continue;
        }
        // Must stop the test on a mismatch, since the loop below indexes m_values by the expected
        // size.
        ASSERT_EQ(list.m_values.size(), c.values.size()) << c.text;
        // The tolerance is relative, so an expected 0 has to be met exactly.
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_NEAR(list.m_values[i], c.values[i], 1e-12 * std::fabs(c.values[i])) << c.text;
        EXPECT_EQ(list.m_count, static_cast<int>(list.m_values.size()));
    }
    // Without the callback the caller's variable is unknown.
    LoopParamDList list;
    EXPECT_FALSE(list.Set("0:w", nullptr));
    // Too many values: a message names the range.
    EXPECT_FALSE(list.Set("0:1e9", nullptr));
    EXPECT_EQ(list.m_message, "range '0:1e9' has more than 1000000 values");
    // A range over the limit adds nothing at all, not its first million values.
    EXPECT_TRUE(list.m_values.empty());
}

TEST(LoopParamDList, TheLimitCountsEveryValueOfTheList)
{
    // Unsorted and with repeats, so the test costs only the values themselves.
    LoopParamDList list;
    list.m_sorted = list.m_unique = false;
    // One place is left free. Set appends to what is there, so "7" fills the list to exactly the
    // limit, which is still allowed.
    list.m_values.assign(LoopParamDList::MaxValues - 1, 0.5);
    EXPECT_TRUE(list.Set("7", nullptr));
    EXPECT_EQ(list.m_count, LoopParamDList::MaxValues);
    list.m_values.assign(LoopParamDList::MaxValues - 1, 0.5);
    // The 7 takes the last place and stays; "1:2" no longer fits, so the message names that range
    // alone.
    EXPECT_FALSE(list.Set("7;1:2", nullptr));
    EXPECT_EQ(list.m_message, "range '1:2' has more than 1000000 values");
    ASSERT_EQ(list.m_values.size(), static_cast<std::size_t>(LoopParamDList::MaxValues));
    EXPECT_EQ(list.m_values.back(), 7.0);
}

TEST(LoopParamDList, RepeatsAreDroppedAcrossAndWithinRanges)
{
    struct Case {
        bool sorted;
        const char* text;
        std::vector<double> values;
    };
    // Without sorting, the first occurrence keeps its place: "3;1;3;2:3" reads as 3, 1, 3, 2, 3
    // and leaves 3, 1, 2.
    const Case cases[] = {
        { true, "2:4;1:3", { 1, 2, 3, 4 } },
        { true, "3;1;3;1", { 1, 3 } },
        { false, "3;1;3;2:3", { 3, 1, 2 } },
        { false, "5", { 5 } },
    };
    for (const Case& c : cases) {
        LoopParamDList list;
        list.m_sorted = c.sorted;
        EXPECT_TRUE(list.Set(c.text, nullptr)) << c.text;
        EXPECT_EQ(list.m_values, c.values) << c.text;
    }
    // A geometric range across zero gives values that are not numbers; they sort last.
    LoopParamDList mixed;
    mixed.Set("4;-1:2:3:NL;1", nullptr);
    // The exact size is left open: NaN is unequal even to itself, so dropping repeats need not
    // reduce such values to one.
    ASSERT_GE(mixed.m_values.size(), 2u);
    EXPECT_EQ(mixed.m_values[0], 1.0);
    EXPECT_EQ(mixed.m_values[1], 4.0);
    for (std::size_t i = 2; i < mixed.m_values.size(); ++i)
        EXPECT_TRUE(std::isnan(mixed.m_values[i]));
}

TEST(LoopParamDList, AppendsAndPrompts)
{
    LoopParamDList list;
    EXPECT_STREQ(list.m_name, "");
    EXPECT_TRUE(std::isnan(list.Get()));
    list.Set("1:2", nullptr);
    list.m_index = 1;
    list.Set("0.5", nullptr);
    EXPECT_EQ(list.m_values, std::vector<double>({ 0.5, 1, 2 }));
    // The index is a position, not tied to a value: it pointed at 2 before 0.5 was sorted in
    // front, and points at 1 afterwards.
    EXPECT_EQ(list.m_index, 1);
    EXPECT_EQ(list.Get(), 1.0);
    std::ostringstream out;
    list.prompt(out, false);
    EXPECT_EQ(out.str(), ":1");
    out.str("");
    list.m_name = "x";
    list.m_index = 2;
    list.prompt(out, false);
    list.prompt(out, true);
    // The first call writes name, colon and value, "x:2"; the second, with true, adds the bare
    // value "2".
    EXPECT_EQ(out.str(), "x:22");
    // Unsorted and repeated values as written.
    LoopParamDList plain;
    plain.m_sorted = plain.m_unique = false;
    plain.m_separator = ',';
    plain.Set("3,1,3", nullptr);
    EXPECT_EQ(plain.m_values, std::vector<double>({ 3, 1, 3 }));

    LoopParamD range;
    range.m_name = "n";
    range.m_start = 1;
    range.m_step = 0.5;
    range.m_index = 2;
    EXPECT_EQ(range.Get(), 2.0);
    // With m_log the linear value becomes the exponent: 1 + 2 * 0.5 = 2 gives 10² = 100.
    range.m_log = true;
    EXPECT_EQ(range.Get(), 100.0);
    out.str("");
    // The qualified call bypasses any override and reaches the base version, which writes the
    // index 2, not the value 100, and no colon.
    static_cast<LoopParam&>(range).LoopParam::prompt(out, false);
    EXPECT_EQ(out.str(), "n2");
}

TEST(BaseLoop, OdometerOrder)
{
    LoopParamDList a, b;
    a.Set("1:3", nullptr);
    b.Set("1:2", nullptr);
    BaseLoop loop;
    loop.m_params = { &a, &b };
    ASSERT_TRUE(loop.Start());
    EXPECT_EQ(loop.m_total, 6);
    std::vector<int> first, second;
    // Start already stands on the first combination, so the body runs before the first Next. The
    // last parameter moves fastest.
    do {
        first.push_back(a.m_index);
        second.push_back(b.m_index);
    } while (loop.Next());
    EXPECT_EQ(first, std::vector<int>({ 0, 0, 1, 1, 2, 2 }));
    EXPECT_EQ(second, std::vector<int>({ 0, 1, 0, 1, 0, 1 }));

    BaseLoop none;
    ASSERT_TRUE(none.Start());
    // No parameters still mean one pass, the empty product.
    EXPECT_EQ(none.m_total, 1);
    LoopParamD endless;
    endless.m_count = LoopParam::Unbounded;
    BaseLoop infinite;
    infinite.m_params = { &endless, &a };
    ASSERT_TRUE(infinite.Start());
    // One unbounded parameter makes the total 0, whatever the other counts are, and Start still
    // succeeds.
    EXPECT_EQ(infinite.m_total, 0);
    // Passes counted in 64 bits: 5000 * 5000 * 5000 overflows an int.
    LoopParamD big;
    big.m_count = 5000;
    BaseLoop huge;
    // Two factors give 25000000, which fits an int; the third makes 125000000000, and Start
    // refuses.
    huge.m_params = { &big, &big, &big };
    EXPECT_FALSE(huge.Start());
}
