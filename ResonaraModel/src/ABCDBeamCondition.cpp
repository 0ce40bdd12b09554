#include "ResonaraModel/ABCDBeamCondition.h"

#include "ModelText.h"
#include "PreparedCondition.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDGroup.h"
#include "wxQZ/Debug/Trace.h"
#include "wxQZ/Log/Log.h"

#include <limits>
#include <memory>
#include <wx/intl.h>

namespace ABCD {

BeamCondition::BeamCondition(Beam& beam, Element* element, const std::string& condition)
{
    // Every element sets its condition up as it starts to act: the run counts it here with
    // what the views keep of it, and a group with what the plot draws for it.
    const auto* group = dynamic_cast<const Group*>(element);
    beam.Spend(1, Beam::PointsPerElement + (group && !group->IsHidden() ? Beam::PointsPerGroup : 0));
    if (condition.empty())
        return;
    m_beam = &beam;
    beam.StoreSelection();

    // Compiled once per element and set-up change, and told then: the trace and a
    // condition that does not compile, which leaves the element acting on every selected
    // sub-beam.
    std::unique_ptr<PreparedCondition> unowned;
    std::unique_ptr<PreparedCondition>& prepared = element ? element->m_prepared : unowned;
    if (!prepared || !prepared->Fits(condition)) {
        WXQZ_TRACE("condition='%s'", ToWx(condition));
        prepared = std::make_unique<PreparedCondition>(element, condition);
        if (!prepared->IsCompiled()) {
            wxQZ::Log& log = wxQZ::Log::Get();
            log.Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
                wxString::Format(wxGetTranslation("invalid condition: %s"), ToWx(condition)), 0,
                wxQZ::Log::STYLE_BY_SEVERITY);
            log.Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
                wxString::Format(wxGetTranslation("   ERROR: %s"), ToWx(prepared->GetError().GetText())), 0,
                wxQZ::Log::STYLE_BY_SEVERITY);
        }
    }
    if (!prepared->IsCompiled())
        return;

    const std::vector<unsigned> walked = beam.Unblocked();
    std::size_t evaluated = 0;
    for (unsigned index : walked)
        evaluated += beam.Get(index).selected ? 1 : 0;
    // Each evaluation costs what the condition's length costs, and the guard's walk over a
    // sub-beam still selected as it stores the selection and evaluates; a sum too large to
    // count is beyond the bound anyway.
    const std::size_t perEvaluation
        = condition.size() * Beam::TicksPerConditionCharacter + 2 * Beam::TicksPerVisit;
    const std::size_t most = std::numeric_limits<std::size_t>::max();
    if (!beam.SpendTicks(evaluated > most / perEvaluation ? most : evaluated * perEvaluation))
        return;
    for (std::size_t w = walked.size(); w-- > 0;) {
        const unsigned index = walked[w];
        const Beam::Params& subBeam = beam.Get(index);
        if (!subBeam.selected || subBeam.blocked)
            continue;
        const PreparedCondition::Verdict verdict = prepared->For(subBeam.wavelength);
        if (verdict != PreparedCondition::Verdict::Failed)
            beam.Select(index, verdict == PreparedCondition::Verdict::Met);
    }
}

BeamCondition::~BeamCondition()
{
    if (m_beam)
        m_beam->RestoreSelection();
}

} // namespace ABCD
