#pragma once

#include <cstddef>
#include <wx/string.h>

namespace ABCD {
struct BeamInfo;
}

// One beam quantity a parameter sweep can plot: the text of the "function:" choice (also
// the y-axis label), the formula, whether it is evaluated once per plane (giving a
// sagittal and a tangential curve per sub-beam) and whether it depends on the place along
// the set-up where it is taken (which enables the "behind:" element choice).
//
// A quantity that depends on the medium the beam is in (the distance to the focus, the
// wavefront's radius, the divergence) is not a formula over the reduced beam parameter but
// a value of the beam plot's record of the plane at that place: the record is computed as
// the plot computes it, with the index of the medium, so the sweep shows what the plot and
// its tip show there. Such a quantity is taken per plane and depends on the place.
struct LoopFunction {
    // The quantity in the unit of the caption, from the record (its z in mm).
    using RecordValue = double (*)(const ABCD::BeamInfo& record);

    LoopFunction(const wxString& caption, const wxString& formula, bool plotSagAndTan, bool positionDependent)
        : caption(caption)
        , formula(formula)
        , plotSagAndTan(plotSagAndTan)
        , positionDependent(positionDependent)
    {
    }
    LoopFunction(const wxString& caption, RecordValue fromRecord)
        : caption(caption)
        , plotSagAndTan(true)
        , positionDependent(true)
        , fromRecord(fromRecord)
    {
    }

    wxString caption;
    // Empty for a quantity read off the record.
    wxString formula;
    bool plotSagAndTan;
    bool positionDependent;
    RecordValue fromRecord = nullptr;
};

constexpr size_t LoopFunctionCount = 11;

// The quantities in the order of the choice; rows 0 and 1 are the two that do not depend
// on the place along the set-up.
extern const LoopFunction LoopFunctions[LoopFunctionCount];
