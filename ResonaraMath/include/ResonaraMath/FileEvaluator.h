#pragma once

#include "ResonaraMath/BeamInfo.h"
#include "ResonaraMath/Export.h"
#include "ResonaraModel/ABCDBeam.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <vector>

class ABCDFile;

namespace ABCD {

class Element;

// Runs a set-up document once through a recording beam and keeps, per sub-beam, the
// beam data along z in both planes, and the position and plot angle of every element
// that announced itself. The results point into the document: they are valid while the
// evaluator lives and the document is unchanged. Evaluate once per evaluator; a second
// run appends to the first.
class RESONARAMATH_API FileEvaluator {
public:
    struct BeamTrace {
        double wavelength = 0.0; // vacuum wavelength in metres, taken at creation
        std::vector<BeamInfo> sagittal;
        std::vector<BeamInfo> tangential;
    };

    struct ComponentPosition {
        Element* element = nullptr; // owned by the document
        double z = 0.0; // metres, where the element announced itself
        double angle = 0.0; // the element's plot angle, radians
        // Metres, where the element was done with the beam: z for an element that acts at
        // one place, the far end for one with a length. NaN when it never said so.
        double end = std::numeric_limits<double>::quiet_NaN();
        // How many entries follow that were announced while this element acted: the
        // members of a group, and the elements of the documents they embed, which are
        // no descendants of it. 0 when it never said it was done.
        std::size_t inner = 0;
    };

    class Impl;

    explicit FileEvaluator(ABCDFile& file);
    virtual ~FileEvaluator();
    FileEvaluator(const FileEvaluator&) = delete;
    FileEvaluator& operator=(const FileEvaluator&) = delete;

    // Gives the evaluator the record storage of an earlier run, its records dropped: the
    // new traces fill it in order, so that evaluating a long document again neither grows
    // its traces step by step nor touches fresh memory. Call before evaluate().
    void recycle(std::vector<std::vector<BeamInfo>>&& storage);
    // Runs the document. `goOn`, when given, is asked as each element announces itself
    // and while long traces are moved to more room; once it answers false the
    // run records, propagates and unfolds nothing more, and evaluate() returns false: the
    // traces then end somewhere inside the document. So it does when the run would go
    // beyond a bound on the work of one run (Beam::Spend), which getBound() then names.
    bool evaluate(const std::function<bool()>& goOn = {});
    // The bound on the work of a run that the evaluation went beyond; None when it ran
    // whole or was told to stop.
    Beam::Bound getBound() const;
    // One trace per sub-beam, in sub-beam order.
    std::vector<BeamTrace> const& getBeamTraces() const;
    // Hands the traces over without copying them; the evaluator keeps none afterwards.
    std::vector<BeamTrace> takeBeamTraces();
    // In order of announcement.
    std::vector<ComponentPosition> const& getComponentTrace() const;
    // The beam's position after the run, metres.
    double getFinalZPosition() const;

private:
    Impl* m_impl;
};

} // namespace ABCD
