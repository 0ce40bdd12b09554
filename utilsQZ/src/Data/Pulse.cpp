/*
 * Keeps a sampled complex field, in time or in frequency, and changes its grid, transforms it,
 * combines it with other pulses and measures it. Only the frequency step is stored; the time step
 * follows from it and the sample count, so a change of size alters one of the two. m_state says
 * how the samples are to be read, and NoField goes with samples that are all zero. Frequency
 * fields are resized from index 0, time fields about their centre. Setup chooses a grid, while
 * AddPulse and MultiplyPulse first bring this pulse into the other's domain through Align.
 */
#include "utilsQZ/Data/Pulse.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr double Pi = 3.14159265358979323846;

using Sample = std::complex<double>;

// The power of two not below n; n lies in 1 .. Pulse::MaxSize.
long PowerOfTwoAbove(long n)
{
    long size = 1;
    while (size < n)
        size *= 2;
    return size;
}

// The same count for a whole number held in a double; the caller has checked that it
// does not exceed Pulse::MaxSize, so the conversion cannot overflow.
long PowerOfTwoAbove(double n)
{
    return PowerOfTwoAbove(std::max(1L, static_cast<long>(n)));
}

// Resampling within one pulse: clamped to the end samples, parts interpolated linearly.
Sample Cartesian(const Sample* samples, long count, double x)
{
    // Written as a negation so that NaN also ends here and never reaches the conversion to long.
    if (!(x > 0))
        return samples[0];
    if (x >= count - 1)
        return samples[count - 1];
    const long j = static_cast<long>(x);
    const double f = x - j;
    if (f == 0)
        return samples[j];
    return samples[j] + f * (samples[j + 1] - samples[j]);
}

// Reading another pulse or a shifted field: zero outside the samples, magnitude and phase
// interpolated so that a field of constant magnitude keeps it between samples.
Sample Polar(const Sample* samples, long count, double x)
{
    // Beyond this test a position with a fraction lies below count - 1, so samples[j + 1] exists.
    if (!(x >= 0) || x > count - 1)
        return 0;
    const long j = static_cast<long>(x);
    const double f = x - j;
    if (f == 0)
        return samples[j];
    const Sample a = samples[j];
    const Sample b = samples[j + 1];
    const double magnitude = std::abs(a) + f * (std::abs(b) - std::abs(a));
    double d = std::arg(b) - std::arg(a);
    // Takes the short way round the circle: phases 3 and -3 differ by -6, which becomes about
    // 0.28, so the phase passes through Pi and not back through 0.
    if (d > Pi)
        d -= 2 * Pi;
    else if (d < -Pi)
        d += 2 * Pi;
    const double phase = std::arg(a) + f * d;
    return magnitude * Sample(std::cos(phase), std::sin(phase));
}

} // namespace

Pulse::Pulse()
    : m_fft(0)
{
}

Pulse::Pulse(Pulse&& other) noexcept
    : m_fft(0)
{
    *this = std::move(other);
}

Pulse& Pulse::operator=(Pulse&& other) noexcept
{
    if (this != &other) {
        m_field = std::move(other.m_field);
        m_fft = std::move(other.m_fft);
        // The source is left in NoField with step 0, to match the samples it has given away.
        m_state = std::exchange(other.m_state, NoField);
        m_message = std::move(other.m_message);
        m_frequencyStep = std::exchange(other.m_frequencyStep, 0.0);
    }
    return *this;
}

Pulse::~Pulse() = default;

// Follows from count * frequency step * time step = 1: 1024 samples at step 0.5 give 1/512.
// Without samples or a step the result is 0.
double Pulse::GetTimeStep() const
{
    return size() > 0 && m_frequencyStep > 0 ? 1 / (static_cast<double>(size()) * m_frequencyStep) : 0;
}

void Pulse::Reallocate(long n)
{
    // The parentheses zero the new samples, which callers rely on for the places they do not fill.
    // m_field is replaced last, so a failed allocation here changes no member.
    std::unique_ptr<Sample[]> field(new Sample[n]());
    m_fft.SetSize(static_cast<unsigned>(n));
    m_field = std::move(field);
}

void Pulse::Empty()
{
    // The samples are cleared along with the state because AddPulse adds straight into the array
    // of a pulse in NoField.
    std::fill(m_field.get(), m_field.get() + size(), Sample());
    m_state = NoField;
}

