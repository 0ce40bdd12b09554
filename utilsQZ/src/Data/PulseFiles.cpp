// The spectrum and GDD loaders of Pulse and the reader of their tables.
#include "utilsQZ/Data/Pulse.h"

#include "utilsQZ/Data/Array.h"
#include "utilsQZ/Data/DataEq.h"
#include "utilsQZ/Data/Loader.h"
#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/DefaultCallback.h"
#include "utilsQZ/Eval/Formula.h"
#include "utilsQZ/Eval/Source.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double SpeedOfLight = 299792458; // m/s

double WavelengthToFrequency(double nm)
{
    return SpeedOfLight / (nm * 1e-9) / 1e15;
}

double FrequencyToWavelength(double PHz)
{
    return SpeedOfLight / (PHz * 1e15 * 1e-9);
}

// Six significant digits, as a user reads them, whatever the locale.
std::string Number(double value)
{
    char text[32];
    const std::to_chars_result end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, end.ptr);
}

// The value at fractional index x of n values: linear between neighbours, the value
// itself at the last one and beyond. A position that is not a number (from a field or
// table holding infinities) reads the first value. Only a position below the last index
// becomes an index: an infinite or huge one has no integer.
double ValueAt(const std::vector<double>& values, double x)
{
    if (!(x > 0))
        return values[0];
    if (!(x < static_cast<double>(values.size() - 1)))
        return values.back();
    const auto j = static_cast<std::size_t>(x);
    return values[j] + (x - static_cast<double>(j)) * (values[j + 1] - values[j]);
}

Eval::Error UnableToOpen(const std::string& fileName)
{
    return Eval::Error("LoadFileGP: unable to open file '%s'", fileName.c_str());
}

Eval::Error LoadPlainFile(const std::string& fileName, Data::Set& set)
{
    if (!Data::AutoLoader::Get()->Load(&set, fileName) || set.empty())
        return UnableToOpen(fileName);
    return Eval::Error();
}

// "f1:f2:...]file": one column per formula over the rows of the file, whose columns the
// formulas read as $1, $2, ... and whose row index as $0.
Eval::Error LoadFormulaColumns(const char* text, Data::Set& set)
{
    Data::Set table;
    Data::SetConverter converter(&table);
    Eval::StringSource source(text);
    while (source.GetCh() != 0 && source.GetCh() != ']') {
        Eval::Formula formula(converter.m_calculator, std::string(), &converter.m_callback);
        if (!formula.Parse(&source)) {
            converter.m_error += formula.GetError().GetText();
            return Eval::Error("%s", converter.m_error.c_str());
        }
        converter.m_formulas.push_back(std::move(formula));
        if (source.GetCh() != ':')
            break;
        source.NextCh();
    }
    if (converter.m_formulas.empty())
        return Eval::Error("LoadFileGP: no columns. ");
    if (source.GetCh() != ']' || !source.NextCh())
        return Eval::Error("LoadFileGP: no filename");
    const std::string fileName = source.GetCurrent();
    if (!Data::AutoLoader::Get()->Load(&table, fileName) || table.empty())
        return UnableToOpen(fileName);

    set.Resize(static_cast<unsigned>(converter.m_formulas.size()));
    const std::size_t rows = table[0]->m_values.size();
    for (std::size_t c = 0; c < set.size(); ++c)
        set[c]->m_values.reserve(rows);
    for (unsigned& row = converter.m_callback.m_row; row < rows; ++row) {
        std::size_t column = 0;
        for (Eval::Formula& formula : converter.m_formulas) {
            if (!formula.Evaluate()) {
                converter.m_error += formula.GetError().GetText();
                return Eval::Error("%s", converter.m_error.c_str());
            }
            set[column++]->m_values.push_back(formula.GetResult().real());
        }
    }
    return Eval::Error();
}

// Fills set from a source text: "=" and equations, "[" and column formulas followed by
// "]" and a file name, or a file name alone. The message is empty on success.
Eval::Error LoadFileGP(const char* source, Data::Set& set)
{
    if (source[0] == '=') {
        Eval::DefaultCallback builtins;
        Eval::Calculator calculator(&builtins);
        Data::DataEqCallback equations;
        equations.m_maxValues = Pulse::MaxEquationValues;
        equations.m_maxSteps = Pulse::MaxEquationSteps;
        return equations.LoadFromEq(set, source + 1, &calculator);
    }
    if (source[0] == '[')
        return LoadFormulaColumns(source + 1, set);
    return LoadPlainFile(source, set);
}

// Reads a table of at least two columns, drops the rows with missing values and sorts
// the rest by the first column; the message is empty on success.
std::string LoadTable(const char* source, Data::Set& table, const char* tooFewColumns)
{
    const Eval::Error error = LoadFileGP(source ? source : "", table);
    if (!error.IsEmpty())
        return error.GetText();
    if (table.size() < 2)
        return tooFewColumns;
    table.StripSkips();
    // Tables may run either way; the lookups below walk them upwards.
    table.Sort(0);
    return std::string();
}

} // namespace

