#include "ResonaraModel/ABCDBeam.h"

#include "BlockReport.h"
#include "utilsQZ/Material.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <wx/debug.h>
#include <wx/intl.h>

namespace ABCD {

namespace {

using Numbers::IsFinite;
using Numbers::Pi;

const double NaN = std::numeric_limits<double>::quiet_NaN();

// An angle of incidence at or beyond grazing has no cosine to divide by.
bool IsUsableAngle(double angle)
{
    return std::isfinite(angle) && std::fabs(angle) < Pi / 2;
}

wxString FormatNumber(double value)
{
    return wxString::FromUTF8(Numbers::Format(value));
}

wxString IndexReason(double n, Material const* material = nullptr)
{
    if (material)
        return wxString::Format(_("refractive index %s of material \"%s\" is not a positive finite number"),
            FormatNumber(n), wxString::FromUTF8(material->getName()));
    return wxString::Format(_("refractive index %s is not a positive finite number"), FormatNumber(n));
}

wxString AngleReason(double angle)
{
    return wxString::Format(
        _("angle of incidence %s degrees is not below 90 degrees"), FormatNumber(angle * 180.0 / Pi));
}

// One plane of a matrix application: the new beam parameter and accumulated matrix, or
// the reason why the sub-beam cannot take them.
wxString TransformPlane(std::complex<double> q, Matrix const& accumulated, Matrix const& element,
    std::complex<double>& qOut, Matrix& mOut)
{
    if (!element.IsFinite())
        return _("the element matrix is not finite");
    if (element.C * q + element.D == 0.0)
        return _("the element matrix sends the beam parameter to infinity (C*q + D = 0)");
    qOut = element.Transform(q);
    mOut = element * accumulated;
    if (!IsFinite(qOut) || !mOut.IsFinite())
        return _("the beam parameter would not be finite");
    return wxString();
}

} // namespace

Beam::Params::Params() = default;

Beam::Params::Params(double wavelength, double power, double waist, double M2)
    : wavelength(wavelength)
    , power(power)
    , M2_s(M2)
    , M2_t(M2)
{
    q_s = q_t = std::complex<double>(0.0, -Pi * waist * waist / (wavelength * M2));
}

Beam::Params::Params(double wavelength, double power, std::complex<double> q_s, std::complex<double> q_t,
    double M2_s, double M2_t)
    : wavelength(wavelength)
    , power(power)
    , q_s(q_s)
    , q_t(q_t)
    , M2_s(M2_s)
    , M2_t(M2_t)
{
}

double Beam::Params::GetAngularFrequency() const
{
    return 2.0 * Pi * (299792458.0 / wavelength) / 1e15;
}

Beam::Beam() = default;

Beam::~Beam() = default;

unsigned Beam::GetCount() const
{
    return static_cast<unsigned>(m_beams.size());
}

bool Beam::CheckIndex(unsigned index, const char* operation) const
{
    if (index < m_beams.size())
        return true;
    wxFAIL_MSG(wxString::Format("ABCD::Beam::%s: sub-beam %u of %u", operation, index, GetCount()));
    return false;
}

Beam::Params const& Beam::Get(unsigned index) const
{
    if (CheckIndex(index, "Get"))
        return m_beams[index];
    // A caller that asks past the end reads a stopped sub-beam that no operation touches.
    static const Params none = [] {
        Params p;
        p.blocked = true;
        p.selected = false;
        return p;
    }();
    return none;
}

std::vector<unsigned> const& Beam::Shed()
{
    if (m_shed) {
        m_unblocked.erase(std::remove_if(m_unblocked.begin(), m_unblocked.end(),
                              [this](unsigned i) { return m_beams[i].blocked; }),
            m_unblocked.end());
        m_shed = false;
    }
    return m_unblocked;
}

std::vector<unsigned> Beam::Unblocked()
{
    std::size_t passed = 0;
    for (unsigned i : Shed())
        passed += m_beams[i].selected ? 0 : 1;
    if (!SpendTicks(passed * TicksPerVisit))
        return {};
    return m_unblocked;
}

void Beam::Create(Params const& params)
{
    m_beams.push_back(params);
    unsigned index = GetCount() - 1;
    m_beams[index].held = false;
    if (!params.blocked)
        m_unblocked.push_back(index);
    // A stopped run still numbers what it creates, as its elements expect.
    if (!Spend(0, PointsPerSubBeam)) {
        m_beams[index].blocked = true;
        m_beams[index].selected = false;
        m_shed = true;
        return;
    }
    // Light of no wavelength has no frequency for a material and no beam to speak of.
    if (!(std::isfinite(params.wavelength) && params.wavelength > 0.0))
        BlockFor(index,
            wxString::Format(_("the wavelength %s nm is not a positive finite number"),
                FormatNumber(params.wavelength * 1e9)));
    else if (!IsUsableIndex(params.index))
        BlockFor(index, IndexReason(params.index));
    else if (!IsFinite(params.q_s) || !IsFinite(params.q_t))
        BlockFor(index, _("the beam parameter is not finite"));
}

void Beam::Clear()
{
    m_beams.clear();
    m_unblocked.clear();
    m_shed = false;
}

void Beam::Remove(unsigned index)
{
    if (!CheckIndex(index, "Remove"))
        return;
    m_beams.erase(m_beams.begin() + index);
    m_unblocked.erase(std::remove(m_unblocked.begin(), m_unblocked.end(), index), m_unblocked.end());
    for (unsigned& i : m_unblocked)
        i -= i > index ? 1 : 0;
}

void Beam::Block(unsigned index)
{
    if (!CheckIndex(index, "Block"))
        return;
    m_beams[index].blocked = true;
    m_beams[index].selected = false;
    m_shed = true;
}

void Beam::BlockFor(unsigned index, wxString const& reason)
{
    Params const& p = m_beams[index];
    if (p.blocked)
        return;
    double wavelength = p.wavelength;
    Block(index);
    ReportBlocked(wxString::Format(
        _("Sub-beam %u (%s nm) blocked: %s"), index, FormatNumber(wavelength * 1e9), reason));
}

void Beam::StoreSelection()
{
    for (unsigned i : Unblocked())
        m_beams[i].selectionStack.push_back(m_beams[i].selected);
}

void Beam::RestoreSelection()
{
    // A sub-beam blocked meanwhile stays unselected: what it stored is of no more use.
    for (unsigned i : Unblocked()) {
        Params& p = m_beams[i];
        if (p.selectionStack.empty())
            continue;
        p.selected = p.selectionStack.back();
        p.selectionStack.pop_back();
    }
}

void Beam::Select(unsigned index, bool selected)
{
    if (CheckIndex(index, "Select"))
        m_beams[index].selected = selected;
}

std::size_t Beam::PropagationPoints(std::size_t moving, std::size_t leftOut, double length, int steps) const
{
    if (!std::isfinite(length) || leftOut > MaxPoints)
        return moving + leftOut;
    const bool merged = (m_hidden & Merged) != 0;
    const std::size_t count = merged ? 1 : static_cast<std::size_t>(std::max(steps, 0));
    if (moving != 0 && count > (MaxPoints - leftOut) / moving)
        return MaxPoints + 1;
    return moving * count + leftOut;
}

void Beam::Propagate(double length, int steps)
{
    const std::vector<unsigned> walked = Unblocked();
    std::vector<unsigned> moving;
    for (unsigned i : walked)
        if (m_beams[i].selected)
            moving.push_back(i);
    if (!Spend(0, PropagationPoints(moving.size(), walked.size() - moving.size(), length, steps)))
        return;
    const double z0 = m_z;
    const bool merged = (m_hidden & Merged) != 0;

    // A sub-beam left out by a condition takes no step: only those that move are walked
    // from here on, at every step.
    std::size_t kept = 0;
    for (unsigned i : moving) {
        Params& p = m_beams[i];
        p.held = false;
        if (!std::isfinite(length)) {
            BlockFor(i, _("the propagation length is not finite"));
            continue;
        }
        if (!IsUsableIndex(p.index)) {
            BlockFor(i, IndexReason(p.index));
            continue;
        }
        // The product with Propagation(d) without its products by 0 and 1, which leave
        // every entry as it is: free space adds d times the lower row to the upper one.
        const double d = length / p.index;
        for (Matrix* m : { &p.abcd_s, &p.abcd_t }) {
            m->A += d * m->C;
            m->B += d * m->D;
        }
        moving[kept++] = i;
    }
    moving.resize(kept);
    if (!std::isfinite(length))
        return;

    // Every step starts from the parameters at the start, so that rounding does not add
    // up over many steps.
    std::vector<std::pair<std::complex<double>, std::complex<double>>> start;
    start.reserve(moving.size());
    for (unsigned i : moving)
        start.emplace_back(m_beams[i].q_s, m_beams[i].q_t);

    const int count = merged ? 1 : steps;
    const double step = count > 0 ? length / count : 0.0;
    // Sub-beam by sub-beam, each taking all its steps: its records are written one after
    // another, where step by step the walk went through every sub-beam's records at each
    // step, which many sub-beams make a walk through memory.
    for (std::size_t w = moving.size(); w-- > 0;) {
        const unsigned i = moving[w];
        Params& p = m_beams[i];
        if (!p.selected)
            continue;
        for (int k = 1; k <= count; ++k) {
            if (!merged)
                m_z = z0 + m_direction * k * step;
            const double advance = k * step / p.index;
            p.q_s = start[w].first + advance;
            p.q_t = start[w].second + advance;
            DoApply(i);
            // Its record may find it beyond what can be computed.
            if (p.blocked)
                break;
        }
    }
    if (!merged && count > 0)
        m_z = z0 + m_direction * count * step;
}

void Beam::Reflect(double angle, double radiusS, double radiusT, bool transmit)
{
    if (m_stopped)
        return;
    for (unsigned i : Unblocked()) {
        Params const& p = m_beams[i];
        // The end mirror a sub-beam's pass starts on has turned it at the end of the pass
        // before; a mirror used in transmission is a lens, which acts on both passes.
        if (p.blocked || (p.held && !transmit))
            continue;
        if (p.selected && !IsUsableAngle(angle)) {
            BlockFor(i, AngleReason(angle));
            continue;
        }
        // A mirror reflects with its own radius in whatever medium the beam is in. Used in
        // transmission it is a lens given by its power, as a thin lens is, in any medium.
        const double n = transmit ? 1.0 : p.index;
        Apply(i, Matrix::SagittalMirror(radiusS, angle, n), Matrix::TangentialMirror(radiusT, angle, n));
    }
}

double Beam::Refract(unsigned index, double n, double radiusS, double radiusT, double angle)
{
    if (!CheckIndex(index, "Refract"))
        return angle;
    Params& p = m_beams[index];
    if (!p.selected)
        return angle;
    if (!IsUsableAngle(angle)) {
        BlockFor(index, AngleReason(angle));
        return NaN;
    }
    const double n1 = p.index;
    if (!IsUsableIndex(n1)) {
        BlockFor(index, IndexReason(n1));
        return NaN;
    }
    if (n != 0.0 && !IsUsableIndex(n)) {
        BlockFor(index, IndexReason(n));
        return NaN;
    }
    const double n2 = n != 0.0 ? n : n1;
    p.index = n2;

    const double x = n1 * std::sin(angle) / n2;
    if (std::fabs(x) >= 1.0) {
        // Total internal reflection: nothing passes the interface.
        Block(index);
        return NaN;
    }
    const double refracted = std::asin(x);
    const double ci = std::cos(angle);
    const double co = std::cos(refracted);
    const double power = n1 * ci - n2 * co;
    Apply(index, Matrix { 1.0, 0.0, Matrix::Curvature(power, radiusS), 1.0 },
        Matrix { co / ci, 0.0, Matrix::Curvature(power, radiusT * ci * co), ci / co });
    return m_beams[index].blocked ? NaN : refracted;
}

void Beam::Refract(
    Material const* material, double radiusS, double radiusT, double angle, std::vector<double>* angles)
{
    if (angles)
        angles->resize(m_beams.size(), 0.0);
    const std::vector<unsigned> walked = Unblocked();
    for (std::size_t w = walked.size(); w-- > 0;) {
        const unsigned i = walked[w];
        const double r = RefractInto(i, material, radiusS, radiusT, angle);
        if (angles && i < angles->size())
            (*angles)[i] = r;
    }
}

double Beam::RefractInto(
    unsigned index, Material const* material, double radiusS, double radiusT, double angle)
{
    if (!CheckIndex(index, "RefractInto") || m_beams[index].blocked)
        return angle;
    double n = 0.0;
    if (material) {
        n = material->GetIndex(m_beams[index].GetAngularFrequency());
        // A material without a usable index at this wavelength stops what would enter it;
        // an index of 0 must not be taken for "keep the medium".
        if (!IsUsableIndex(n) && m_beams[index].selected)
            BlockFor(index, IndexReason(n, material));
    }
    const double r = Refract(index, n, radiusS, radiusT, angle);
    return index < m_beams.size() && m_beams[index].blocked ? NaN : r;
}

void Beam::Apply(unsigned index, Matrix const& sagittal, Matrix const& tangential)
{
    if (!CheckIndex(index, "Apply"))
        return;
    Params& p = m_beams[index];
    if (p.blocked || !Spend(0, 1))
        return;
    if (p.selected) {
        // Whatever acts on the sub-beam has left the end mirror its pass started on behind.
        p.held = false;
        std::complex<double> q_s, q_t;
        Matrix abcd_s, abcd_t;
        wxString reason = TransformPlane(p.q_s, p.abcd_s, sagittal, q_s, abcd_s);
        if (reason.empty())
            reason = TransformPlane(p.q_t, p.abcd_t, tangential, q_t, abcd_t);
        if (!reason.empty()) {
            BlockFor(index, reason);
            return;
        }
        p.q_s = q_s;
        p.q_t = q_t;
        p.abcd_s = abcd_s;
        p.abcd_t = abcd_t;
    }
    DoApply(index);
}

void Beam::StorePosition()
{
    m_positions.push_back(m_z);
}

void Beam::RestorePosition()
{
    if (m_positions.empty())
        return;
    // Where the path jumps back, the trace of every sub-beam that goes on breaks.
    Spend(0, Unblocked().size());
    m_z = m_positions.back();
    m_positions.pop_back();
}

void Beam::Mirror()
{
    m_direction = -m_direction;
}

void Beam::Plot(Element* /*element*/, double /*angle*/)
{
}

void Beam::DoneWith(Element* /*element*/)
{
}

void Beam::DoApply(unsigned /*index*/)
{
}

void Beam::Reset()
{
    m_hidden = 0;
    m_z = 0.0;
    m_direction = 1.0;
    m_elements = 0;
    m_points = 0;
    m_ticks = 0;
    m_stopped = false;
    m_bound = Bound::None;
    Clear();
}

bool Beam::Affords(std::size_t points) const
{
    return !m_stopped && points <= MaxPoints - m_points;
}

bool Beam::Spend(std::size_t elements, std::size_t points)
{
    if (m_stopped)
        return false;
    if (elements > MaxElements - m_elements) {
        Stop(Bound::Elements);
        return false;
    }
    if (!Affords(points)) {
        Stop(Bound::Points);
        return false;
    }
    m_elements += elements;
    m_points += points;
    return true;
}

bool Beam::SpendTicks(std::size_t ticks)
{
    if (m_stopped)
        return false;
    // More ticks than the points left have room for are beyond the bound, whatever their
    // remainder: no sum wraps around.
    if (ticks / TicksPerPoint > MaxPoints - m_points) {
        Stop(Bound::Points);
        return false;
    }
    const std::size_t sum = m_ticks + ticks;
    if (!Spend(0, sum / TicksPerPoint))
        return false;
    m_ticks = sum % TicksPerPoint;
    return true;
}

std::size_t Beam::GetPoints() const
{
    return m_points;
}

void Beam::Stop()
{
    m_stopped = true;
    // Nothing more is done with a sub-beam of a stopped run: no element selects,
    // captures or changes it again.
    for (unsigned i : Shed()) {
        m_beams[i].blocked = true;
        m_beams[i].selected = false;
    }
    m_unblocked.clear();
}

void Beam::Stop(Bound bound)
{
    if (!m_stopped)
        m_bound = bound;
    Stop();
}

bool Beam::IsStopped() const
{
    return m_stopped;
}

Beam::Bound Beam::GetBound() const
{
    return m_bound;
}

wxString Beam::BoundText(Bound bound)
{
    switch (bound) {
    case Bound::Elements:
        return wxString::Format(_("the set-up would apply more than %lu elements in one evaluation (the elements "
                                  "of an embedded document count each time it is applied, those of a "
                                  "standing-wave cavity twice)"),
            static_cast<unsigned long>(MaxElements));
    case Bound::Points:
        return wxString::Format(
            _("the set-up would compute more than %lu points of the beam in one evaluation "
              "(one per step of a space and one per element, for each sub-beam that is not "
              "blocked, %lu for each element acting, %lu for each sub-beam started and %lu for "
              "each group drawn with its members)"),
            static_cast<unsigned long>(MaxPoints), static_cast<unsigned long>(PointsPerElement),
            static_cast<unsigned long>(PointsPerSubBeam), static_cast<unsigned long>(PointsPerGroup));
    case Bound::None:
        break;
    }
    return wxString();
}

void Beam::Set(unsigned index, std::complex<double> q_s, std::complex<double> q_t)
{
    if (!CheckIndex(index, "Set") || m_beams[index].blocked || !Spend(0, 1))
        return;
    if (!IsFinite(q_s) || !IsFinite(q_t)) {
        BlockFor(index, _("the beam parameter is not finite"));
        return;
    }
    m_beams[index].q_s = q_s;
    m_beams[index].q_t = q_t;
    DoApply(index);
}

void Beam::StoreIndex(unsigned index, double n, Material const* material)
{
    if (IsUsableIndex(n))
        m_beams[index].index = n;
    else
        BlockFor(index, IndexReason(n, material));
}

double Beam::SetIndex(unsigned index, double n)
{
    if (!CheckIndex(index, "SetIndex"))
        return NaN;
    const double previous = m_beams[index].index;
    StoreIndex(index, n);
    return previous;
}

double Beam::GetIndex(unsigned index) const
{
    return CheckIndex(index, "GetIndex") ? m_beams[index].index : NaN;
}

void Beam::GetIndices(std::vector<double>& out) const
{
    out.resize(m_beams.size(), 0.0);
    for (size_t i = 0; i < m_beams.size(); ++i)
        out[i] = m_beams[i].index;
}

// The index of a blocked sub-beam is read by nothing: the operations below leave it as it
// is, as every operation does once a sub-beam is blocked.
void Beam::SetIndices(std::vector<double> const& n)
{
    for (unsigned i : Unblocked())
        if (i < n.size())
            StoreIndex(i, n[i]);
}

// A medium holds the sub-beams its condition selects: one left out keeps the medium it is
// in, where the next element that acts on it does so (a mirror reflects with the index).
void Beam::SetIndices(double n)
{
    if (n == 0.0)
        return;
    for (unsigned i : Unblocked())
        if (m_beams[i].selected)
            StoreIndex(i, n);
}

void Beam::SetIndices(Material const* material)
{
    if (!material)
        return;
    for (unsigned i : Unblocked())
        if (m_beams[i].selected)
            StoreIndex(i, material->GetIndex(m_beams[i].GetAngularFrequency()), material);
}

void Beam::PushIndices()
{
    for (unsigned i : Unblocked())
        m_beams[i].indexStack.push_back(m_beams[i].index);
}

void Beam::PopIndices()
{
    for (unsigned i : Unblocked())
        m_beams[i].index = PopIndex(i);
}

void Beam::PopIndices(std::vector<double>& out)
{
    out.reserve(out.size() + m_beams.size());
    for (unsigned i = 0; i < GetCount(); ++i)
        out.push_back(m_beams[i].blocked ? m_beams[i].index : PopIndex(i));
}

double Beam::PopIndex(unsigned index)
{
    if (!CheckIndex(index, "PopIndex"))
        return NaN;
    Params& p = m_beams[index];
    if (p.indexStack.empty())
        return p.index;
    const double stacked = p.indexStack.back();
    p.indexStack.pop_back();
    return stacked;
}

void Beam::SetMedium(unsigned index, Params const& record)
{
    if (!CheckIndex(index, "SetMedium") || m_beams[index].blocked)
        return;
    m_beams[index].index = record.index;
    m_beams[index].indexStack = record.indexStack;
}

void Beam::skipToNextPropagation(bool skip)
{
    // The sub-beams a condition leaves out take no part in the pass: an enclosing pass
    // may still be starting for them.
    for (unsigned i : Unblocked())
        if (m_beams[i].selected)
            m_beams[i].held = skip;
}

double Beam::GetZ() const
{
    return m_z;
}

int Beam::SetHidden(int flags)
{
    const int previous = m_hidden;
    if (flags == previous)
        return previous;
    m_hidden = flags;
    if (flags == 0)
        for (unsigned i : Unblocked())
            if (!m_beams[i].blocked && Spend(0, 1))
                DoApply(i);
    return previous;
}

int Beam::GetHidden() const
{
    return m_hidden;
}

} // namespace ABCD
