#include "ResonaraElements/ABCDCavity.h"

#include "ResonaraModel/ABCDBeamCondition.h"
#include "ResonaraModel/ABCDNames.h"
#include "wxQZ/Log/Log.h"

#include <limits>
#include <resonara/Numbers.h>
#include <tinyxml.h>
#include <unordered_map>
#include <utility>
#include <wx/intl.h>

namespace ABCD {

const std::string CAVITY_FOLDED = "standing wave (folded)";
const std::string CAVITY_UNFOLDED = "standing wave (unfolded)";
const std::string CAVITY_RING = "ring cavity";

struct Cavity::Run {
    explicit Run(bool roundTrip)
        : roundTrip(roundTrip)
    {
    }

    // Whether this run measures the round trip: the matrices of every eigenmode sub-beam
    // are then kept, by position in m_modes, just before the cavity stops it.
    bool roundTrip;
    std::vector<int> index;
    std::vector<std::pair<Matrix, Matrix>> matrices;
    // Of a round trip: the index each sub-beam ends it in, by position in m_modes.
    std::vector<double> media;
};

namespace {

// The beam of a round trip. Cavities nested in the resonator under test recognise it, so
// that they start every mode and tell the user nothing while it runs.
class RoundTripBeam : public Beam { };

// Any beam parameter with a proper imaginary part keeps every step of a round trip
// finite; only the matrices of the run are read, so a cavity beam without eigenmode
// makes its round trip with this one (a Rayleigh range of 1 m).
const std::complex<double> ProbeQ(0.0, -1.0);

bool IsCavity(const Element* element)
{
    return dynamic_cast<const Cavity*>(element) != nullptr;
}

// The cavity beams of a subtree, depth-first in document order; `nested` tells whether a
// cavity lies between them and the cavity that asks.
template<class Visit>
void VisitCavityBeams(const Group& group, bool nested, Visit visit)
{
    for (Element* child : group.elements()) {
        if (auto* beam = dynamic_cast<CavityBeam*>(child))
            visit(beam, nested);
        else if (const auto* inner = dynamic_cast<const Group*>(child))
            VisitCavityBeams(*inner, nested || IsCavity(inner), visit);
    }
}

// The output couplers of a subtree in document order, without those of nested cavities:
// a nested cavity starts its couplers' captures itself, right where it ends.
void CollectCouplers(const Group& group, std::vector<CavityOutputCoupler*>& out)
{
    for (Element* child : group.elements()) {
        if (auto* coupler = dynamic_cast<CavityOutputCoupler*>(child))
            out.push_back(coupler);
        else if (const auto* inner = dynamic_cast<const Group*>(child); inner && !IsCavity(inner))
            CollectCouplers(*inner, out);
    }
}

NoEigenmodeTally*& CurrentTally()
{
    static NoEigenmodeTally* current = nullptr;
    return current;
}

Matrix NotSurvived()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    return Matrix { nan, nan, nan, nan };
}

} // namespace

Cavity::Cavity(const ElementConstructor& constructor)
    : Group(constructor)
{
}

Cavity::~Cavity() = default;

void Cavity::CreateDefaultParameter(TiXmlElement* node)
{
    TiXmlElement* vars = node->LinkEndChild(new TiXmlElement(LAYOUT_VARS))->ToElement();
    auto* choice = new TiXmlElement(LAYOUT_CHOICE);
    choice->SetAttribute("name", "type");
    choice->SetAttribute("caption", "cavity type");
    choice->SetAttribute("choices", CAVITY_FOLDED + "," + CAVITY_UNFOLDED + "," + CAVITY_RING);
    vars->LinkEndChild(choice);
    node->SetAttribute("type", CAVITY_FOLDED);
}

bool Cavity::UpdateParameter()
{
    const std::string type = ConfigString("type", "", true);
    m_type = type == CAVITY_RING ? Ring : type == CAVITY_UNFOLDED ? StandingWaveUnfolded : StandingWaveFolded;
    bool ok = Group::UpdateParameter();
    if (ok)
        ok = UpdateCavityBeams();
    return ok;
}

void Cavity::Modify(int flags)
{
    // While a load builds the tree, its elements hold no parameters yet (a cavity beam of
    // 0 nm, mirrors of radius 0): the round trip waits for the read that follows.
    if (!AwaitsFirstRead())
        UpdateCavityBeams();
    Group::Modify(flags);
}

