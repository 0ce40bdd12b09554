/*
 * Fills a SpiderFile with a few scalar parameters and parallel data columns from one of two text
 * layouts. SpiderFile::Load picks the reader by the file name's ending. One reader walks the
 * characters in a fixed order: four values after colons, then rows of ten comma-separated fields.
 * The other lets the GnuPlot loader read the table first, then uses the header text it kept to
 * find out which column holds what. Both write straight into the SpiderFile, so values stored
 * before a failure stay there.
 */
#include "utilsQZ/Data/SpiderFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// '\n' is left out because the callers work on lines already split at it; '\r' is included so that
// a carriage return at the line's end is not taken into a value.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

// The leading decimal number of text, 0 when it does not start with one.
double LeadingNumber(const std::string& text)
{
    // std::from_chars accepts no leading plus sign, so it is stepped over here. The test for a
    // digit or point below also keeps out words such as "inf" and "nan", which from_chars would
    // accept. "+12.5fs" gives 12.5, "fs" gives 0.
    std::size_t start = !text.empty() && text[0] == '+' ? 1 : 0;
    const std::size_t digit = start < text.size() && text[start] == '-' ? start + 1 : start;
    if (digit >= text.size()
        || !(std::isdigit(static_cast<unsigned char>(text[digit])) || text[digit] == '.'))
        return 0;
    double value = 0;
    if (std::from_chars(text.data() + start, text.data() + text.size(), value, std::chars_format::general).ec
        != std::errc())
        return 0;
    return value;
}

std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    // With <= a text ending in '\n' yields a last empty line, and an empty text yields one empty
    // line.
    while (from <= text.size()) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

// The lines after the first line equal to title, up to the next line starting with "--".
std::vector<std::string> Section(const std::vector<std::string>& lines, const char* title)
{
    auto first = std::find(lines.begin(), lines.end(), title);
    if (first == lines.end())
        return {};
    // The title itself starts with "--", so the search for the section's end has to begin after it
    // or the section would always be empty.
    ++first;
    auto last
        = std::find_if(first, lines.end(), [](const std::string& l) { return l.compare(0, 2, "--") == 0; });
    return { first, last };
}

std::size_t SkipSpaces(const std::string& text, std::size_t i)
{
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    return i;
}

} // namespace

bool SpiderLoader::Read(const char* name, SpiderFile& file)
{
    m_filename = name ? name : "";
    if (!DoOpen())
        return false;
    // Closes the file on every return below; it is declared only after DoOpen has succeeded.
    struct Closer {
        SpiderLoader& loader;
        ~Closer() { loader.DoClose(); }
    } closer { *this };
    // Fields are separated by commas here, so the decimal separator is never a comma.
    m_decimalSeparator = '.';
    m_end = false;
    // The values are known by their order alone: each is the number after the next colon, and the
    // label before it is not checked.
    for (double* value : { &file.m_shear, &file.m_tau, &file.m_superGauss, &file.m_shift }) {
        do
            if (!Next())
                return false;
        while (m_ch != ':');
        Next();
        if (!SkipNumber(*value))
            return false;
        SkipLine(nullptr);
    }
    for (int i = 0; i < 2; ++i) {
        Next();
        SkipLine(nullptr);
    }
    // In the order of the fields in a row. The fifth field has no target, but it is still parsed
    // so that the later ones keep their places.
    Data::Array* const targets[10] = { &file.m_traceWavelength, &file.m_traceIntensity, &file.m_time,
        &file.m_electricField, nullptr, &file.m_spectralWavelength, &file.m_spectrum, &file.m_phase,
        &file.m_groupDelay, &file.m_groupDelayDispersion };
    for (;;) {
        Next();
        SkipWhite();
        if (m_end)
            break;
        // Remembers which arrays grew in this row, so that exactly those can be cut back.
        std::vector<Data::Array*> appended;
        for (Data::Array* target : targets) {
            SkipBlanks();
            double value;
            if (m_end || IsLineEnd(m_ch) || !SkipNumber(value))
                break;
            if (target) {
                target->m_values.push_back(value);
                appended.push_back(target);
            }
            SkipBlanks();
            if (m_end || m_ch != ',')
                break;
            Next();
        }
        // A full row of ten numbers appends nine values, as the fifth is dropped; nine numbers
        // append only eight and are undone. A row that appends nothing is passed over and reading
        // goes on.
        if (!appended.empty() && appended.size() < 9) {
            // A short row ends the table and leaves no trace.
            for (Data::Array* a : appended)
                a->m_values.pop_back();
            break;
        }
        SkipLine(nullptr);
    }
    // Only this layout has its group delay negated; the other loader keeps the sign it finds.
    for (double& v : file.m_groupDelay.m_values)
        v = -v;
    return true;
}

