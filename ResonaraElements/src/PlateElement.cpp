/*
 * Sends the beam through a plate with two plane faces, met at the angle alpha, in two variants:
 * one takes the index as a number, the other from a material. UpdateParameter turns the node's
 * text into members in SI units, and Apply works from those members. The actions go the opposite
 * way: they work out a value, write it into the node, read it back and report the change, so the
 * members keep following the node.
 */
#include "ResonaraElements/PlateElement.h"

#include "BeamFaces.h"
#include "ElementSupport.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"
#include "utilsQZ/Material.h"
#include "wxQZ/Log/Log.h"
#include "wxQZ/Prompt.h"

#include <climits>
#include <cmath>
#include <limits>
#include <resonara/Numbers.h>
#include <tinyxml.h>
#include <vector>
#include <wx/intl.h>

namespace ABCD {

namespace {

using Numbers::DegreesToRadians;
using Numbers::Pi;
// The plot angle of a plate is its angle of incidence plus 27°, so that even an
// upright plate is drawn tilted.
const double PlotTilt = 3.0 * Pi / 20.0;
const double Flat = std::numeric_limits<double>::infinity();

// Writes an action's result into the node and reads it back before reporting the
// change: the beam is computed from what was read, and would otherwise go on with the
// value the user has just replaced.
void StoreParameter(Element& plate, const char* name, const std::string& text)
{
    plate.GetParameter()->SetAttribute(name, text);
    plate.UpdateParameter();
    plate.Modify(Element::ParameterChanged);
}

// Writes "alpha" as the Brewster angle of index n, in degrees.
void StoreBrewsterAngle(Element& plate, double n)
{
    // For n = 1.5, atan gives 0.9828 rad, which is stored as about 56.31 degrees, the unit in
    // which UpdateParameter reads alpha.
    StoreParameter(plate, "alpha", Numbers::Format(std::atan(n) / DegreesToRadians));
}

void ShowError(const wxString& message, const wxString& caption)
{
    wxQZ::Prompt(message, caption, wxOK | wxICON_ERROR);
}

} // namespace

PlateElement::PlateElement(const ElementConstructor& constructor)
    : Element(&constructor)
{
}

PlateElement::~PlateElement() = default;

bool PlateElement::UpdateParameter()
{
    if (!Element::UpdateParameter())
        return false;
    // The node holds degrees and millimetres, the members radians and metres: an alpha of 30
    // becomes 0.5236 and a length of 2 becomes 0.002.
    m_alpha = ConfigDouble("alpha", 0.0, true) * DegreesToRadians;
    m_length = ConfigDouble("length", 1.0, true) * 0.001;
    m_index = ConfigDouble("index", 1.0, true);
    return true;
}

bool PlateElement::Apply(Beam& beam)
{
    BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, m_alpha + PlotTilt);
    CrossPlate(beam, m_length, [&](unsigned i) { return beam.Refract(i, m_index, Flat, Flat, m_alpha); });
    beam.DoneWith(this);
    return true;
}

void PlateElement::PerformAction(const std::string& action)
{
    if (action == "Brewster")
        SetBrewsterAngle();
    else if (action == "CristalLength")
        SetCristalLength();
    else
        wxQZ::Log::Get().Message(wxQZ::Log::CONTEXT_APPLICATION, wxQZ::Log::ERROR,
            wxString::Format(_("Plate: invalid action '%s'"), wxString::FromUTF8(action)), 0,
            wxQZ::Log::STYLE_BY_SEVERITY);
}

void PlateElement::SetBrewsterAngle()
{
    if (m_index == 0.0) {
        ShowError(_("invalid index of refraction"), _("Set to Brewster angle ..."));
        return;
    }
    StoreBrewsterAngle(*this, m_index);
}

// The path inside a tilted plate is longer than its thickness d: it is d / cos(b), with sin(b) =
// sin(alpha) / index. At 56.31 degrees and index 1.5, sin(b) is 0.5547, b is 33.69 degrees, and 1
// mm becomes about 1.202 mm. The node receives the formula with $alpha and $index in it, not the
// computed number.
void PlateElement::SetCristalLength()
{
    const wxString caption = _("Set cristal length ...");
    // The formula divides by the index, so zero is turned away before the user is asked for
    // anything.
    if (m_index == 0.0) {
        ShowError(_("invalid index of refraction"), caption);
        return;
    }
    wxString thickness = "1";
    if (!wxQZ::AskText(_("Enter cristal length (mm): "), caption, thickness) || thickness.empty())
        return;
    // In parentheses, so that an entered sum is divided as a whole.
    StoreParameter(*this, "length", "(" + thickness.utf8_string() + ")/cos(asin(sin($alpha*pi/180)/$index))");
}

MaterialPlateElement::MaterialPlateElement(const ElementConstructor& constructor)
    : Element(&constructor)
{
}

MaterialPlateElement::~MaterialPlateElement() = default;

bool MaterialPlateElement::UpdateParameter()
{
    if (!Element::UpdateParameter())
        return false;
    m_length = ConfigDouble("length", 1.0, true) * 0.001;
    // A complaint about the material is recorded against its parameter, yet the update still
    // returns true and alpha is still read.
    m_material = FindMaterial(ConfigString("material", "Fused Silica", true),
        [this](const std::string& why) { RecordError("material", why); });
    m_alpha = ConfigDouble("alpha", 0.0, true) * DegreesToRadians;
    return true;
}

bool MaterialPlateElement::Apply(Beam& beam)
{
    BeamCondition condition(beam, this, m_condition);
    beam.Plot(this, m_alpha + PlotTilt);
    CrossPlate(
        beam, m_length, [&](unsigned i) { return beam.RefractInto(i, m_material, Flat, Flat, m_alpha); });
    beam.DoneWith(this);
    return true;
}

// The action's name is ignored: whatever it is, the Brewster angle gets set.
void MaterialPlateElement::PerformAction(const std::string&)
{
    const wxString caption = _("Set to Brewster angle ...");
    if (!m_material) {
        ShowError(_("No material"), caption);
        return;
    }
    long wavelength = 800;
    if (!AskWholeNumber(
            _("Enter target wavelength: "), _("Wavelength (nm): "), caption, wavelength, 1, INT_MAX))
        return;
    // These parameters only serve to convert the wavelength into the angular frequency that
    // GetIndex takes; 800 nm is entered as 8e-7 m.
    Beam::Params probe;
    probe.wavelength = wavelength * 1e-9;
    const double n = m_material->GetIndex(probe.GetAngularFrequency());
    if (!IsUsableIndex(n)) {
        ShowError(
            wxString::Format(_("The material has no usable index of refraction at %ld nm."), wavelength),
            caption);
        return;
    }
    StoreBrewsterAngle(*this, n);
}

} // namespace ABCD
