#include "FileEvaluatorImpl.h"
#include "ResonaraModel/ABCDFile.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <resonara/Numbers.h>
#include <utility>
#include <wx/intl.h>

namespace ABCD {

FileEvaluator::Impl::Impl(ABCDFile& file)
    : m_file(file)
{
}

FileEvaluator::Impl::~Impl() = default;

void FileEvaluator::Impl::AddToBeamTrace(std::vector<BeamInfo>& trace, BeamInfo const& info)
{
    if (!std::isnan(info.radius) || (!trace.empty() && !std::isnan(trace.back().radius)))
        trace.push_back(info);
}

template<class Wanted>
void FileEvaluator::Impl::AddGaps(std::vector<unsigned> const& walked, Wanted wanted)
{
    if (IsStopped())
        return;
    BeamInfo gap;
    m_calculator.assignZ(gap, GetZ());
    for (std::size_t w = walked.size(); w-- > 0;) {
        const unsigned i = walked[w];
        if (Get(i).blocked || !wanted(Get(i)) || i >= m_traces.size())
            continue;
        AddToBeamTrace(m_traces[i].sagittal, gap);
        AddToBeamTrace(m_traces[i].tangential, gap);
    }
}

void FileEvaluator::Impl::Create(Params const& params)
{
    Beam::Create(params);
    BeamTrace trace;
    trace.wavelength = params.wavelength;
    trace.sagittal = TakeSpare();
    trace.tangential = TakeSpare();
    m_traces.push_back(std::move(trace));
    DoApply(GetCount() - 1);
}

void FileEvaluator::Impl::ExpectSubBeams(std::size_t count)
{
    // The sub-beams of the run before, most often as many as this one makes: tens of
    // thousands of them, grown one at a time, were moved again and again.
    m_beams.reserve(count);
    m_traces.reserve(count);
}

std::vector<BeamInfo> FileEvaluator::Impl::TakeSpare()
{
    if (m_spare.empty())
        return {};
    std::vector<BeamInfo> records = std::move(m_spare.back());
    m_spare.pop_back();
    records.clear();
    return records;
}

void FileEvaluator::Impl::Propagate(double length, int steps)
{
    // A stopped run goes through the rest of the document as fast as it can: nothing is
    // propagated and nothing recorded.
    if (IsStopped())
        return;
    const std::vector<unsigned> walked = Unblocked();
    std::size_t moving = 0;
    for (unsigned i : walked)
        moving += Get(i).selected ? 1 : 0;
    // Room is made only for what the run may compute: a propagation beyond the bound
    // stops it instead, and nothing is kept of it.
    if (Affords(PropagationPoints(moving, walked.size() - moving, length, steps)))
        Reserve(walked, GetHidden() & Merged ? 1 : static_cast<size_t>(std::max(steps, 0)) + 1);
    if (IsStopped())
        return;
    Beam::Propagate(length, steps);
    // A sub-beam that the element's condition left out shows a break over what it skipped.
    AddGaps(walked, [](Params const& p) { return !p.selected; });
}

void FileEvaluator::Impl::Reserve(std::vector<unsigned> const& walked, size_t added)
{
    // Room for a whole propagation at once spares a long one its repeated reallocations;
    // growing at least twofold keeps many short ones from copying the traces each time. A
    // sub-beam left out of the propagation gets the one break at most.
    for (unsigned i : walked) {
        if (i >= m_traces.size())
            continue;
        const size_t room = Get(i).selected ? added : 1;
        for (std::vector<BeamInfo>* records : { &m_traces[i].sagittal, &m_traces[i].tangential })
            if (records->size() + room > records->capacity()
                && !Grow(*records, std::max(records->size() + room, 2 * records->capacity())))
                return;
    }
}

bool FileEvaluator::Impl::Grow(std::vector<BeamInfo>& records, size_t capacity)
{
    // The traces of a long document run to tens of megabytes: moving them is done a piece
    // at a time, so that a stop asked for meanwhile is taken between two pieces.
    constexpr size_t Piece = size_t(1) << 16;
    if (!m_goOn || records.size() <= Piece) {
        records.reserve(capacity);
        return true;
    }
    std::vector<BeamInfo> grown;
    grown.reserve(capacity);
    for (size_t from = 0; from < records.size(); from += Piece) {
        if (from > 0 && !GoOn())
            return false;
        grown.insert(grown.end(), records.begin() + from, records.begin() + std::min(records.size(), from + Piece));
    }
    records = std::move(grown);
    return true;
}

void FileEvaluator::Impl::RestorePosition()
{
    Beam::RestorePosition();
    // The path jumps back here; the curves must not join across the jump.
    AddGaps(Unblocked(), [](Params const&) { return true; });
}

bool FileEvaluator::Impl::GoOn()
{
    if (!IsStopped() && m_goOn && !m_goOn())
        Stop();
    return !IsStopped();
}

void FileEvaluator::Impl::Plot(Element* element, double angle)
{
    // Every element announces itself before it acts, also one that unfolds an embedded
    // document with no propagation in it: a stop asked for is taken before it goes on.
    if (!GoOn() || (GetHidden() & Hidden))
        return;
    m_open.push_back(m_components.size());
    m_components.push_back(
        ComponentPosition { element, GetZ(), angle, std::numeric_limits<double>::quiet_NaN(), 0 });
}

void FileEvaluator::Impl::DoneWith(Element* element)
{
    // Where an element ends cannot be told from where the next one starts: a folded
    // cavity jumps back to the end of its forward pass after its last element.
    // Announcements left open inside this one (an element that failed on its way) keep no
    // end.
    for (size_t k = m_open.size(); k-- > 0;) {
        if (m_components[m_open[k]].element != element)
            continue;
        m_components[m_open[k]].end = GetZ();
        m_components[m_open[k]].inner = m_components.size() - 1 - m_open[k];
        m_open.resize(k);
        return;
    }
}

void FileEvaluator::Impl::DoApply(unsigned index)
{
    // Runs once per record: the beam's state is read directly, not through the calls
    // into the model library that its other users make.
    if (IsStopped() || (m_hidden & Merged) || index >= m_traces.size() || index >= m_beams.size())
        return;
    Params const& p = m_beams[index];
    // An element walks the sub-beams up or down their order, one record each: with tens of
    // thousands of sub-beams, each record goes to memory untouched since the element before.
    // Fetching the next records of those a few places on while this one is computed spared
    // a sixth of the evaluation of 65 000 sub-beams through 15 cavities.
    for (const unsigned ahead : { index + 4, index - 4 })
        if (ahead < m_traces.size())
            for (const std::vector<BeamInfo>* records : { &m_traces[ahead].sagittal, &m_traces[ahead].tangential })
                __builtin_prefetch(records->data() + records->size(), 1);
    BeamInfo sagittal;
    BeamInfo tangential;
    m_calculator.assignZ(sagittal, m_z);
    tangential.z = sagittal.z;
    m_calculator.tryComputeProperties(sagittal, p.q_s, p.wavelength * p.M2_s, p.index);
    m_calculator.tryComputeProperties(tangential, p.q_t, p.wavelength * p.M2_t, p.index);
    m_calculator.computeIntensity(sagittal, tangential, p.power);
    if (!std::isfinite(sagittal.radius) || !std::isfinite(tangential.radius) || !std::isfinite(sagittal.z)) {
        if (BeyondNumbers(index, sagittal, tangential))
            return;
    }
    AddToBeamTrace(m_traces[index].sagittal, sagittal);
    AddToBeamTrace(m_traces[index].tangential, tangential);
}

bool FileEvaluator::Impl::BeyondNumbers(unsigned index, BeamInfo const& sagittal, BeamInfo const& tangential)
{
    Params const& p = m_beams[index];
    // A confined beam (negative imaginary part of q) has a radius everywhere; where it has
    // none here, or no place on the plot, the beam's numbers have left what doubles hold (a
    // space of 1e200 m, say), and the plot would end the curve without a word. An unconfined
    // beam only leaves a gap, and may come back.
    const auto lost = [](std::complex<double> q, BeamInfo const& info) {
        return std::isfinite(q.real()) && std::isfinite(q.imag()) && q.imag() < 0 && !std::isfinite(info.radius);
    };
    if (std::isfinite(sagittal.z) && !lost(p.q_s, sagittal) && !lost(p.q_t, tangential))
        return false;
    BlockFor(index,
        wxString::Format(_("at z = %s m the beam is beyond the range of the numbers it is computed in"),
            wxString::FromUTF8(Numbers::Format(m_z))));
    return true;
}

FileEvaluator::FileEvaluator(ABCDFile& file)
    : m_impl(new Impl(file))
{
}

FileEvaluator::~FileEvaluator()
{
    delete m_impl;
}

void FileEvaluator::recycle(std::vector<std::vector<BeamInfo>>&& storage)
{
    // Taken from the back: the first plane handed in serves the first trace's first plane.
    m_impl->m_spare.assign(std::make_move_iterator(storage.rbegin()), std::make_move_iterator(storage.rend()));
    storage.clear();
    m_impl->ExpectSubBeams(m_impl->m_spare.size() / 2);
}

bool FileEvaluator::evaluate(const std::function<bool()>& goOn)
{
    m_impl->m_goOn = goOn;
    m_impl->m_file.Apply(*m_impl);
    m_impl->m_goOn = nullptr;
    return !m_impl->IsStopped();
}

Beam::Bound FileEvaluator::getBound() const
{
    return m_impl->GetBound();
}

std::vector<FileEvaluator::BeamTrace> const& FileEvaluator::getBeamTraces() const
{
    return m_impl->m_traces;
}

std::vector<FileEvaluator::BeamTrace> FileEvaluator::takeBeamTraces()
{
    return std::exchange(m_impl->m_traces, {});
}

std::vector<FileEvaluator::ComponentPosition> const& FileEvaluator::getComponentTrace() const
{
    return m_impl->m_components;
}

double FileEvaluator::getFinalZPosition() const
{
    return m_impl->GetZ();
}

} // namespace ABCD
