#pragma once

#include "ResonaraModel/ABCDFile.h"

#include <functional>
#include <memory>
#include <resonara/Numbers.h>
#include <string>
#include <wx/image.h>

class wxWindow;

namespace ABCD {
class Element;
class Group;
} // namespace ABCD

namespace plottest {

using Numbers::Pi;

// The standard element types, their layouts and the materials, registered once per
// process as the program does at start-up.
void RegisterElements();

// A fixture document of app/tests/data, loaded as the program opens it.
std::unique_ptr<ABCDFile> Open(const std::string& name);

// The element of that name, searched depth-first through the groups.
ABCD::Element* Find(const ABCD::Group& group, const std::string& name);

// Runs the event loop until the condition holds or the time is up; returns the condition.
bool PumpUntil(const std::function<bool()>& condition, int ms = 3000);

// Saves a rendering when RESONARA_SAVE_RENDERINGS names a folder, for looking at it.
void SaveRendering(const wxImage& image, const std::string& name);
// Saves what the window shows on screen, once it has been painted, likewise.
void SaveScreen(const wxWindow& window, const std::string& name);

// 0xRRGGBB of one pixel.
unsigned Pixel(const wxImage& image, int x, int y);

// Textbook Gaussian beam of waist w0 and vacuum wavelength lambda, a distance z past its
// waist (Siegman, "Lasers", ch. 17): zR = π·w0²/λ, w(z) = w0·√(1 + (z/zR)²).
inline double RayleighRange(double w0, double lambda)
{
    return Pi * w0 * w0 / lambda;
}

} // namespace plottest
