/*
 * Supplies the parameters of nested loops and the counter that steps through their combinations.
 * LoopParamDList turns a text of ranges into a list of numbers: each range is split into fields,
 * the fields are evaluated as formulas, and a LoopParamD generates the values. BaseLoop treats its
 * parameters as digits of a counter: Start sets every index to 0 and works out the number of
 * passes, and Next advances by one. Start must come before Next, because Next relies on m_current
 * and m_total.
 */
#include "utilsQZ/Data/LoopParam.h"

#include "utilsQZ/Data/Array.h"
#include "utilsQZ/Eval/Calculator.h"
#include "utilsQZ/Eval/DefaultCallback.h"
#include "utilsQZ/Eval/Formula.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

LoopParam::~LoopParam() = default;

std::ostream& LoopParam::prompt(std::ostream& out, bool noName)
{
    if (!noName)
        out << m_name;
    return out << m_index;
}

double LoopParam::GetAsDouble() const
{
    return m_index;
}

std::ostream& LoopParamDouble::prompt(std::ostream& out, bool noName)
{
    const double value = Get();
    if (!noName)
        out << m_name << ":";
    return out << value;
}

double LoopParamDouble::GetAsDouble() const
{
    return Get();
}

double LoopParamD::Get() const
{
    // For a logarithmic range start and step are exponents of ten: start 0, step 1 and index 2
    // give 100.
    const double v = m_index * m_step + m_start;
    return m_log ? std::pow(10.0, v) : v;
}

LoopParamDList::LoopParamDList()
{
    m_name = "";
}

double LoopParamDList::Get() const
{
    // An index outside the list gives NaN and not a read past the end, which also covers an empty
    // list.
    if (m_index < 0 || static_cast<std::size_t>(m_index) >= m_values.size())
        return std::numeric_limits<double>::quiet_NaN();
    return m_values[m_index];
}

namespace {

// Splits at the first three ':' characters.
std::vector<std::string> Fields(const std::string& segment)
{
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (fields.size() < 3) {
        const std::size_t colon = segment.find(':', from);
        if (colon == std::string::npos)
            break;
        fields.push_back(segment.substr(from, colon - from));
        from = colon + 1;
    }
    // The remainder is always added, so there are one to four fields; further colons stay inside
    // the fourth.
    fields.push_back(segment.substr(from));
    return fields;
}

// Sorts the values and drops repeats as the flags ask; without sorting the first of
// equal values stays where it was written.
void Arrange(std::vector<double>& values, bool sorted, bool unique)
{
    // A geometric range over a sign change gives NaN; it sorts last so the order stays strict.
    const auto before = [](double a, double b) { return a < b || (std::isnan(b) && !std::isnan(a)); };
    if (sorted) {
        std::sort(values.begin(), values.end(), before);
        // NaN is not equal to itself, so repeated NaN values all survive, here and in the unsorted
        // case below.
        if (unique)
            values.erase(std::unique(values.begin(), values.end()), values.end());
        return;
    }
    if (!unique)
        return;
    std::vector<std::size_t> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Stable sorting of the positions keeps equal values in written order, so the first one is
    // kept. For 3, 1, 3, 2 the order is 1, 3, 0, 2; position 2 repeats position 0 and is dropped,
    // leaving 3, 1, 2.
    std::stable_sort(
        order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return before(values[a], values[b]); });
    std::vector<bool> keep(values.size(), true);
    for (std::size_t i = 1; i < order.size(); ++i)
        if (values[order[i]] == values[order[i - 1]])
            keep[order[i]] = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (keep[i])
            values[kept++] = values[i];
    values.resize(kept);
}

} // namespace

