/*
 * Reads tables of numbers into the columns of a Set and picks a reader by file extension. Load by
 * file name opens the file through DoOpen and hands the stream to the other Load, which prepares
 * the row counters and runs DoLoad. A reader reports its numbers with PushValue and closes each
 * row with FinishRow; m_column and m_rows hold the position between these calls. AutoLoader keeps
 * readers under wildcard patterns and passes the work to the one that fits.
 */
#include "utilsQZ/Data/Loader.h"

#include "utilsQZ/Data/Array.h"
#include "utilsQZ/Data/GnuPlotLoader.h"

#include <algorithm>
#include <cctype>
#include <istream>

namespace Data {

// Members are destroyed in reverse order, so the file closes while the bytes it buffers into still
// exist; keep bytes declared first.
struct Loader::ReadBuffer {
    static constexpr std::size_t Size = 65536;
    std::unique_ptr<char[]> bytes { new char[Size] };
    std::ifstream file;
};

Loader::Loader() = default;

Loader::~Loader() = default;

bool Loader::Load(Set* set, const std::string& fileName)
{
    m_column = 0;
    m_rows = 0;
    m_set = set;
    m_filename = fileName;
    m_stream = nullptr;
    m_readBuffer.reset();
    bool result = false;
    try {
        result = Load(set, DoOpen());
    } catch (const std::ios_base::failure&) {
        // The file buffer throws when the system refuses a read (a folder, a failing
        // device); readers pull characters from the buffer directly, so it reaches here.
        result = false;
    }
    DoClose();
    return result;
}

bool Loader::Load(Set* set, std::istream* stream)
{
    if (!set || !stream)
        return false;
    m_set = set;
    m_stream = stream;
    m_column = 0;
    m_rows = 0;
    // Counting starts at the longest column already present, so new rows are appended below
    // existing data.
    for (std::size_t c = 0; c < set->size(); ++c)
        m_rows = std::max(m_rows, static_cast<unsigned>((*set)[c]->m_values.size()));
    const bool result = DoLoad();
    // The first column sets the final length: longer columns are cut to it and shorter ones filled
    // with 0.
    if (result && !set->empty() && !(*set)[0]->m_values.empty()) {
        const std::size_t rows = (*set)[0]->m_values.size();
        for (std::size_t c = 1; c < set->size(); ++c)
            (*set)[c]->m_values.resize(rows, 0.0);
    }
    return result;
}

std::istream* Loader::DoOpen()
{
    auto buffer = std::make_unique<ReadBuffer>();
    // The buffer has to be set before open, since a later call may be ignored by the library.
    buffer->file.rdbuf()->pubsetbuf(buffer->bytes.get(), ReadBuffer::Size);
    buffer->file.open(m_filename);
    if (!buffer->file.is_open())
        return nullptr;
    m_readBuffer = std::move(buffer);
    m_stream = &m_readBuffer->file;
    return m_stream;
}

void Loader::DoClose()
{
    m_readBuffer.reset();
    m_stream = nullptr;
}

// Appends to the current column and moves on to the next one. A column that appears late is first
// padded: with m_rows = 3 a new column gets three SKIP entries, and the value lands at index 3
// beside its row.
void Loader::PushValue(double value)
{
    if (m_column >= m_set->size())
        m_set->Resize(m_column + 1);
    std::vector<double>& values = (*m_set)[m_column]->m_values;
    // The vector's own growth is geometric, so a column of n values is copied O(n) times
    // in all; growing by a fixed step would copy it once per step.
    if (values.size() < m_rows)
        values.resize(m_rows, Array::SKIP);
    values.push_back(value);
    ++m_column;
}

void Loader::FinishRow()
{
    // A row without values is dropped and does not advance m_rows.
    if (m_column == 0)
        return;
    // Columns the row did not reach get a SKIP entry, so all columns again have equal length once
    // m_rows is raised.
    for (std::size_t c = m_column; c < m_set->size(); ++c) {
        std::vector<double>& values = (*m_set)[c]->m_values;
        values.resize(std::size_t(m_rows) + 1, Array::SKIP);
    }
    ++m_rows;
    m_column = 0;
}

AutoLoader* AutoLoader::autoLoader_ = nullptr;

AutoLoader* AutoLoader::Get()
{
    if (!autoLoader_) {
        autoLoader_ = new AutoLoader;
        autoLoader_->Register("*", std::make_unique<GnuPlotLoader>());
    }
    return autoLoader_;
}

// Drops the shared instance with all its registered loaders; the next Get builds a new one that
// knows only "*".
void AutoLoader::Free()
{
    delete autoLoader_;
    autoLoader_ = nullptr;
}

void AutoLoader::Clear()
{
    m_loaders.clear();
}

// Takes ownership of the loader; one already held under the same pattern is replaced and
// destroyed.
void AutoLoader::Register(const std::string& pattern, std::unique_ptr<Loader> loader)
{
    m_loaders[pattern] = std::move(loader);
}

Loader* AutoLoader::GetLoader(const std::string& fileName) const
{
    std::string extension;
    const std::size_t dot = fileName.rfind('.');
    if (dot != std::string::npos) {
        extension = fileName.substr(dot);
        // The last dot belonged to a folder name: "run.1/data" gives ".1/data", which is cleared,
        // so the name counts as having no extension.
        if (extension.find_first_of("/\\") != std::string::npos)
            extension.clear();
    }
    Loader* first = nullptr;
    for (const auto& [pattern, loader] : m_loaders) {
        if (!WildcardMatch(extension, pattern))
            continue;
        // A pattern without '*' wins at once, while the first match with '*' is kept only as a
        // fallback.
        if (pattern.find('*') == std::string::npos)
            return loader.get();
        if (!first)
            first = loader.get();
    }
    return first;
}

bool AutoLoader::Load(Set* set, std::istream* stream)
{
    Loader* loader = GetLoader(m_filename);
    if (!loader)
        return false;
    return stream ? loader->Load(set, stream) : loader->Load(set, m_filename);
}

std::istream* AutoLoader::DoOpen()
{
    return nullptr;
}

bool AutoLoader::DoLoad()
{
    return Load(m_set, m_stream);
}

} // namespace Data

// Matches without regard to case; '?' stands for one character, '*' for any run, and a backslash
// makes either literal. Only the last '*' is remembered. For "aab" against "*ab", the 'b' fails at
// the second 'a', so the star takes one character more and the rest matches from there.
bool WildcardMatch(const std::string& text, const std::string& pattern)
{
    auto upper = [](char c) { return std::toupper(static_cast<unsigned char>(c)); };
    std::size_t t = 0, p = 0;
    std::size_t starPattern = std::string::npos, starText = 0;
    for (;;) {
        if (p < pattern.size() && pattern[p] == '*') {
            while (p < pattern.size() && pattern[p] == '*')
                ++p;
            starPattern = p;
            starText = t;
            continue;
        }
        if (p == pattern.size() && t == text.size())
            return true;
        bool match = false;
        std::size_t width = 1;
        if (p < pattern.size() && t < text.size()) {
            const char c = pattern[p];
            if (c == '?')
                match = true;
            else if (c == '\\' && p + 1 < pattern.size()
                && (pattern[p + 1] == '?' || pattern[p + 1] == '*')) {
                match = text[t] == pattern[p + 1];
                width = 2;
            } else
                match = upper(text[t]) == upper(c);
        }
        if (match) {
            ++t;
            p += width;
            continue;
        }
        // Without a star to widen, or once the star has taken the whole text, no other alignment
        // is left to try.
        if (starPattern == std::string::npos || starText >= text.size())
            return false;
        t = ++starText;
        p = starPattern;
    }
}
