#pragma once

#include "ResonaraModel/ABCDMatrix.h"
#include "ResonaraModel/Export.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>
#include <wx/colour.h>
#include <wx/string.h>

class Material;

namespace ABCD {

class Element;

// A medium's index must be a positive finite number: every length inside it is divided
// by it.
inline bool IsUsableIndex(double n)
{
    return std::isfinite(n) && n > 0.0;
}

// The beam that an optical set-up acts on: an ordered list of sub-beams, each with its
// reduced complex beam parameter (1/q = 1/R + i·λ·M²/(π·w²), λ the vacuum wavelength)
// and accumulated ray-transfer matrix per plane. Lengths are metres, angles radians;
// the first radius of an operation is the sagittal one.
//
// Derived beams observe a run through the hooks Plot, DoneWith and DoApply and may
// override any other virtual operation, calling the base version for the state change.
// The beam's own calls to Block, Refract and DoApply go through virtual dispatch.
//
// An operation that would put a non-finite beam parameter or matrix, or an index that is
// not a positive finite number, into a sub-beam blocks the sub-beam instead and logs the
// reason once as a warning; a sub-beam created with such values is blocked at once.
// Operations given a sub-beam index past the end raise the toolkit's assertion and do
// nothing (reads return a blocked record or NaN).
class RESONARAMODEL_API Beam {
public:
    // One sub-beam; a plain copyable record.
    struct RESONARAMODEL_API Params {
        double wavelength = 0.0; // vacuum wavelength, metres
        double index = 1.0; // refractive index of the current medium
        double power = 0.0; // watts
        std::complex<double> q_s;
        std::complex<double> q_t;
        double M2_s = 0.0;
        double M2_t = 0.0;
        wxColour colour; // display colour, unset unless a caller sets it
        Matrix abcd_s; // accumulated since the sub-beam was created
        Matrix abcd_t;
        bool blocked = false;
        bool selected = true;
        // The pass of a standing wave starts on its end mirror for this sub-beam: that mirror
        // turned it at the end of the pass before, and reflections leave it alone until it
        // moves (see skipToNextPropagation). A sub-beam created starts no pass.
        bool held = false;
        std::vector<bool> selectionStack;
        std::vector<double> indexStack;

        Params();
        Params(const Params&) = default;
        Params& operator=(const Params&) = default;
        // The colour only shares its data, so a move cannot fail: the sub-beam list moves
        // its records when it grows instead of copying each with its stacks.
        Params(Params&&) noexcept = default;
        Params& operator=(Params&&) noexcept = default;
        // A sub-beam at its waist of radius `waist` in both planes.
        Params(double wavelength, double power, double waist, double M2);
        Params(double wavelength, double power, std::complex<double> q_s, std::complex<double> q_t,
            double M2_s, double M2_t);

        // Angular frequency in radians per femtosecond, the argument of material formulas.
        double GetAngularFrequency() const;
    };

    Beam();
    virtual ~Beam();
    Beam(const Beam&) = default;
    Beam& operator=(const Beam&) = default;

    unsigned GetCount() const;
    // The record stays valid until the sub-beam list changes.
    Params const& Get(unsigned index) const;
    // The sub-beams that are not blocked, in index order: what the operations and the
    // elements walk, and the one way to walk them. A run keeps its blocked sub-beams to the
    // end, thousands of them where sources stand behind a beam block or cavities in a row
    // leave their eigenmodes behind, and no number of theirs changes again: walking them at
    // every step and element cost more than all the rest. The walk is work of the run, and
    // the list counts it as it is handed out: TicksPerVisit for each sub-beam on it that is
    // not selected, which the walker passes by (one an element's condition leaves out); a
    // selected one is counted by the point of what the element does to it. Empty when the
    // run is stopped, or stops because the walk would go beyond the bound.
    std::vector<unsigned> Unblocked();

