#pragma once

#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"
#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDElementConstructor.h"
#include "ResonaraModel/ABCDGroup.h"

#include <complex>
#include <limits>
#include <map>
#include <resonara/Numbers.h>
#include <string>
#include <vector>

namespace evaltest {

// The element of that name, searched depth-first through the groups.
inline ABCD::Element* Find(const ABCD::Group& group, const std::string& name)
{
    for (ABCD::Element* e : group.elements()) {
        if (e->GetName() == name)
            return e;
        if (auto* inner = dynamic_cast<const ABCD::Group*>(e))
            if (ABCD::Element* found = Find(*inner, name))
                return found;
    }
    return nullptr;
}

using Numbers::Pi;
const double Inf = std::numeric_limits<double>::infinity();

// An element type of the tests that announces itself and does nothing else; its type id
// is whatever the test registers it under.
class Marker : public ABCD::Element {
public:
    explicit Marker(const ABCD::ElementConstructor& constructor)
        : ABCD::Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam& beam) override
    {
        beam.Plot(this, 0.0);
        beam.DoneWith(this);
        return true;
    }
};

using MarkerConstructor = ABCD::EzElementConstructor<Marker>;

// A thin ideal lens of focal length "f" (mm) under the element's condition.
class IdealLens : public ABCD::Element {
public:
    explicit IdealLens(const ABCD::ElementConstructor& constructor)
        : ABCD::Element(&constructor)
    {
    }
    bool UpdateParameter() override
    {
        if (!ABCD::Element::UpdateParameter())
            return false;
        m_f = ConfigDouble("f", 100.0, true) * 1e-3;
        return true;
    }
    bool Apply(ABCD::Beam& beam) override
    {
        const ABCD::BeamCondition condition(beam, this, m_condition);
        beam.Plot(this, 0.0);
        for (unsigned i = 0; i < beam.GetCount(); ++i)
            beam.Apply<double>(i, 1.0, 0.0, -1.0 / m_f, 1.0, 1.0, 0.0, -1.0 / m_f, 1.0);
        beam.DoneWith(this);
        return true;
    }

private:
    double m_f = 0.0;
};

using IdealLensConstructor = ABCD::EzElementConstructor<IdealLens>;

// Keeps copies of the sub-beams it sees and reports a change each time it does, as an
// element with memory of its runs would.
class Capturer : public ABCD::Element {
public:
    explicit Capturer(const ABCD::ElementConstructor& constructor)
        : ABCD::Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam& beam) override
    {
        beam.Plot(this, 0.0);
        for (unsigned i = 0; i < beam.GetCount(); ++i)
            captures.push_back(beam.Get(i));
        SetParameter("runs", std::to_string(captures.size()));
        Modify(ParameterChanged);
        beam.Apply<double>(0, 1.0, 0.25, 0.0, 1.0, 1.0, 0.25, 0.0, 1.0);
        beam.DoneWith(this);
        return true;
    }
    std::vector<ABCD::Beam::Params> captures;
};

using CapturerConstructor = ABCD::EzElementConstructor<Capturer>;

// Stands in for an enclosing group: numeric variables from a table, and a count of the
// change reports that reach it.
class Scope : public ABCD::Element {
public:
    Scope()
        : ABCD::Element(nullptr)
    {
    }
    bool Apply(ABCD::Beam&) override { return true; }
    const std::complex<double>* ResolveComplexVar(const std::string& name) override
    {
        auto it = numbers.find(name);
        return it != numbers.end() ? &it->second : nullptr;
    }
    void Modify(int flags) override { modified.push_back(flags); }

    std::map<std::string, std::complex<double>> numbers;
    std::vector<int> modified;
};

// Textbook Gaussian beam of waist w0 and vacuum wavelength lambda in a medium of index
// n, a geometric distance z past its waist (Siegman, "Lasers", ch. 17): zR = π·w0²·n/λ,
// w(z) = w0·√(1 + (z/zR)²).
inline double RayleighRange(double w0, double lambda, double n = 1.0)
{
    return Pi * w0 * w0 * n / lambda;
}
inline double TextbookRadius(double w0, double lambda, double z, double n = 1.0)
{
    const double zr = RayleighRange(w0, lambda, n);
    return w0 * std::sqrt(1.0 + (z / zr) * (z / zr));
}

} // namespace evaltest
