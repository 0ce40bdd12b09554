#pragma once

#include "utilsQZ/Data/Array.h"
#include "utilsQZ/Data/GnuPlotLoader.h"

class SpiderFile;

// Reads the fixed comma-separated ".dat" layout of a SPIDER measurement.
class UTILSQZ_API SpiderLoader : public Data::GnuPlotLoader {
public:
    // Opens name and reads its header values and table into file.
    bool Read(const char* name, SpiderFile& file);
};

// Reads a commented column file whose header has "-- Parameter --" and "-- Columns --"
// sections into m_file.
class UTILSQZ_API NewSpiderLoader {
public:
    explicit NewSpiderLoader(SpiderFile* file)
        : m_file(file)
    {
    }
    bool Load(const char* name);

    SpiderFile* m_file;
};

// One SPIDER measurement: trace, field over time, spectrum with phase, group delay and
// its dispersion, fundamental spectrum and the measurement parameters.
class UTILSQZ_API SpiderFile {
public:
    SpiderFile() = default;
    virtual ~SpiderFile();

    // Names ending in ".dat" (any case) in the fixed layout, others as commented columns.
    bool Load(const char* name);

    double m_tau = 0;
    double m_shift = 0;
    double m_shear = 0;
    double m_superGauss = 0;
    double m_centralWavelength = 800;
    Data::Array m_traceWavelength;
    Data::Array m_traceIntensity;
    Data::Array m_time;
    Data::Array m_electricField;
    Data::Array m_spectralWavelength;
    Data::Array m_phase;
    Data::Array m_groupDelay;
    Data::Array m_groupDelayDispersion;
    Data::Array m_spectrum;
    Data::Array m_fundamentalWavelength;
    Data::Array m_fundamentalIntensity;
};
