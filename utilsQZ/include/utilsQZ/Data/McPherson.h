#pragma once

#include "utilsQZ/Data/Array.h"
#include "utilsQZ/Data/Loader.h"

#include <iosfwd>

// The binary ".spe" spectrum of a McPherson spectrometer: a 4100-byte header, then 1025
// little-endian unsigned 32-bit counts. Loads as two columns: pixel number 1 .. 1025 and
// count.
class UTILSQZ_API McPhersonLoader : public Data::Loader {
protected:
    bool DoLoad() override;
};

// The spectrometer geometry that turns a pixel number into a wavelength.
class UTILSQZ_API McPhersonInfo {
public:
    McPhersonInfo();

    // Wavelength in the unit of m_grooveSpacing at a (possibly fractional) pixel.
    double WavelengthFromPixel(double pixel) const;

    double m_axisOffset;
    double m_firstPixelDistance;
    double m_lastPixelDistance;
    double m_incidenceAngle;
    double m_grooveSpacing;
    double m_focalLength;
    double m_detectorWidth;
    double m_detectorPixels;
};

// A loaded spectrum with its geometry and optional background and reference.
class UTILSQZ_API McPhersonSpectrum {
public:
    static const int PixelCount;

    McPhersonSpectrum();
    McPhersonSpectrum(const McPhersonSpectrum&) = delete;
    McPhersonSpectrum& operator=(const McPhersonSpectrum&) = delete;

    // Reads file into set: ".spe" (any case) as binary, anything else as text columns.
    // Messages go to log when it is given.
    static bool LoadSpectrum(const char* file, Data::Set& set, std::ostream* log);
    // Loads file as this spectrum's signal, which must have 1025 values.
    bool LoadSpectrum(const char* file, std::ostream* log);
    // (signal - background) / reference; refused (m_spectrumValid false) without a
    // signal or with a background or reference shorter than the signal.
    void ComputeSpectrum();
    // Wavelengths of pixels 1 .. 1025; valid only when all of them are finite.
    void ComputeWavelength();

    McPhersonInfo m_info;
    Data::Array* m_background = nullptr;
    Data::Set m_data;
    Data::Array* m_signal = nullptr;
    Data::Array m_spectrum;
    Data::Array* m_reference = nullptr;
    bool m_wavelengthValid = false;
    bool m_spectrumValid = false;
    Data::Array m_wavelength;
};
