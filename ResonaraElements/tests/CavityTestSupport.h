#pragma once

// Small optical elements of the tests, with their values set directly, so that a
// resonator's matrices are known exactly; and a catcher of log messages.

#include "ResonaraModel/ABCDBeam.h"
#include "ResonaraModel/ABCDBeamCondition.h"
#include "ResonaraModel/ABCDElement.h"
#include "ResonaraModel/ABCDElementConstructor.h"

#include "wxQZ/Log/Log.h"

#include <wx/event.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace cavitytest {

const double Pi = 3.14159265358979323846;
const double Inf = std::numeric_limits<double>::infinity();

// Free space of `length` metres.
class Space : public ABCD::Element {
public:
    explicit Space(const ABCD::ElementConstructor& constructor) : ABCD::Element(&constructor) { }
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
    explicit Mirror(const ABCD::ElementConstructor& constructor) : ABCD::Element(&constructor) { }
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
    explicit Lens(const ABCD::ElementConstructor& constructor) : ABCD::Element(&constructor) { }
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
    explicit Probe(const ABCD::ElementConstructor& constructor) : ABCD::Element(&constructor) { }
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
template <class T>
class Maker : public ABCD::EzElementConstructor<T> {
public:
    explicit Maker(const std::string& id) : ABCD::EzElementConstructor<T>(id, "", "", "", "") { }
    std::unique_ptr<T> Make() const { return std::unique_ptr<T>(static_cast<T*>(this->Create(nullptr))); }
};

// Records every message that reaches the log while it lives.
class LogCapture : public wxEvtHandler {
public:
    struct Line {
        long context;
        int severity;
        std::string text;
    };

    LogCapture()
    {
        Bind(wxQZ::wxEVT_LOG_MESSAGE, [this](wxQZ::LogEvent& event) {
            lines.push_back({event.GetContext(), event.GetType(), event.GetString().utf8_string()});
        });
        wxQZ::Log::RegisterHandler(this);
        // Messages left pending by earlier work arrive on registration; they are not ours.
        lines.clear();
    }
    ~LogCapture() override { wxQZ::Log::UnregisterHandler(this); }

    // The texts of the lines of one context and severity that contain `part`.
    std::vector<std::string> Find(long context, int severity, const std::string& part) const
    {
        std::vector<std::string> found;
        for (const Line& line : lines)
            if (line.context == context && line.severity == severity && line.text.find(part) != std::string::npos)
                found.push_back(line.text);
        return found;
    }

    std::vector<Line> lines;
};

} // namespace cavitytest