// Appends the values of ranges written as start:stop:step:flags, separated by m_separator, to
// those already held. A range that fails is skipped while the others are still added; the result
// is then false and m_message keeps the first error. Sorting and removal of repeats run over the
// whole list, old values included.
bool LoopParamDList::Set(const char* text, Eval::Callback* callback)
{
    Eval::DefaultCallback builtins;
    Eval::Calculator calculator(&builtins);
    const std::string all = text ? text : "";
    bool ok = true;
    m_message.clear();
    // Values from earlier calls count towards MaxValues too.
    std::size_t generated = m_values.size();
    std::size_t from = 0;
    for (;;) {
        const std::size_t end = all.find(m_separator, from);
        const std::string segment
            = all.substr(from, end == std::string::npos ? std::string::npos : end - from);
        const std::vector<std::string> fields = Fields(segment);
        // Defaults for empty or absent fields: start 0, step 1. An empty or absent stop takes the
        // start, so "5" yields the single value 5.
        double values[3] = { 0, 0, 1 };
        bool evaluated = true;
        for (std::size_t f = 0; f < 3 && f < fields.size(); ++f) {
            if (fields[f].empty()) {
                if (f == 1)
                    values[1] = values[0];
                continue;
            }
            Eval::Formula formula(&calculator, fields[f], callback);
            if (!formula.Prepare() || !formula.Evaluate()) {
                evaluated = false;
                if (m_message.empty())
                    m_message = "range '" + segment + "': " + formula.GetError().GetText();
                break;
            }
            // Only the real part of a complex result is used.
            values[f] = formula.GetResult().real();
        }
        if (fields.size() < 2)
            values[1] = values[0];
        const std::string flags = fields.size() > 3 ? fields[3] : std::string();
        const bool points = flags.find('N') != std::string::npos;
        LoopParamD range;
        range.m_log = flags.find('L') != std::string::npos;
        double start = values[0], stop = values[1], step = values[2];
        double count = 0;
        if (points) {
            // A number of points gives exactly that many values.
            if (step > 1) {
                count = std::floor(step);
                // With flag N the third field is a number of points and the step follows from it:
                // "1:3:5:N" gives step 0.5 and 1, 1.5, 2, 2.5, 3. With L as well the step is a
                // factor: "1:100:3:LN" gives factor 10 and 1, 10, 100.
                step = range.m_log ? std::pow(stop / start, 1 / (step - 1)) : (stop - start) / (step - 1);
            } else {
                stop = start;
                count = 1;
            }
        }
        if (range.m_log) {
            range.m_start = std::log10(start);
            range.m_step = std::log10(step);
        } else {
            range.m_start = start;
            range.m_step = step;
        }
        if (!points) {
            const double quotient
                = range.m_log ? (std::log10(stop) - range.m_start) / range.m_step : (stop - start) / step;
            double steps;
            // When WholeSteps refuses the quotient the range adds no values, but it is not
            // reported as an error.
            count = Data::WholeSteps(quotient, steps) ? steps + 1 : 0;
        }
        // The limit holds for everything one call generates, so a long text of many large
        // ranges costs no more than one range at the limit.
        if (evaluated && static_cast<double>(generated) + count > MaxValues) {
            evaluated = false;
            if (m_message.empty())
                m_message = "range '" + segment + "' has more than " + std::to_string(MaxValues) + " values";
        }
        if (evaluated) {
            generated += static_cast<std::size_t>(count);
            for (int i = 0; i < static_cast<int>(count); ++i) {
                range.m_index = i;
                m_values.push_back(range.Get());
            }
        }
        ok &= evaluated;
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    Arrange(m_values, m_sorted, m_unique);
    m_count = static_cast<int>(m_values.size());
    return ok;
}

BaseLoop::~BaseLoop() = default;

bool BaseLoop::Start()
{
    m_current = 0;
    for (LoopParam* p : m_params)
        p->m_index = 0;
    if (!m_params.empty() && m_params.front()->m_count == LoopParam::Unbounded) {
        // A total of 0 goes with both an unbounded first parameter and a refused product; only the
        // return value tells them apart.
        m_total = 0;
        return true;
    }
    // Counted in 64 bits: the product of a few counts overflows an int.
    long long total = 1;
    for (LoopParam* p : m_params) {
        // A parameter with no values still counts as one pass, so it does not cancel the whole
        // loop.
        total *= std::max(p->m_count, 1);
        if (total > MaxPasses) {
            m_total = 0;
            return false;
        }
    }
    m_total = static_cast<int>(total);
    return true;
}

// The last parameter runs fastest and carries into the one before it. Counts 2 and 3 give (0,0),
// (0,1), (0,2), (1,0), (1,1), (1,2); the sixth call wraps every index to 0 and returns false.
bool BaseLoop::Next()
{
    ++m_current;
    for (auto p = m_params.rbegin(); p != m_params.rend(); ++p) {
        if (++(*p)->m_index < (*p)->m_count)
            break;
        (*p)->m_index = 0;
    }
    return m_current < m_total;
}