    virtual void Create(Params const& params);
    virtual void Clear();
    virtual void Remove(unsigned index);
    virtual void Block(unsigned index);
    virtual void StoreSelection();
    virtual void RestoreSelection();
    virtual void Select(unsigned index, bool selected);
    virtual void Propagate(double length, int steps);
    virtual void Reflect(double angle, double radiusS, double radiusT, bool transmit);
    // Returns the angle of refraction, `angle` itself when nothing was done, or NaN when
    // the sub-beam got blocked (total internal reflection or an impossible refraction).
    virtual double Refract(unsigned index, double n, double radiusS, double radiusT, double angle);
    // Refracts every unblocked sub-beam into the material's index at its own frequency (a
    // null material keeps the indices); `angles`, when given, receives one result per
    // sub-beam as above.
    virtual void Refract(
        Material const* material, double radiusS, double radiusT, double angle, std::vector<double>* angles);
    // The same for one sub-beam: what the form above does for each.
    double RefractInto(
        unsigned index, Material const* material, double radiusS, double radiusT, double angle);
    virtual void StorePosition();
    virtual void RestorePosition();
    virtual void Mirror();
    virtual void Plot(Element* element, double angle);
    virtual void DoneWith(Element* element);
    virtual void DoApply(unsigned index);

    void Reset();
    void Set(unsigned index, std::complex<double> q_s, std::complex<double> q_t);
    double SetIndex(unsigned index, double n);
    double GetIndex(unsigned index) const;
    void GetIndices(std::vector<double>& out) const;
    void SetIndices(std::vector<double> const& n);
    // The medium of every selected sub-beam: of index n (0 keeps the medium), or of the
    // material at each sub-beam's own frequency (null keeps it). A sub-beam a condition
    // leaves out stays in the medium it is in.
    void SetIndices(double n);
    void SetIndices(Material const* material);
    void PushIndices();
    void PopIndices();
    void PopIndices(std::vector<double>& out);
    // Puts a sub-beam back into the medium a record of it was in: its index and the
    // indices stacked under it. A blocked sub-beam is left alone.
    void SetMedium(unsigned index, Params const& record);
    // The index stacked for one sub-beam, taken off its stack, or its index when nothing is
    // stacked; the sub-beam's index stays as it is.
    double PopIndex(unsigned index);
    // With true, a standing wave's pass starts on its end mirror for every selected
    // sub-beam: that mirror turned it at the end of the pass before, and reflections leave
    // it alone until it propagates, or a matrix, refraction or mirror used in transmission
    // acts on it; false ends the start of every selected sub-beam. Each sub-beam keeps its
    // own start, so that each end mirror acts once per round trip on the sub-beams it
    // reflects, and every other element on both passes: where conditions give each
    // wavelength its own end mirror, one wavelength's propagation to its mirror does not
    // end the start of another, whose end mirror would reflect it twice.
    void skipToNextPropagation(bool skip);
    double GetZ() const;
    int SetHidden(int flags);
    int GetHidden() const;