bool NewSpiderLoader::Load(const char* name)
{
    Data::Set set;
    Data::GnuPlotLoader loader;
    if (!name || !loader.Load(&set, name))
        return false;
    const std::vector<std::string> lines = SplitLines(loader.m_header);

    const std::map<std::string, double*> parameters { { "Shear", &m_file->m_shear },
        { "Shift", &m_file->m_shift }, { "Tau", &m_file->m_tau }, { "SuperGauss", &m_file->m_superGauss },
        { "Wavelength", &m_file->m_centralWavelength } };
    // The text before the colon must equal a key exactly. A key with no number after it sets its
    // parameter to 0, while a key that is absent leaves the parameter as it was.
    for (const std::string& line : Section(lines, "-- Parameter --")) {
        const std::size_t colon = line.find(':');
        const auto target = parameters.find(line.substr(0, colon));
        if (target == parameters.end())
            continue;
        std::string value;
        if (colon != std::string::npos) {
            const std::size_t from = SkipSpaces(line, colon + 1);
            std::size_t to = from;
            while (to < line.size() && !IsSpace(line[to]))
                ++to;
            value = line.substr(from, to - from);
        }
        *target->second = LeadingNumber(value);
    }

    // Entry name to zero-based index in set; a name listed twice keeps the later column.
    std::map<std::string, std::size_t> columns;
    for (const std::string& line : Section(lines, "-- Columns --")) {
        std::size_t i = 0;
        while (i < line.size()) {
            i = SkipSpaces(line, i);
            // For "1: time, 2: phase" the colon is at 1 and the comma at 7, so column 1 is named
            // "time" and i moves to 7, then past the comma to the second entry. An entry without a
            // colon before its comma gets an empty name, which matches no target.
            const std::size_t colon = line.find(':', i);
            const std::size_t comma = line.find(',', i);
            std::size_t column = 0;
            std::from_chars(line.data() + i, line.data() + std::min(colon, line.size()), column);
            std::string entryName;
            if (colon != std::string::npos && colon < comma) {
                const std::size_t from = SkipSpaces(line, colon + 1);
                const std::size_t to = std::min(line.find(',', from), line.size());
                entryName = line.substr(from, to - from);
                i = to;
            } else
                i = std::min(comma, line.size());
            // Columns count from 1 in the header. A number that cannot be parsed leaves column at
            // 0 and is dropped here, as is one beyond the table, so set can be indexed without a
            // further check.
            if (column >= 1 && column <= set.size())
                columns[entryName] = column - 1;
            if (i < line.size())
                ++i;
        }
    }

    struct Target {
        const char* name;
        Data::Array* array;
        bool reversed;
    };
    // Names are matched as prefixes, so "time (fs)" serves "time". The space in "GD " keeps it
    // from matching a "GDD" entry.
    const Target targets[] = { { "spider trace wavelength", &m_file->m_traceWavelength, false },
        { "spider trace intensity", &m_file->m_traceIntensity, false }, { "time", &m_file->m_time, false },
        { "electric field", &m_file->m_electricField, false },
        { "frequency", &m_file->m_spectralWavelength, true }, { "phase", &m_file->m_phase, true },
        { "GD ", &m_file->m_groupDelay, true }, { "GDD", &m_file->m_groupDelayDispersion, true },
        { "spectrum", &m_file->m_spectrum, true },
        { "fundamental wavelength", &m_file->m_fundamentalWavelength, false },
        { "fundamental intensity", &m_file->m_fundamentalIntensity, false } };
    // Set only when this load has replaced the spectral axis; without it, wavelengths already
    // stored would be converted a second time.
    bool frequency = false;
    for (const Target& target : targets) {
        const std::size_t length = std::strlen(target.name);
        const auto found = std::find_if(columns.begin(), columns.end(),
            [&](const auto& entry) { return entry.first.compare(0, length, target.name) == 0; });
        if (found == columns.end())
            continue;
        std::vector<double>& values = target.array->m_values;
        values.clear();
        // NaN entries are dropped column by column, so columns that belong together stay aligned
        // only if their gaps lie in the same rows.
        for (double v : set[found->second]->m_values)
            if (!std::isnan(v))
                values.push_back(v);
        // Rising frequencies turn into falling wavelengths, so the spectral axis and all the
        // columns that go with it are reversed together, which keeps them paired and makes the
        // wavelengths rise. For example 375 THz becomes about 799.4 nm; a 0 stays 0 instead of
        // becoming infinite.
        if (target.reversed)
            std::reverse(values.begin(), values.end());
        frequency |= target.array == &m_file->m_spectralWavelength;
    }
    // Frequencies in THz become wavelengths in nm.
    if (frequency)
        for (double& v : m_file->m_spectralWavelength.m_values)
            if (v != 0)
                v = 299792.458 / v;
    // Missing sections or columns are no failure: their targets keep what they held.
    return true;
}

SpiderFile::~SpiderFile() = default;

bool SpiderFile::Load(const char* name)
{
    // A null name counts as length 0 and goes to NewSpiderLoader, which rejects it.
    const std::size_t length = name ? std::strlen(name) : 0;
    if (length > 3) {
        std::string ending(name + length - 4);
        std::transform(ending.begin(), ending.end(), ending.begin(),
            [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        // The ending is compared in lower case, so ".DAT" counts too. A failed read is final; the
        // other loader is not tried.
        if (ending == ".dat") {
            SpiderLoader loader;
            return loader.Read(name, *this);
        }
    }
    NewSpiderLoader loader(this);
    return loader.Load(name);
}
