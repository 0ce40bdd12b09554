// Generated documents and timing helpers shared by the benchmarks of the libraries.
#pragma once

#include "ResonaraElements/StandardElements.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

inline std::string Elem(
    const std::string& type, std::uint32_t& id, const std::string& attributes, const std::string& inner = "")
{
    std::ostringstream out;
    out << "<elem typeid=\"" << type << "\" id=\"" << ++id << "\" " << attributes;
    if (inner.empty())
        out << " />\n";
    else
        out << ">\n" << inner << "</elem>\n";
    return out.str();
}

inline std::string SpaceXml(std::uint32_t& id, double mm, int steps)
{
    return Elem("Elem_Space", id, "L=\"" + std::to_string(mm) + "\" steps=\"" + std::to_string(steps) + "\"");
}

inline std::string MirrorXml(std::uint32_t& id, const std::string& radius)
{
    return Elem("Elem_Toroid", id, "R_s=\"" + radius + "\" R_t=\"" + radius + "\" alpha=\"0\"");
}

inline std::string Document(const std::string& body)
{
    return "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<ABCDFile version=\"2.0\" creator=\"bench\">\n"
        + body + "</ABCDFile>\n";
}

// A source and then spaces and mirrors in turn. The ids rise along the document, as in a
// set-up built by appending, or fall, as in one built by inserting at the front: then
// no id is above the ones the document has already seen.
inline std::string LongDocument(int elements, bool falling)
{
    std::string body;
    for (int k = 0; k < elements; ++k) {
        // Elem hands out the id after this one.
        std::uint32_t id = static_cast<std::uint32_t>(falling ? elements - k : k + 1);
        if (k == 0)
            body += Elem("Beam_Basic", id, "R_s=\"INF\" R_t=\"INF\"");
        else
            body += k % 2 ? SpaceXml(id, 10, 10) : MirrorXml(id, "1000");
    }
    return Document(body);
}

inline void EnsureTypes()
{
    static const bool registered = (ABCD::StandardElements::registerAllElements(nullptr), true);
    (void)registered;
}

// The processor time this thread has used. On a shared machine the wall clock also
// counts the time the thread waited for a core, which is no cost of the code timed.
struct ThreadClock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<ThreadClock>;
    static time_point now()
    {
        timespec t {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

} // namespace bench
