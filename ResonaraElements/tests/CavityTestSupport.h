#pragma once

// Small optical elements of the tests, with their values set directly, so that a
// resonator's matrices are known exactly; the log catcher of the model's tests.
#include "../../ResonaraModel/tests/ElementTestSupport.h"
#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"
#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDElementConstructor.h"

#include <cmath>
#include <limits>
#include <memory>
#include <resonara/Numbers.h>
#include <string>
#include <vector>

namespace cavitytest {

using Numbers::Pi;
const double Inf = std::numeric_limits<double>::infinity();

// Free space of `length` metres.
class Space : public ABCD::Element {
public:
    explicit Space(const ABCD::ElementConstructor& constructor)
        : ABCD::Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam& beam) override
    {
        const ABCD::BeamCondition condition(beam, this, m_condition);
        beam.Plot(this, 0.0);
        beam.Propagate(length, 4);
        beam.DoneWith(this);
        return true;
    }
    double length = 0.0;
};

// A curved mirror with sagittal and tangential radii (metres), hit under `angle` (radians).
class Mirror : public ABCD::Element {
public:
    explicit Mirror(const ABCD::ElementConstructor& constructor)
        : ABCD::Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam& beam) override
    {
        const ABCD::BeamCondition condition(beam, this, m_condition);
        beam.Plot(this, angle);
        beam.Reflect(angle, radiusS, radiusT, false);
        beam.DoneWith(this);
        return true;
    }
    double radiusS = Inf;
    double radiusT = Inf;
    double angle = 0.0;
};

// A thin lens of focal length `focal` metres.
class Lens : public ABCD::Element {
public:
    explicit Lens(const ABCD::ElementConstructor& constructor)
        : ABCD::Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam& beam) override
    {
        const ABCD::BeamCondition condition(beam, this, m_condition);
        beam.Plot(this, 0.0);
        for (unsigned i = 0; i < beam.GetCount(); ++i)
            beam.Apply<double>(i, 1.0, 0.0, -1.0 / focal, 1.0, 1.0, 0.0, -1.0 / focal, 1.0);
        beam.DoneWith(this);
        return true;
    }
    double focal = 1.0;
};

// Writes down the beam's hidden flags and position whenever it is applied.
class Probe : public ABCD::Element {
public:
    explicit Probe(const ABCD::ElementConstructor& constructor)
        : ABCD::Element(&constructor)
    {
    }
    bool Apply(ABCD::Beam& beam) override
    {
        hidden.push_back(beam.GetHidden());
        z.push_back(beam.GetZ());
        return result;
    }
    std::vector<int> hidden;
    std::vector<double> z;
    bool result = true;
};

// Makes elements of the test types; the tests keep one on their stack.
template<class T>
class Maker : public ABCD::EzElementConstructor<T> {
public:
    explicit Maker(const std::string& id)
        : ABCD::EzElementConstructor<T>(id, "", "", "", "")
    {
    }
    std::unique_ptr<T> Make() const { return std::unique_ptr<T>(static_cast<T*>(this->Create(nullptr))); }
};

} // namespace cavitytest
