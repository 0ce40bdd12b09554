#pragma once

#include <cstddef>
#include <wx/string.h>

// One beam quantity a parameter sweep can plot: the text of the "function:" choice (also
// the y-axis label), the formula, whether it is evaluated once per plane (giving a
// sagittal and a tangential curve per sub-beam) and whether it depends on the place along
// the set-up where it is taken (which enables the "behind:" element choice).
struct LoopFunction {
    LoopFunction(const wxString& caption, const wxString& formula, bool plotSagAndTan, bool positionDependent)
        : caption(caption)
        , formula(formula)
        , plotSagAndTan(plotSagAndTan)
        , positionDependent(positionDependent)
    {
    }

    wxString caption;
    wxString formula;
    bool plotSagAndTan;
    bool positionDependent;
};

constexpr size_t LoopFunctionCount = 11;

// The quantities in the order of the choice; rows 0 and 1 are the two that do not depend
// on the place along the set-up.
extern const LoopFunction LoopFunctions[LoopFunctionCount];
