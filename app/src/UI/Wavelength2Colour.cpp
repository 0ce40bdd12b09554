#include "UI/Wavelength2Colour.h"

#include <cmath>
#include <wxQZ/Debug/Trace.h>

namespace {

struct Rgb {
    double r, g, b;
};

// The colour of hue h (0..1) at full saturation and value.
Rgb HueColour(double h)
{
    const double s = 6.0 * h;
    const int i = static_cast<int>(s);
    const double f = s - i;
    switch (i) {
    case 0:
        return { 1, f, 0 };
    case 1:
        return { 1 - f, 1, 0 };
    case 2:
        return { 0, 1, f };
    case 3:
        return { 0, 1 - f, 1 };
    case 4:
        return { f, 0, 1 };
    default:
        return { 1, 0, 1 - f };
    }
}

unsigned char Channel(double v)
{
    return static_cast<unsigned char>(std::lround(v * 255.0));
}

} // namespace

wxColour Wavelength2Colour(double wavelength)
{
    // The hue stops short of wrapping back to red: everything shorter than the stop keeps
    // a distinct purple.
    constexpr double hueStop = 15.0 / 17.0;
    const double h = (8e-7 - wavelength) / 5e-7;
    double hue = 0;
    Rgb rgb { 1, 0, 0 };
    if (h > hueStop) {
        hue = hueStop;
        rgb = HueColour(hue);
    } else if (h > 0) {
        hue = h;
        rgb = HueColour(hue);
    }
    WXQZ_TRACE("wavelength: %g -> H(%g) -> RGB(%g, %g, %g)", wavelength, hue, rgb.r, rgb.g, rgb.b);
    return wxColour(Channel(rgb.r), Channel(rgb.g), Channel(rgb.b), wxALPHA_OPAQUE);
}
