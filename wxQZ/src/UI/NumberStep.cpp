#include "wxQZ/UI/NumberStep.h"

#include <algorithm>

namespace wxQZ {

namespace {

bool IsDigit(wxUniChar c)
{
    return c >= '0' && c <= '9';
}

bool IsSignOrExponent(wxUniChar c)
{
    return c == 'e' || c == 'E' || c == '+' || c == '-';
}

// Carries (+1) or borrows (-1) from position p leftward down to r, passing over
// characters that are not digits; true when the walk stopped inside [r, p].
bool Walk(wxString& text, long p, long r, int magnitude)
{
    const wxUniChar wraps = magnitude > 0 ? '9' : '0';
    const wxUniChar becomes = magnitude > 0 ? '0' : '9';
    for (long i = p; i >= r; --i) {
        const wxUniChar c = text[i];
        if (!IsDigit(c))
            continue;
        if (c == wraps) {
            text[i] = becomes;
            continue;
        }
        text[i] = wxUniChar(static_cast<int>(c.GetValue()) + magnitude);
        return true;
    }
    return false;
}

// The digits that belong to the digit at p: back to the nearest sign or exponent
// letter at s (-1: none), from r = s + 1 to p.
struct Run {
    long s;
    long r;
    bool nonZero; // holds a digit other than 0
};

Run RunAt(const wxString& text, long p)
{
    Run run { p, 0, false };
    while (run.s >= 0 && !IsSignOrExponent(text[run.s]))
        --run.s;
    run.r = run.s + 1;
    for (long i = run.r; i <= p; ++i)
        run.nonZero = run.nonZero || (IsDigit(text[i]) && text[i] != '0');
    return run;
}

NumberStep StepAt(const wxString& original, long p, bool increment)
{
    NumberStep step { true, original, 0 };
    wxString& text = step.text;
    const auto [s, r, nonZero] = RunAt(text, p);
    if (nonZero) {
        int magnitude = increment ? 1 : -1;
        // A step up of a negative mantissa or exponent makes its digits smaller.
        if (s >= 0 && text[s] == '-')
            magnitude = -magnitude;
        if (!Walk(text, p, r, magnitude)) {
            text.insert(r, "1");
            step.shift = 1;
        }
        return step;
    }
    // The number at the caret is zero: it becomes one, and the sign says which way.
    text[p] = '1';
    if (s >= 0 && (text[s] == '+' || text[s] == '-'))
        text[s] = increment ? '+' : '-';
    else if (!increment) {
        text.insert(r, "-");
        step.shift = 1;
    }
    return step;
}

} // namespace

NumberStep StepNumber(const wxString& text, long from, long to, bool increment)
{
    if (text.empty()) {
        const wxString one = increment ? "1" : "-1";
        return NumberStep { true, one, static_cast<long>(one.length()) };
    }
    const long last = static_cast<long>(text.length()) - 1;
    long p = (to - from == 1) ? from : (from == 0 ? 0 : from - 1);
    p = std::min(std::max(p, 0L), last);

    if (!RunAt(text, p).nonZero && !IsDigit(text[p])) {
        // Nothing at the caret to step: the nearest digit before it steps, as if the
        // caret stood right after it.
        do
            --p;
        while (p >= 0 && !IsDigit(text[p]));
        if (p < 0)
            return NumberStep { false, text, 0 };
    }
    return StepAt(text, p, increment);
}

} // namespace wxQZ
