#pragma once

#include <wx/colour.h>

// The colour in which a sub-beam's curves and rays are drawn: the hue runs over the
// colour wheel from red at 800 nm down to 300 nm; longer wavelengths (and a wavelength
// that is not a number) are red, those below about 359 nm share one purple.
// `wavelength` is in metres. Writes one trace line.
wxColour Wavelength2Colour(double wavelength);
