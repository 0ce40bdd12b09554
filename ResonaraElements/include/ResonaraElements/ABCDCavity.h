#pragma once

#include "ResonaraElements/ABCDCavityBeam.h"
#include "ResonaraElements/Export.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDGroup.h"

#include <string>
#include <vector>

namespace ABCD {

// The type names a cavity's "type" parameter takes.
RESONARAELEMENTS_API extern const std::string CAVITY_FOLDED; // "standing wave (folded)"
RESONARAELEMENTS_API extern const std::string CAVITY_UNFOLDED; // "standing wave (unfolded)"
RESONARAELEMENTS_API extern const std::string CAVITY_RING; // "ring cavity"

// An optical resonator: a group whose children are the resonator's elements in the order
// the beam meets them, with cavity beams standing for its eigenmodes and output couplers
// letting light out.
//
// Whenever the cavity or anything inside it changes, it runs one round trip of a test beam
// through its elements (a ring once; a standing wave forth and back) and gives every
// cavity beam the eigenmode and stabilities of its round-trip matrices. When a set-up is
// evaluated, it starts one sub-beam per cavity beam with that eigenmode, draws it through
// the resonator, stops it at the cavity's end and starts again what its output couplers
// captured, which then goes on through the elements after the cavity.
//
// A cavity beam whose round trip confines no beam (an unstable resonator, one without
// focusing power, or a round trip the beam did not survive) gets no sub-beam; its
// stabilities are still reported, and the user is told once per change.
//
// A round trip that would go beyond the bound on the work of a run (Beam::Spend), as an
// arm embedding documents that embed one another over and over would, is stopped there
// and gives no eigenmode at all: every stability is NaN, and a run through the cavity is
// stopped as one beyond that bound, so that whoever shows it shows nothing and says why.
class RESONARAELEMENTS_API Cavity : public Group {
public:
    enum Type { Ring = 0, StandingWaveUnfolded = 1, StandingWaveFolded = 2 };

    explicit Cavity(const ElementConstructor& constructor);
    ~Cavity() override;

    // A "vars" layout declaring the "type" choice, and "type" = "standing wave (folded)".
    void CreateDefaultParameter(TiXmlElement* node) override;
    // Reads the type (an unknown text is a folded standing wave), updates the group and
    // recomputes the eigenmodes.
    bool UpdateParameter() override;
    // Recomputes the eigenmodes, then reports the change upwards.
    void Modify(int flags) override;
    bool Apply(Beam& beam) override;
    // On the return path of an enclosing resonator: the children backwards and, for a
    // standing wave, forwards again; no eigenmode sub-beams, no blocking, no re-emission.
    bool ApplyR(Beam& beam) override;

    // Collects the cavity beams of the subtree, runs a round trip on a fresh beam and hands
    // each cavity beam its round-trip matrices. When a child fails, the eigenmodes stay.
    bool UpdateCavityBeams();
    // The bound on the work of a run that the last round trip went beyond; None when it
    // went round whole.
    Beam::Bound GetBound() const { return m_bound; }
    // Appends each cavity beam's stabilities, in document order; always true.
    bool GetStability(std::vector<double>& sagittal, std::vector<double>& tangential);

    Type GetType() const { return m_type; }

private:
    // One cavity beam of the subtree as this cavity sees it. A cavity beam inside a nested
    // cavity belongs to that cavity, which keeps it up to date; this cavity keeps the mode
    // of its own round trip for it here instead of overwriting the inner one's.
    struct Mode {
        CavityBeam* beam = nullptr;
        bool own = true;
        CavityMode mode;
        bool reported = false; // "no eigenmode" told for this mode
        // The index of the medium the mode starts in: the one its round trip ends in.
        double index = 1.0;
    };
    // The sub-beams one forward run started, by position in m_modes; -1 for none.
    struct Run;

    bool RunForward(Beam& beam, Run& run);
    void StartEigenmodes(Beam& beam, Run& run);
    void ReturnPath(Beam& beam, bool& ok, Run& run);
    static void NoteMedia(const Beam& beam, Run& run);
    // Takes the media the round trip of `run` closed in as those its modes start in;
    // whether any changed.
    bool StartMedia(const Run& run);
    void ReEmit(Beam& beam);
    void ReportNoEigenmode(Mode& mode);

    std::vector<Mode> m_modes;
    Type m_type = StandingWaveFolded;
    Beam::Bound m_bound = Beam::Bound::None;
};

// While one lives, a cavity that starts no beam for want of an eigenmode counts it here
// instead of telling the user: whoever changes a cavity step after step (a parameter
// sweep) tells the user once, in its own words. The innermost one counts; GUI thread only.
class RESONARAELEMENTS_API NoEigenmodeTally {
public:
    NoEigenmodeTally();
    ~NoEigenmodeTally();
    NoEigenmodeTally(const NoEigenmodeTally&) = delete;
    NoEigenmodeTally& operator=(const NoEigenmodeTally&) = delete;

    // Cavity beams without an eigenmode met since this was made, one per beam and run
    // through its cavity, whether or not the user was told of it before.
    long GetCount() const { return m_count; }

private:
    friend class Cavity;

    NoEigenmodeTally* m_outer;
    long m_count = 0;
};

} // namespace ABCD
