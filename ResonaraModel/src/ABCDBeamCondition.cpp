#include "ResonaraModel/ABCDBeamCondition.h"

#include "ModelText.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDGroup.h"
#include "ResonaraModel/VariableResolverCallback.h"
#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/DefaultCallback.h"
#include "utilsQZ/Eval/Formula.h"
#include "utilsQZ/Eval/Function.h"
#include "wxQZ/Debug/Trace.h"
#include "wxQZ/Log/Log.h"

#include <limits>
#include <wx/intl.h>

namespace ABCD {

BeamCondition::BeamCondition(Beam& beam, Element* element, const std::string& condition)
{
    // Every element sets its condition up as it starts to act: the run counts it here,
    // and a group with what the plot draws for it.
    const auto* group = dynamic_cast<const Group*>(element);
    beam.Spend(1, group && !group->IsHidden() ? Beam::PointsPerGroup : 0);
    if (condition.empty())
        return;
    m_beam = &beam;
    WXQZ_TRACE("condition='%s'", ToWx(condition));
    beam.StoreSelection();

    std::complex<double> wavelength;
    Eval::DefaultCallback builtins;
    builtins.Append(new Eval::Function0_ref("wavelength", &wavelength));
    builtins.Append(
        new Eval::Function0("INF", std::complex<double>(std::numeric_limits<double>::infinity(), 0.0)));
    Eval::Calculator calculator(&builtins);
    VariableResolverCallback resolver(element);
    Eval::Formula formula(&calculator, condition, &resolver);
    formula.Prepare();
    if (!formula.GetError().IsEmpty()) {
        wxQZ::Log& log = wxQZ::Log::Get();
        log.Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
            wxString::Format(wxGetTranslation("invalid condition: %s"), ToWx(condition)), 0,
            wxQZ::Log::STYLE_BY_SEVERITY);
        log.Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
            wxString::Format(wxGetTranslation("   ERROR: %s"), ToWx(formula.GetError().GetText())), 0,
            wxQZ::Log::STYLE_BY_SEVERITY);
        return;
    }
    const std::vector<unsigned> walked = beam.Unblocked();
    for (std::size_t w = walked.size(); w-- > 0;) {
        const unsigned index = walked[w];
        const Beam::Params& subBeam = beam.Get(index);
        if (!subBeam.selected || subBeam.blocked)
            continue;
        wavelength = std::complex<double>(subBeam.wavelength / 1e-9, 0.0);
        if (formula.Evaluate(nullptr))
            beam.Select(index, formula.GetResult().real() != 0.0);
    }
}

BeamCondition::~BeamCondition()
{
    if (m_beam)
        m_beam->RestoreSelection();
}

} // namespace ABCD
