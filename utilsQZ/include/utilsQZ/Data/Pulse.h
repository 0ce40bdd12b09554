#pragma once

#include "utilsQZ/Data/FFT.h"
#include "utilsQZ/Export.h"

#include <complex>
#include <memory>
#include <string>

// The complex field of an ultrashort pulse on N uniform samples, either a spectrum over
// frequency (sample k at k*df, from zero frequency up) or a field over time (sample k at
// (k - N/2)*dt with dt = 1/(N*df)), switched between the two by the FFT. N is a power of
// two from 4 to 2^19, or 0 before the first grid. A pulse moves but copies only through
// assign, so a large field is never duplicated by accident.
//
// The members are open like those of the other toolkit classes; whoever writes samples
// sets m_state to the domain they belong to, and an empty pulse (state NoField) holds
// only zero samples.
class UTILSQZ_API Pulse {
public:
    enum State { NoField = 0, FrequencyField = 1, TimeField = 2 };
    static constexpr long MaxSize = 1L << FFT::MaxOrder;
    // The most values (rows times columns) a table made by equations may hold: a spectrum
    // or GDD curve is a few thousand rows, and a typing slip in a range must not keep the
    // program busy with millions.
    static constexpr long long MaxEquationValues = 100000;
    // The most evaluation steps such a table may take (rows times the steps of its
    // equations), so that no text of any length keeps the program busy for long.
    static constexpr long long MaxEquationSteps = 10000000;

    Pulse();
    Pulse(Pulse&& other) noexcept;
    Pulse& operator=(Pulse&& other) noexcept;
    Pulse(const Pulse&) = delete;
    Pulse& operator=(const Pulse&) = delete;
    ~Pulse();

    long size() const { return m_fft.m_size; }
    double GetTimeStep() const;

    // N becomes n rounded up to a power of two: a spectrum keeps its low frequencies, a
    // time field its centre and its time step. False for n below 4 or above 2^19.
    bool resize(long n);
    void clear();
    // Copies size, step, state and samples; from a pulse without samples this one loses
    // its own.
    void assign(const Pulse& other);
    // Grids of at least n samples with the given step; an existing field is resampled in
    // its own domain. False, changing nothing, for a step not above 0 or n outside 4 .. 2^19.
    bool SetupFrequency(double df, long n);
    bool SetupTime(double dt, long n);
    // A frequency grid from whichever of the steps, ranges and count are not 0 (1024
    // samples from 0 to 1 with none). False when no grid of at most 2^19 samples fits.
    bool Setup(double frequencyStep, double frequencyRange, double timeStep, double timeRange, long count);

    // True for an empty pulse or all samples exactly zero; the latter empties the pulse.
    bool isZeroField();
    void ComputeFrequencyField();
    void ComputeTimeField();

    void ScaleField(double s);
    void ScaleField(std::complex<double> s);
    // Adds the other field after bringing this pulse into its domain, resampling the other
    // when the grids differ. An empty pulse takes the other's domain.
    void AddPulse(const Pulse& other);
    // Multiplies by the other field as AddPulse adds it; an empty other empties this one.
    void MultiplyPulse(const Pulse& other);
    // Moves the samples by s places in the current domain (fractions interpolated in
    // magnitude and phase); beyond N places the pulse is emptied.
    void Shift(double s);

    double GetPeak() const;
    // The same energy in both domains: sum |E|^2 dt in time; a spectrum's samples stand
    // for the continuous spectrum divided by dt, so there it is sum |E|^2 df dt^2.
    double GetEnergy() const;
    // Intensity-weighted mean sample index; 0 for an all-zero field.
    double GetCenter() const;

    // Imposes the spectral phase of a table of group-delay dispersion (fs^2) over frequency
    // (PHz): the phase is integrated twice over the grid, with zero delay and zero phase at
    // f0, or at the spectral centroid when f0 lies off the grid; magnitudes stay and any
    // earlier phase is replaced. The source is a column file name, "[f1:f2:...]file" for
    // columns computed by formulas of the file's columns $1, $2, ..., or "=" followed by
    // ranges and equations (at most MaxEquationValues values). Returns the message, empty
    // on success; on failure the pulse is unchanged.
    std::string LoadGDD(const char* source, double f0);
    // Replaces the field by the spectrum of a table of wavelength (nm), intensity over
    // wavelength and an optional phase (rad), read from a source as for LoadGDD. With
    // stepDivisor B not 0 the frequency step becomes the table's frequency span / rows / B;
    // with rangeFactor A not 0 the grid reaches the table's highest frequency times A; a
    // pulse without samples takes A = 1 and one without a step B = 1 for a 0. The message
    // tells a grid that cannot be had; on failure the pulse is unchanged.
    std::string LoadSpectrum(const char* source, double rangeFactor, double stepDivisor);

    std::unique_ptr<std::complex<double>[]> m_field;
    FFT m_fft;
    int m_state = NoField;
    std::string m_message;
    double m_frequencyStep = 0;

private:
    // Same-step size change of the samples; the caller has checked n.
    void Resample(long n);
    // A new zeroed array of n samples with the FFT set to n.
    void Reallocate(long n);
    // Zeroes every sample and sets state NoField.
    void Empty();
    // Keeps message as the result of a loader call and returns it.
    std::string Report(std::string message);
    void SwapHalves();
    // Brings this pulse into the domain of other (an empty one takes it at once).
    void Align(const Pulse& other);
    // Calls apply(k, value of other at the matching place) for every sample k that the
    // other's grid covers; the grids differ, the domains are equal.
    template <class Apply>
    void ForEachMatching(const Pulse& other, Apply apply) const;
};
