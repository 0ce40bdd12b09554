/*
 * Checks StepNumber, which raises or lowers the number at the caret or selection inside a text.
 * Tables of cases give the text, the selection and the direction, and one test body compares the
 * new text and where the selection start ends up. The second table covers carets that do not stand
 * right after a digit.
 */
#include "wxQZ/UI/NumberStep.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The selection runs from from up to but not including to; equal values mean a bare caret. In
// "123" with 1 and 2 the tens digit is selected, so up gives "133".
struct StepCase {
    const char* text;
    long from;
    long to;
    bool up;
    const char* expected; // nullptr: nothing changes
    long expectedFrom;
};

// Has to sit in the namespace of StepCase, where GoogleTest finds it by argument-dependent lookup
// and prints a readable case on failure.
std::ostream& operator<<(std::ostream& out, const StepCase& c)
{
    return out << '"' << c.text << "\" [" << c.from << ',' << c.to << ") " << (c.up ? "up" : "down");
}

class StepNumber : public testing::TestWithParam<StepCase> { };

} // namespace

TEST_P(StepNumber, ChangesOnlyTheDigitsOfTheStep)
{
    const StepCase& c = GetParam();
    // Up and down follow the value, not the digits: "-2.5e+3" goes up to "-2.4e+3". Lowering "10"
    // gives "09", so the width stays.
    const wxQZ::NumberStep step = wxQZ::StepNumber(c.text, c.from, c.to, c.up);
    if (!c.expected) {
        EXPECT_FALSE(step.changed);
        EXPECT_EQ(step.text, c.text);
        return;
    }
    EXPECT_TRUE(step.changed);
    EXPECT_EQ(step.text.utf8_string(), c.expected);
    // The shift is relative to the old start: "9.9" becomes "10.0", one character longer, and the
    // caret moves from 3 to 4.
    EXPECT_EQ(c.from + step.shift, c.expectedFrom) << "the caret stays on its digit";
}

// Caret at the end unless a selection is given; the expected caret (or selection
// start) after the step.
INSTANTIATE_TEST_SUITE_P(Digits, StepNumber,
    testing::Values(StepCase { "12.5", 4, 4, true, "12.6", 4 }, StepCase { "12.5", 4, 4, false, "12.4", 4 },
        StepCase { "9.9", 3, 3, true, "10.0", 4 }, StepCase { "99", 2, 2, true, "100", 3 },
        StepCase { "10", 2, 2, false, "09", 2 }, StepCase { "0", 1, 1, true, "1", 1 },
        StepCase { "0", 1, 1, false, "-1", 2 }, StepCase { "0.00", 4, 4, false, "-0.01", 5 },
        StepCase { "-1", 2, 2, true, "-0", 2 }, StepCase { "-0", 2, 2, true, "+1", 2 },
        StepCase { "+1", 2, 2, false, "+0", 2 }, StepCase { "+0", 2, 2, false, "-1", 2 },
        StepCase { "-9", 2, 2, false, "-10", 3 }, StepCase { "1e-5", 4, 4, true, "1e-4", 4 },
        StepCase { "1e0", 3, 3, false, "1e-1", 4 }, StepCase { "1e0", 3, 3, true, "1e1", 3 },
        StepCase { "1.5", 2, 2, true, "2.5", 2 }, StepCase { "123", 1, 2, true, "133", 1 },
        StepCase { "199", 1, 2, true, "209", 1 }, StepCase { "", 0, 0, true, "1", 1 },
        StepCase { "", 0, 0, false, "-1", 2 }, StepCase { "12", 0, 0, true, "22", 0 },
        StepCase { "-2.5e+3", 4, 4, true, "-2.4e+3", 4 }, StepCase { "2.5E-03", 7, 7, true, "2.5E-02", 7 }));

// Where the caret stands after a character that is not a digit of a zero run, the
// nearest digit before it steps; with none, nothing changes.
INSTANTIATE_TEST_SUITE_P(NothingAtTheCaret, StepNumber,
    testing::Values(StepCase { "0.5", 2, 2, true, "1.5", 2 }, StepCase { "0.5", 2, 2, false, "-1.5", 3 },
        StepCase { "1e5", 2, 2, true, "2e5", 2 }, StepCase { "0.", 2, 2, true, "1.", 2 },
        StepCase { "-5", 1, 1, true, nullptr, 1 }, StepCase { "abc", 3, 3, true, nullptr, 3 },
        StepCase { "x", 0, 1, false, nullptr, 0 }, StepCase { "0 m", 3, 3, true, "1 m", 3 }));