    // The work of one run is bounded, so that no set-up makes an evaluation run for ever
    // or exhaust memory: documents that each embed the next twice unfold to twice as many
    // elements per level, and a few spaces of many steps to more points than memory holds.
    // A run applies at most MaxElements elements, and computes at most MaxPoints points.
    // An element counts each time it acts: one of an embedded document every time that
    // document is applied, one of a standing-wave cavity on both passes. A point is what
    // an evaluator records of one sub-beam that is not blocked: one per step of a
    // propagation, one per element acting on it and one where its trace breaks; the
    // blocked ones are neither walked nor counted.
    //
    // What the views keep and draw beside the points counts in points that cost as much:
    // an element acting counts PointsPerElement, for its place in the plot's strip, its
    // mark in the set-up drawing and the condition it sets up, which cost as much as 13 to
    // 15 points whether it acts on one sub-beam or thousands (a chain of 10^6 spaces of 10
    // steps took twice the memory and time of the chain below; counted at 12, half a
    // million spaces of 10 steps took 3 % longer to open than the chain); a sub-beam
    // started counts PointsPerSubBeam, for its record, its ray in the set-up drawing, its two curves in the
    // beam plot, which take time to draw across the plot whatever their points, and their
    // lines in the plot's tip; a visible group acting (a cavity is one) counts
    // PointsPerGroup, for its bracket and a cavity's stabilities in the plot's strip. The
    // largest plain chain, 10^5 spaces of 100 steps, computes 10^7 points and counts
    // 1.4 10^6 more for its elements, 11 400 142 in all; MaxPoints is that and a few more,
    // and no set-up within the bounds keeps a view busier or larger than that chain's open,
    // some 1.5 GB (bench/view_costs: the largest set-up of each kind beside it; "per
    // element" and "per point" there weigh an element against a point).
    //
    // Work smaller than a point counts in ticks, TicksPerPoint of them to the point: a walk
    // over the sub-beams counts TicksPerVisit for each sub-beam it passes by (Unblocked),
    // and a condition, for each sub-beam it is evaluated for, TicksPerConditionCharacter
    // for each character of its text and the two walks of its guard. A sub-beam that
    // conditions leave out costs so what passing it by costs, and a long condition what
    // evaluating it costs, each weighed against a point as a switch to the plot pays for it
    // (bench/conditions). A set-up without conditions counts no ticks.
    //
    // A run that would go beyond either is stopped before that work, and tells which
    // bound it met; whoever runs it shows nothing of it. Once stopped, by a bound or by
    // whoever runs it, a run computes nothing more: its sub-beams are stopped, those it
    // creates start stopped, and it comes to its end at once.
    enum class Bound { None, Elements, Points };
    static constexpr std::size_t MaxElements = 1000000;
    static constexpr std::size_t MaxPoints = 11400200;
    static constexpr std::size_t PointsPerElement = 14;
    static constexpr std::size_t PointsPerSubBeam = 128;
    static constexpr std::size_t PointsPerGroup = 200;
    static constexpr std::size_t TicksPerPoint = 64;
    static constexpr std::size_t TicksPerVisit = 8;
    static constexpr std::size_t TicksPerConditionCharacter = 3;
    // Counts the work of `elements` elements acting and `points` points; false, with the
    // run stopped, when it is stopped already or the work would go beyond a bound.
    bool Spend(std::size_t elements, std::size_t points);
    // The same for work of `ticks` ticks, which become points as they add up to them.
    bool SpendTicks(std::size_t ticks);
    // The points the run has counted so far, its ticks included in whole points.
    std::size_t GetPoints() const;
    // Stops the run for whoever runs it.
    void Stop();
    // Stops the run as one beyond `bound`: a cavity whose round trip went beyond it
    // stops the run it is applied in.
    void Stop(Bound bound);
    bool IsStopped() const;
    // The bound the run went beyond; None while it goes on, or when its runner stopped it.
    Bound GetBound() const;
    // Why a run beyond `bound` is shown nowhere, in a user's words; empty for None.
    static wxString BoundText(Bound bound);

    // Applies an element's sagittal and tangential matrix to one sub-beam: its beam
    // parameters are transformed and the matrices join its accumulated ones.
    void Apply(unsigned index, Matrix const& sagittal, Matrix const& tangential);
    // The same with the matrices' entries, (As, Bs, Cs, Ds) and (At, Bt, Ct, Dt).
    template<class T>
    void Apply(unsigned index, T As, T Bs, T Cs, T Ds, T At, T Bt, T Ct, T Dt)
    {
        Apply(index, Matrix { As, Bs, Cs, Ds }, Matrix { At, Bt, Ct, Dt });
    }

    // Bits of the hidden flags.
    static constexpr int Hidden = 1;
    static constexpr int Merged = 2;

protected:
    std::vector<Params> m_beams;
    double m_z = 0.0;
    double m_direction = 1.0;
    int m_hidden = 0;
    std::vector<double> m_positions;
    std::size_t m_elements = 0;
    std::size_t m_points = 0;
    // Ticks counted that do not make a whole point yet.
    std::size_t m_ticks = 0;
    bool m_stopped = false;
    Bound m_bound = Bound::None;
    // Every sub-beam that is not blocked, in index order, and some that are: blocking only
    // marks the list, which sheds them the next time it is read.
    std::vector<unsigned> m_unblocked;
    bool m_shed = false;

    // The points of a propagation in `steps` steps of `moving` selected sub-beams with
    // `leftOut` others that are not stopped: a step of every selected sub-beam (one while
    // the merged flag is set), and the break in the trace of every other one. A propagation
    // of a length that is not finite moves none: it counts one point for each.
    std::size_t PropagationPoints(std::size_t moving, std::size_t leftOut, double length, int steps) const;
    // Whether the run may still compute `points` points.
    bool Affords(std::size_t points) const;
    // Blocks the sub-beam and tells the user why, once.
    void BlockFor(unsigned index, wxString const& reason);

private:
    // The list of the sub-beams not blocked, shed of those blocked meanwhile, uncounted:
    // for the stop of a run, which ends every walk.
    std::vector<unsigned> const& Shed();
    bool CheckIndex(unsigned index, const char* operation) const;
    void StoreIndex(unsigned index, double n, Material const* material = nullptr);
};

} // namespace ABCD
