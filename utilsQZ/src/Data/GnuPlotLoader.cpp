/*
 * Reads text tables in the style of gnuplot into a set of columns and extracts column names from
 * their header. DoLoad walks the stream with one current character, m_ch, and m_end for its end;
 * parseLine turns a line into values, and comments and unreadable text are gathered in m_header.
 * An unknown decimal separator is guessed from the first number that has one. If the guess proves
 * wrong, m_restart travels back to DoLoad, which restores the set and reads again from the start
 * position. GnuPlotHeader then splits such header text into a description and a list of names.
 */
#include "utilsQZ/Data/GnuPlotLoader.h"

#include "utilsQZ/Data/Array.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <istream>
#include <limits>

namespace Data {

namespace {

bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

bool IsBlank(char c)
{
    // Line ends count as blank too. The cast keeps bytes above 127 from being negative, and so
    // blank, where char is signed.
    return static_cast<unsigned char>(c) <= 32;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A run of digits as a whole number, saturating far beyond any calendar value.
int CalendarNumber(double digits)
{
    // Converting a double beyond the range of int would be undefined, hence the limit first.
    return static_cast<int>(std::min(digits, 1e9));
}

bool IsAsciiAlpha(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The digits of one number, converted at the end correctly rounded. Only the leading
// 800 significant digits are kept (more than any double needs); a non-zero digit beyond
// them is remembered as one more trailing digit, which keeps the rounding right.
class Digits {
public:
    void Integer(char c)
    {
        // Leading zeros carry no value and would use up the kept digits.
        if (m_length == 0 && c == '0')
            return;
        if (m_length < Kept)
            m_digits[m_length++] = c;
        else {
            // A dropped integer digit still multiplies the number by ten.
            ++m_scale;
            m_sticky |= c != '0';
        }
    }
    void Fraction(char c)
    {
        if (m_length == 0 && c == '0') {
            // A zero right after the point only shifts the scale: "0.0012" ends as the digits 12
            // with scale -4.
            --m_scale;
            return;
        }
        if (m_length < Kept) {
            m_digits[m_length++] = c;
            --m_scale;
        } else
            m_sticky |= c != '0';
    }
    double Value(double exponent) const
    {
        if (m_length == 0)
            return 0.0;
        // The 16 extra places hold the sticky digit, the 'e' and the exponent with its sign.
        std::array<char, Kept + 16> text;
        std::size_t length = m_length;
        std::copy(m_digits.begin(), m_digits.begin() + static_cast<std::ptrdiff_t>(length), text.begin());
        long long scale = m_scale;
        if (m_sticky) {
            text[length++] = '1';
            --scale;
        }
        constexpr double Limit = 100000;
        // The exponent may be huge or even infinite after SkipInt; clamped, it fits a long and the
        // buffer.
        const double total = std::clamp(static_cast<double>(scale) + exponent, -Limit, Limit);
        text[length++] = 'e';
        const auto end
            = std::to_chars(text.data() + length, text.data() + text.size(), static_cast<long>(total));
        double value = 0;
        const auto result = std::from_chars(text.data(), end.ptr, value);
        if (result.ec == std::errc::result_out_of_range)
            return total > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return value;
    }

private:
    static constexpr std::size_t Kept = 800;
    std::array<char, Kept> m_digits;
    std::size_t m_length = 0;
    long long m_scale = 0;
    bool m_sticky = false;
};

} // namespace

GnuPlotLoader::GnuPlotLoader() = default;

bool GnuPlotLoader::Next()
{
    // Reads the buffer directly, so the stream's own state flags are not set at the end; m_end has
    // to be asked instead.
    std::streambuf* buffer = m_stream->rdbuf();
    const int c = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
    if (c == std::char_traits<char>::eof()) {
        m_end = true;
        m_ch = 0;
        return false;
    }
    m_ch = static_cast<char>(c);
    return true;
}

// Makes "\r\n" count as one line end. m_ch stays on the line end, and the caller moves on with
// Next.
void GnuPlotLoader::TakePairedLineFeed()
{
    if (m_end || m_ch != '\r')
        return;
    std::streambuf* buffer = m_stream->rdbuf();
    if (buffer && buffer->sgetc() == '\n')
        Next();
}

void GnuPlotLoader::SkipBlanks()
{
    while (!m_end && IsBlank(m_ch) && !IsLineEnd(m_ch))
        Next();
}

void GnuPlotLoader::SkipWhite()
{
    while (!m_end && IsBlank(m_ch))
        Next();
}

void GnuPlotLoader::RestoreSet()
{
    // Drops the columns and values added since DoLoad began, and keeps what the set held before.
    m_set->Resize(static_cast<unsigned>(m_startSizes.size()));
    for (std::size_t c = 0; c < m_startSizes.size(); ++c)
        (*m_set)[c]->m_values.resize(m_startSizes[c]);
    m_rows = m_startRows;
    m_column = 0;
}

bool GnuPlotLoader::Restart()
{
    // Done before seeking, so a stream that cannot seek leaves the set as it was before the load.
    RestoreSet();
    std::streambuf* buffer = m_stream->rdbuf();
    if (!buffer || m_startPosition < 0
        || buffer->pubseekpos(static_cast<std::streamoff>(m_startPosition), std::ios::in)
            != static_cast<std::streamoff>(m_startPosition))
        return false;
    // Everything is read again, and the header lines would otherwise appear twice.
    m_header.clear();
    m_end = false;
    return true;
}

bool GnuPlotLoader::DoLoad()
{
    m_header.clear();
    // A separator of 0 asks for detection. What is found holds for this load and is reset at the
    // end, so that the next one detects afresh.
    const bool detect = m_decimalSeparator == 0;
    m_startSizes.clear();
    for (std::size_t c = 0; c < m_set->size(); ++c)
        m_startSizes.push_back((*m_set)[c]->m_values.size());
    m_startRows = m_rows;
    std::streambuf* buffer = m_stream->rdbuf();
    // Taken before the first Next, so that a restart also gets the first character again.
    m_startPosition
        = buffer ? static_cast<long long>(buffer->pubseekoff(0, std::ios::cur, std::ios::in)) : -1;
    m_end = false;
    bool afterData = false;
    bool result = true;
    Next();
    while (!m_end) {
        if (afterData && m_blankLineBreaks) {
            SkipBlanks();
            if (!m_end && IsLineEnd(m_ch)) {
                // A blank line after data becomes a row that holds SKIP. SkipWhite then swallows
                // further blank lines, so a run of them gives one break.
                PushValue(Array::SKIP);
                FinishRow();
                afterData = false;
                SkipWhite();
                continue;
            }
        }
        SkipWhite();
        if (m_end)
            break;
        if (m_ch == '#') {
            Next();
            SkipBlanks();
            SkipLine(&m_header);
            afterData = false;
            Next();
            continue;
        }
        m_restart = false;
        if (!parseLine()) {
            // The decimal separator proved wrong: read everything again with '.'.
            if (!Restart()) {
                result = false;
                break;
            }
            afterData = false;
            Next();
            continue;
        }
        FinishRow();
        afterData = true;
        Next();
    }
    if (detect)
        m_decimalSeparator = 0;
    return result;
}

// Returns false only to ask for a restart. A line with unreadable text counts as done, and the
// values before that text are kept.
bool GnuPlotLoader::parseLine()
{
    for (;;) {
        if (m_end)
            return true;
        if (IsLineEnd(m_ch)) {
            TakePairedLineFeed();
            return true;
        }
        bool field = false;
        if (m_ch == '?') {
            Next();
            PushValue(Array::SKIP);
            field = true;
        } else if (m_ch == 'i') {
            // An 'i' at the end of a line closes the row without adding a value.
            if (Next() && IsLineEnd(m_ch)) {
                TakePairedLineFeed();
                return true;
            }
            if (m_end)
                return true;
        }
        // A separator where a value is due means an empty field: "1;;3" gives 1, SKIP, 3. A comma
        // counts here only once the decimal separator is known to be another character.
        if (!field && ((m_ch == ',' && m_decimalSeparator && m_decimalSeparator != ',') || m_ch == ';')) {
            PushValue(Array::SKIP);
            field = true;
        }
        if (!field) {
            double value;
            bool read = SkipNumber(value);
            // The number just read is the year or the hours; the parser called replaces it with
            // the value of the whole field.
            if (read && !m_end && m_dateSeparator && m_ch == m_dateSeparator)
                read = tryParseDate(value);
            else if (read && !m_end && m_timeSeparator && m_ch == m_timeSeparator)
                read = tryParseTime(value);
            if (!read && m_restart)
                return false;
            // A number must end at a blank, a field separator or the end. In "12abc" the 12 is
            // dropped and "abc" goes to the header.
            if (!read || !(m_end || IsBlank(m_ch) || m_ch == ',' || m_ch == ';')) {
                SkipLine(&m_header);
                return true;
            }
            PushValue(value);
        }
        SkipBlanks();
        // Takes at most one separator; a second one is left for the next turn, where it marks an
        // empty field.
        if (!m_end && (m_ch == ',' || m_ch == ';')) {
            Next();
            SkipBlanks();
        }
    }
}

void GnuPlotLoader::SkipLine(std::string* copy)
{
    while (!m_end && !IsLineEnd(m_ch)) {
        if (copy)
            copy->push_back(m_ch);
        Next();
    }
    if (m_end)
        return;
    if (copy)
        copy->push_back('\n');
    TakePairedLineFeed();
}

// Returns the number of digits, so that callers can tell a missing number from 0. The value is a
// double because a long run of digits would overflow an int.
int GnuPlotLoader::SkipInt(double& value, bool allowSign)
{
    value = 0;
    bool negative = false;
    if (allowSign && !m_end && (m_ch == '+' || m_ch == '-')) {
        negative = m_ch == '-';
        Next();
    }
    int digits = 0;
    while (!m_end && IsDigit(m_ch)) {
        value = value * 10 + (m_ch - '0');
        ++digits;
        Next();
    }
    if (negative)
        value = -value;
    return digits;
}

bool GnuPlotLoader::SkipNumber(double& value)
{
    value = 0;
    bool negative = false;
    if (!m_end && (m_ch == '+' || m_ch == '-')) {
        negative = m_ch == '-';
        Next();
    }
    auto digit = [this] { return !m_end && IsDigit(m_ch); };
    Digits digits;
    bool fraction = false;
    bool detected = false;
    if (!m_end && m_decimalSeparator && m_ch == m_decimalSeparator) {
        Next();
        fraction = digit();
    } else {
        if (!digit())
            return false;
        while (digit()) {
            digits.Integer(m_ch);
            Next();
        }
        if (m_decimalSeparator == 0 && !m_end && (m_ch == ',' || m_ch == '.')) {
            // The first ',' or '.' after digits is tried as the decimal separator: "1,5" followed
            // by a blank confirms the comma.
            m_decimalSeparator = m_ch;
            detected = true;
            Next();
            if (!m_end && (m_ch == m_decimalSeparator || m_ch == '.')) {
                // Two separators in a row: this character separates fields.
                m_decimalSeparator = '.';
                m_restart = true;
                return false;
            }
            fraction = digit();
            // In "1, 2" no digit follows the comma, so it only separated fields and the decimal
            // separator stays unknown.
            if (!fraction)
                m_decimalSeparator = 0;
        } else if (m_decimalSeparator && !m_end && m_ch == m_decimalSeparator) {
            Next();
            fraction = digit();
        }
    }
    if (fraction) {
        while (digit()) {
            digits.Fraction(m_ch);
            Next();
        }
        // In "1,2,3" the second comma shows that the first one separated fields, and the 1,2 read
        // so far is wrong.
        if (detected && !m_end && (m_ch == m_decimalSeparator || m_ch == '.')) {
            m_decimalSeparator = '.';
            m_restart = true;
            return false;
        }
    }
    double exponent = 0;
    if (!m_end && (m_ch == 'e' || m_ch == 'E')) {
        Next();
        // An 'e' without digits is swallowed and changes nothing: "2e" is 2.
        if (SkipInt(exponent, true) == 0)
            exponent = 0;
    }
    value = digits.Value(exponent);
    if (negative)
        value = -value;
    return true;
}

bool GnuPlotLoader::tryParseDate(double& value)
{
    const double year = value;
    double month, day;
    // No sign is allowed, as '-' may itself be the date separator.
    if (!Next() || SkipInt(month, false) == 0)
        return false;
    if (m_end || m_ch != m_dateSeparator || !Next() || SkipInt(day, false) == 0)
        return false;
    // A date that cannot be converted gives -1 but still counts as a field, so the columns stay
    // aligned.
    value = -1;
    if (!(std::fabs(year) < 1e9))
        return true;
    std::tm t {};
    // tm counts years from 1900 and months from 0. mktime works in local time and carries over
    // excess, so month 13 becomes January of the next year.
    t.tm_year = static_cast<int>(std::trunc(year)) - 1900;
    t.tm_mon = CalendarNumber(month) - 1;
    t.tm_mday = CalendarNumber(day);
    t.tm_isdst = 0;
    const std::time_t seconds = std::mktime(&t);
    if (seconds != static_cast<std::time_t>(-1))
        value = static_cast<double>(seconds);
    return true;
}

bool GnuPlotLoader::tryParseTime(double& value)
{
    double minutes;
    if (!Next() || SkipInt(minutes, false) == 0)
        return false;
    // Gives seconds: "1:30:15.5" is (60 * 1 + 30) * 60 = 5400, plus 15.5. The seconds may be
    // absent.
    value = (60 * value + minutes) * 60;
    if (m_end || m_ch != m_timeSeparator)
        return true;
    double seconds;
    if (!Next() || !SkipNumber(seconds))
        return false;
    value += seconds;
    return true;
}

// Returns true if the word "column" was found in any case. The text before its line becomes the
// description, and the names after it become the columns.
bool GnuPlotHeader::SetHeader(const char* text, bool singleLine)
{
    m_text.clear();
    m_columns.clear();
    if (!text)
        return false;
    const std::string s(text);
    std::size_t keyword = std::string::npos;
    static const char Word[] = "COLUMN";
    for (std::size_t i = 0; i + 6 <= s.size() && keyword == std::string::npos; ++i)
        if (std::equal(Word, Word + 6, s.begin() + static_cast<std::ptrdiff_t>(i),
                [](char w, char c) { return w == ((c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c); }))
            keyword = i;
    if (keyword == std::string::npos) {
        m_text = s;
        return false;
    }
    m_text = s.substr(0, keyword);
    const std::size_t lineFeed = m_text.rfind('\n');
    // Cuts off the start of the keyword's own line, such as a comment sign; without an earlier
    // line nothing is left.
    m_text.resize(lineFeed == std::string::npos ? 0 : lineFeed);
    std::size_t i = keyword;
    // Passes the rest of the word too, as the S in "COLUMNS".
    while (i < s.size() && IsAsciiAlpha(s[i]))
        ++i;
    for (;;) {
        // This skips line feeds as well, so the list may go on in the next line after a trailing
        // comma.
        while (i < s.size() && !IsAsciiAlpha(s[i]) && !IsDigit(s[i]))
            ++i;
        if (i == s.size())
            return true;
        std::size_t j = i;
        while (j < s.size() && IsDigit(s[j]))
            ++j;
        // A number counts as a prefix only before a colon: "1:time" gives "time", while "2nd"
        // stays whole. The number is not used, as names are stored in the order they appear.
        if (j < s.size() && s[j] == ':') {
            i = j + 1;
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
                ++i;
        }
        const std::size_t end = std::min(s.find_first_of(",\n", i), s.size());
        std::string name = s.substr(i, end - i);
        while (!name.empty() && IsBlank(name.back()))
            name.pop_back();
        if (!name.empty())
            m_columns.push_back(name);
        if (end == s.size())
            return true;
        i = end + 1;
        if (s[end] == '\n') {
            // The remaining lines join the description, starting with the line feed that ended the
            // list.
            if (!singleLine)
                m_text += s.substr(end);
            return true;
        }
    }
}

// The first matching name wins and is counted from 1; 0 stands for no pattern and -1 for no match.
int GnuPlotHeader::GetColumnIndex(const char* pattern) const
{
    if (!pattern || !*pattern)
        return 0;
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (WildcardMatch(m_columns[i], pattern))
            return static_cast<int>(i) + 1;
    return -1;
}

} // namespace Data
