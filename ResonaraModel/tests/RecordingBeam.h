/*
 * Gives tests a beam that logs calls made on it, and a guard that gathers assertion messages.
 * Apart from DoApply, which records and does nothing more, an override first has Record append a
 * snapshot to calls and then hands over to the base, so an entry shows the state before the call
 * took effect. Tests read the log back by hook name through Indices and Count. The guard swaps the
 * toolkit's assertion handler for its own lifetime and then puts the former one back.
 */
#pragma once

#include "ResonaraModel/ABCDBeam.h"
#include "wxQZ/Log/Log.h"

#include <rtest/LogCatcher.h>

#include <complex>
#include <string>
#include <vector>
#include <wx/debug.h>

// A beam that writes down every hook and every virtual call the base makes on itself,
// with the state the observer sees at that moment.
class RecordingBeam : public ABCD::Beam {
public:
    struct Call {
        std::string what;
        unsigned index = 0;
        double z = 0.0;
        std::complex<double> q_s, q_t;
        ABCD::Element* element = nullptr;
        double angle = 0.0;
    };

    std::vector<Call> calls;

    using ABCD::Beam::Refract;

    void DoApply(unsigned index) override { Record("DoApply", index); }
    void Plot(ABCD::Element* element, double angle) override
    {
        Record("Plot", 0, element, angle);
        ABCD::Beam::Plot(element, angle);
    }
    void DoneWith(ABCD::Element* element) override
    {
        Record("DoneWith", 0, element);
        ABCD::Beam::DoneWith(element);
    }
    void Block(unsigned index) override
    {
        Record("Block", index);
        ABCD::Beam::Block(index);
    }
    void Clear() override
    {
        Record("Clear", 0);
        ABCD::Beam::Clear();
    }
    double Refract(unsigned index, double n, double radiusS, double radiusT, double angle) override
    {
        Record("Refract", index, nullptr, angle);
        return ABCD::Beam::Refract(index, n, radiusS, radiusT, angle);
    }

    std::vector<unsigned> Indices(const std::string& what) const
    {
        std::vector<unsigned> out;
        for (const Call& c : calls)
            if (c.what == what)
                out.push_back(c.index);
        return out;
    }
    size_t Count(const std::string& what) const { return Indices(what).size(); }

    double Direction() const { return m_direction; }

private:
    void Record(const std::string& what, unsigned index, ABCD::Element* element = nullptr, double angle = 0.0)
    {
        Call call;
        call.what = what;
        call.index = index;
        call.z = GetZ();
        // Hooks that have no index pass 0 and so show the q values of entry 0; when the beam holds
        // nothing at the index, both q values stay zero.
        if (index < GetCount()) {
            call.q_s = Get(index).q_s;
            call.q_t = Get(index).q_t;
        }
        call.element = element;
        call.angle = angle;
        calls.push_back(call);
    }
};

// Collects the toolkit's assertion reports while it lives, instead of showing them.
class AssertCatcher {
public:
    AssertCatcher()
        : m_previous(wxSetAssertHandler(&AssertCatcher::Handler))
    {
        Messages().clear();
    }
    ~AssertCatcher() { wxSetAssertHandler(m_previous); }

    // The toolkit takes a plain function as its handler, which cannot reach an object, so the
    // messages live in one static list that the constructor empties for each new catcher.
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }

private:
    static void Handler(const wxString&, int, const wxString&, const wxString&, const wxString& message)
    {
        Messages().push_back(message.utf8_string());
    }

    wxAssertHandler_t m_previous;
};

using rtest::LogCatcher;
