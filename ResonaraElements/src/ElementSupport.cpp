/*
 * Shared helpers for elements: material lookup, step limits and a checked number prompt.
 */
#include "ElementSupport.h"

#include "ResonaraElements/MaterialManager.h"
#include "ResonaraModel/ABCDBeam.h"
#include "wxQZ/Prompt.h"

#include <charconv>
#include <cmath>
#include <wx/intl.h>

namespace ABCD {

const Material* FindMaterial(const std::string& name)
{
    return MaterialManager::Get().GetMaterial(name);
}

double MaterialIndex(const Material& material, const Beam& beam, unsigned index)
{
    return material.GetIndex(beam.Get(index).GetAngularFrequency());
}

std::string StepsProblem(long steps)
{
    // Both bounds are usable: 1 and 100000 pass, 0 and 100001 return a reason.
    if (steps < 1)
        return std::to_string(steps) + " steps are fewer than the 1 needed";
    if (steps > MaxSteps)
        return std::to_string(steps) + " steps are more than the " + std::to_string(MaxSteps) + " allowed";
    return std::string();
}

bool AskWholeNumber(const wxString& message, const wxString& prompt, const wxString& caption, long& value,
    long minimum, long maximum)
{
    // The prompt starts with the caller's current value, which changes only once an answer passes
    // every check.
    wxString text = wxString::Format("%ld", value);
    if (!wxQZ::AskText(message + "\n" + prompt, caption, text))
        return false;
    const std::string digits = text.Strip(wxString::both).utf8_string();
    long number = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The parse must consume the whole text: "12 mm" stops after 12 and is refused, as are an
    // empty answer, a leading plus sign and a number too large for long.
    if (digits.empty() || result.ec != std::errc() || result.ptr != digits.data() + digits.size()
        || number < minimum || number > maximum) {
        wxQZ::Prompt(wxString::Format(_("Please enter a whole number from %ld to %ld."), minimum, maximum),
            caption, wxOK | wxICON_ERROR);
        return false;
    }
    value = number;
    return true;
}

} // namespace ABCD