bool Cavity::UpdateCavityBeams()
{
    std::vector<Mode> modes;
    // A cavity beam seen before starts its round trip from its current eigenmode and keeps
    // what the user has been told about it; found by address, as a cavity of thousands of
    // beams took the square of their number to find them.
    std::unordered_map<const CavityBeam*, const Mode*> seen;
    for (const Mode& old : m_modes)
        seen[old.beam] = &old;
    VisitCavityBeams(*this, false, [&](CavityBeam* beam, bool nested) {
        Mode mode;
        mode.beam = beam;
        mode.own = !nested;
        if (const auto old = seen.find(beam); old != seen.end()) {
            mode.mode = old->second->mode;
            mode.reported = old->second->reported;
            mode.index = old->second->index;
        }
        modes.push_back(mode);
    });
    m_modes = std::move(modes);

    RoundTripBeam beam;
    Run run(true);
    m_bound = Beam::Bound::None;
    bool ok = RunForward(beam, run);
    // A mode starts in the medium its round trip closes in, which only the round trip
    // tells: a curved mirror acting first in glass reflects with n times its power, so a
    // round trip started in another medium is made again from the one it closed in.
    if (beam.GetBound() == Beam::Bound::None && StartMedia(run)) {
        beam = RoundTripBeam();
        run = Run(true);
        ok = RunForward(beam, run);
    }
    // A round trip beyond the bound on the work of a run yields no eigenmode at all: one
    // from a part of the resonator would be another resonator's.
    if (beam.GetBound() != Beam::Bound::None) {
        m_bound = beam.GetBound();
        for (Mode& mode : m_modes) {
            if (mode.own)
                mode.beam->SetCavityMatrix(NotSurvived(), NotSurvived());
            mode.mode = CavityMode::FromRoundTrip(NotSurvived(), NotSurvived());
        }
        return true;
    }
    if (!ok)
        return false;
    for (std::size_t k = 0; k < m_modes.size(); ++k) {
        Mode& mode = m_modes[k];
        const auto& [sagittal, tangential] = run.matrices[k];
        CavityMode fresh;
        if (mode.own) {
            mode.beam->SetCavityMatrix(sagittal, tangential);
            fresh = mode.beam->GetMode();
        } else {
            fresh = CavityMode::FromRoundTrip(sagittal, tangential);
        }
        if (!fresh.SameAs(mode.mode))
            mode.reported = false;
        mode.mode = fresh;
    }
    return true;
}

bool Cavity::StartMedia(const Run& run)
{
    bool changed = false;
    for (std::size_t k = 0; k < m_modes.size() && k < run.media.size(); ++k) {
        if (m_modes[k].index != run.media[k]) {
            m_modes[k].index = run.media[k];
            changed = true;
        }
    }
    return changed;
}

bool Cavity::GetStability(std::vector<double>& sagittal, std::vector<double>& tangential)
{
    for (const Mode& mode : m_modes) {
        sagittal.push_back(mode.mode.sagittal.stability);
        tangential.push_back(mode.mode.tangential.stability);
    }
    return true;
}

bool Cavity::Apply(Beam& beam)
{
    Run run(false);
    return RunForward(beam, run);
}

bool Cavity::RunForward(Beam& beam, Run& run)
{
    const BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0.0);
    // Without eigenmode for want of a whole round trip, nothing of a run through the
    // cavity would be the user's set-up: the run is beyond the same bound.
    if (m_bound != Beam::Bound::None) {
        beam.Stop(m_bound);
        beam.DoneWith(this);
        return false;
    }
    const int previous = IsHidden() ? beam.SetHidden(Beam::Hidden | Beam::Merged) : 0;

    StartEigenmodes(beam, run);
    // A standing wave starts on its first mirror, which has turned the returning beam.
    if (m_type != Ring)
        beam.skipToNextPropagation(true);
    bool ok = true;
    for (Element* child : elements())
        ok = child->Apply(beam) && ok;
    if (m_type != Ring)
        ReturnPath(beam, ok, run);
    else
        NoteMedia(beam, run);

    // Each cavity stops the sub-beams it started itself: a nested cavity has started and
    // stopped its own ones meanwhile.
    for (int index : run.index) {
        if (run.roundTrip)
            run.matrices.push_back(index >= 0 && !beam.Get(index).blocked
                    ? std::make_pair(beam.Get(index).abcd_s, beam.Get(index).abcd_t)
                    : std::make_pair(NotSurvived(), NotSurvived()));
        if (index >= 0)
            beam.Block(index);
    }
    ReEmit(beam);

    if (IsHidden())
        beam.SetHidden(previous);
    beam.DoneWith(this);
    return ok;
}

