#pragma once

#include "utilsQZ/Export.h"

#include <cstddef>
#include <vector>

namespace Data {

class Set;

// The whole number of steps in a quotient such as (end - start) / step: the quotient
// truncated, except that one within a few units in the last place below a whole number
// counts as that number, since (0.3 - 0) / 0.1 is 2.9999999999999996. False for a
// negative, infinite or NaN quotient.
UTILSQZ_API bool WholeSteps(double quotient, double& steps);

// One column of doubles. A missing value is SKIP; every NaN counts as missing.
class UTILSQZ_API Array {
public:
    // The quiet NaN 0x7FF8000000000000.
    static const double SKIP;

    Array() = default;
    Array(const Array&) = default;
    Array& operator=(const Array&) = default;
    virtual ~Array();

    void InvertAxis();
    // Mean of the values; with variance given, the sample variance goes there.
    double Mean(double* variance = nullptr) const;
    // The interval of x in an ascending array: index of its left end and the fraction
    // of the way to the right end. False below the first and from the last value on.
    bool FindInterpolate(double x, unsigned& index, double& fraction) const;
    bool FindInterpolate(double x, double& position) const;
    // Fractional index of x clamped to 0 .. n - 1. A caller walking ascending x values
    // passes the same hint each time, so the search goes on from the last interval.
    double FindInterpolate(double x, unsigned* hint) const;
    // Equally spaced values from start by step up to end. A quotient a few units in the
    // last place below a whole number counts as that number; a negative, infinite or NaN
    // quotient, or a size that cannot be had, leaves the array empty.
    void Generate(double start, double end, double step);
    // Exactly count equally spaced values from start to end; one value is start.
    void GenerateN(double start, double end, unsigned count);
    void Generate(double value, unsigned count);
    // Baseline that ignores peaks: mean and spread of the lowest fraction of the values,
    // then the mean (and spread) of all values within nsigma spreads of it.
    double ComputeOffset(double fraction, double nsigma, double* sigma = nullptr) const;
    // Outermost indices at or above half the maximum; 0, 0 for an empty array.
    void ComputeFWHM(unsigned& left, unsigned& right) const;
    // Centroid index of the values not below threshold.
    double ComputeCenter(double threshold) const;
    void StripSkips();

    Set* m_owner = nullptr;
    std::vector<double> m_values;
};

// An ordered list of columns; row r is the r-th value of every column. The set owns its
// arrays, so it moves but never copies. Row-wise operations take the row count from
// column 0 and count a cell missing from a shorter column as SKIP.
class UTILSQZ_API Set {
public:
    Set() = default;
    Set(const Set&) = delete;
    Set& operator=(const Set&) = delete;
    Set(Set&& other) noexcept;
    Set& operator=(Set&& other) noexcept;
    ~Set();

    std::size_t size() const { return m_arrays.size(); }
    bool empty() const { return m_arrays.empty(); }
    Array* operator[](std::size_t i) const { return m_arrays[i]; }

    // Shrinking deletes the arrays from the last on; growing appends empty arrays owned
    // by this set.
    void Resize(unsigned count);
    void Clear() { Resize(0); }
    // Drops every row that holds a missing value in any column.
    void StripSkips();
    // Sorts the rows by columns 0 .. lastKey (or all). A missing value sorts after every
    // number; two missing values are equal and the next key decides.
    void Sort(unsigned lastKey);

private:
    std::vector<Array*> m_arrays;
};

} // namespace Data
