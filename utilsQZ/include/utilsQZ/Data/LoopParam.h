#pragma once

#include "utilsQZ/Export.h"

#include <iosfwd>
#include <list>
#include <string>
#include <vector>

namespace Eval {
class Callback;
}

// A named loop variable stepping through a number of values.
class UTILSQZ_API LoopParam {
public:
    // The count of a parameter without end.
    static constexpr int Unbounded = 2147483647;

    virtual ~LoopParam();
    // The name (unless noName) followed by the index.
    virtual std::ostream& prompt(std::ostream& out, bool noName);
    virtual double GetAsDouble() const;

    // Not owned; may be null.
    const char* m_name = nullptr;
    int m_index = 0;
    int m_count = 0;
};

// A loop variable with a double value.
class UTILSQZ_API LoopParamDouble : public LoopParam {
public:
    // "name:value", or only the value with noName.
    std::ostream& prompt(std::ostream& out, bool noName) override;
    double GetAsDouble() const override;
    virtual double Get() const = 0;
};

// An arithmetic range, or a geometric one in log mode (start and step then hold base-10
// logarithms).
class UTILSQZ_API LoopParamD : public LoopParamDouble {
public:
    double Get() const override;

    bool m_log = false;
    double m_start = 0;
    double m_step = 0;
};

// The sorted values of range text such as "0:1:0.25;2;5:10:3:N": segments separated by
// m_separator, each start[:end[:step[:flags]]] with formulas for start, end and step and
// the flags 'N' (the step is a number of points) and 'L' (geometric).
class UTILSQZ_API LoopParamDList : public LoopParamDouble {
public:
    // The most values one list holds.
    static constexpr int MaxValues = 1000000;

    LoopParamDList();

    // The value at the index; NaN for an index without a value.
    double Get() const override;
    // Appends the values of text; formulas resolve names through callback first. False
    // when a formula cannot be evaluated or a segment would exceed MaxValues; m_message
    // then tells which segment failed and why.
    bool Set(const char* text, Eval::Callback* callback);

    std::vector<double> m_values;
    char m_separator = ';';
    bool m_sorted = true;
    bool m_unique = true;
    std::string m_message;
};

// A loop over several parameters in list order, the last varying fastest.
class UTILSQZ_API BaseLoop {
public:
    // The most passes one loop runs.
    static constexpr long long MaxPasses = 1000000;

    virtual ~BaseLoop();

    // Sets every index to 0 and counts the passes; false when they exceed MaxPasses.
    // A total of 0 marks an endless loop (an unbounded first parameter); a parameter
    // without values counts as one pass.
    bool Start();
    // Advances like an odometer; false after the last pass.
    bool Next();

    int m_current = 0;
    int m_total = 0;
    // Not owned.
    std::list<LoopParam*> m_params;
};
