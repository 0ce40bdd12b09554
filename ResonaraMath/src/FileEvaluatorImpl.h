#pragma once

#include "ResonaraMath/FileEvaluator.h"
#include "ResonaraModel/ABCDBeam.h"

namespace ABCD {

// The recording beam: the base operations do the optics, the overrides write down beam
// records, gaps and element positions as the elements act.
class RESONARAMATH_API FileEvaluator::Impl : public Beam {
public:
    explicit Impl(ABCDFile& file);
    ~Impl() override;

    void Create(Params const& params) override;
    void Propagate(double length, int steps) override;
    void RestorePosition() override;
    void Plot(Element* element, double angle) override;
    void DoneWith(Element* element) override;
    void DoApply(unsigned index) override;

    // Makes room for the sub-beams a run is expected to make, one trace each.
    void ExpectSubBeams(std::size_t count);
    // Appends under the gap rule: a gap (NaN radius) only after a record that is none, so
    // a trace never starts with a gap and never holds two in a row.
    static void AddToBeamTrace(std::vector<BeamInfo>& trace, BeamInfo const& info);
    // Blocks, with the reason, the sub-beam of a record whose numbers have overflowed; false
    // when the record is of a beam that is merely unconfined.
    bool BeyondNumbers(unsigned index, BeamInfo const& sagittal, BeamInfo const& tangential);

    ABCDFile& m_file;
    std::vector<BeamTrace> m_traces;
    std::vector<ComponentPosition> m_components;
    // The entries of the elements announced and not yet done with, the innermost last.
    std::vector<size_t> m_open;
    // Storage handed in by recycle(), taken from the back as traces are created.
    std::vector<std::vector<BeamInfo>> m_spare;
    // Asked as each element announces itself and while long traces are moved; once it
    // says no, the run is stopped.
    std::function<bool()> m_goOn;

private:
    // False once the run is stopped, by the question above or by the bound on what it
    // unfolds.
    bool GoOn();
    // A gap at the current position in both planes of every sub-beam of `walked` not
    // blocked that `wanted` accepts, from the last sub-beam to the first.
    template<class Wanted>
    void AddGaps(std::vector<unsigned> const& walked, Wanted wanted);
    // Makes room for `added` more records in both planes of every selected sub-beam of
    // `walked`, and for a break in the others; stops the run when it is told to while it
    // moves records.
    void Reserve(std::vector<unsigned> const& walked, size_t added);
    // Moves the records into room for `capacity` of them; false when the run was told to
    // stop meanwhile, the records left where they were.
    bool Grow(std::vector<BeamInfo>& records, size_t capacity);
    // Empty records backed by spare storage where there is some.
    std::vector<BeamInfo> TakeSpare();

    BeamInfoCalculator m_calculator;
};

} // namespace ABCD
