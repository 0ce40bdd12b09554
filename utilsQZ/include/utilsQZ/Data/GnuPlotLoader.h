#pragma once

#include "utilsQZ/Data/Loader.h"

#include <string>
#include <vector>

namespace Data {

// Plain column text: numbers separated by blanks, ',' or ';', '#' comment lines, a decimal
// comma found on the fly, optional dates and times. Comment lines and unreadable ends of
// data lines are collected in m_header, each ended by a line feed whatever the file's
// line ends were.
class UTILSQZ_API GnuPlotLoader : public Loader {
public:
    GnuPlotLoader();

    std::string m_header;
    // A blank line after a data line adds a row of SKIP.
    bool m_blankLineBreaks = false;
    // 0: found while reading, for one load.
    char m_decimalSeparator = 0;
    // 0: dates year-month-day are not read.
    char m_dateSeparator = 0;
    // 0: times hours-minutes-seconds are not read.
    char m_timeSeparator = 0;

protected:
    bool DoLoad() override;

    bool parseLine();
    // Reads to the end of the line, appending what it reads (ended by a line feed) to copy.
    void SkipLine(std::string* copy);
    int SkipInt(double& value, bool allowSign);
    bool SkipNumber(double& value);
    bool tryParseDate(double& value);
    bool tryParseTime(double& value);

    // Reads the next character into m_ch; false at the end of the input.
    bool Next();
    // At a carriage return, takes the line feed of a pair as part of the same line end.
    void TakePairedLineFeed();

    // Skip blanks within the line; with line ends.
    void SkipBlanks();
    void SkipWhite();

    char m_ch = 0;
    bool m_restart = false;
    // The input has ended.
    bool m_end = false;

private:
    // Reads the input again from where this load began, with the set as it was then.
    bool Restart();
    void RestoreSet();

    long long m_startPosition = -1;
    unsigned m_startRows = 0;
    std::vector<std::size_t> m_startSizes;
};

// The comment text of a column file split into a description and column names.
class UTILSQZ_API GnuPlotHeader {
public:
    // False, with the whole text as description, when no "COLUMN..." keyword is found.
    bool SetHeader(const char* text, bool singleLine);
    // 1-based index of the first column name matching pattern; 0 for no pattern, -1 for
    // no match.
    int GetColumnIndex(const char* pattern) const;

    std::string m_text;
    std::vector<std::string> m_columns;
};

} // namespace Data
