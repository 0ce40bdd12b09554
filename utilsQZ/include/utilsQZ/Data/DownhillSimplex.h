#pragma once

#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace DownhillSimplexVecClass_op {

// A downhill simplex minimising objective(point) over vectors V (size() and operator[]).
// The caller fills the vertices and their values; each Step reflects the worst vertex
// through the centroid of all vertices, expanding when the trial beats every vertex and
// contracting the worst vertex towards the centroid when the trial is no better than it.
// A NaN value (a point the objective cannot evaluate) counts as worse than any number.
template <class F, class V>
class DownhillSimplexVarClass {
public:
    explicit DownhillSimplexVarClass(F objective)
        : m_objective(std::move(objective))
    {
    }

    // The objective's value at point, +infinity for NaN.
    double Value(V& point)
    {
        const double value = m_objective(point);
        return std::isnan(value) ? std::numeric_limits<double>::infinity() : value;
    }

    // One step; true when a point better than m_best was found.
    bool Step()
    {
        if (m_vertices.empty())
            return false;
        bool improved = false;
        std::size_t worst = 0;
        for (std::size_t i = 0; i < m_vertices.size(); ++i) {
            if (m_vertexValues[i] > m_vertexValues[worst])
                worst = i;
            if (m_vertexValues[i] < m_bestValue) {
                m_best = m_vertices[i];
                m_bestValue = m_vertexValues[i];
                improved = true;
            }
        }
        const V centroid = Centroid();
        V& w = m_vertices[worst];
        V trial = Along(centroid, m_reflection, centroid, w);
        const double trialValue = Value(trial);
        if (!(trialValue < m_vertexValues[worst])) {
            w = Along(centroid, m_contraction, w, centroid);
            m_vertexValues[worst] = Value(w);
        } else if (AnyBelow(trialValue)) {
            w = std::move(trial);
            m_vertexValues[worst] = trialValue;
        } else {
            if (trialValue < m_bestValue) {
                m_best = trial;
                m_bestValue = trialValue;
                improved = true;
            }
            V expanded = Along(trial, m_expansion, centroid, w);
            m_vertexValues[worst] = Value(expanded);
            w = std::move(expanded);
        }
        return improved;
    }

    F m_objective;
    double m_reflection = 0.8;
    double m_contraction = 0.5;
    double m_expansion = 2.0;
    V m_best;
    double m_bestValue = std::numeric_limits<double>::infinity();
    std::vector<V> m_vertices;
    std::vector<double> m_vertexValues;

private:
    V Centroid() const
    {
        V c = m_vertices[0];
        for (std::size_t k = 0; k < c.size(); ++k) {
            double sum = 0;
            for (const V& vertex : m_vertices)
                sum += vertex[k];
            c[k] = sum / static_cast<double>(m_vertices.size());
        }
        return c;
    }

    // from + factor * (to - away).
    static V Along(const V& from, double factor, const V& to, const V& away)
    {
        V point = from;
        for (std::size_t k = 0; k < point.size(); ++k)
            point[k] += factor * (to[k] - away[k]);
        return point;
    }

    bool AnyBelow(double value) const
    {
        for (double v : m_vertexValues)
            if (v < value)
                return true;
        return false;
    }
};

} // namespace DownhillSimplexVecClass_op