bool Cavity::ApplyR(Beam& beam)
{
    const BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, 0.0);
    const bool standing = m_type != Ring;
    const bool folded = m_type == StandingWaveFolded;
    if (standing)
        beam.skipToNextPropagation(true);
    const int previous = IsHidden() ? beam.SetHidden(Beam::Hidden | Beam::Merged) : 0;
    bool ok = true;
    for (auto it = elements().rbegin(); it != elements().rend(); ++it)
        ok = (*it)->ApplyR(beam) && ok;
    if (standing) {
        if (folded)
            beam.Mirror();
        beam.skipToNextPropagation(true);
        for (Element* child : elements())
            ok = child->Apply(beam) && ok;
        if (folded)
            beam.Mirror();
        beam.skipToNextPropagation(false);
    }
    if (IsHidden())
        beam.SetHidden(previous);
    beam.DoneWith(this);
    return ok;
}

void Cavity::StartEigenmodes(Beam& beam, Run& run)
{
    const bool roundTrip = run.roundTrip || dynamic_cast<RoundTripBeam*>(&beam) != nullptr;
    for (Mode& mode : m_modes) {
        std::complex<double> q_s = ProbeQ;
        std::complex<double> q_t = ProbeQ;
        if (mode.mode.IsConfined()) {
            q_s = mode.mode.sagittal.q;
            q_t = mode.mode.tangential.q;
        } else if (!roundTrip) {
            // A stopped run is shown nowhere: there is nothing to tell of it.
            if (!beam.IsStopped())
                ReportNoEigenmode(mode);
            mode.beam->beam_index = -1;
            run.index.push_back(-1);
            continue;
        }
        const int index = static_cast<int>(beam.GetCount());
        mode.beam->beam_index = index;
        run.index.push_back(index);
        Beam::Params params(mode.beam->wavelength, mode.beam->power, q_s, q_t, 1.0, 1.0);
        // The mode's records show the values of the medium its first mirror stands in.
        params.index = mode.index;
        beam.Create(params);
    }
}

void Cavity::ReturnPath(Beam& beam, bool& ok, Run& run)
{
    const bool folded = m_type == StandingWaveFolded;
    // A folded resonator draws its return path back over the forward one and leaves the
    // beam as it was at the end of the forward pass, in the medium it was in there.
    std::vector<unsigned> walked;
    std::vector<Beam::Params> forward;
    if (folded) {
        beam.StorePosition();
        beam.Mirror();
        walked = beam.Unblocked();
        for (unsigned i : walked)
            forward.push_back(beam.Get(i));
    }
    beam.skipToNextPropagation(true);
    for (auto it = elements().rbegin(); it != elements().rend(); ++it)
        ok = (*it)->ApplyR(beam) && ok;
    // A pass on which nothing acted would leave its start open: no element after the
    // cavity is an end mirror of it.
    beam.skipToNextPropagation(false);
    NoteMedia(beam, run);
    if (folded) {
        beam.Mirror();
        beam.RestorePosition();
        for (std::size_t w = walked.size(); w-- > 0;) {
            beam.SetMedium(walked[w], forward[w]);
            beam.Set(walked[w], forward[w].q_s, forward[w].q_t);
        }
    }
}

void Cavity::NoteMedia(const Beam& beam, Run& run)
{
    if (!run.roundTrip)
        return;
    for (int index : run.index) {
        const double n = index >= 0 ? beam.GetIndex(static_cast<unsigned>(index)) : 1.0;
        run.media.push_back(IsUsableIndex(n) ? n : 1.0);
    }
}

void Cavity::ReEmit(Beam& beam)
{
    std::vector<CavityOutputCoupler*> couplers;
    CollectCouplers(*this, couplers);
    for (CavityOutputCoupler* coupler : couplers)
        for (const Beam::Params& capture : coupler->GetCaptures())
            beam.Create(capture);
}

NoEigenmodeTally::NoEigenmodeTally()
    : m_outer(CurrentTally())
{
    CurrentTally() = this;
}

NoEigenmodeTally::~NoEigenmodeTally()
{
    CurrentTally() = m_outer;
}

void Cavity::ReportNoEigenmode(Mode& mode)
{
    if (NoEigenmodeTally* tally = CurrentTally()) {
        ++tally->m_count;
        return;
    }
    if (mode.reported)
        return;
    mode.reported = true;
    wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::WARNING,
        wxString::Format(_("Cavity '%s': no eigenmode for the cavity beam '%s' (stability %s sagittal, %s "
                           "tangential); it starts no beam"),
            wxString::FromUTF8(GetName()), wxString::FromUTF8(mode.beam->GetName()),
            wxString::FromUTF8(Numbers::Format(mode.mode.sagittal.stability)),
            wxString::FromUTF8(Numbers::Format(mode.mode.tangential.stability))),
        0, wxQZ::Log::STYLE_BY_SEVERITY);
}

} // namespace ABCD
