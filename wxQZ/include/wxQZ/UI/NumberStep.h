#pragma once

#include "wxQZ/Export.h"

#include <wx/string.h>

namespace wxQZ {

// One step of a written number by one unit of the digit at the caret.
struct NumberStep {
    bool changed = false; // false: no digit to step, the text stays as it is
    wxString text;
    long shift = 0; // how far the caret (or the selection) moves to stay on its digit
};

// Steps the number in text up or down by one unit of the digit before the caret, or
// of the one selected character; the selection is [from, to). The text is changed
// character by character, never parsed, so leading zeros, decimal places and an
// exponent keep their written form: 9.9 up is 10.0, 10 down is 09, 1e0 down is 1e-1.
// Where the caret stands after a character that is not a digit of a zero (the point of
// 0.5, a sign, an exponent letter), the nearest digit before it steps.
WXQZ_API NumberStep StepNumber(const wxString& text, long from, long to, bool increment);

} // namespace wxQZ