void Pulse::Resample(long n)
{
    const long oldSize = size();
    if (n == oldSize)
        return;
    std::unique_ptr<Sample[]> old = std::move(m_field);
    Reallocate(n);
    if (m_state == FrequencyField) {
        // Index 0 stays in place, so a spectrum is cut or padded with zeros at its upper end.
        std::copy(old.get(), old.get() + std::min(n, oldSize), m_field.get());
    } else if (m_state == TimeField) {
        // Keeps the centre in the centre: from 4 to 8 samples grow is 2 and old 0..3 land at 2..5;
        // from 8 to 4 shrink is 2 and old 2..5 land at 0..3.
        const long grow = std::max(0L, n - oldSize) / 2;
        const long shrink = std::max(0L, oldSize - n) / 2;
        for (long k = grow; k < n - grow; ++k)
            m_field[k] = old[k - grow + shrink];
    }
}

bool Pulse::resize(long n)
{
    if (n < 4 || n > MaxSize)
        return false;
    const long newSize = PowerOfTwoAbove(n);
    // A time field keeps its time step, so the pulse keeps its duration.
    if (m_state == TimeField)
        m_frequencyStep *= static_cast<double>(size()) / static_cast<double>(newSize);
    Resample(newSize);
    return true;
}

void Pulse::clear()
{
    Empty();
}

// Copies samples, step and state but leaves m_message alone; the array is reused when the sizes
// agree.
void Pulse::assign(const Pulse& other)
{
    if (this == &other)
        return;
    if (other.size() == 0) {
        m_field.reset();
        m_fft = FFT(0);
    } else {
        if (size() != other.size())
            Reallocate(other.size());
        std::copy(other.m_field.get(), other.m_field.get() + other.size(), m_field.get());
    }
    m_frequencyStep = other.m_frequencyStep;
    m_state = other.m_state;
}

bool Pulse::SetupFrequency(double df, long n)
{
    if (!(df > 0) || !std::isfinite(df) || n < 4 || n > MaxSize)
        return false;
    const long newSize = PowerOfTwoAbove(n);
    // A time field is resampled in time, with the step that belongs to df. SetupTime does the
    // reverse for a frequency field, and as neither changes the state first, the call is passed on
    // at most once.
    if (m_state == TimeField)
        return SetupTime(1 / (df * static_cast<double>(newSize)), newSize);
    if (m_state == NoField || df == m_frequencyStep) {
        m_frequencyStep = df;
        Resample(newSize);
        return true;
    }
    // A new step: the spectrum is read at the new frequencies inside the old range.
    const double ratio = df / m_frequencyStep;
    // Number of new samples inside the old range: 8 samples at ratio 2 leave 4 to read, and the
    // rest stay zero.
    const double inside = std::floor(static_cast<double>(size()) / ratio);
    const long oldSize = size();
    std::unique_ptr<Sample[]> old = std::move(m_field);
    Reallocate(newSize);
    // The minimum is taken in doubles because a tiny ratio makes inside too large for a long.
    const long count = static_cast<long>(std::min(static_cast<double>(newSize), inside));
    for (long k = 0; k < count; ++k)
        m_field[k] = Cartesian(old.get(), oldSize, static_cast<double>(k) * ratio);
    m_frequencyStep = df;
    return true;
}

bool Pulse::SetupTime(double dt, long n)
{
    if (!(dt > 0) || !std::isfinite(dt) || n < 4 || n > MaxSize)
        return false;
    const long newSize = PowerOfTwoAbove(n);
    const double step = 1 / (dt * static_cast<double>(newSize));
    // A finite dt can still give a step of zero or infinity, which is refused before anything
    // changes.
    if (!(step > 0) || !std::isfinite(step))
        return false;
    if (m_state == FrequencyField)
        return SetupFrequency(step, newSize);
    const double oldDt = GetTimeStep();
    if (m_state == NoField || dt == oldDt) {
        m_frequencyStep = step;
        Resample(newSize);
        return true;
    }
    // A new time step: the two windows share their centre.
    const double ratio = dt / oldDt;
    // With 8 old and 8 new samples, ratio 2 gives spanned 4 and offset 2, so k = 2..5 read
    // positions 0, 2, 4, 6. Ratio 0.5 gives spanned 16 and offset -4, so k = 0 reads position 2
    // and only the middle of the old window is kept.
    const double spanned = std::trunc(static_cast<double>(size()) / ratio);
    const double offset = std::trunc((static_cast<double>(newSize) - spanned) / 2);
    const long first = static_cast<long>(std::max(0.0, offset));
    const long oldSize = size();
    std::unique_ptr<Sample[]> old = std::move(m_field);
    Reallocate(newSize);
    for (long k = first; k < newSize - first; ++k)
        m_field[k] = Cartesian(old.get(), oldSize, (static_cast<double>(k) - offset) * ratio);
    m_frequencyStep = step;
    return true;
}

