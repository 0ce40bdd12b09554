#pragma once

#include <string>
#include <wx/string.h>

class Material;

namespace ABCD {

class Beam;

// The material of that name in the element library's database (loaded on first use), or
// null.
const Material* FindMaterial(const std::string& name);

// FindMaterial, handing a name the database lacks to `refuse` with the reason: an element
// records it as its parameter's error, so the user learns why the element does nothing.
// The empty name names no material on purpose and is no error.
template<class Refuse>
const Material* FindMaterial(const std::string& name, Refuse refuse)
{
    const Material* found = FindMaterial(name);
    if (!found && !name.empty())
        refuse("the material database has no material '" + name + "'");
    return found;
}

// A material's refractive index for sub-beam `index` of the beam.
double MaterialIndex(const Material& material, const Beam& beam, unsigned index);

// Most propagation steps an element may ask for: every step is one record per sub-beam
// in the evaluators, so a mistyped count must not exhaust the memory.
constexpr long MaxSteps = 100000;

// Why a "steps" value is refused; empty when it may be used.
std::string StepsProblem(long steps);

// Asks for a whole number between minimum and maximum through the framework's text
// question; false when the user cancels. A text that is no such number is reported and
// counts as cancelled.
bool AskWholeNumber(const wxString& message, const wxString& prompt, const wxString& caption, long& value,
    long minimum, long maximum);

} // namespace ABCD