std::string Pulse::Report(std::string message)
{
    m_message = std::move(message);
    return m_message;
}

std::string Pulse::LoadGDD(const char* source, double f0)
{
    Data::Set table;
    std::string error = LoadTable(source, table, "too few columns: exspected frequency(PHz) and GDD(fs^2)");
    if (!error.empty())
        return Report(error);
    const std::vector<double>& frequencies = table[0]->m_values;
    const std::vector<double>& dispersion = table[1]->m_values;
    if (frequencies.empty())
        return Report("no GDD data points");
    const long n = size();
    if (n == 0)
        return Report("no frequency grid: the pulse has no samples");

    ComputeFrequencyField();
    const double df = m_frequencyStep;
    if (!(f0 >= 0 && f0 <= static_cast<double>(n - 1) * df))
        f0 = df * GetCenter();
    const double atF0 = f0 / df;

    // Group delay and phase integrated over the grid, each made zero at f0.
    std::vector<double> delay(n, 0.0);
    unsigned hint = 0;
    for (long k = 1; k < n; ++k) {
        const double gdd = ValueAt(dispersion, table[0]->FindInterpolate(static_cast<double>(k) * df, &hint));
        delay[k] = delay[k - 1] + 2 * Pi * df * gdd;
    }
    const double delayAtF0 = ValueAt(delay, atF0);
    std::vector<double> phase(n, 0.0);
    for (long k = 1; k < n; ++k)
        phase[k] = phase[k - 1] - 2 * Pi * df * (delay[k] - delayAtF0);
    const double phaseAtF0 = ValueAt(phase, atF0);
    for (long k = 0; k < n; ++k) {
        const double magnitude = std::abs(m_field[k]);
        const double phi = phase[k] - phaseAtF0;
        m_field[k] = magnitude * std::complex<double>(std::cos(phi), std::sin(phi));
    }
    return Report(std::string());
}

std::string Pulse::LoadSpectrum(const char* source, double rangeFactor, double stepDivisor)
{
    Data::Set table;
    std::string error
        = LoadTable(source, table, "too few columns: exspected wavelength(nm) and spectrum data");
    if (!error.empty())
        return Report(error);
    const std::vector<double>& wavelengths = table[0]->m_values;
    const std::vector<double>& intensity = table[1]->m_values;
    const std::vector<double>* phases = table.size() > 2 ? &table[2]->m_values : nullptr;
    if (wavelengths.empty())
        return Report("no spectrum data points");

    const double shortest = wavelengths.front(), longest = wavelengths.back();
    const double highest = std::max(WavelengthToFrequency(shortest), WavelengthToFrequency(longest));
    const double lowest = std::min(WavelengthToFrequency(shortest), WavelengthToFrequency(longest));
    double a = rangeFactor, b = stepDivisor;
    if (size() == 0)
        a = a == 0 ? 1 : std::fabs(a);
    if (m_frequencyStep == 0)
        b = b == 0 ? 1 : std::fabs(b);
    if (a != 0 || b != 0) {
        const double step = b == 0 ? m_frequencyStep : (highest - lowest) / static_cast<double>(wavelengths.size()) / b;
        const double range = a == 0 ? static_cast<double>(size()) * m_frequencyStep : highest * a;
        const double count = std::ceil(range / step);
        // The count stays a double until it is known to fit.
        if (!(step > 0) || !(count >= 4) || !(count <= MaxSize) || !SetupFrequency(step, static_cast<long>(count)))
            return Report("unable to set up a frequency grid of at most " + Number(MaxSize) + " samples with a step of "
                + Number(step) + " PHz up to " + Number(range) + " PHz");
    }

    // Sample 0, at zero frequency, has no wavelength. Going down in frequency walks the
    // table upwards.
    m_field[0] = 0;
    unsigned hint = 0;
    for (long k = size() - 1; k > 0; --k) {
        const double lambda = FrequencyToWavelength(static_cast<double>(k) * m_frequencyStep);
        m_field[k] = 0;
        if (!(lambda >= shortest && lambda <= longest))
            continue;
        const double x = table[0]->FindInterpolate(lambda, &hint);
        const double s = ValueAt(intensity, x);
        if (!(s > 0))
            continue;
        // The amplitude over frequency: |E(nu)|^2 = S(lambda) lambda^2 / c.
        const double amplitude = std::sqrt(s) * lambda;
        const double phi = phases ? ValueAt(*phases, x) : 0;
        m_field[k] = phases ? amplitude * std::complex<double>(std::cos(phi), std::sin(phi)) : amplitude;
    }
    m_state = FrequencyField;
    return Report(std::string());
}