// Finds a grid that meets the requested steps and ranges, where 0 means not requested. The
// requests first give a sample count, then the finest frequency step any of them needs, and then
// the count is raised to suit that step. For step 1 and range 100 alone the count goes from 101 to
// 128, the step narrows to 100/127, and 128 samples remain enough.
bool Pulse::Setup(double frequencyStep, double frequencyRange, double timeStep, double timeRange, long count)
{
    const double a = frequencyStep, b = frequencyRange, c = timeStep, d = timeRange;
    // Counts stay doubles until they are known to fit: outside values may ask for any.
    const auto candidate = [](double ratio) { return std::trunc(ratio + 1.5); };
    double n = static_cast<double>(count);
    const auto consider = [&](double x, double y, double ratio) {
        if (x != 0 && y != 0)
            n = std::max(n, candidate(ratio));
    };
    consider(a, b, b / a);
    consider(c, d, d / c);
    consider(b, d, b * d);
    consider(a, c, 1 / (a * c));
    if (!(n <= MaxSize))
        return false;
    const double samples = n <= 3 ? 1024 : static_cast<double>(PowerOfTwoAbove(n));

    double df = a;
    const auto narrow = [&df](double bound) { df = df == 0 ? bound : std::min(df, bound); };
    if (d != 0)
        narrow(1 / d);
    if (b != 0)
        narrow(b / (samples - 1));
    if (c != 0)
        narrow(1 / (samples * c));
    if (!(df > 0))
        df = 1 / (samples - 1);

    n = samples;
    // A step narrowed by one request may need more samples to satisfy another, so the range and
    // the time step are checked again.
    if (b != 0)
        n = std::max(n, candidate(b / df));
    if (c != 0)
        n = std::max(n, candidate(1 / (c * df)));
    if (!(n <= MaxSize))
        return false;
    return SetupFrequency(df, PowerOfTwoAbove(n));
}

bool Pulse::isZeroField()
{
    if (m_state == NoField)
        return true;
    // The negated comparisons make a NaN sample count as non-zero.
    for (long k = 0; k < size(); ++k)
        if (!(m_field[k].real() == 0) || !(m_field[k].imag() == 0))
            return false;
    // An all-zero field is also reset to NoField, so this query can change the pulse.
    m_state = NoField;
    return true;
}

// Exchanges index 0 with the centre, for 8 samples index 4. As the size is even, a second call
// restores the order.
void Pulse::SwapHalves()
{
    const long half = size() / 2;
    std::swap_ranges(m_field.get(), m_field.get() + half, m_field.get() + half);
}

void Pulse::ComputeFrequencyField()
{
    if (m_state != TimeField)
        return;
    m_state = FrequencyField;
    // The centre of a time field is its origin, so it moves to index 0 before the transform;
    // ComputeTimeField moves it back after its own.
    SwapHalves();
    m_fft.Compute(m_field.get(), false);
}

void Pulse::ComputeTimeField()
{
    if (m_state != FrequencyField)
        return;
    m_state = TimeField;
    m_fft.Compute(m_field.get(), true);
    SwapHalves();
}

void Pulse::ScaleField(double s)
{
    ScaleField(Sample(s, 0));
}

void Pulse::ScaleField(std::complex<double> s)
{
    if (m_state == NoField)
        return;
    if (s == Sample()) {
        Empty();
        return;
    }
    for (long k = 0; k < size(); ++k)
        m_field[k] *= s;
}

// Only this pulse is converted, the other is const. A pulse in NoField holds zeros, which are
// valid in either domain, so it just takes over the state.
void Pulse::Align(const Pulse& other)
{
    if (m_state == NoField)
        m_state = other.m_state;
    else if (m_state == TimeField && other.m_state == FrequencyField)
        ComputeFrequencyField();
    else if (m_state == FrequencyField && other.m_state == TimeField)
        ComputeTimeField();
}

// Calls apply for every sample of this pulse with the other's value at the same frequency or time.
// Places outside the other's window get zero and are not left out, because MultiplyPulse has to
// clear them. With half the other's frequency step, k = 3 reads position 1.5.
template <class Apply>
void Pulse::ForEachMatching(const Pulse& other, Apply apply) const
{
    const long n = size();
    const Sample* samples = other.m_field.get();
    if (other.m_state == FrequencyField) {
        const double ratio = m_frequencyStep / other.m_frequencyStep;
        for (long k = 0; k < n; ++k)
            apply(k, Polar(samples, other.size(), static_cast<double>(k) * ratio));
        return;
    }
    // Time fields: the two windows share their centre.
    const double ratio = GetTimeStep() / other.GetTimeStep();
    const double spanned = std::trunc(static_cast<double>(other.size()) / ratio);
    const double offset = std::trunc((static_cast<double>(n) - spanned) / 2);
    const long first = static_cast<long>(std::max(0.0, offset));
    for (long k = 0; k < n; ++k)
        apply(k,
            k >= first && k < n - first ? Polar(samples, other.size(), (static_cast<double>(k) - offset) * ratio)
                                        : Sample());
}

void Pulse::AddPulse(const Pulse& other)
{
    if (other.m_state == NoField || size() == 0)
        return;
    Align(other);
    if (m_frequencyStep == other.m_frequencyStep && size() == other.size()) {
        for (long k = 0; k < size(); ++k)
            m_field[k] += other.m_field[k];
        return;
    }
    ForEachMatching(other, [this](long k, Sample value) { m_field[k] += value; });
}

void Pulse::MultiplyPulse(const Pulse& other)
{
    if (m_state == NoField)
        return;
    if (other.m_state == NoField) {
        Empty();
        return;
    }
    Align(other);
    if (m_frequencyStep == other.m_frequencyStep && size() == other.size()) {
        for (long k = 0; k < size(); ++k)
            m_field[k] = other.m_field[k] * m_field[k];
        return;
    }
    ForEachMatching(other, [this](long k, Sample value) { m_field[k] *= value; });
}

// Moves the field by s samples, upwards for positive s, and fills the vacated end with zeros.
// Fractions are interpolated: with 8 samples and s = 2.5, sample 7 reads position 4.5, sample 2
// reads -0.5 and becomes zero, and samples 0 and 1 are filled.
void Pulse::Shift(double s)
{
    const long n = size();
    if (s == 0 || std::isnan(s) || n == 0)
        return;
    // Everything would leave the window; returning here also keeps huge or infinite shifts away
    // from the conversion to long.
    if (s > static_cast<double>(n) || s < -static_cast<double>(n)) {
        Empty();
        return;
    }
    Sample* field = m_field.get();
    const long whole = static_cast<long>(std::fabs(s));
    const bool exact = std::fabs(s) == static_cast<double>(whole);
    // Each sample reads only places not yet overwritten: from the top down for a shift
    // up, from the bottom up for a shift down.
    if (s > 0) {
        for (long i = n - 1; i >= whole; --i)
            field[i] = exact ? field[i - whole] : Polar(field, n, static_cast<double>(i) - s);
        std::fill(field, field + whole, Sample());
    } else {
        for (long i = 0; i < n - whole; ++i)
            field[i] = exact ? field[i + whole] : Polar(field, n, static_cast<double>(i) - s);
        std::fill(field + n - whole, field + n, Sample());
    }
}

// The peak is a squared magnitude: a sample 3 + 4i counts as 25.
double Pulse::GetPeak() const
{
    double peak = 0;
    if (m_state == NoField)
        return peak;
    for (long k = 0; k < size(); ++k)
        peak = std::max(peak, std::norm(m_field[k]));
    return peak;
}

double Pulse::GetEnergy() const
{
    if (m_state == NoField)
        return 0;
    double sum = 0;
    for (long k = 0; k < size(); ++k)
        sum += std::norm(m_field[k]);
    const double dt = GetTimeStep();
    // Both forms agree if the forward transform is unscaled: its sum of squares is then size()
    // times the time sum, and size() * step * dt is 1.
    return m_state == FrequencyField ? sum * m_frequencyStep * dt * dt : sum * dt;
}

// Mean index weighted by intensity, in samples and not in time units: intensity 1 at index 2 and 3
// at index 6 give 5. A zero field gives 0, avoiding 0 / 0.
double Pulse::GetCenter() const
{
    double weighted = 0, sum = 0;
    for (long k = 0; k < size(); ++k) {
        const double intensity = std::norm(m_field[k]);
        weighted += static_cast<double>(k) * intensity;
        sum += intensity;
    }
    return sum == 0 ? 0 : weighted / sum;
}
